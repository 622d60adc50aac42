#include "native/ini_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qv {
namespace {

QString KeyOf(const std::string& group, const std::string& key) {
  return QString::fromStdString(group) + '/' + QString::fromStdString(key);
}

}  // namespace

IniSettings::IniSettings()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "Quelvox",
                                            "Quelvox")),
      readable_(settings_->status() == QSettings::NoError) {}

IniSettings::IniSettings(const std::string& filePath)
    : settings_(
          std::make_unique<QSettings>(QString::fromStdString(filePath), QSettings::IniFormat)),
      readable_(settings_->status() == QSettings::NoError) {}

std::string IniSettings::Get(const std::string& group, const std::string& key,
                             const std::string& fallback) const {
  if (!readable_) return fallback;
  const QVariant value = settings_->value(KeyOf(group, key));
  if (!value.isValid()) return fallback;
  // An unquoted value with commas, written by hand, is read back as a list.
  if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(',').toStdString();
  return value.toString().toStdString();
}

bool IniSettings::Set(const std::string& group, const std::string& key, const std::string& value) {
  if (!readable_) return false;
  // The file holds the master password's hash: it is created readable by its owner only, and
  // each write keeps the permissions of the file it replaces.
  const QString path = settings_->fileName();
  if (!QFileInfo::exists(path) && QDir().mkpath(QFileInfo(path).absolutePath())) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) ::close(fd);
  }
  settings_->setValue(KeyOf(group, key), QString::fromStdString(value));
  settings_->sync();
  return settings_->status() == QSettings::NoError;
}

std::string IniSettings::FilePath() const { return settings_->fileName().toStdString(); }

}  // namespace qv
