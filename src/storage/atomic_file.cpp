#include "storage/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

namespace qv {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view TemporaryPrefix = ".qv-save-";
constexpr std::string_view TemporarySuffix = ".tmp";
constexpr std::size_t TemporaryDigits = 8;

bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Whether path still names the file open as fd.
bool SameFile(const fs::path& path, int fd) {
  struct stat byName {
  }, byFd{};
  return ::stat(path.c_str(), &byName) == 0 && ::fstat(fd, &byFd) == 0 &&
         byName.st_dev == byFd.st_dev && byName.st_ino == byFd.st_ino;
}

// Creates a fresh temporary file in the folder and locks it; -1 when none can be made.
int CreateTemporary(const fs::path& folder, fs::path& path) {
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
    path = folder / (std::string(TemporaryPrefix) + suffix + std::string(TemporarySuffix));
    // 0666 so that the new file gets the same permissions (after umask) as an ordinary one.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    // Another writer's clean-up may have taken the file between its creation and the lock: then
    // the name no longer leads to it, and a new one is made.
    if (::flock(fd, LOCK_EX) == 0 && SameFile(path, fd)) return fd;
    ::close(fd);
  }
  return -1;
}

void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Holds the quit signals back for the calling thread while it lives; one that arrives meanwhile
// is delivered when it ends.
class QuitSignalsHeld {
 public:
  QuitSignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    held_ = pthread_sigmask(SIG_BLOCK, &set, &before_) == 0;
  }
  ~QuitSignalsHeld() {
    if (held_) pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  QuitSignalsHeld(const QuitSignalsHeld&) = delete;
  QuitSignalsHeld& operator=(const QuitSignalsHeld&) = delete;

 private:
  sigset_t before_{};
  bool held_ = false;
};

}  // namespace

bool IsSaveTemporaryName(std::string_view name) {
  if (name.size() != TemporaryPrefix.size() + TemporaryDigits + TemporarySuffix.size() ||
      !name.starts_with(TemporaryPrefix) || !name.ends_with(TemporarySuffix))
    return false;
  for (char c : name.substr(TemporaryPrefix.size(), TemporaryDigits))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

int RemoveStaleSaveTemporaries(const fs::path& folder) {
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path path = it->path();
    if (!IsSaveTemporaryName(path.filename().string())) continue;
    // Never follow a link planted under the pattern; only plain files are ours.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    // A lock that can be taken means its writer is gone.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        SameFile(path, fd) && ::unlink(path.c_str()) == 0)
      ++removed;
    ::close(fd);
  }
  return removed;
}

bool WriteFileAtomically(const fs::path& target, std::string_view content) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  RemoveStaleSaveTemporaries(folder);
  const QuitSignalsHeld held;
  fs::path temporary;
  const int fd = CreateTemporary(folder, temporary);
  if (fd < 0) return false;
  // A second descriptor of the same open file keeps the lock (and with it other writers'
  // clean-up away) until the temporary name is gone, while the first is closed and checked.
  const int lock = ::dup(fd);
  bool ok = lock >= 0 && WriteAll(fd, content);
  ok = (::fsync(fd) == 0) && ok;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  if (lock >= 0) ::close(lock);
  if (!ok) return false;
  SyncFolder(folder);
  return true;
}

}  // namespace qv
