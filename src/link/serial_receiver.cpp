#include "link/serial_receiver.h"

#include <utility>

#include "link/wire_protocol.h"

namespace qv {

void SerialReceiver::Feed(std::span<const std::uint8_t> bytes) {
  input_.insert(input_.end(), bytes.begin(), bytes.end());
  if (feeding_) return;  // the outer call takes them in order
  feeding_ = true;
  std::size_t next = 0;
  while (next < input_.size()) Push(input_[next++]);
  input_.clear();
  feeding_ = false;
}

void SerialReceiver::Reset() {
  rxBuffer_.clear();
  state_ = Hunting;
  rxNeed_ = 0;
  rxHave_ = 0;
}

void SerialReceiver::Push(std::uint8_t b) {
  switch (state_) {
    case Hunting:
      if (b != SerialSync) return;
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
      // A later sync byte may hide among the dropped header bytes.
      const Bytes dropped(rxBuffer_.begin() + 1, rxBuffer_.end());
      Reset();
      for (std::uint8_t d : dropped) Push(d);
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
  Reset();
  if (OnFrame) OnFrame(frame);
}

}  // namespace qv
