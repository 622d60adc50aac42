// The whole link stack under a hostile line: the real link controller with its timers on the
// manual clock, a scripted processor behind fake USB, serial and TCP ports, and the input as a
// script of steps: clock ticks, bytes of noise, reply-shaped frames with a wrong checksum, damaged
// or lost answers of the device, and the user's buttons. After every step:
// - the send queue is within its 240 slots and the progress figure within 0..106;
// - the link is in one of the states it can be in (link state, transport, transfer, waits);
// - nothing was stored from a frame whose checksum failed: every word of the image that changed
//   while bytes arrived is a word a sound block reply of that delivery carried, at its place,
//   and a slot name changed only by a sound name reply;
// - every block or slot-name request the link sends names a channel, block and slot the device
//   has;
// - what a front-end hears (a LinkObserver) is consistent: a status event only for a change, with
//   its figures in range and the phase agreeing with the link's state, the last one heard equal
//   to the link's own account after every step; each operation asked for ends at most once, a
//   refusal for want of a device at once, a failure with a reason and that reason's text, and an
//   operation that ends online ends with the link online; no value is ever pushed (the scripted
//   processor pushes none, so one could only come from a damaged frame).
// The link is read through the observer, its queries and the link probe only.
//
// The noise and the damaged frames' bodies never hold the tag byte 4Bh, and the device's answers
// are damaged only past their header, so that the line's framing stays where the device put it:
// every frame the link sees is then one this program knows to be sound or damaged.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "link/controller_fakes.h"
#include "link/link_probe.h"

namespace {

using namespace qv;
using qv::test::ControllerRig;

// The input, read a byte at a time; zero once it is used up.
class Script {
 public:
  Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool More() const { return at_ < size_; }
  std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

bool Sound(std::span<const std::uint8_t> f) {
  return f.size() >= 4 && f[1] == TagByte && f.size() == f[2] + 3u &&
         Checksum(f.first(f.size() - 1)) == f.back();
}

// A block read, block write or slot-name request names only what the processor has: a channel
// 0..17, a block that starts within the channel's parameters, one of the ten slots.
bool WithinDevice(const test::DeviceFrame& f) {
  if (f.hello || !f.checksumOk) return true;
  const int channel = f.value / 256, offset = f.value % 256;
  const bool block = (f.command == CmdRead && f.address == RegBlockRead) ||
                     (f.command == CmdWrite && f.address == RegBlockWrite);
  if (block)
    return channel < ChannelCount && offset % BlockWords == 0 && offset <= ParamCount[channel];
  if (f.command == CmdRead && f.address == RegModeName) return f.value < 10;
  return true;
}

// What a front-end hears, checked as it arrives.
class Watcher : public LinkObserver {
 public:
  explicit Watcher(const Link& link) : link_(link) {}

  // The operation op is asked for: it is followed from now on (the one before it is not), or,
  // when it needs an online device and the link is not, refused at once.
  void Asked(LinkOperation op) {
    if (op != LinkOperation::Connect && link_.State() != LinkState::Online)
      refused_.push_back(op);
    else
      open_ = op;
  }
  // After a step: every refusal was heard, and the status heard is the link's account.
  void CheckSettled() const {
    if (!refused_.empty() || !(last_ == link_.Reported())) __builtin_trap();
    CheckPhase(last_);
  }

  void LinkStatusChanged(const LinkStatus& status) override {
    if (status == last_) __builtin_trap();  // only changes are told
    const bool figure = status.phase == LinkPhase::Downloading || status.phase == LinkPhase::Busy;
    const int top = status.phase == LinkPhase::Downloading ? 106 : 100;
    if (status.percent < 0 || status.percent > (figure ? top : 0)) __builtin_trap();
    // (A connect's status may name no port until its first attempt.)
    if (status.phase != LinkPhase::Connecting && !status.port.empty()) __builtin_trap();
    if (status.phase != LinkPhase::Offline && status.reason != LinkReason::None) __builtin_trap();
    if (status.phase != LinkPhase::Downloading && (status.writing || status.channel != 0))
      __builtin_trap();
    if (status.channel < 0 || status.channel > MaxChannel + 1) __builtin_trap();
    last_ = status;
  }
  void OperationFinished(LinkOperation op) override {
    End(op, LinkReason::None);
    const bool endsOnline =
        op != LinkOperation::SendParameter && op != LinkOperation::ChangePassword;
    if (endsOnline && link_.State() != LinkState::Online) __builtin_trap();
  }
  void OperationFailed(LinkOperation op, LinkReason reason, const BilingualText& text) override {
    if (reason == LinkReason::None || !(text == ReasonText(reason)) || text.english.empty())
      __builtin_trap();
    End(op, reason);
  }
  void DeviceValuePushed(VolumeBar, int) override { __builtin_trap(); }

