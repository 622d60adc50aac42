/*
 * Checks that settings written to an INI file come back unchanged, that absent ones give the
 * caller's fallback, and that a failed write is reported. Most tests name a file in a temporary
 * folder; the user-scope test takes the default location below XDG_CONFIG_HOME. Values are usually
 * read back through a second IniSettings object, so that they have to come from the file and not
 * from the memory of the first. The last test looks at the permission bits of the file itself.
 */
#include "native/ini_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace qv {
namespace {

// Each test gets a fresh folder for explicit files; the user-scope file lives in the
// configuration folder the test program set up for itself.
class IniSettingsTest : public ::testing::Test {
 protected:
  // Only builds the path and creates nothing, which the tests for missing files and folders rely
  // on.
  std::string FileIn(const char* name) const { return dir_.filePath(name).toStdString(); }
  // The file is closed when the function returns, so the text is on disk before a test opens it as
  // settings. A failed ASSERT leaves only this helper, not the calling test.
  void WriteFile(const std::string& path, const QByteArray& text) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  QTemporaryDir dir_;
};

TEST_F(IniSettingsTest, UserScopeFileIsQuelvoxIniInTheConfigurationFolder) {
  const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  ASSERT_FALSE(config.isEmpty());
  {
    // The inner scope destroys the settings object before the raw file is read, so its text is
    // complete by then.
    IniSettings settings;
    EXPECT_EQ(settings.FilePath(), (config + "/Quelvox/Quelvox.ini").toStdString());
    EXPECT_TRUE(settings.Set(setting::LinkGroup, setting::DevicePort, "5001"));
  }
  QFile file(config + "/Quelvox/Quelvox.ini");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  EXPECT_TRUE(text.contains("[Link]")) << text.toStdString();
  EXPECT_TRUE(text.contains("DevicePort=5001")) << text.toStdString();
  // The fallback differs from the stored value, so getting "5001" proves that the key was found.
  EXPECT_EQ(IniSettings().Get(setting::LinkGroup, setting::DevicePort, "5000"), "5001");
}

TEST_F(IniSettingsTest, ValuesSurviveAReopen) {
  struct Entry {
    const char* group;
    const char* key;
    const char* value;
  };
  // The values hold characters with a meaning in INI syntax, such as semicolons, commas, quotes
  // and brackets, as well as non-ASCII text. The empty value must come back empty: a key that
  // exists with no text is not a missing key, so "fallback" would be wrong.
  const Entry entries[] = {
      {setting::LinkGroup, setting::DeviceAddress, "127.0.0.1"},
      {setting::LinkGroup, setting::SerialPorts, "/dev/pts/3;/dev/pts/4"},
      {setting::LinkGroup, setting::DeveloperMachines, "02FC00000001;2AC0F825308B"},
      {setting::UsersGroup, setting::MasterPassword, "$salt$a=b,c;d \"quoted\" [x]"},
      {setting::UsersGroup, "Note", "中文 text"},
      {setting::LinkGroup, "Empty", ""},
  };
  const std::string path = FileIn("round.ini");
  {
    IniSettings settings(path);
    for (const Entry& e : entries) EXPECT_TRUE(settings.Set(e.group, e.key, e.value)) << e.key;
  }
  IniSettings reopened(path);
  for (const Entry& e : entries) {
    EXPECT_EQ(reopened.Get(e.group, e.key, "fallback"), e.value) << e.key;
  }
}

TEST_F(IniSettingsTest, MissingFileOrKeyGivesTheFallback) {
  IniSettings settings(FileIn("none.ini"));
  EXPECT_EQ(settings.Get(setting::LinkGroup, setting::DeviceAddress, setting::DeviceAddressDefault),
            "127.0.0.1");
  EXPECT_EQ(settings.Get(setting::LinkGroup, setting::DevicePort, setting::DevicePortDefault),
            "5000");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(FileIn("none.ini"))))
      << "reading creates no file";
}

TEST_F(IniSettingsTest, HandWrittenFileIsRead) {
  const std::string path = FileIn("hand.ini");
  // The quoted values keep their semicolons, which would otherwise start a comment. The unquoted
  // list with a comma is read as separate items and joined again without the space, so
  // "02FC00000001, 2AC0F825308B" comes back with a bare comma.
  WriteFile(path,
            "[Link]\n"
            "DeviceAddress=127.0.0.1\n"
            "SerialPorts=\"/dev/pts/7;/dev/pts/8\"\n"
            "DeveloperMachines=02FC00000001, 2AC0F825308B\n"
            "\n[Users]\nMasterPassword=\"abc;def\"\n");
  IniSettings settings(path);
  EXPECT_EQ(settings.Get(setting::LinkGroup, setting::SerialPorts, ""), "/dev/pts/7;/dev/pts/8");
  EXPECT_EQ(settings.Get(setting::LinkGroup, setting::DeveloperMachines, ""),
            "02FC00000001,2AC0F825308B");
  EXPECT_EQ(settings.Get(setting::UsersGroup, setting::MasterPassword, ""), "abc;def");
}

TEST_F(IniSettingsTest, UnreadableFileGivesDefaultsAndIsNotOverwritten) {
  // A folder where the file should be cannot be read as settings.
  const std::string path = FileIn("folder.ini");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path)));
  IniSettings settings(path);
  EXPECT_EQ(settings.Get(setting::LinkGroup, setting::DevicePort, "5000"), "5000");
  // Set has to return false here, since the caller has no other sign that the value was not
  // stored.
  EXPECT_FALSE(settings.Set(setting::LinkGroup, setting::DevicePort, "6000"));
  EXPECT_TRUE(QFileInfo(QString::fromStdString(path)).isDir());
}

TEST_F(IniSettingsTest, UnwritableLocationFailsTheSet) {
  // "blocker" is a regular file, so the folder "sub" cannot be created below it and the write has
  // nowhere to go.
  const std::string path = FileIn("blocker") + "/sub/settings.ini";
  WriteFile(FileIn("blocker"), "a file where a folder is needed");
  IniSettings settings(path);
  EXPECT_FALSE(settings.Set(setting::LinkGroup, setting::DevicePort, "6000"));
}

// The file holds the master password's hash: only its owner may read it, from its first write
// on and after every later one.
TEST_F(IniSettingsTest, TheFileIsReadableByItsOwnerOnly) {
  // The folder "new" does not exist yet, so the first Set has to create it as well.
  const std::string path = FileIn("new/Quelvox.ini");
  IniSettings settings(path);
  // The first pass covers the creation of the file, the second a rewrite, which could bring back
  // wider permissions if it replaced the file.
  for (const char* port : {"6000", "6001"}) {
    ASSERT_TRUE(settings.Set(setting::LinkGroup, setting::DevicePort, port));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions: 0600 is read and write for the
    // owner and nothing for group and others.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << port;
  }
  EXPECT_EQ(IniSettings(path).Get(setting::LinkGroup, setting::DevicePort, ""), "6001");
}

}  // namespace
}  // namespace qv
