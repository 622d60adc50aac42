#pragma once
// A scripted processor behind fake transports, and a rig that wires a link controller to it on a
// manual clock. The device takes the key from each hello, unscrambles every later frame, records
// it, and answers after replyDelayMs unless the test says otherwise.
#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "link/hid_devices.h"
#include "link/link_controller.h"
#include "link/link_messages.h"
#include "link/link_probe.h"
#include "link_fakes.h"
#include "platform/manual_clock.h"
#include "platform/settings.h"

namespace qv::test {

// Last block number per channel after start-up (channel 0: six word blocks and ten slot names).
constexpr std::array<int, ChannelCount> ExpectedBlockCounts{15, 8, 8, 8, 8, 8, 4, 4, 6,
                                                            6,  6, 6, 6, 6, 6, 6, 8, 8};

// One frame as the device understood it.
struct DeviceFrame {
  std::int64_t atMs = 0;
  Transport transport = Transport::Usb;
  bool hello = false;
  Bytes plain;  // unscrambled bytes (USB: the report; UART/TCP: the frame)
  Bytes wire;   // as received
  std::uint8_t command = 0;
  int address = 0;
  int value = 0;
  bool checksumOk = false;
};

// The device's reply frames. Byte 0 is the sync byte 05h (the report ID 01h over USB).
inline Bytes ReplyFrame(std::uint8_t lead, std::uint8_t echo, int kind, int value, Bytes payload,
                        std::size_t length) {
  Bytes f(8 + payload.size(), 0);
  const std::uint8_t head[8] = {lead,
                                TagByte,
                                static_cast<std::uint8_t>(length - 3),
                                echo,
                                0,
                                static_cast<std::uint8_t>(kind),
                                static_cast<std::uint8_t>(value >> 8),
                                static_cast<std::uint8_t>(value & 0xFF)};
  std::copy(std::begin(head), std::end(head), f.begin());
  std::copy(payload.begin(), payload.end(), f.begin() + 8);
  f.resize(length - 1, 0);
  f.push_back(Checksum(f));
  return f;
}
inline Bytes StatusReply(std::uint8_t lead, int code, std::uint8_t health = 0x55) {
  Bytes payload(17, 0);
  payload[16] = health;  // byte 24
  return ReplyFrame(lead, CmdWrite, RegStatus, code, payload, 30);
}

class ScriptedDevice {
 public:
  explicit ScriptedDevice(ManualClock& clock) : clock_(clock), timer_(clock.CreateTimer(1)) {
    timer_->OnTimer = [this] { Deliver(); };
    for (int c = 0; c < ChannelCount; ++c)
      for (int i = 0; i < ImageWidth; ++i) image[c][i] = c * 1000 + i;
    for (int s = 0; s < 10; ++s) names[s] = "Slot " + std::to_string(s);
  }

  // --- script ---
  int replyDelayMs = 5;
  bool silent = false;
  int helloStatus = 2;  // 15: another model
  // When set, decides per frame whether the device answers it.
  std::function<bool(const DeviceFrame&)> answers;
  // When set, may change the answer to a frame on its way to the PC (a noisy line).
  std::function<void(const DeviceFrame&, Bytes& answer)> damage;
  std::array<std::array<int, ImageWidth>, ChannelCount> image{};
  std::array<std::string, 10> names;

  // --- record ---
  std::vector<DeviceFrame> frames;
  std::array<std::uint8_t, KeySize> key{};
  int hellos = 0;

  // Wiring: where the device's answers go, per transport.
  std::function<void(const Bytes&)> toUsb, toSerial, toTcp;

  void Receive(Transport transport, const Bytes& wire) {
    DeviceFrame f = Decode(transport, wire);
    frames.push_back(f);
    if (silent || (answers && !answers(f)) || !HasBlock(f)) return;
    Bytes answer = Answer(f);
    if (damage) damage(f, answer);
    Send(transport, answer, replyDelayMs);
  }
  // Sends raw bytes to the PC after a delay.
  void Send(Transport transport, const Bytes& bytes, int delayMs) {
    pending_.push_back({clock_.NowMs() + delayMs, transport, bytes});
    timer_->SetEnabled(true);
  }

