/*
 * Simulates a processor's side of the link: bytes or reports enter through Receive, become checked
 * frames, and Handle passes each to the hello, read or write path, which answers through Send. All
 * links share one working image, the stored slots and a single pending slow command. While that
 * command runs, input is held or left buffered; the caller must keep calling Poll, which finishes
 * the command, sends its reply and lets Drain work through what waited. Time comes in only as
 * nowMs.
 */
#include "sim/core/device.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace qv::sim {

namespace {

constexpr int MaxTransferIndex = 84;  // block transfers carry words up to this index
constexpr std::size_t MaxBufferedBytes = 1 << 20;
constexpr std::size_t MaxHeldReports = 1024;

// High byte first: bytes 3 and 2 give 770.
int Word(const Bytes& f, std::size_t at) { return f[at] * 256 + f[at + 1]; }

std::string Hex4(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFF);
  return buf;
}

// Words the program may write: the transferred range, minus channel 0's read-only identity and
// version and the password, which only the password-change command sets.
bool Writable(int ch, int idx) {
  if (!ValidChannel(ch) || idx < 0 || idx > MaxTransferIndex || idx >= ImageWidth) return false;
  if (ch != ChSystem) return true;
  if (idx >= ParamCount[ChSystem]) return false;
  return idx != 2 && idx != 3 && idx != 4 && idx != 6 && idx != 35 && idx != 36;
}

// The byte range of a frame that carries the administrator password, for the log.
std::pair<std::size_t, std::size_t> PasswordBytes(const Bytes& f, bool reply) {
  if (f.size() < 8 || f[4] != 0) return {0, 0};
  const int kind = f[5];
  if (!reply && kind == RegSystemCommand && f[7] == SysCmdPasswordChange) return {8, 12};
  if (reply && kind == RegBlockRead && f[6] == ChSystem) {
    // The reply carries words from index start on, two bytes each from byte 8, and the password is
    // words 35 and 36. A block starting at 30 gives first 35 and last 36, so bytes 18 up to but
    // not including 22 are hidden; a block with neither word leaves first above last.
    const int start = f[7];
    const int count = (f[2] - 6) / 2;
    const int first = std::max(35, start), last = std::min(36, start + count - 1);
    if (first <= last) {
      return {static_cast<std::size_t>(8 + 2 * (first - start)),
              static_cast<std::size_t>(10 + 2 * (last - start))};
    }
  }
  return {0, 0};
}

// The frame in hex; password bytes, and then the checksum that would betray their sum, as "**".
std::string Dump(const Bytes& f, bool reply) {
  auto [from, to] = PasswordBytes(f, reply);
  std::string text = HexDump(f, from, to);
  if (from < to) text.replace(text.size() - 2, 2, "**");
  return text;
}

}  // namespace

Device::Device(const DeviceConfig& config)
    : config_(config), image_(FactoryImage(config.identity)) {
  for (int s = 0; s < SlotCount; ++s) {
    slots_[s].name = FactorySlotName(s);
    slots_[s].image = image_;
  }
}

int Device::OpenLink(LinkKind kind) {
  const int id = nextLink_++;
  links_[id].kind = kind;
  return id;
}

void Device::CloseLink(int link) {
  auto it = links_.find(link);
  if (it == links_.end()) return;
  // The deframer goes away with the link, so its count is added here first; without this
  // SkippedBytes would fall when a link closes.
  closedSkipped_ += it->second.deframer.SkippedBytes();
  links_.erase(it);
  // Reports waiting from this link are dropped, but a slow command it started stays pending: its
  // work is still done, and Send discards the reply because the link is gone.
  std::erase_if(held_, [link](const Held& h) { return h.link == link; });
}

std::uint64_t Device::SkippedBytes() const {
  std::uint64_t n = closedSkipped_;
  for (const auto& [id, l] : links_) n += l.deframer.SkippedBytes();
  return n;
}

void Device::Log(const std::string& line) const {
  if (OnLog) OnLog(false, line);
}

void Device::Warn(const std::string& line) const {
  if (OnLog) OnLog(true, line);
}

void Device::Receive(int link, const Bytes& data, std::int64_t nowMs) {
  auto it = links_.find(link);
  if (it == links_.end()) {
    ++counters_.bad;
    return;
  }
  Link& l = it->second;
  if (l.kind == LinkKind::Usb) {
    // A report also waits when older ones are still queued, even if the device is free, so that
    // reports are handled in the order they came.
    if (Busy() || !held_.empty()) {
      if (held_.size() >= MaxHeldReports) {
        ++counters_.bad;
        Warn("L" + std::to_string(link) + " dropped: too many reports while busy");
        return;
      }
      held_.push_back({link, data});
      return;
    }
    HandleUsb(link, data, nowMs);
    return;
  }
  if (l.deframer.Pending() + data.size() > MaxBufferedBytes) {
    ++counters_.bad;
    Warn("L" + std::to_string(link) + " dropped " + std::to_string(data.size()) +
         " bytes: input buffer full");
    return;
  }
  l.deframer.Feed(data.data(), data.size());
  Drain(nowMs);
}

