/*
 * Turns file names into host paths, reads data files through a buffer and replaces files of the
 * current directory in one step. Lookups try the current directory before the data directory,
 * whose path is one string shared by the whole process. Opening for reading runs such a lookup and
 * hands the result to OpenHostFile; writing looks up the existing spelling, fills and syncs a
 * temporary file, then renames it. Host errors become result codes through DosCodeOfErrno.
 */
#include "platform/dos/paths.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/dos/dosfile.h"

namespace platform {
namespace {

// Built on first use, so DefaultDataDirectory runs once even when the first call is the assignment
// in SetDataDirectory. A reference kept from DataDirectory is to this same string and shows a
// later change.
std::string& DataDir() {
  static std::string dir = DefaultDataDirectory();
  return dir;
}

// The error_code form makes a missing or unreadable path answer false instead of throwing. Links
// are followed, so a link to an ordinary file counts as one.
bool IsRegularFile(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

void SetDataDirectory(std::string dir) { DataDir() = std::move(dir); }

const std::string& DataDirectory() { return DataDir(); }

std::string DefaultDataDirectory() {
  std::array<char, 4096> buf{};
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return "share/quorvel";
  std::filesystem::path exe(std::string(buf.data(), static_cast<size_t>(n)));
  std::filesystem::path dir = exe.parent_path();
  // Built program: build/quorvel beside build/share/quorvel; installed: bin/ beside share/.
  for (const auto& candidate :
       {dir / "share" / "quorvel", dir.parent_path() / "share" / "quorvel"}) {
    std::error_code ec;
    if (std::filesystem::is_directory(candidate, ec)) return candidate.string();
  }
  return (dir / "share" / "quorvel").string();
}

namespace {

// The file of a plain name in a directory, its name matched without regard to case as DOS
// matches names; empty when there is none.
std::string FileInDirectory(const std::filesystem::path& dir, std::string_view name) {
  std::filesystem::path exact = dir / std::string(name);
  // The exact spelling wins without a scan: with both a.txt and A.TXT present, asking for A.TXT
  // gives that one, whatever the directory order.
  if (IsRegularFile(exact)) return exact.string();
  std::error_code ec;
  // An error in opening or advancing ends the loop through ec, so a missing directory gives the
  // empty text, not an exception.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string candidate = it->path().filename().string();
    if (candidate.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(candidate[i])) ==
             std::tolower(static_cast<unsigned char>(name[i]));
    if (same && IsRegularFile(it->path())) return it->path().string();
  }
  return {};
}

}  // namespace

std::string FindDataFile(std::string_view name) {
  if (name.empty()) return {};
  // A name with a directory part is taken as it is.
  if (name.find('/') != std::string_view::npos) {
    return IsRegularFile(std::string(name)) ? std::string(name) : std::string();
  }
  std::string found = FileInDirectory(".", name);
  if (found.empty()) found = FileInDirectory(DataDir(), name);
  return found;
}

}  // namespace platform

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>

namespace platform {
namespace {

// "*" matches any run, "?" one character or none at the end, as in DOS names.
bool MatchPart(std::string_view s, std::string_view p) {
  size_t i = 0;
  for (size_t k = 0; k < p.size(); ++k) {
    char c = p[k];
    // Whatever follows the star in this part is ignored: A*B matches AXY.
    if (c == '*') return true;
    if (c == '?') {
      if (i < s.size()) ++i;
      continue;
    }
    if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) !=
                             std::tolower(static_cast<unsigned char>(c)))
      return false;
    ++i;
  }
  return i == s.size();
}

// Splits at the last dot, so a.b.c gives a.b and c; a name whose only dot comes first has no
// extension. Both views point into the caller's text.
std::pair<std::string_view, std::string_view> SplitExtension(std::string_view name) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

std::string FirstMatchIn(const std::filesystem::path& dir, std::string_view pattern) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fec;
    if (!it->is_regular_file(fec)) continue;
    std::string name = it->path().filename().string();
    if (MatchesDosPattern(name, pattern)) return (dir / name).string();
  }
  return {};
}

}  // namespace

bool MatchesDosPattern(std::string_view name, std::string_view pattern) {
  auto [n, ne] = SplitExtension(name);
  auto [p, pe] = SplitExtension(pattern);
  if (pattern.find('.') == std::string_view::npos) pe = "";
  // A pattern without a dot has an empty extension, which matches an empty one alone: * takes
  // README but not x.afn, while *.* takes both.
  return MatchPart(n, p) && MatchPart(ne, pe);
}

