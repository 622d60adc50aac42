/*
 * Joins the program's serial and TCP ports to one device core through numbered links. A port's
 * Write goes to Receive, which may spoil the request and passes it to the device; what the device
 * sends goes through Route to the ReplyLine of the port holding that link, whose timer leads to
 * OnBytes. A link number of 0 stands for no link. While stopped, requests pile up in waiting_,
 * both lines are held and the poll timer stays off.
 */
#include "sim/inproc/sim_processor.h"

#include <algorithm>

namespace qv::sim {

// The program's serial port, with the processor on one port name.
class SimProcessor::SerialLine : public SerialPort {
 public:
  explicit SerialLine(SimProcessor& p)
      : p_(p), line_(p.clock_, p.faults_, [this](const Bytes& b) {
          if (open_ && OnBytes) OnBytes(b);
        }) {}

  bool Open(const std::string& name, int baud) override {
    Close();
    open_ = true;
    name_ = name;
    baud_ = baud;
    if (name == p_.config_.serialPortName) Attach();
    return true;
  }
  void Close() override {
    Detach();
    open_ = false;
  }
  bool IsOpen() const override { return open_; }
  void SetBaud(int baud) override { baud_ = baud; }
  bool Write(const Bytes& data) override {
    if (!open_) return false;
    // The serial link stays open without power, so the power check here is what makes the line
    // dead.
    if (link_ && p_.powered_) p_.Receive(link_, data);
    return true;
  }

  // The processor's end of the line, when this port is its port.
  void Attach() {
    if (link_ || !open_ || name_ != p_.config_.serialPortName) return;
    link_ = p_.device_.OpenLink(LinkKind::Serial);
  }
  void Detach() {
    if (!link_) return;
    p_.device_.CloseLink(link_);
    link_ = 0;
    // Replies queued for the old link must not reach the program over the next one.
    line_.Clear();
  }
  int link() const { return link_; }
  ReplyLine& line() { return line_; }
  const ReplyLine& line() const { return line_; }

 private:
  SimProcessor& p_;
  ReplyLine line_;
  bool open_ = false;
  std::string name_;
  int baud_ = 0;
  int link_ = 0;
};

// The program's TCP socket, with the processor listening at one address.
class SimProcessor::TcpLine : public TcpPort {
 public:
  explicit TcpLine(SimProcessor& p)
      : p_(p),
        line_(p.clock_, p.faults_,
              [this](const Bytes& b) {
                if (link_ && OnBytes) OnBytes(b);
              }),
        connect_(p.clock_.CreateTimer(1)) {
    connect_->OnTimer = [this] {
      // The timer serves one connect. link_ is set before OnConnected is called, so the program
      // can write from inside that callback.
      connect_->SetEnabled(false);
      if (!p_.powered_) return;
      link_ = p_.device_.OpenLink(LinkKind::Tcp);
      ++p_.tcpConnections_;
      if (OnConnected) OnConnected();
    };
  }

  void Connect(const std::string& host, int port) override {
    Close();
    if (host != p_.config_.tcpHost || port != p_.config_.tcpPort || !p_.powered_) return;
    connect_->SetInterval(std::max(p_.config_.connectDelayMs, 1));
    connect_->SetEnabled(true);
  }
  void Close() override {
    // Also cancels a connect still under way, when there is no link yet.
    connect_->SetEnabled(false);
    if (!link_) return;
    p_.device_.CloseLink(link_);
    link_ = 0;
    line_.Clear();
  }
  bool IsActive() const override { return link_ != 0; }
  void Write(const Bytes& data) override {
    if (link_) p_.Receive(link_, data);
  }

  int link() const { return link_; }
  ReplyLine& line() { return line_; }
  const ReplyLine& line() const { return line_; }

