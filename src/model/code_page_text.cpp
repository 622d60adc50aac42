#include "model/code_page_text.h"

#include <iconv.h>

#include <array>
#include <optional>

namespace qv {
namespace {

constexpr std::uint8_t FirstPlain = 30;  // bytes below are shown as "?"
constexpr std::uint8_t LastPlain = 127;

bool LeadByte(std::uint8_t b) { return b >= 0x81 && b <= 0xFE; }
bool TrailByte(std::uint8_t b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

// A converter from GBK to UTF-8 for the duration of one call; without the system's converter
// every two-byte character becomes "?".
class GbkDecoder {
 public:
  GbkDecoder() : cd_(iconv_open("UTF-8", "GBK")) {}
  ~GbkDecoder() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  GbkDecoder(const GbkDecoder&) = delete;
  GbkDecoder& operator=(const GbkDecoder&) = delete;

  // The UTF-8 form of one two-byte character, nullopt when the code page does not define it.
  std::optional<std::string> Decode(std::uint8_t lead, std::uint8_t trail) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::array<char, 2> in{static_cast<char>(lead), static_cast<char>(trail)};
    std::array<char, 8> out{};
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // a fresh state for each character
    if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
        inLeft != 0 || outLeft == out.size())
      return std::nullopt;
    return std::string(out.data(), out.size() - outLeft);
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::string FromCodePage(std::span<const std::uint8_t> bytes) {
  GbkDecoder decoder;
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::uint8_t b = bytes[i];
    if (b >= FirstPlain && b <= LastPlain) {
      text += static_cast<char>(b);
      continue;
    }
    if (LeadByte(b) && i + 1 < bytes.size() && TrailByte(bytes[i + 1])) {
      if (const std::optional<std::string> ch = decoder.Decode(b, bytes[i + 1])) {
        text += *ch;
        ++i;
        continue;
      }
    }
    text += '?';
  }
  return text;
}

}  // namespace qv
