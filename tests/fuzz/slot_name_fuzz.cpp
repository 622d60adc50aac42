// Slot names between the program and the device's code page (GBK). The input is read twice:
// - as the 16-byte name field of a device's reply (or any length of it): the text read back is
//   UTF-8 with no byte below 30, every byte of the field is one "?", one plain character or half
//   of a two-byte character, and writing that text back gives the same number of bytes, which
//   read back as the same text (a name read from the device and saved again is unchanged);
// - as a name typed in the program (any bytes, UTF-8 or not): in the code page and back, every
//   character is itself or "?", never split, merged or moved; the save field is 16 bytes, the
//   longest whole-character start of the name padded with blanks.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/code_page_text.h"
#include "ui/presets_name_field.h"

namespace {

// The characters of a text: each a valid UTF-8 sequence (shortest form, no surrogate, at most
// U+10FFFF) or a single byte that is not part of one.
struct Char {
  std::string_view bytes;
  bool valid = false;
};

std::vector<Char> Chars(std::string_view text) {
  std::vector<Char> out;
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<std::uint8_t>(text[at]);
    std::size_t n = lead < 0x80                    ? 1
                    : lead >= 0xC2 && lead <= 0xDF ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    bool ok = n > 0 && at + n <= text.size();
    std::uint32_t cp = n == 1 ? lead : lead & (0x7F >> n);
    for (std::size_t i = 1; ok && i < n; ++i) {
      const auto b = static_cast<std::uint8_t>(text[at + i]);
      ok = (b & 0xC0) == 0x80;
      cp = cp << 6 | (b & 0x3F);
    }
    if (ok && n == 3) ok = cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF);
    if (ok && n == 4) ok = cp >= 0x10000 && cp <= 0x10FFFF;
    if (!ok) n = 1;
    out.push_back({text.substr(at, n), ok});
    at += n;
  }
  return out;
}

std::string AsText(std::span<const std::uint8_t> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::span<const std::uint8_t> AsBytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A name field read from the device.
void ReadBack(std::span<const std::uint8_t> field) {
  const std::string text = qv::FromCodePage(field);
  std::size_t bytes = 0;  // of the field, accounted for by the characters read
  for (const Char& c : Chars(text)) {
    if (!c.valid) __builtin_trap();  // not UTF-8
    const auto first = static_cast<std::uint8_t>(c.bytes[0]);
    if (c.bytes.size() == 1) {
      if (first < 30) __builtin_trap();  // a control byte shown as itself
      bytes += 1;
    } else {
      // A two-byte character of the code page: in the Basic Multilingual Plane, no C1 control.
      if (c.bytes.size() == 4 || (first == 0xC2 && static_cast<std::uint8_t>(c.bytes[1]) < 0xA0))
        __builtin_trap();
      bytes += 2;
    }
  }
  if (bytes != field.size()) __builtin_trap();
  // Saved again: as many bytes, read back as the same text.
  const std::string again = qv::ToCodePage(text);
  if (again.size() != field.size() || qv::FromCodePage(AsBytes(again)) != text) __builtin_trap();
}

// A name typed in the program.
void Typed(const std::string& name) {
  const std::vector<Char> typed = Chars(name);
  const std::string encoded = qv::ToCodePage(name);
  const std::string shown = qv::FromCodePage(AsBytes(encoded));
  const std::vector<Char> back = Chars(shown);
  if (back.size() != typed.size()) __builtin_trap();
  // Each character's bytes in the code page, from its place in the round trip.
  std::vector<std::size_t> widths;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const bool printable = typed[i].valid && (typed[i].bytes.size() > 1 || typed[i].bytes[0] >= 30);
    const bool same = back[i].bytes == typed[i].bytes;
    if (!same && back[i].bytes != "?") __builtin_trap();  // changed into another character
    if (same && !printable) __builtin_trap();             // a byte the device cannot show
    widths.push_back(same && typed[i].bytes.size() > 1 ? 2 : 1);
  }
  std::size_t total = 0;
  for (std::size_t w : widths) total += w;
  if (total != encoded.size()) __builtin_trap();

  const std::string field = qv::SlotNameField(name);
  if (field.size() != qv::NameFieldSize) __builtin_trap();
  std::size_t kept = 0;
  for (std::size_t w : widths) {
    if (kept + w > qv::NameFieldSize) break;
    kept += w;
  }
  if (field.compare(0, kept, encoded, 0, kept) != 0) __builtin_trap();
  if (field.find_first_not_of(' ', kept) != std::string::npos) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  ReadBack(input);
  Typed(AsText(input));
  return 0;
}
