#include "storage/locale_flag.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(LocaleFlag, WindowsLanguageIdentifierOfTheLocaleName) {
  struct Case {
    const char* locale;
    const char* flag;
    int nonChinese;
  };
  const Case cases[] = {
      {"zh_CN.UTF-8", "0804", 0}, {"zh_CN", "0804", 0},
      {"zh-CN", "0804", 0},       {"zh_TW.UTF-8", "0404", 0},
      {"zh-Hant-TW", "0404", 0},  {"zh_Hant", "0404", 0},
      {"zh_Hans", "0804", 0},     {"zh", "0804", 0},
      {"zh_HK.UTF-8", "0C04", 1}, {"zh_SG", "1004", 1},
      {"en_US.UTF-8", "0409", 1}, {"en_GB", "0809", 1},
      {"en", "0409", 1},          {"de_DE.UTF-8", "0407", 1},
      {"de_AT", "0C07", 1},       {"fr_CA.UTF-8@euro", "0C0C", 1},
      {"fr_FR@euro", "040C", 1},  {"ja_JP.eucJP", "0411", 1},
      {"ko_KR", "0412", 1},       {"pt_BR", "0416", 1},
      {"pt_PT", "0816", 1},       {"es_ES", "0C0A", 1},
      {"es_MX", "080A", 1},       {"ru_RU.KOI8-R", "0419", 1},
      {"de_BE", "0407", 1},  // an unlisted region: the language's default
      {"C", "0409", 1},           {"POSIX", "0409", 1},
      {"C.UTF-8", "0409", 1},     {"", "0409", 1},
      {"xx_YY", "0409", 1},
  };
  for (const Case& c : cases) {
    const std::string flag = LocaleFlag(c.locale);
    EXPECT_EQ(flag, c.flag) << c.locale;
    EXPECT_EQ(NonChineseLocaleFor(flag), c.nonChinese) << c.locale;
  }
}

TEST(NonChineseLocale, OnlyThePrcAndTaiwanIdentifiersCountAsChinese) {
  const std::pair<const char*, int> cases[] = {
      {"0804", 0}, {"0404", 0}, {"0409", 1}, {"0C04", 1}, {"804", 1}, {"", 1},
  };
  for (const auto& [flag, expected] : cases) EXPECT_EQ(NonChineseLocaleFor(flag), expected) << flag;
}

}  // namespace
}  // namespace qv
