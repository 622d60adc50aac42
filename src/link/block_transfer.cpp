/*
 * Moves the channels' parameter words to or from the device one block at a time, with all progress
 * held in the Link. A step sends the frame for the current position, and each later tick looks at
 * ReplyState to move on, repeat, wait or fail. Blocks advance within a channel, then channels
 * advance, and one position past TransferTotal sends the done command, whose answer raises Online.
 */
#include "link/block_transfer.h"

namespace qv {
namespace {

constexpr int LastWrittenIndex = 84;  // words above it go out as 0

}  // namespace

struct TransferEngine {
  static void SendBlockRequest(Link& link, int index);
  static void SendBlockWords(Link& link);
  static void SendStep(Link& link, int index, int direction);
  static void Step(Link& link, int index, int direction);
  static void Tick(Link& link);
};

void TransferEngine::SendBlockRequest(Link& link, int index) {
  // BlockAddr holds the channel in its high byte and the word offset in its low byte. System
  // offsets past the parameter count ask for mode names instead, numbered by how many blocks they
  // lie past it.
  const int offset = link.BlockAddr % 256;
  if (index == ChSystem && offset > ParamCount[ChSystem]) {
    link.SendFrame(CmdRead, RegModeName, (offset - ParamCount[ChSystem]) / BlockWords);
  } else {
    link.SendFrame(CmdRead, RegBlockRead, link.BlockAddr);
  }
}

void TransferEngine::SendBlockWords(Link& link) {
  const int channel = link.BlockAddr / 256;
  const int offset = link.BlockAddr % 256;
  if (!ValidChannel(channel)) return;
  std::array<std::uint8_t, PayloadSize> payload{};
  payload[0] = static_cast<std::uint8_t>(channel);
  payload[1] = static_cast<std::uint8_t>(offset);
  for (int i = 0; i < BlockWords; ++i) {
    const int at = offset + i;
    // The limit is tested first, so the image is not read past that index even when a block
    // straddles it.
    const int word = at > LastWrittenIndex ? 0 : link.model.DeviceImage[channel][at];
    // Words travel high byte first after the two address bytes: 0x1234 as the first word fills
    // payload[2] with 0x12 and payload[3] with 0x34.
    payload[2 + 2 * i] = static_cast<std::uint8_t>((word >> 8) & 0xFF);
    payload[3 + 2 * i] = static_cast<std::uint8_t>(word & 0xFF);
  }
  link.SendPayloadFrame(CmdWrite, RegBlockWrite, LongPayload, payload);
}

// Sends the frame for the current position; a repeat goes through here alone.
void TransferEngine::SendStep(Link& link, int index, int direction) {
  // Cleared before sending, so the flag speaks only for answers to this frame.
  link.ReplyDamaged = false;
  const bool write = direction == 1;
  link.PayloadLength = write ? LongPayload : ShortPayload;
  if (index <= MaxChannel) {
    if (write)
      SendBlockWords(link);
    else
      SendBlockRequest(link, index);
  } else if (index == link.TransferTotal + 1) {
    link.SendLinkCommand(write ? WriteDone : ReadDone);
  }
}

// Each entry is the index of the last block, not a number of blocks: 2 means blocks 0, 1 and 2.
// The system channel's ten extra blocks reach the mode names.
std::array<int, ChannelCount> MakeBlockCounts() {
  std::array<int, ChannelCount> counts{};
  for (int c = 0; c < ChannelCount; ++c) counts[c] = ParamCount[c] / BlockWords;
  counts[ChSystem] += 10;
  return counts;
}

// Rounds to the nearest percent with ties to even: 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and
// gives 38. A total of zero or less gives 0.
int TransferPercent(int index, int total) {
  if (total <= 0) return 0;
  const long long scaled = static_cast<long long>(index) * 100;
  long long q = scaled / total;
  long long r = scaled % total;
  if (r < 0) {  // floor division for negative indexes
    r += total;
    --q;
  }
  if (2 * r > total || (2 * r == total && q % 2 != 0)) ++q;
  return static_cast<int>(q);
}

void TransferStep(Link& link, int index, int direction) {
  TransferEngine::Step(link, index, direction);
}

void TransferTick(Link& link) { TransferEngine::Tick(link); }

// Starts a new position with a fresh repeat allowance. Repeats must call SendStep instead, or
// DamagedRepeats would restart each time and its limit would never be reached.
void TransferEngine::Step(Link& link, int index, int direction) {
  link.DamagedRepeats = 0;
  link.TransferDamaged = false;
  SendStep(link, index, direction);
}

void TransferEngine::Tick(Link& link) {
  if (link.TransferTicks < TransferMaxTicks) ++link.TransferTicks;
  link.ShowLinkStatus(StatusKind::Busy, link.ui.LinkLabel().Caption(),
                      TransferPercent(link.TransferIndex, link.TransferTotal));

  if (link.ReplyState == ReplyState::Answered) {
    if (link.TransferIndex > link.TransferTotal) {
      link.ReplyState = ReplyState::Idle;
      if (link.Timer2) link.Timer2->SetEnabled(false);
      link.RaiseLinkEvent(LinkEvent::Online);
    } else {
      const int index = link.TransferIndex;
      // A position outside the channels counts as a single block, so the next answer moves past
      // it.
      const int last = ValidChannel(index) ? link.BlockCounts[index] : 0;
      if (link.BlockIndex >= last) {  // never a block past the channel's last
        link.BlockIndex = 0;
        ++link.TransferIndex;
      } else {
        ++link.BlockIndex;
      }
      link.BlockAddr = link.TransferIndex * 256 + link.BlockIndex * BlockWords;
      Step(link, link.TransferIndex, link.TransferDirection);
    }
    link.ReplyState = ReplyState::RequestOut;
    // The repeat and failure delays count from the latest step.
    link.TransferTicks = 0;
  } else if (link.ReplyState == ReplyState::RequestOut && link.TransferTicks > RepeatAfterTicks) {
    // Channel 0's requests are repeated; so is any request answered only by damaged frames,
    // a few times, after which the transfer fails: it never completes without a sound copy.
    if (link.ReplyDamaged) {
      if (link.DamagedRepeats >= DamagedRepeatLimit) {
        link.ReplyState = ReplyState::Idle;
        link.TransferDamaged = true;
        link.RaiseLinkEvent(LinkEvent::Failure);
        // Returning here keeps the code below from replacing Idle with GraceUsed.
        return;
      }
      ++link.DamagedRepeats;
      SendStep(link, link.TransferIndex, link.TransferDirection);
    } else if (link.TransferIndex == ChSystem) {
      SendStep(link, ChSystem, link.TransferDirection);
    }
    // Other channels with no damaged answer send nothing here; they just get a second, longer wait
    // before failure.
    link.ReplyState = ReplyState::GraceUsed;
    link.TransferTicks = 0;
  } else if ((link.ReplyState == ReplyState::GraceUsed || link.ReplyState == ReplyState::Idle) &&
             link.ReplyDamaged) {
    // A damaged answer to a repeat, or to the first request (which has no time-out of its own):
    // the request goes out again at the next repeat point.
    if (link.ReplyState == ReplyState::Idle) link.TransferTicks = 0;
    // After GraceUsed the ticks keep running, so the repeat is timed from the last send.
    link.ReplyState = ReplyState::RequestOut;
  } else if (link.ReplyState == ReplyState::GraceUsed && link.TransferTicks >= TransferMaxTicks) {
    link.ReplyState = ReplyState::Idle;
    link.RaiseLinkEvent(LinkEvent::Failure);
  }
}

}  // namespace qv
