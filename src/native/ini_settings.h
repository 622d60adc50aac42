#pragma once
// The program's settings in one INI file: by default Qt's user-scope file of organisation and
// application "Quelvox" ($XDG_CONFIG_HOME/Quelvox/Quelvox.ini), groups [Link] and [Users]. A
// missing file reads as the defaults (every Get returns its fallback). A file that exists but
// cannot be read or parsed also reads as the defaults, and is then never written over.
// In the file, a value holding ";" must be quoted ("a;b"), as the program writes it: unquoted,
// the ";" starts a comment. An unquoted value with commas reads back joined by ",".
#include <QSettings>
#include <memory>
#include <string>

#include "platform/settings.h"

namespace qv {

class IniSettings : public Settings {
 public:
  IniSettings();
  // Settings in the given INI file instead of the user's (tools, tests).
  explicit IniSettings(const std::string& filePath);

  std::string Get(const std::string& group, const std::string& key,
                  const std::string& fallback) const override;
  // Stores the value and writes the file; false when the file cannot be written.
  bool Set(const std::string& group, const std::string& key, const std::string& value) override;

  std::string FilePath() const;

 private:
  std::unique_ptr<QSettings> settings_;
  bool readable_;  // the file was missing or read without error when the settings were opened
};

}  // namespace qv