// Works until input runs out or a handled frame starts a slow command, which is why Busy is asked
// again before each frame. Held USB reports go first, then each serial link's buffer.
void Device::Drain(std::int64_t nowMs) {
  while (!Busy() && !held_.empty()) {
    Held h = std::move(held_.front());
    held_.pop_front();
    if (links_.count(h.link)) HandleUsb(h.link, h.frame, nowMs);
  }
  for (auto it = links_.begin(); it != links_.end() && !Busy(); ++it) {
    const int id = it->first;
    if (it->second.kind == LinkKind::Usb) continue;
    while (!Busy()) {
      Link& l = links_.at(id);
      // The key is passed on each call, so a hello handled in one round already sets the key for
      // the frames buffered behind it.
      DeframeResult r = l.deframer.Next(l.key);
      if (r.kind == DeframeResult::Kind::None) break;
      if (r.kind == DeframeResult::Kind::Bad) {
        ++counters_.bad;
        Warn("L" + std::to_string(id) + " bad checksum: " + HexDump(r.frame));
        continue;
      }
      Handle(id, r.frame, nowMs);
    }
  }
}

void Device::Poll(std::int64_t nowMs) {
  if (!pending_ || nowMs < pending_->due) return;
  // Moved out and cleared before the work runs, because Drain may handle a frame that starts the
  // next slow command, and a later reset would throw that one away.
  Pending p = std::move(*pending_);
  pending_.reset();
  if (p.finish) p.finish();
  Ack(p.link, p.echo, p.status);
  Drain(nowMs);
}

std::optional<std::int64_t> Device::NextDue() const {
  if (!pending_) return std::nullopt;
  return pending_->due;
}

void Device::Send(int link, const Bytes& frame) {
  auto it = links_.find(link);
  if (it == links_.end()) return;
  ++counters_.sent;
  Log("L" + std::to_string(link) + " tx " + Dump(frame, true));
  if (!OnSend) return;
  if (it->second.kind == LinkKind::Serial && noise_ > 0) {
    // Noise goes in front of the frame, never inside it, and leaves out SyncByte, which would look
    // like a frame's start.
    Bytes out;
    out.reserve(frame.size() + static_cast<std::size_t>(noise_));
    for (int i = 0; i < noise_; ++i) {
      noiseSeed_ = noiseSeed_ * 1103515245u + 12345u;
      std::uint8_t b = static_cast<std::uint8_t>(noiseSeed_ >> 16);
      if (b == SyncByte) b = 0xFA;
      out.push_back(b);
    }
    out.insert(out.end(), frame.begin(), frame.end());
    OnSend(link, out);
    return;
  }
  OnSend(link, frame);
}

void Device::Inject(LinkKind kind, const Bytes& bytes) {
  for (const auto& [id, l] : links_) {
    if (l.kind == kind && OnSend) OnSend(id, bytes);
  }
}

// Sends the word unasked to links that have said hello. True means the index is allowed, not that
// a link received it.
bool Device::Push(int index) {
  if (index < 21 || index > 23) return false;
  for (const auto& [id, l] : links_) {
    if (l.hello) Send(id, ValueReply(CmdWrite, index, image_[ChSystem][index]));
  }
  return true;
}

void Device::Ack(int link, std::uint8_t echo, int status) {
  std::array<std::uint8_t, 11> readings{};
  for (std::size_t i = 0; i < readings.size(); ++i) {
    // Made-up readings from 0 to 100 that change between replies as Send raises the sent count:
    // with sent at 2, reading 3 is (26 + 87) % 101 = 12.
    readings[i] = static_cast<std::uint8_t>((counters_.sent * 13 + i * 29) % 101);
  }
  Send(link, StatusReply(echo, status, readings, health_));
}

void Device::Refuse(int link, std::uint8_t echo, const std::string& why) {
  ++counters_.refused;
  Warn("L" + std::to_string(link) + " refused: " + why);
  Ack(link, echo, StatusRefused);
}

// Keeps the work and its reply until Poll finds the time due. There is room for one, so no frame
// may be handled while the device is busy.
void Device::Delay(int link, std::uint8_t echo, int status, std::int64_t nowMs,
                   std::function<void()> f) {
  pending_ = Pending{nowMs + config_.busyMs, link, echo, status, std::move(f)};
}

void Device::Handle(int link, const Bytes& f, std::int64_t nowMs) {
  ++counters_.handled;
  Log("L" + std::to_string(link) + " rx " + Dump(f, false));
  Link& l = links_.at(link);
  switch (f[3]) {
    case CmdKey:
      Hello(link, l, f);
      break;
    case CmdRead:
      Read(link, f);
      break;
    default:
      Write(link, f, nowMs);
      break;
  }
}

