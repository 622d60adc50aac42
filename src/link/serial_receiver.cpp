#include "link/serial_receiver.h"

#include <array>
#include <utility>

#include "link/wire_protocol.h"

namespace qv {

void SerialReceiver::Feed(std::span<const std::uint8_t> bytes) {
  if (feeding_) {  // the outer call takes them in order, after its own
    input_.insert(input_.end(), bytes.begin(), bytes.end());
    return;
  }
  feeding_ = true;
  for (std::uint8_t b : bytes) Push(b);
  // input_ may grow while it is being read: index it afresh each time.
  for (std::size_t next = 0; next < input_.size(); ++next) Push(input_[next]);
  input_.clear();
  feeding_ = false;
}

void SerialReceiver::Reset() {
  dropped_ += rxBuffer_.size();
  Clear();
}

void SerialReceiver::Clear() {
  rxBuffer_.clear();
  state_ = Hunting;
  rxNeed_ = 0;
  rxHave_ = 0;
}

void SerialReceiver::Push(std::uint8_t b) {
  switch (state_) {
    case Hunting:
      if (b != SerialSync) {
        ++dropped_;
        return;
      }
      rxBuffer_.assign(1, b);
      state_ = Header;
      rxNeed_ = 3;
      rxHave_ = 0;
      return;
    case Header: {
      rxBuffer_.push_back(b);
      if (++rxHave_ < rxNeed_) return;
      const std::uint8_t echo = rxBuffer_[3];
      if (rxBuffer_[1] == TagByte && (echo == CmdWrite || echo == CmdRead) && rxBuffer_[2] > 0) {
        state_ = Body;
        rxNeed_ = rxBuffer_[2] - 1;
        rxHave_ = 0;
        if (rxNeed_ == 0) Complete();
        return;
      }
      // The sync byte is dropped; a later sync byte may hide among the other header bytes.
      const std::array<std::uint8_t, 3> rest{rxBuffer_[1], rxBuffer_[2], rxBuffer_[3]};
      ++dropped_;
      Clear();
      for (std::uint8_t d : rest) Push(d);
      return;
    }
    case Body:
      rxBuffer_.push_back(b);
      if (++rxHave_ == rxNeed_) Complete();
      return;
  }
}

void SerialReceiver::Complete() {
  const Bytes frame = std::move(rxBuffer_);
  Clear();
  if (OnFrame) OnFrame(frame);
}

}  // namespace qv
