#pragma once
// The simulated processor inside the program's own process: its device core behind the serial
// port and TCP socket interfaces the link uses, on the clock the program runs on (the manual clock
// in tests). A whole stack of window logic, link and processor then runs without sockets,
// pseudo-terminals or real time, and the line faults and the stop, drop and power switches bring
// back what a real line and a real processor do wrong.
//
// The ports live as long as the processor; the link that uses them must go first.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/timer.h"
#include "platform/transport.h"
#include "sim/core/device.h"
#include "sim/inproc/line_faults.h"
#include "sim/inproc/reply_line.h"

namespace qv::sim {

struct InProcessConfig {
  DeviceConfig device;
  // The serial port the processor hangs on; any other name opens a port with nothing attached.
  std::string serialPortName = "/dev/ttySIM0";
  // The address it answers TCP connections on; a connect elsewhere never completes.
  std::string tcpHost = "127.0.0.1";
  int tcpPort = 5000;
  // A TCP connect completes this long after it was started.
  int connectDelayMs = 1;
};

class SimProcessor {
 public:
  explicit SimProcessor(Clock& clock, const InProcessConfig& config = {});
  ~SimProcessor();
  SimProcessor(const SimProcessor&) = delete;
  SimProcessor& operator=(const SimProcessor&) = delete;

  Device& device() { return device_; }
  const Device& device() const { return device_; }
  // The switches of the line; they may change at any time.
  LineFaults& faults() { return faults_; }

  SerialPort& serial();
  TcpPort& tcp();

  // As a process stopped by a signal: what arrives waits, nothing is sent, a save in progress
  // does not finish. Continue handles what waited, in order.
  void Stop();
  void Continue();
  bool Stopped() const { return stopped_; }
  // The processor closes its TCP connection and forgets the hello of its serial line (as after a
  // reset); new connections are accepted.
  void DropConnections();
  // Power lost: as DropConnections, and until PowerOn TCP connects are refused and the serial
  // line is dead (the program's port stays open; nothing answers). The image is kept.
  void PowerOff();
  void PowerOn();
  bool Powered() const { return powered_; }
  // Bytes on every open line now, as they are (garbage, a hand-made frame).
  void Inject(const Bytes& bytes);

  // Frames the line faults kept from the program.
  std::uint64_t DroppedReplies() const;
  // TCP connects that reached the processor.
  int TcpConnections() const { return tcpConnections_; }

  class SerialLine;
  class TcpLine;

 private:
  friend class SerialLine;
  friend class TcpLine;
  struct Waiting {
    int link;
    Bytes bytes;
  };
  void Receive(int link, Bytes bytes);
  void Route(int link, const Bytes& bytes);
  void SchedulePoll();

  Clock& clock_;
  InProcessConfig config_;
  LineFaults faults_;
  Device device_;
  std::unique_ptr<Timer> poll_;
  std::unique_ptr<SerialLine> serial_;
  std::unique_ptr<TcpLine> tcp_;
  std::vector<Waiting> waiting_;
  bool stopped_ = false;
  bool powered_ = true;
  int tcpConnections_ = 0;
  std::uint64_t requests_ = 0;
};

}  // namespace qv::sim
