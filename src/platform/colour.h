#pragma once
// A colour as red, green and blue bytes: the controls' font and back colours, the link label's
// state colours.
#include <cstdint>

namespace qv {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

}  // namespace qv
