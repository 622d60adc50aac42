// Feeds arbitrary values for every setting the program reads (device address and port, the extra
// serial ports, the developer machines, the master password's hash) to the link window's
// creation, the TCP connect and the password hash reader, with an arbitrary adapter address for
// the machine. Whatever the file says: the port list holds no empty or repeated name, a TCP
// connect goes only to a port in 1..65535 of a named host, and a hash is taken only in its
// accepted form, which reads back the same when written out again.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "link/link.h"
#include "link/link_controller.h"
#include "link/link_fakes.h"
#include "link/link_probe.h"
#include "native/system_info.h"
#include "platform/manual_clock.h"
#include "platform/settings.h"
#include "storage/master_password.h"

namespace {

class FuzzMachine : public qv::SystemInfo {
 public:
  FuzzMachine(std::vector<std::string> ports, std::string adapters)
      : ports_(std::move(ports)), adapters_(std::move(adapters)) {}
  std::vector<std::string> SerialPortNames() override { return ports_; }
  std::string GetAdapterAddresses() override { return adapters_; }

 private:
  std::vector<std::string> ports_;
  std::string adapters_;
};

// The input's fields, separated by newlines; missing ones are empty.
std::vector<std::string> Fields(std::string_view text, std::size_t count) {
  std::vector<std::string> out;
  while (out.size() + 1 < count) {
    const auto nl = text.find('\n');
    if (nl == std::string_view::npos) break;
    out.emplace_back(text.substr(0, nl));
    text.remove_prefix(nl + 1);
  }
  out.emplace_back(text);
  out.resize(count);
  return out;
}

std::string Hex(const std::vector<unsigned char>& bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string s;
  for (unsigned char b : bytes) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

void CheckPortList(const std::vector<std::string>& ports) {
  std::set<std::string> seen;
  for (const std::string& p : ports)
    if (p.empty() || !seen.insert(p).second) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qv;
  using namespace qv::setting;
  const std::vector<std::string> f =
      Fields(std::string_view(reinterpret_cast<const char*>(data), size), 6);
  MemorySettings settings;
  settings.Set(LinkGroup, DeviceAddress, f[0]);
  settings.Set(LinkGroup, DevicePort, f[1]);
  settings.Set(LinkGroup, SerialPorts, f[2]);
  settings.Set(LinkGroup, DeveloperMachines, f[3]);
  settings.Set(UsersGroup, MasterPassword, f[4]);

  // The machine's own ports, then the settings' extra ones, as the window lists them.
  const std::vector<std::string> combined = CombineSerialPortNames({"ttyS0", "ttyUSB0"}, settings);
  CheckPortList(combined);
  for (const std::string& p : combined)
    if (p.front() == ' ' || p.back() == ' ' || p.find(';') != std::string::npos) __builtin_trap();

  Model model;
  NullLinkUi ui;
  Link link(model, ui);
  test::FakeTcp tcp;
  test::FakeSerial serial;
  Probe(link).tcp = &tcp;
  Probe(link).serial = &serial;
  ManualClock clock;
  LinkWindow window(clock);
  LinkController controller(link, window);
  FuzzMachine machine({"ttyS0", "ttyUSB0"}, f[5]);
  controller.FormCreate(machine, settings);
  CheckPortList(window.ComComboBox1.items);
  tcp.port = 0;
  tcp.host.clear();
  controller.TcpBtnClick();
  if (tcp.port != 0 && (tcp.port < 1 || tcp.port > 65535 || tcp.host.empty())) __builtin_trap();

  if (const auto parts = ParsePasswordHash(f[4])) {
    if (parts->iterations < MinPasswordIterations || parts->iterations > MaxPasswordIterations ||
        parts->salt.empty() || parts->salt.size() > 64 || parts->hash.size() != 32)
      __builtin_trap();
    const std::string again = "pbkdf2-sha256$" + std::to_string(parts->iterations) + "$" +
                              Hex(parts->salt) + "$" + Hex(parts->hash);
    const auto reread = ParsePasswordHash(again);
    if (!reread || reread->iterations != parts->iterations || reread->salt != parts->salt ||
        reread->hash != parts->hash)
      __builtin_trap();
  } else if (VerifyPasswordHash(f[4], "123456")) {
    __builtin_trap();  // a hash not in the accepted form matches nothing
  }
  return 0;
}