  // Frames after the last hello, hellos excluded.
  std::vector<DeviceFrame> FramesSinceHello() const {
    std::vector<DeviceFrame> out;
    for (const auto& f : frames) {
      if (f.hello)
        out.clear();
      else
        out.push_back(f);
    }
    return out;
  }
  int CountLinkCommands(std::uint8_t code) const {
    int n = 0;
    for (const auto& f : frames)
      if (!f.hello && f.address == RegLinkCommand && f.value == code) ++n;
    return n;
  }

 private:
  struct Pending {
    std::int64_t due;
    Transport transport;
    Bytes bytes;
  };

  DeviceFrame Decode(Transport transport, const Bytes& wire) {
    DeviceFrame f;
    f.atMs = clock_.NowMs();
    f.transport = transport;
    f.wire = wire;
    f.plain = wire;
    Bytes& p = f.plain;
    if (transport == Transport::Usb) {
      if (!p.empty() && p[0] == KeyReportId) {
        f.hello = true;
        std::copy(p.begin() + 4, p.begin() + 10, key.begin());
        f.checksumOk = true;
      } else if (p.size() >= 30) {
        for (std::size_t i = 0; i < KeySize; ++i) p[2 + i] ^= key[i];
        f.checksumOk = Checksum(std::span(p.data(), 29)) == p[29];
      }
    } else if (p.size() >= 11) {
      if (p[3] == CmdKey) {
        f.hello = true;
        std::copy(p.begin() + 9, p.begin() + 15, key.begin());
      } else {
        for (std::size_t i = 0; i < KeySize; ++i) p[4 + i] ^= key[i];
      }
      f.checksumOk =
          p.size() == p[2] + 3u && Checksum(std::span(p.data(), p.size() - 1)) == p.back();
    }
    if (f.hello) {
      ++hellos;
    } else if (p.size() >= 8) {
      f.command = p[3];
      f.address = p[4] * 256 + p[5];
      f.value = p[6] * 256 + p[7];
    }
    return f;
  }

  // A block read of a channel the device does not have goes unanswered.
  static bool HasBlock(const DeviceFrame& f) {
    return f.hello || f.command != CmdRead || f.address != RegBlockRead ||
           f.value / 256 < ChannelCount;
  }

  Bytes Answer(const DeviceFrame& f) const {
    const std::uint8_t lead = f.transport == Transport::Usb ? StartByte : SerialSync;
    if (f.hello) return StatusReply(lead, helloStatus);
    if (f.command == CmdRead && f.address == RegBlockRead) {
      const int channel = f.value / 256, start = f.value % 256;
      Bytes words;
      for (int i = 0; i < 10; ++i) {
        const int w = start + i < ImageWidth ? image[channel][start + i] : 0;
        words.push_back(static_cast<std::uint8_t>(w >> 8));
        words.push_back(static_cast<std::uint8_t>(w & 0xFF));
      }
      return ReplyFrame(lead, CmdRead, RegBlockRead, f.value, words, 29);
    }
    if (f.command == CmdRead && f.address == RegModeName) {
      std::string name = names[f.value % 10];
      name.resize(SlotNameSize, ' ');
      return ReplyFrame(lead, CmdRead, RegModeName, f.value, Bytes(name.begin(), name.end()), 30);
    }
    return StatusReply(lead, 2);
  }

  void Deliver() {
    while (!pending_.empty() && pending_.front().due <= clock_.NowMs()) {
      Pending p = pending_.front();
      pending_.pop_front();
      const auto& out = p.transport == Transport::Usb    ? toUsb
                        : p.transport == Transport::Uart ? toSerial
                                                         : toTcp;
      if (out) out(p.bytes);
    }
    if (pending_.empty()) timer_->SetEnabled(false);
  }