std::string FindFirstDataFile(std::string_view pattern) {
  std::string found = FirstMatchIn(".", pattern);
  if (found.empty()) found = FirstMatchIn(DataDir(), pattern);
  return found;
}

ReadOnlyFile::~ReadOnlyFile() { Close(); }

void ReadOnlyFile::Close() {
  if (fd_ >= 0) {
    CountFileOperation(FileFault::Close, path_);
    ::close(fd_);
  }
  fd_ = -1;
  path_.clear();
  buffer_.clear();
  at_ = 0;
}

uint16_t ReadOnlyFile::Open(std::string_view name) {
  Close();
  std::string path = FindDataFile(name);
  // Nothing ordinary was found: opening the name as given lets OpenHostFile supply the errno that
  // tells the cause.
  if (path.empty()) path = std::string(name);
  const int fd = OpenHostFile(path, O_RDONLY);
  if (fd < 0) return DosCodeOfErrno(-fd, 100);
  fd_ = fd;
  path_ = path;
  return 0;
}

// A request may span several refills: 70000 bytes take 65536 from a full buffer, then 4464 after
// the next read. On 100 the bytes copied so far stay in the span and the position has moved past
// them.
uint16_t ReadOnlyFile::Read(std::span<uint8_t> bytes) {
  if (fd_ < 0) return 103;  // file not open
  size_t done = 0;
  while (done < bytes.size()) {
    if (at_ >= buffer_.size()) {
      buffer_.resize(64 * 1024);
      at_ = 0;
      ssize_t n = -1;
      if (CountFileOperation(FileFault::Read, path_) == 0) {
        do {
          n = ::read(fd_, buffer_.data(), buffer_.size());
        } while (n < 0 && errno == EINTR);
      }
      buffer_.resize(n > 0 ? static_cast<size_t>(n) : 0);
      if (n <= 0) return 100;
    }
    const size_t take = std::min(bytes.size() - done, buffer_.size() - at_);
    std::copy_n(buffer_.begin() + static_cast<ptrdiff_t>(at_), take,
                bytes.begin() + static_cast<ptrdiff_t>(done));
    at_ += take;
    done += take;
  }
  return 0;
}

}  // namespace platform

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::string FindStartFile(std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos) return {};
  return FileInDirectory(".", name);
}

uint16_t WriteStartFile(std::string_view name, std::string_view bytes) {
  if (name.empty() || name.find('/') != std::string_view::npos) return 3;
  std::string path = FindStartFile(name);
  if (path.empty()) path = std::string(name);
  struct stat st {};
  // lstat does not follow links, so a link to an ordinary file, which the lookup accepts, is
  // refused here instead of being replaced by the rename.
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return 5;
  const std::string temp = path + ".new";
  // A left-over temporary file of an interrupted write is replaced; anything else of that
  // name is refused.
  if (::lstat(temp.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return 5;
  const int fd = OpenHostFile(temp, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW);
  if (fd < 0) return DosCodeOfErrno(-fd, 101);
  uint16_t code = 0;
  size_t done = 0;
  // One count stands for the whole write, however many calls the loop needs.
  if (int e = CountFileOperation(FileFault::Write, temp)) code = DosCodeOfErrno(e, 101);
  while (code == 0 && done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing counts as failed, or the loop might not end.
    if (n <= 0) {
      code = n < 0 ? DosCodeOfErrno(errno, 101) : 101;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (code == 0) {
    // Synced before the rename, or a crash could leave the name on a file whose bytes had not
    // reached the disk. EINVAL, a file that cannot be synced, is let pass.
    if (int e = CountFileOperation(FileFault::Sync, temp))
      code = DosCodeOfErrno(e, 101);
    else if (::fsync(fd) != 0 && errno != EINVAL)
      code = 101;
  }
  const int closeError = CountFileOperation(FileFault::Close, temp);
  // close stands first in the test, so the descriptor is released whatever went before; an earlier
  // code is kept.
  if ((::close(fd) != 0 || closeError != 0) && code == 0) code = 101;
  if (code == 0) {
    if (int e = CountFileOperation(FileFault::Rename, temp))
      code = DosCodeOfErrno(e, 5);
    else if (::rename(temp.c_str(), path.c_str()) != 0)
      code = DosCodeOfErrno(errno, 5);
  }
  if (code != 0) {
    ::unlink(temp.c_str());
    return code;
  }
  // The new name is on the disk too.
  if (CountFileOperation(FileFault::SyncDirectory, ".") == 0) {
    // The rename has already happened, so a failure from here on still answers 0.
    const int dir = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
  return 0;
}

}  // namespace platform