 private:
  void End(LinkOperation op, LinkReason reason) {
    if (reason == LinkReason::NotOnline && !refused_.empty() && refused_.front() == op) {
      refused_.erase(refused_.begin());
      return;
    }
    if (!open_ || *open_ != op) __builtin_trap();  // never asked for, or ended before
    open_.reset();
  }
  // The phase a front-end is shown agrees with the link's state: parameters may be sent exactly
  // when the link is online and idle.
  void CheckPhase(const LinkStatus& status) const {
    const bool online = link_.State() == LinkState::Online;
    if ((status.phase == LinkPhase::Online) != (online && status.phase != LinkPhase::Busy))
      __builtin_trap();
  }

  const Link& link_;
  LinkStatus last_;
  std::optional<LinkOperation> open_;
  std::vector<LinkOperation> refused_;
};

struct Stack {
  ControllerRig rig;
  Watcher watcher{rig.link};
  Transport transport = Transport::Tcp;
  int damageNext = -1;  // flips a bit of the device's next answer: byte 4 + n / 8, bit n % 8
  bool dropNext = false;
  std::size_t framesChecked = 0;

  using Word = std::tuple<int, int, int>;  // channel, index, word

  explicit Stack(Transport which) : transport(which) {
    rig.device.damage = [this](const test::DeviceFrame&, Bytes& answer) {
      if (damageNext < 0 || answer.size() < 6) return;
      const std::size_t at = 4 + static_cast<std::size_t>(damageNext / 8) % (answer.size() - 4);
      answer[at] ^= static_cast<std::uint8_t>(1u << (damageNext % 8));
      damageNext = -1;
    };
    rig.device.answers = [this](const test::DeviceFrame&) {
      const bool answer = !dropNext;
      dropNext = false;
      return answer;
    };
    rig.device.toTcp = [this](const Bytes& b) {
      if (rig.tcp.OnBytes && rig.tcp.IsActive()) Checked(b, [&] { rig.tcp.OnBytes(b); });
    };
    rig.device.toSerial = [this](const Bytes& b) {
      if (rig.serial.OnBytes && rig.serial.IsOpen()) Checked(b, [&] { rig.serial.OnBytes(b); });
    };
    rig.device.toUsb = [this](const Bytes& b) {
      if (rig.hid.OnReport && rig.hid.IsOpen()) Checked(b, [&] { rig.hid.OnReport(b); });
    };
    if (which == Transport::Usb) rig.hid.devices = {test::Processor()};
    if (which == Transport::Uart) rig.system.ports = {"ttyS2"};
    rig.settings.Set(setting::LinkGroup, setting::DeviceAddress, "127.0.0.1");
    rig.settings.Set(setting::LinkGroup, setting::DevicePort, "5000");
    rig.tcp.reachable = which == Transport::Tcp;
    rig.Make();
    rig.controller->AddObserver(watcher);
    watcher.Asked(LinkOperation::Connect);  // the window's creation connects
    rig.controller->FormCreate(rig.system, rig.settings);
  }

