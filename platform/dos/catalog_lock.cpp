#include "platform/dos/catalog_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "platform/dos/dosfile.h"

namespace platform {
namespace {

constexpr auto kRetry = std::chrono::milliseconds(20);
constexpr auto kPatience = std::chrono::seconds(1);

}  // namespace

uint16_t CatalogFileLock::Take(std::string_view dosName, Mode mode, void (*waiting)(bool)) {
  Release();
  const auto start = std::chrono::steady_clock::now();
  bool told = false;
  const uint16_t code = TakeFrom(dosName, mode, waiting, start, told);
  if (told && waiting) waiting(false);
  return code;
}

uint16_t CatalogFileLock::TakeFrom(std::string_view dosName, Mode mode, void (*waiting)(bool),
                                   std::chrono::steady_clock::time_point start, bool& told) {
  for (;;) {
    std::string path;
    if (const uint16_t code = HostPathOfDosName(dosName, path); code != 0) return code;
    // Opened without blocking, so a FIFO or a device under the catalog's name cannot hang.
    const int flags =
        (mode == Mode::Exclusive ? O_RDWR | O_CREAT : O_RDONLY) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) return DosCodeOfErrno(errno, dos::AccessDenied);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return dos::AccessDenied;
    }
    const int op = mode == Mode::Exclusive ? LOCK_EX : LOCK_SH;
    while (::flock(fd, op | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) {
        // A file system without locks: work on as a single program would.
        fd_ = fd;
        return 0;
      }
      if (!told && std::chrono::steady_clock::now() - start >= kPatience) {
        told = true;
        if (waiting) waiting(true);
      }
      std::this_thread::sleep_for(kRetry);
    }
    // The file may have been replaced (a compaction renames a new index over the old one)
    // while this program waited: the lock must be on the file that now bears the name.
    struct stat now {};
    if (::stat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino) {
      fd_ = fd;
      return 0;
    }
    ::close(fd);
  }
}

void CatalogFileLock::Release() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace platform