  ManualClock& clock_;
  std::unique_ptr<Timer> timer_;
  std::deque<Pending> pending_;
};

// Ports that hand every write to the device and pass its answers back.
class DeviceSerial : public FakeSerial {
 public:
  explicit DeviceSerial(ScriptedDevice& d) : device(d) { open = false; }
  bool Open(const std::string& name, int b) override {
    opened.push_back(name);
    FakeSerial::Open(name, b);
    return true;
  }
  bool Write(const Bytes& data) override {
    FakeSerial::Write(data);
    // Only the port the device hangs on carries its answers.
    if (portName == devicePort) device.Receive(Transport::Uart, data);
    return true;
  }
  ScriptedDevice& device;
  std::string devicePort = "ttyS2";
  std::vector<std::string> opened;
};

class DeviceTcp : public FakeTcp {
 public:
  explicit DeviceTcp(ScriptedDevice& d) : device(d) { active = false; }
  void Connect(const std::string& h, int p) override {
    FakeTcp::Connect(h, p);
    ++connects;
    active = reachable && !slowConnect;
    connecting = reachable && slowConnect;
  }
  // A slow connect completes: the socket takes writes from now on.
  void Complete() {
    connecting = false;
    active = true;
    if (OnConnected) OnConnected();
  }
  void Write(const Bytes& data) override {
    if (connecting) return;  // nothing leaves a socket that is not up yet
    FakeTcp::Write(data);
    device.Receive(Transport::Tcp, data);
  }
  ScriptedDevice& device;
  bool reachable = true;
  bool slowConnect = false;  // Connect leaves the socket connecting until Complete()
  bool connecting = false;
  int connects = 0;
};

class DeviceHid : public FakeHid {
 public:
  explicit DeviceHid(ScriptedDevice& d) : device(d) { open = false; }
  bool Open(const std::string& path) override {
    openedPath = path;
    open = !path.empty() && path != lockedPath;
    return open;
  }
  bool WriteReport(const Bytes& report, std::string& errorText, int& errorCode) override {
    if (!FakeHid::WriteReport(report, errorText, errorCode)) return false;
    device.Receive(Transport::Usb, report);
    return true;
  }
  ScriptedDevice& device;
  std::string openedPath;
  std::string lockedPath = "locked";
};

class FakeSystemInfo : public SystemInfo {
 public:
  std::vector<std::string> SerialPortNames() override { return ports; }
  std::string GetAdapterAddresses() override { return addresses; }
  std::vector<std::string> ports;
  std::string addresses = "0A1B2C3D4E5F";
};

inline HidDeviceInfo Processor(const std::string& path = "hid-1") {
  return {UsbVendorId, UsbProductId, "Quelvox DSP", "", path};
}

// Everything around one link controller. The controller is made by Create(), after a test has
// set the ports, the settings and the device's script.
struct ControllerRig {
  ControllerRig() {
    Probe(link).hid = &hid;
    Probe(link).serial = &serial;
    Probe(link).tcp = &tcp;
    link.AddObserver(messages);
    model.hooks = &link;
    device.toSerial = [this](const Bytes& b) {
      if (serial.OnBytes && serial.IsOpen()) serial.OnBytes(b);
    };
    device.toTcp = [this](const Bytes& b) {
      if (tcp.OnBytes && tcp.IsActive()) tcp.OnBytes(b);
    };
    device.toUsb = [this](const Bytes& b) {
      if (hid.OnReport && hid.IsOpen()) hid.OnReport(b);
    };
  }

  void Make() { controller = std::make_unique<LinkController>(link, window); }
  // Makes the controller and runs the link window's creation.
  void Create() {
    Make();
    controller->FormCreate(system, settings);
  }
  // Runs the clock until the link is online or the time is up; returns whether it came online.
  bool RunUntilOnline(std::int64_t limitMs = 20000) {
    const std::int64_t end = clock.NowMs() + limitMs;
    while (Probe(link).LinkState != LinkState::Online && clock.NowMs() < end) clock.Advance(1);
    return Probe(link).LinkState == LinkState::Online;
  }
  // Advances by whole HoldTimer ticks.
  void HoldTicks(int n) { clock.Advance(static_cast<std::int64_t>(n) * HoldInterval); }

  ManualClock clock;
  LinkWindow window{clock};  // its timers tick before the device's at equal times
  ScriptedDevice device{clock};
  Model model;
  RecordingLinkUi ui;
  Link link{model, ui};
  ScriptedDialogs dialogs;
  LinkMessages messages{link, dialogs};  // the link's messages in the dialogs
  DeviceSerial serial{device};
  DeviceTcp tcp{device};
  DeviceHid hid{device};
  FakeSystemInfo system;
  MemorySettings settings;
  std::unique_ptr<LinkController> controller;
};

}  // namespace qv::test
