#pragma once
// What can go wrong on the line between the simulated processor and the program: switches a test
// sets, and may change at any time while the link runs. Each switch acts on the frames that cross
// the line after it was set; none changes what the processor does with a request it receives.
#include <cstdint>
#include <optional>

namespace qv::sim {

struct LineFaults {
  // Time from a frame leaving the processor to its delivery to the program.
  int replyDelayMs = 1;
  // Replies the processor still answers with before it falls silent; each reply sent uses one
  // (nullopt: no limit, 0: silent). A silent processor still carries out what it is asked.
  std::optional<int> repliesLeft;
  // Each reply is cut into pieces of this many bytes, each handed over on its own, splitGapMs
  // apart (0: whole replies).
  int splitBytes = 0;
  int splitGapMs = 0;
  // Frames sent within this many ms of a first one go to the program as one chunk together with
  // it (0: each frame on its own).
  int joinWindowMs = 0;
  // This many garbage bytes before each reply (never the sync byte 05h).
  int garbageBefore = 0;
  // Every flipEvery-th reply (1: each, 0: none) gets flipMask XORed into byte flipByte (a byte
  // past its end: the last byte, the checksum).
  int flipEvery = 0;
  int flipByte = 6;
  std::uint8_t flipMask = 0x10;
  // The same for the program's requests, before the processor sees them.
  int flipRequestEvery = 0;
  int flipRequestByte = 6;
  std::uint8_t flipRequestMask = 0x10;
};

}  // namespace qv::sim