 private:
  SimProcessor& p_;
  ReplyLine line_;
  std::unique_ptr<Timer> connect_;
  int link_ = 0;
};

SimProcessor::SimProcessor(Clock& clock, const InProcessConfig& config)
    : clock_(clock), config_(config), device_(config.device), poll_(clock.CreateTimer(1)) {
  serial_ = std::make_unique<SerialLine>(*this);
  tcp_ = std::make_unique<TcpLine>(*this);
  device_.OnSend = [this](int link, const Bytes& bytes) { Route(link, bytes); };
  poll_->OnTimer = [this] {
    poll_->SetEnabled(false);
    if (stopped_) return;
    device_.Poll(clock_.NowMs());
    SchedulePoll();
  };
}

// The ports are destroyed before device_, so the device must not be able to call Route from here
// on.
SimProcessor::~SimProcessor() { device_.OnSend = nullptr; }

SerialPort& SimProcessor::serial() { return *serial_; }
TcpPort& SimProcessor::tcp() { return *tcp_; }

void SimProcessor::Receive(int link, Bytes bytes) {
  // One counter serves both ports, and the flip is made on arrival, so a request that waits during
  // a stop is already spoilt. With flipRequestEvery 3 it hits requests 3, 6 and 9.
  ++requests_;
  if (faults_.flipRequestEvery > 0 &&
      requests_ % static_cast<unsigned>(faults_.flipRequestEvery) == 0 && !bytes.empty()) {
    const std::size_t at =
        std::min(static_cast<std::size_t>(std::max(faults_.flipRequestByte, 0)), bytes.size() - 1);
    bytes[at] ^= faults_.flipRequestMask;
  }
  if (stopped_) {
    waiting_.push_back({link, std::move(bytes)});
    return;
  }
  device_.Receive(link, bytes, clock_.NowMs());
  SchedulePoll();
}

void SimProcessor::Route(int link, const Bytes& bytes) {
  if (link == serial_->link()) serial_->line().Send(bytes);
  if (link == tcp_->link()) tcp_->line().Send(bytes);
}

void SimProcessor::SchedulePoll() {
  poll_->SetEnabled(false);
  const auto due = device_.NextDue();
  if (!due || stopped_) return;
  poll_->SetInterval(static_cast<int>(std::max<std::int64_t>(*due - clock_.NowMs(), 1)));
  poll_->SetEnabled(true);
}

void SimProcessor::Stop() {
  // Set first, because SchedulePoll reads it and then leaves the timer off.
  stopped_ = true;
  serial_->line().Hold(true);
  tcp_->line().Hold(true);
  SchedulePoll();
}

void SimProcessor::Continue() {
  if (!stopped_) return;
  stopped_ = false;
  std::vector<Waiting> waiting = std::move(waiting_);
  waiting_.clear();
  // Work that fell due during the stop comes first, then the requests in order of arrival; the
  // lines are released last, when the replies are queued.
  device_.Poll(clock_.NowMs());
  for (Waiting& w : waiting) device_.Receive(w.link, w.bytes, clock_.NowMs());
  serial_->line().Hold(false);
  tcp_->line().Hold(false);
  SchedulePoll();
}

void SimProcessor::DropConnections() {
  // The waiting requests carry link numbers that end here. Detach and Attach give an open serial
  // port a new link while the program's port stays open.
  waiting_.clear();
  tcp_->Close();
  serial_->Detach();
  serial_->Attach();
}

void SimProcessor::PowerOff() {
  DropConnections();
  powered_ = false;
}

// PowerOff attached the serial link again, so an open port works at once; a TCP client has to
// connect anew.
void SimProcessor::PowerOn() { powered_ = true; }

void SimProcessor::Inject(const Bytes& bytes) {
  if (serial_->link()) serial_->line().Send(bytes, false);
  if (tcp_->link()) tcp_->line().Send(bytes, false);
}

// Counts replies held back by repliesLeft; chunks discarded by Clear are not included.
std::uint64_t SimProcessor::DroppedReplies() const {
  return serial_->line().Dropped() + tcp_->line().Dropped();
}

}  // namespace qv::sim
