#pragma once
// The block transfer: the whole parameter set moved in 10-word blocks, one request and one answer
// at a time, paced by Timer2 (20 ms).
//
// Channel c is covered by BlockCounts[c] + 1 blocks; in channel 0 the blocks past its parameters
// (offsets 60..150) are the ten slot-name requests. A read ends with ReadDone, a write with
// WriteDone; when the device answers that, the link comes online (event 1). A request left
// unanswered ends the transfer with event 9.
#include <array>

#include "link/link.h"

namespace qv {

inline constexpr int TransferMaxTicks = 100;  // TransferTicks counts up to this and holds
inline constexpr int RepeatAfterTicks = 10;   // a channel-0 request goes out again after this
inline constexpr int BlockWords = 10;
// Repeats of one request answered only by damaged frames before the transfer fails.
inline constexpr int DamagedRepeatLimit = 3;

// BlockCounts[c] = ParamCount[c] div 10, channel 0 ten more for the slot names.
std::array<int, ChannelCount> MakeBlockCounts();

// index * 100 / total rounded to the nearest integer, halves to the even neighbour; 0 when total
// is not above 0.
int TransferPercent(int index, int total);

// Sends the frame for the current BlockAddr: a block or slot-name request (direction 0) or a
// block of DeviceImage words (direction 1); past the last channel, the done command.
void TransferStep(Link& link, int index, int direction);

// One Timer2 tick.
void TransferTick(Link& link);

}  // namespace qv
