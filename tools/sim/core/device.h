#pragma once
// One simulated processor: its parameter image, preset slots, identity and password, and the
// answers it gives on each link (a TCP connection, the serial line, or the USB reports).
//
// The device holds no sockets and no timers. The host feeds it received bytes with the current
// time, calls Poll when NextDue says a delayed answer is due, and writes what OnSend hands it.
// Save, load and factory restore are answered after a delay; while one of them runs, every other
// request waits and is answered, in order, once it has finished.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "sim/core/factory.h"
#include "sim/core/request_deframer.h"
#include "sim/core/wire.h"

namespace qv::sim {

enum class LinkKind { Tcp, Serial, Usb };

struct DeviceConfig {
  Identity identity;
  int model = 1;                   // the model the hello must name; others get status 15
  int busyMs = 1500;               // time a save, load or factory restore takes
  std::uint8_t usbKeyMask = 0x5A;  // mask of the USB key report's check copy
};

struct Counters {
  std::uint64_t handled = 0;  // requests answered or carried out
  std::uint64_t bad = 0;      // requests dropped: wrong checksum, malformed, unknown link
  std::uint64_t refused = 0;  // understood but refused (answered with status 6)
  std::uint64_t sent = 0;     // frames sent
};

class Device {
 public:
  explicit Device(const DeviceConfig& config);

  int OpenLink(LinkKind kind);
  void CloseLink(int link);
  // Serial and TCP: any chunk of the byte stream. USB: one output report, report ID first.
  void Receive(int link, const Bytes& data, std::int64_t nowMs);
  // Sends the delayed answer that is due and handles the requests that waited for it.
  void Poll(std::int64_t nowMs);
  std::optional<std::int64_t> NextDue() const;
  bool Busy() const { return pending_.has_value(); }

  const Image& image() const { return image_; }
  void SetWord(int channel, int index, std::uint16_t word) { image_[channel][index] = word; }
  const std::string& SlotName(int slot) const { return slots_[slot].name; }
  const Counters& counters() const { return counters_; }
  std::uint64_t SkippedBytes() const;
  int LinkCount() const { return static_cast<int>(links_.size()); }

  // Bytes written as they are on every link of the kind (garbage on the serial line, say).
  void Inject(LinkKind kind, const Bytes& bytes);
  // Before each frame sent on the serial line, that many garbage bytes (never the sync byte).
  void SetSerialNoise(int count) { noise_ = count; }
  // The model a hello must name from now on (a hello naming another is answered with status 15).
  void SetModel(int model) { config_.model = model; }
  // The identifier's low word (ChSystem word 3), kept through a factory restore.
  void SetIdentifier(std::uint16_t low) {
    config_.identity.idLow = low;
    image_[0][3] = low;
  }
  // The health byte of every status acknowledgement from now on (HealthyStatus: all is well).
  void SetHealth(std::uint8_t health) { health_ = health; }
  // Pushes ChSystem word index (the normal volumes 21..23) on every link that has said hello.
  bool Push(int index);

  std::function<void(int link, const Bytes& bytes)> OnSend;
  // Every frame handled and sent; problem is true for dropped and refused requests.
  std::function<void(bool problem, const std::string& line)> OnLog;

 private:
  struct Link {
    LinkKind kind;
    Key key{};
    bool hello = false;
    RequestDeframer deframer;
  };
  struct Slot {
    std::string name;
    Image image{};
  };
  struct Held {
    int link;
    Bytes frame;
  };
  struct Pending {
    std::int64_t due;
    int link;
    std::uint8_t echo;
    int status;
    std::function<void()> finish;
  };

  void Handle(int link, const Bytes& frame, std::int64_t nowMs);
  void HandleUsb(int link, const Bytes& report, std::int64_t nowMs);
  bool HandleKeyReport(Link& l, const Bytes& report);
  void Hello(int link, Link& l, const Bytes& frame);
  void Read(int link, const Bytes& frame);
  void Write(int link, const Bytes& frame, std::int64_t nowMs);
  void LinkCommand(int link, int code);
  void SystemCommand(int link, const Bytes& frame);
  void BlockWrite(int link, const Bytes& frame);
  void Delay(int link, std::uint8_t echo, int status, std::int64_t nowMs, std::function<void()> f);
  void Ack(int link, std::uint8_t echo, int status);
  void Refuse(int link, std::uint8_t echo, const std::string& why);
  void Send(int link, const Bytes& frame);
  void Log(const std::string& line) const;
  void Warn(const std::string& line) const;
  void Drain(std::int64_t nowMs);

  DeviceConfig config_;
  Image image_;
  std::array<Slot, SlotCount> slots_;
  std::map<int, Link> links_;
  int nextLink_ = 1;
  std::optional<Pending> pending_;
  std::deque<Held> held_;
  std::uint64_t closedSkipped_ = 0;
  std::uint32_t noiseSeed_ = 0x1234567;
  int noise_ = 0;
  std::uint8_t health_ = HealthyStatus;
  Counters counters_;
};

}  // namespace qv::sim
