/*
 * Breaks a locale name into language, script and region and looks these up from the most specific
 * table to the least: language with region, Chinese script, language alone. The first hit is
 * written as four hexadecimal digits, and a name without a hit gives the default flag. The
 * comparisons are exact, so Split must bring its pieces to the same letter case as the table
 * entries.
 */
#include "storage/locale_flag.h"

#include <array>
#include <cstdio>

namespace qv {
namespace {

struct RegionId {
  std::string_view language;
  // In ChineseScripts this field holds a script such as "Hant" and is compared with the script
  // piece instead.
  std::string_view region;
  std::uint16_t id;
};

// Regions whose sublanguage is not the default one of their language.
constexpr std::array<RegionId, 37> RegionIds{{
    {"zh", "CN", 0x0804}, {"zh", "TW", 0x0404}, {"zh", "HK", 0x0C04}, {"zh", "SG", 0x1004},
    {"zh", "MO", 0x1404}, {"en", "US", 0x0409}, {"en", "GB", 0x0809}, {"en", "AU", 0x0C09},
    {"en", "CA", 0x1009}, {"en", "NZ", 0x1409}, {"en", "IE", 0x1809}, {"en", "ZA", 0x1C09},
    {"en", "IN", 0x4009}, {"en", "SG", 0x4809}, {"en", "PH", 0x3409}, {"de", "CH", 0x0807},
    {"de", "AT", 0x0C07}, {"de", "LU", 0x1007}, {"fr", "BE", 0x080C}, {"fr", "CA", 0x0C0C},
    {"fr", "CH", 0x100C}, {"fr", "LU", 0x140C}, {"es", "ES", 0x0C0A}, {"es", "MX", 0x080A},
    {"es", "AR", 0x2C0A}, {"es", "CO", 0x240A}, {"es", "CL", 0x340A}, {"es", "US", 0x540A},
    {"pt", "BR", 0x0416}, {"pt", "PT", 0x0816}, {"nl", "BE", 0x0813}, {"it", "CH", 0x0810},
    {"sv", "FI", 0x081D}, {"ar", "EG", 0x0C01}, {"ms", "BN", 0x083E}, {"sr", "RS", 0x241A},
    {"ko", "KR", 0x0412},
}};

// Chinese written without a region: the script decides.
constexpr std::array<RegionId, 2> ChineseScripts{{{"zh", "Hant", 0x0404}, {"zh", "Hans", 0x0804}}};

struct LanguageId {
  std::string_view language;
  std::uint16_t id;  // the identifier of the language's default sublanguage
};

// The array size must equal the number of entries. A larger one would add entries with an empty
// language, and an empty locale name would then match one and give "0000".
constexpr std::array<LanguageId, 52> LanguageIds{{
    {"ar", 0x0401}, {"bg", 0x0402}, {"ca", 0x0403}, {"zh", 0x0804}, {"cs", 0x0405}, {"da", 0x0406},
    {"de", 0x0407}, {"el", 0x0408}, {"en", 0x0409}, {"es", 0x0C0A}, {"fi", 0x040B}, {"fr", 0x040C},
    {"he", 0x040D}, {"hu", 0x040E}, {"is", 0x040F}, {"it", 0x0410}, {"ja", 0x0411}, {"ko", 0x0412},
    {"nl", 0x0413}, {"nb", 0x0414}, {"no", 0x0414}, {"nn", 0x0814}, {"pl", 0x0415}, {"pt", 0x0416},
    {"ro", 0x0418}, {"ru", 0x0419}, {"hr", 0x041A}, {"sr", 0x081A}, {"sk", 0x041B}, {"sq", 0x041C},
    {"sv", 0x041D}, {"th", 0x041E}, {"tr", 0x041F}, {"ur", 0x0420}, {"id", 0x0421}, {"uk", 0x0422},
    {"be", 0x0423}, {"sl", 0x0424}, {"et", 0x0425}, {"lv", 0x0426}, {"lt", 0x0427}, {"fa", 0x0429},
    {"vi", 0x042A}, {"hy", 0x042B}, {"eu", 0x042D}, {"mk", 0x042F}, {"ka", 0x0437}, {"hi", 0x0439},
    {"ms", 0x043E}, {"kk", 0x043F}, {"bn", 0x0445}, {"ta", 0x0449},
}};

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

struct LocaleParts {
  std::string language;  // lower case
  std::string script;    // title case, e.g. "Hant"
  std::string region;    // upper case, e.g. "TW"
};

// For example, "zh-Hant-TW" gives zh, Hant and TW, "zh_CN.UTF-8" gives zh and CN, and "C" gives
// the language "c", which is in no table.
LocaleParts Split(std::string_view name) {
  // "ll_RR.codeset@modifier" or "ll-Ssss-RR": drop the codeset and modifier first.
  const std::size_t cut = name.find_first_of(".@");
  if (cut != std::string_view::npos) name = name.substr(0, cut);
  LocaleParts parts;
  std::size_t start = 0;
  int piece = 0;
  // The last piece sets start to size() + 1, which ends the loop; an empty name still makes one
  // pass and leaves the language empty.
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("_-", start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view sub = name.substr(start, end - start);
    if (piece == 0) {
      for (char c : sub) parts.language.push_back(Lower(c));
    } else if (sub.size() == 4 && IsAlpha(sub[0])) {
      // The letter test keeps out four-character pieces that begin with a digit, such as the
      // variant in "de-1996"; they match neither branch and are ignored.
      parts.script.push_back(Upper(sub[0]));
      for (char c : sub.substr(1)) parts.script.push_back(Lower(c));
    } else if (sub.size() == 2 || sub.size() == 3) {
      // A later piece of two or three characters replaces an earlier one instead of being appended
      // to it.
      parts.region.clear();
      for (char c : sub) parts.region.push_back(Upper(c));
    }
    ++piece;
    start = end + 1;
  }
  return parts;
}

std::string Hex4(std::uint16_t id) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(id));
  return text;
}

}  // namespace

std::string LocaleFlag(std::string_view localeName) {
  const LocaleParts parts = Split(localeName);
  // The region goes first, so "zh-Hant-HK" gives 0C04 without a look at its script, while "de_DE"
  // is missing here and gets 0407 from LanguageIds.
  for (const RegionId& r : RegionIds) {
    if (r.language == parts.language && r.region == parts.region) return Hex4(r.id);
  }
  for (const RegionId& s : ChineseScripts) {
    if (s.language == parts.language && s.region == parts.script) return Hex4(s.id);
  }
  for (const LanguageId& l : LanguageIds) {
    if (l.language == parts.language) return Hex4(l.id);
  }
  return std::string(DefaultLocaleFlag);
}

std::uint8_t NonChineseLocaleFor(std::string_view localeFlag) {
  return (localeFlag == "0804" || localeFlag == "0404") ? 0 : 1;
}

}  // namespace qv
