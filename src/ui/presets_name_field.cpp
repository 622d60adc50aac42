#include "ui/presets_name_field.h"

#include <iconv.h>

#include <array>
#include <cstdint>
#include <optional>

namespace qv {
namespace {

// One character of a UTF-8 text: its bytes, or nullopt for a malformed sequence (one byte is
// then skipped).
struct Utf8Char {
  std::string_view bytes;
  bool valid = false;
};

Utf8Char NextChar(std::string_view text, std::size_t at) {
  const auto lead = static_cast<std::uint8_t>(text[at]);
  std::size_t length = 0;
  std::uint32_t min = 0;
  if (lead < 0x80) return {text.substr(at, 1), true};
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    min = 0x10000;
  } else {
    return {text.substr(at, 1), false};
  }
  if (at + length > text.size()) return {text.substr(at, 1), false};
  std::uint32_t cp = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<std::uint8_t>(text[at + i]);
    if ((b & 0xC0) != 0x80) return {text.substr(at, 1), false};
    cp = cp << 6 | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return {text.substr(at, 1), false};
  return {text.substr(at, length), true};
}

// A converter from UTF-8 to GBK for the duration of one call; without the system's converter
// every non-ASCII character becomes "?".
class GbkEncoder {
 public:
  GbkEncoder() : cd_(iconv_open("GBK", "UTF-8")) {}
  ~GbkEncoder() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  GbkEncoder(const GbkEncoder&) = delete;
  GbkEncoder& operator=(const GbkEncoder&) = delete;

  // The code-page bytes of one valid UTF-8 character, nullopt when the code page lacks it (or
  // the converter would drop it without a byte, as it does the tag characters).
  std::optional<std::string> Encode(std::string_view ch) {
    if (ch.size() == 1) return std::string(ch);
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::array<char, 8> in{};
    std::array<char, 8> out{};
    ch.copy(in.data(), ch.size());
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = ch.size();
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

// Calls take(bytes) for each character of the text in the code page until it returns false.
template <class Take>
void ForEachEncoded(std::string_view utf8, Take take) {
  GbkEncoder encoder;
  for (std::size_t at = 0; at < utf8.size();) {
    const Utf8Char ch = NextChar(utf8, at);
    at += ch.bytes.size();
    std::optional<std::string> bytes;
    if (ch.valid) bytes = encoder.Encode(ch.bytes);
    if (!take(bytes ? *bytes : std::string("?"))) return;
  }
}

}  // namespace

std::string ToCodePage(std::string_view utf8) {
  std::string out;
  ForEachEncoded(utf8, [&](const std::string& bytes) {
    out += bytes;
    return true;
  });
  return out;
}

std::string SlotNameField(std::string_view utf8) {
  std::string field;
  ForEachEncoded(utf8, [&](const std::string& bytes) {
    if (field.size() + bytes.size() > NameFieldSize) return false;
    field += bytes;
    return true;
  });
  field.resize(NameFieldSize, ' ');
  return field;
}

}  // namespace qv