void Device::Hello(int link, Link& l, const Bytes& f) {
  if (f.size() < 30 || Word(f, 4) != RegLinkCommand || Word(f, 6) != LinkHello) {
    Refuse(link, CmdWrite, "key frame without a hello");
    return;
  }
  // The key is taken before the model is compared, so after a model mismatch the link still uses
  // the new key.
  for (std::size_t i = 0; i < l.key.size(); ++i) l.key[i] = f[9 + i];
  l.hello = true;
  if (f[8] != config_.model) {
    Warn("L" + std::to_string(link) + " hello of model " + std::to_string(f[8]) +
         ", this is model " + std::to_string(config_.model));
    Ack(link, CmdWrite, StatusOtherModel);
    return;
  }
  Ack(link, CmdWrite, StatusAck);
}

void Device::Read(int link, const Bytes& f) {
  const int addr = Word(f, 4);
  if (addr == RegBlockRead) {
    const int ch = f[6], start = f[7];
    if (!ValidChannel(ch)) {
      Send(link, EmptyBlockReply(ch, start));
      return;
    }
    std::array<std::uint16_t, BlockWords> words{};
    for (int j = 0; j < BlockWords; ++j) {
      // Words past the end of the row stay zero, so a block near the end still has its full
      // length.
      if (start + j < ImageWidth) words[j] = image_[ch][start + j];
    }
    Send(link, BlockReply(ch, start, words));
  } else if (addr == RegModeName) {
    const int slot = Word(f, 6);
    Send(link, NameReply(slot, slot < SlotCount ? slots_[slot].name : std::string(NameBytes, ' ')));
  } else if (addr == RegDeviceId) {
    Send(link, DeviceIdReply(image_[ChSystem][2], image_[ChSystem][3]));
  } else {
    Refuse(link, CmdRead, "read of address " + Hex4(addr));
  }
}

void Device::Write(int link, const Bytes& f, std::int64_t nowMs) {
  const int addr = Word(f, 4), value = Word(f, 6);
  switch (addr) {
    case RegLinkCommand:
      LinkCommand(link, value);
      return;
    case RegSystemCommand:
      SystemCommand(link, f);
      return;
    case RegBlockWrite:
      BlockWrite(link, f);
      return;
    case RegSave: {
      if (value >= SlotCount) {
        Refuse(link, CmdWrite, "save to slot " + std::to_string(value));
        return;
      }
      // The name travels in bytes 8..23, present in long frames only; a short one keeps the name.
      std::optional<std::string> name;
      if (f.size() >= 8 + NameBytes + 1) name.emplace(f.begin() + 8, f.begin() + 8 + NameBytes);
      image_[ChSystem][RegSave] = static_cast<std::uint16_t>(value);
      // The image is copied when the delay ends, so the slot gets the words as they are then. The
      // name is captured by value because the frame may be gone by that time.
      Delay(link, CmdWrite, StatusSaved, nowMs, [this, value, name] {
        slots_[value].image = image_;
        if (name) slots_[value].name = *name;
        Log("saved slot " + std::to_string(value));
      });
      return;
    }
    case RegLoad: {
      if (value >= SlotCount) {
        Refuse(link, CmdWrite, "load of slot " + std::to_string(value));
        return;
      }
      image_[ChSystem][RegLoad] = static_cast<std::uint16_t>(value);
      Delay(link, CmdWrite, StatusLoaded, nowMs, [this, link, value] {
        // Channel 0 keeps its words, the password included, through a load. The value reply sent
        // here goes out ahead of the StatusLoaded reply from Poll.
        for (int ch = ChFactory; ch <= MaxChannel; ++ch) image_[ch] = slots_[value].image[ch];
        Log("loaded slot " + std::to_string(value));
        Send(link, ValueReply(CmdWrite, RegLoad, static_cast<std::uint16_t>(value)));
      });
      return;
    }
    case RegRecovery: {
      if (value != RecoveryValue) {
        Refuse(link, CmdWrite, "recovery value " + std::to_string(value));
        return;
      }
      image_[ChSystem][RegRecovery] = static_cast<std::uint16_t>(value);
      Delay(link, CmdWrite, StatusRecovered, nowMs, [this] {
        const Image factory = FactoryImage(config_.identity);
        for (int ch = ChFactory; ch <= MaxChannel; ++ch) image_[ch] = factory[ch];
        Log("factory data restored");
      });
      return;
    }
    default:
      break;
  }
  // The high byte is the channel and the low byte the index: 770 gives channel 3, index 2.
  const int ch = addr / 256, idx = addr % 256;
  if (!Writable(ch, idx)) {
    Refuse(link, CmdWrite, "write of address " + Hex4(addr));
    return;
  }
  image_[ch][idx] = static_cast<std::uint16_t>(value);
  Ack(link, CmdWrite, StatusAck);
}