  // Asks for an operation through the controller, as a front-end does.
  void Operate(Script& s) {
    LinkController& c = *rig.controller;
    const int slot = s.Next() % PresetSlotCount;
    switch (s.Next() % 10) {
      case 0:
        watcher.Asked(LinkOperation::Connect);
        c.Connect();
        break;
      case 1:
        c.Disconnect(s.Next() % 2 == 0);
        break;
      case 2: {
        const int channel = s.Next() % ChannelCount;
        const int index = s.Next() % (ParamCount[channel] + 1);
        const ParamCode code = MakeCode(channel, index);
        // The save, load and factory-restore words are followed as those operations.
        LinkOperation op = LinkOperation::SendParameter;
        if (code == RegSave) op = LinkOperation::SaveSlot;
        if (code == RegLoad) op = LinkOperation::RecallSlot;
        if (code == RegRecovery) op = LinkOperation::RestoreFactory;
        watcher.Asked(op);
        c.SendParameter(code, s.Next() * 256 + s.Next());
        break;
      }
      case 3: {
        const std::string name = "Room " + std::to_string(slot);
        watcher.Asked(LinkOperation::SaveSlot);
        c.SaveSlot(slot, name, name + std::string(SlotNameSize - name.size(), ' '));
        break;
      }
      case 4:
        watcher.Asked(LinkOperation::RecallSlot);
        c.RecallSlot(slot);
        break;
      case 5:
        watcher.Asked(LinkOperation::RestoreFactory);
        c.RestoreFactory();
        break;
      case 6:
        watcher.Asked(LinkOperation::ChangePassword);
        c.ChangePassword(s.Next() * 4000 % 1000000);
        break;
      case 7:
        watcher.Asked(LinkOperation::WriteAll);
        c.WriteAll();
        break;
      case 8:
        watcher.Asked(LinkOperation::ReadAll);
        c.ReadAll();
        break;
      default:
        rig.link.RefreshFromDevice();
        break;
    }
  }

  // Delivers bytes (one whole frame of the device, noise or a damaged frame) and checks that only
  // sound frames among them stored anything, and only what they carried.
  template <class Deliver>
  void Checked(const Bytes& bytes, Deliver deliver) {
    const auto imageBefore = rig.model.DeviceImage;
    const auto namesBefore = Probe(rig.link).ModeNames;
    std::set<Word> carried;
    std::set<int> namedSlots;
    if (Sound(bytes) && bytes.size() > 8 && bytes[4] == 0) {
      const int kind = bytes[5];
      if (kind == RegBlockRead) {
        const int count = bytes[2] > 7 ? (bytes[2] - 6) / 2 : 0;
        for (int j = 0; j < count && 9 + 2 * j < static_cast<int>(bytes.size()) - 1; ++j)
          carried.insert({bytes[6], bytes[7] + j, bytes[8 + 2 * j] * 256 + bytes[9 + 2 * j]});
      } else if (kind == RegModeName) {
        namedSlots.insert(bytes[7]);
      }
    }
    deliver();
    for (int c = 0; c < ChannelCount; ++c)
      for (int i = 0; i < ImageWidth; ++i) {
        const int now = rig.model.DeviceImage[c][i];
        if (now != imageBefore[c][i] && !carried.count({c, i, now})) __builtin_trap();
      }
    for (std::size_t s = 0; s < namesBefore.size(); ++s)
      if (Probe(rig.link).ModeNames[s] != namesBefore[s] && !namedSlots.count(static_cast<int>(s)))
        __builtin_trap();
  }

  void Deliver(const Bytes& bytes) {
    switch (transport) {
      case Transport::Usb:
        if (rig.hid.OnReport && rig.hid.IsOpen()) Checked(bytes, [&] { rig.hid.OnReport(bytes); });
        break;
      case Transport::Uart:
        if (rig.serial.OnBytes && rig.serial.IsOpen())
          Checked(bytes, [&] { rig.serial.OnBytes(bytes); });
        break;
      default:
        if (rig.tcp.OnBytes && rig.tcp.IsActive()) Checked(bytes, [&] { rig.tcp.OnBytes(bytes); });
        break;
    }
  }

