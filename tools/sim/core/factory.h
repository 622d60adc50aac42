#pragma once
// The processor's factory data: the parameter image it starts from and restores on a recovery
// command, and the names of its ten preset slots.
#include <array>
#include <cstdint>
#include <string>

#include "model/param_codes.h"

namespace qv::sim {

constexpr int SlotCount = 10;

using Row = std::array<std::uint16_t, ImageWidth>;
using Image = std::array<Row, ChannelCount>;

struct Identity {
  std::uint16_t idHigh = 0x5156;  // ChSystem words 2 and 3
  std::uint16_t idLow = 0x0001;
  std::uint16_t versionMajor = 2;  // ChSystem words 4 and 6
  std::uint16_t versionMinor = 3;
  int password = 0;  // six digits, ChSystem words 35 (first four) and 36 (last two)
};

// Default frequency of band b of a channel with bandCount bands: spread over the graph grid.
int DefaultBandFrequency(int bandCount, int band);

Image FactoryImage(const Identity& id);

// The factory name of slot s (0..9): "Mode 1".."Mode 10", blank-padded to 16 characters.
std::string FactorySlotName(int slot);

}  // namespace qv::sim