void Device::LinkCommand(int link, int code) {
  switch (code) {
    case ReadDone:
    case WriteDone:
    case KeepAlive:
      Ack(link, CmdWrite, StatusAck);
      return;
    // A goodbye gets no reply and changes nothing: the link keeps its key and hello mark.
    case LinkBye:
      Log("L" + std::to_string(link) + " bye");
      return;
    default:
      Refuse(link, CmdWrite, "link command " + Hex4(code));
  }
}

void Device::SystemCommand(int link, const Bytes& f) {
  const int sub = Word(f, 6);
  if (sub != SysCmdPasswordChange) {
    Refuse(link, CmdWrite, "system command " + std::to_string(sub));
    return;
  }
  // Payload bytes 2..5 (frame bytes 8..11): P div 10000, (P mod 10000) div 100, 0, P mod 100.
  if (f.size() < 13) {
    Refuse(link, CmdWrite, "password change in a short frame");
    return;
  }
  if (f[8] > 99 || f[9] > 99 || f[11] > 99) {
    Refuse(link, CmdWrite, "password change with digits out of range");
    return;
  }
  // For the password 123456 the bytes are 12, 34, 0, 56, stored as the words 1234 and 56.
  image_[ChSystem][35] = static_cast<std::uint16_t>(f[8] * 100 + f[9]);
  image_[ChSystem][36] = f[11];
  Log("L" + std::to_string(link) + " password changed");
  Ack(link, CmdWrite, StatusAck);
}

void Device::BlockWrite(int link, const Bytes& f) {
  if (f.size() < 8 + 2 * BlockWords + 1) {
    Refuse(link, CmdWrite, "block write in a short frame");
    return;
  }
  const int ch = f[6], start = f[7];
  if (!ValidChannel(ch)) {
    Refuse(link, CmdWrite, "block write of channel " + std::to_string(ch));
    return;
  }
  for (int i = 0; i < BlockWords; ++i) {
    // Words that may not be written are skipped without a refusal, so a block that covers
    // read-only words still stores the rest and is acknowledged.
    if (Writable(ch, start + i))
      image_[ch][start + i] = static_cast<std::uint16_t>(Word(f, 8 + 2 * i));
  }
  Ack(link, CmdWrite, StatusAck);
}

void Device::HandleUsb(int link, const Bytes& report, std::int64_t nowMs) {
  Link& l = links_.at(link);
  if (!report.empty() && report[0] == UsbKeyReportId) {
    if (HandleKeyReport(l, report)) {
      ++counters_.handled;
      Log("L" + std::to_string(link) + " rx key report " + HexDump(report));
      Ack(link, CmdWrite, report[3] == config_.model ? StatusAck : StatusOtherModel);
    }
    return;
  }
  if (report.size() < UsbFrameBytes || report[0] != UsbFrameReportId) {
    ++counters_.bad;
    Warn("L" + std::to_string(link) + " bad report: " + HexDump(report));
    return;
  }
  // Only the first UsbFrameBytes count, as a report may be longer. The checks follow the
  // descrambling, so a frame scrambled with another key normally ends up counted as bad here.
  Bytes f(report.begin(), report.begin() + UsbFrameBytes);
  DescrambleUsb(f, l.key);
  if (f[1] != TagByte || f[2] != UsbLengthByte ||
      Checksum(f.data(), UsbFrameBytes - 1) != f.back() || (f[3] != CmdWrite && f[3] != CmdRead)) {
    ++counters_.bad;
    Warn("L" + std::to_string(link) + " bad report: " + HexDump(report));
    return;
  }
  Handle(link, f, nowMs);
}

bool Device::HandleKeyReport(Link& l, const Bytes& r) {
  if (r.size() < UsbKeyReportBytes || r[1] != StartByte || r[2] != TagByte) {
    ++counters_.bad;
    Warn("bad key report: " + HexDump(r));
    return false;
  }
  for (std::size_t i = 0; i < l.key.size(); ++i) {
    // Each check byte must be the key byte XOR the mask XOR its position: with a mask of 0x5A, key
    // byte 0x12 at position 1 needs 0x49.
    if ((r[4 + i] ^ config_.usbKeyMask ^ i) != r[10 + i]) {
      ++counters_.bad;
      Warn("key report with a wrong check copy: " + HexDump(r));
      return false;
    }
  }
  // Stored only once the whole copy has matched, so a bad report leaves the old key in force.
  // Comparing the model is left to HandleUsb.
  for (std::size_t i = 0; i < l.key.size(); ++i) l.key[i] = r[4 + i];
  l.hello = true;
  return true;
}

}  // namespace qv::sim