  void CheckStates() {
    // Every frame sent since the last step, answered or not.
    for (; framesChecked < rig.device.frames.size(); ++framesChecked)
      if (!WithinDevice(rig.device.frames[framesChecked])) __builtin_trap();
    const LinkFields& k = Probe(rig.link);
    if (k.QueueCount < 0 || k.QueueCount > MaxPending) __builtin_trap();
    if (k.Status.percent < 0 || k.Status.percent > 106) __builtin_trap();
    if (k.SaveProgress < 0 || k.SaveProgress > 100) __builtin_trap();
    if (k.LinkState < LinkState::Offline || k.LinkState > LinkState::Online) __builtin_trap();
    if (k.Transport < Transport::Usb || k.Transport > Transport::Tcp) __builtin_trap();
    if (k.ReplyState != ReplyState::Idle && k.ReplyState != ReplyState::Answered &&
        k.ReplyState != ReplyState::RequestOut && k.ReplyState != ReplyState::GraceUsed)
      __builtin_trap();
    if (k.PendingEvent != LinkEvent::None && k.PendingEvent != LinkEvent::ReadAgain &&
        k.PendingEvent != LinkEvent::SaveDone)
      __builtin_trap();
    if (k.TransferDirection != 0 && k.TransferDirection != 1) __builtin_trap();
    if (k.TransferIndex < 0 || k.TransferIndex > MaxChannel + 1) __builtin_trap();
    if (k.HoldCounter < 0 || k.HoldCounter > 51) __builtin_trap();
    watcher.CheckSettled();
  }
};

Bytes Noise(Script& s) {
  Bytes b(s.Next() % 64);
  for (auto& x : b) {
    x = s.Next();
    if (x == TagByte) x = 0;  // noise never looks like the start of a frame
  }
  return b;
}

// A frame of a reply's shape whose checksum is wrong.
Bytes DamagedFrame(Script& s, Transport transport) {
  static constexpr std::array<int, 8> Kinds{RegBlockRead, RegModeName, RegStatus, RegLoad,
                                            21,           22,          23,        RegDeviceId};
  Bytes f(transport == Transport::Usb ? 30 : 29 + s.Next() % 2);
  f[0] = transport == Transport::Usb ? StartByte : SerialSync;
  f[1] = TagByte;
  f[2] = static_cast<std::uint8_t>(f.size() - 3);
  f[3] = s.Next() % 2 ? CmdRead : CmdWrite;
  f[4] = s.Next() % 4 == 0 ? 1 : 0;
  f[5] = static_cast<std::uint8_t>(Kinds[s.Next() % Kinds.size()]);
  for (std::size_t i = 6; i + 1 < f.size(); ++i) {
    f[i] = s.Next();
    if (f[i] == TagByte) f[i] = 0;
  }
  f.back() =
      static_cast<std::uint8_t>(Checksum(std::span(f).first(f.size() - 1)) + 1 + s.Next() % 255);
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Script s(data, size);
  Stack stack(static_cast<Transport>(s.Next() % 3));
  ControllerRig& rig = stack.rig;
  for (int step = 0; step < 400 && s.More(); ++step) {
    switch (s.Next() % 10) {
      case 0:
        rig.clock.Advance(s.Next() * 10);
        break;
      case 1:
        rig.clock.Advance(s.Next());
        break;
      case 2:
        stack.Deliver(Noise(s));
        break;
      case 3:
        stack.Deliver(DamagedFrame(s, stack.transport));
        break;
      case 4:
        stack.damageNext = s.Next() * 8 + s.Next() % 8;
        break;
      case 5:
        stack.dropNext = true;
        break;
      case 6:
        rig.device.silent = !rig.device.silent;
        break;
      case 7: {
        const int channel = s.Next() % ChannelCount;
        const int index = s.Next() % (ParamCount[channel] + 1);
        rig.link.SendParam(MakeCode(channel, index), s.Next() * 256 + s.Next());
        break;
      }
      case 8:
        switch (s.Next() % 6) {
          case 0:
            stack.watcher.Asked(LinkOperation::Connect);
            rig.controller->LinkBtnClick();
            break;
          case 1:
            rig.controller->UnlinkbtnClick();
            break;
          case 2:
            rig.controller->HandleLinkEvent(LinkEvent::WriteAll);
            break;
          case 3:
            rig.controller->HandleLinkEvent(LinkEvent::Refresh);
            break;
          case 4:
            rig.controller->HandleLinkEvent(LinkEvent::ReadAgain);
            break;
          default:
            rig.controller->TcpBtnClick();
            break;
        }
        break;
      default:
        if (const int v = s.Next(); v < 128)
          rig.device.helloStatus = v % 8 == 0 ? 15 : 2;
        else
          stack.Operate(s);
        break;
    }
    stack.CheckStates();
  }
  return 0;
}
