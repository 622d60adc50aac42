/*
 * Walks a report descriptor item by item and adds up the bits of each input and output report.
 * Global items change a running state; each Input or Output item then adds size times count to the
 * report whose ID is current. At the end the longest report of each kind is turned into bytes. A
 * truncated item ends the walk, and what was gathered before it still counts.
 */
#include "native/hid_descriptor.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <vector>

namespace qv {
namespace {

// Item prefixes: bits 0-1 data size (3 means 4 bytes), bits 2-3 type, bits 4-7 tag.
constexpr std::uint8_t LongItemPrefix = 0xFE;
constexpr int TypeMain = 0;
constexpr int TypeGlobal = 1;
constexpr int TagInput = 0x8;
constexpr int TagOutput = 0x9;
constexpr int TagReportSize = 0x7;
constexpr int TagReportId = 0x8;
constexpr int TagReportCount = 0x9;
constexpr int TagPush = 0xA;
constexpr int TagPop = 0xB;

// Descriptors are small; these bounds only keep hostile ones from growing without end.
constexpr std::uint64_t MaxReportBits = 8ull * 65536;
constexpr std::size_t MaxPushDepth = 64;

struct GlobalState {
  std::uint32_t reportSize = 0;
  std::uint32_t reportCount = 0;
  std::uint32_t reportId = 0;
};

// Rounds up to whole bytes: 8 bits give 1, 9 bits give 2.
int BytesOf(std::uint64_t bits) { return static_cast<int>((bits + 7) / 8); }

// The report ID byte (0 for a device without IDs) always travels in front of the data.
int LongestReport(const std::map<std::uint32_t, std::uint64_t>& bitsById) {
  // No entry means no such report was declared and gives 0, while a declared report with no bits
  // still gives 1 for its ID byte.
  if (bitsById.empty()) return 0;
  std::uint64_t longest = 0;
  for (const auto& entry : bitsById) longest = std::max(longest, entry.second);
  return BytesOf(longest) + 1;
}

}  // namespace

HidReportSizes ParseHidReportSizes(std::span<const std::uint8_t> descriptor) {
  GlobalState global;
  std::vector<GlobalState> stack;
  std::map<std::uint32_t, std::uint64_t> outputBits;
  std::map<std::uint32_t, std::uint64_t> inputBits;
  bool usesIds = false;

  std::size_t at = 0;
  while (at < descriptor.size()) {
    const std::uint8_t prefix = descriptor[at];
    if (prefix == LongItemPrefix) {
      if (at + 2 >= descriptor.size()) break;
      // The byte after the prefix is the data length and the next one the tag, so a long item with
      // 5 data bytes takes 8 in all.
      at += 3 + descriptor[at + 1];  // long items carry nothing about report sizes
      continue;
    }
    const std::size_t size = (prefix & 3) == 3 ? 4 : (prefix & 3);
    if (at + 1 + size > descriptor.size()) break;  // truncated item: the rest is unusable
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
      // Values are stored low byte first: the bytes 0x00 0x01 give 256.
      value |= static_cast<std::uint32_t>(descriptor[at + 1 + i]) << (8 * i);
    }
    at += 1 + size;

    // For example, the prefix 0x95 has size 1, type 1 and tag 9, which is a Report Count with one
    // data byte.
    const int type = (prefix >> 2) & 3;
    const int tag = prefix >> 4;
    if (type == TypeGlobal) {
      switch (tag) {
        case TagReportSize:
          global.reportSize = value;
          break;
        case TagReportCount:
          global.reportCount = value;
          break;
        case TagReportId:
          global.reportId = value;
          usesIds = true;
          break;
        case TagPush:
          // A push beyond the depth limit is ignored, as is a pop with nothing saved; neither ends
          // the walk.
          if (stack.size() < MaxPushDepth) stack.push_back(global);
          break;
        case TagPop:
          if (!stack.empty()) {
            global = stack.back();
            stack.pop_back();
          }
          break;
        default:
          break;
      }
    } else if (type == TypeMain && (tag == TagOutput || tag == TagInput)) {
      // Items under one ID add up, and ID 0 serves until an ID is declared. Size 8 and count 64
      // add 512 bits, which is 64 bytes and a report length of 65.
      auto& bits = (tag == TagOutput ? outputBits : inputBits)[global.reportId];
      const std::uint64_t add = static_cast<std::uint64_t>(global.reportSize) * global.reportCount;
      // The product is formed in 64 bits, where two 32-bit factors can't overflow. Capping both
      // the addend and the sum keeps the later conversion to int in range.
      bits = std::min(MaxReportBits, bits + std::min(MaxReportBits, add));
    }
  }

  HidReportSizes sizes;
  sizes.usesReportIds = usesIds;
  sizes.outputReportLength = LongestReport(outputBits);
  sizes.inputReportLength = LongestReport(inputBits);
  return sizes;
}

}  // namespace qv
