#pragma once
// The locale flag: the language identifier of the user's locale as four hexadecimal digits, in
// the Windows numbering ("0804" Chinese (PRC), "0404" Chinese (Taiwan), "0409" English (US)).
// The questions before device changes are asked only for a non-Chinese locale.
#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

inline constexpr std::string_view DefaultLocaleFlag = "0409";

// From a POSIX or BCP 47 locale name ("zh_CN.UTF-8", "de-AT", "fr", "C"). Unknown languages
// and the C/POSIX locale give DefaultLocaleFlag.
std::string LocaleFlag(std::string_view localeName);

// 0 for "0804" and "0404", 1 for every other flag.
std::uint8_t NonChineseLocaleFor(std::string_view localeFlag);

}  // namespace qv
