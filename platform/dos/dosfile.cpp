/*
 * Gives DOS-style files on top of host system calls. A DOS name is first turned into a host path
 * below the start directory, then opened as a regular file, and errno values come back as DOS
 * error codes. Record files keep a read cache and one stretch of pending writes, which must be
 * sent before the file is read again; text files read through a buffer and write straight through.
 * Opens, reads, writes, flushes, renames, deletes and closes pass through one counter, where tests
 * can plan a failure or kill the process. Closing a written file flushes its data first and, if it
 * was created, its directory entry last.
 */
#include "platform/dos/dosfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <type_traits>
#include <utility>

#include "platform/disk/drive_backend.h"
#include "platform/dos/paths.h"

namespace platform {

// An errno of 0 maps to Ok, so callers can pass the outcome of a step straight through. The
// fallback lets one errno mean different things: EIO is not listed, so it becomes ReadError after
// a read and WriteError after a write, as each caller asks.
uint16_t DosCodeOfErrno(int error, uint16_t otherwise) {
  switch (error) {
    case 0:
      return dos::Ok;
    case ENOENT:
      return dos::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos::PathNotFound;
    case EMFILE:
    case ENFILE:
      return dos::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
    case ENOTEMPTY:
    case EBUSY:
      return dos::AccessDenied;
    case EBADF:
      return dos::InvalidHandle;
    case EXDEV:
      return dos::NotSameDevice;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return dos::WriteError;
    case EROFS:
      return dos::WriteProtected;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return dos::DriveNotReady;
    default:
      return otherwise;
  }
}

namespace {

// --- counted operations and planned failures (tests) ---

constexpr std::array<const char*, kFileFaultKinds> kFaultNames = {
    "read", "write", "sync", "open", "create", "syncdir", "rename", "delete", "close", "any"};

// A plan with count 0 is inactive. Otherwise it strikes operations at to at + count - 1: with at =
// 3 and count = 2, the third and fourth fail and the fifth goes through.
struct Plan {
  FileFault kind = FileFault::Any;
  unsigned at = 0;     // the operation of that kind (counted from the plan's start) to hit
  unsigned count = 0;  // how many operations from there on fail
  int error = 0;
  bool kill = false;
};

// One plan for each kind. Nothing here needs destroying, so file handles closed by the
// destructors at exit still find it.
struct FaultState {
  // The slot for Any holds the total over all kinds, so a plan for Any is measured against that
  // total.
  std::array<unsigned, kFileFaultKinds> counted{};
  std::array<unsigned, kFileFaultKinds> base{};  // counts when each plan was made
  std::array<Plan, kFileFaultKinds> plans{};
  bool trace = false;
};
static_assert(std::is_trivially_destructible_v<FaultState>);

// The errno of a name such as "EIO", or of a decimal number; 0 when unknown.
int ErrnoOfName(std::string_view name) {
  static constexpr std::array<std::pair<const char*, int>, 12> kNames = {{
      {"EIO", EIO},
      {"ENOSPC", ENOSPC},
      {"EACCES", EACCES},
      {"EPERM", EPERM},
      {"EROFS", EROFS},
      {"EDQUOT", EDQUOT},
      {"EFBIG", EFBIG},
      {"EMFILE", EMFILE},
      {"ENOENT", ENOENT},
      {"EBUSY", EBUSY},
      {"ENXIO", ENXIO},
      {"EINVAL", EINVAL},
  }};
  for (const auto& [n, e] : kNames)
    if (name == n) return e;
  int value = 0;
  for (char c : name) {
    // The limit is tested before the multiplication, so value never passes 1,000,009 and cannot
    // overflow an int.
    if (c < '0' || c > '9' || value > 100000) return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Reads QUORVEL_FAULT into the state; a value that does not parse is ignored.
void ReadFaultEnvironment(FaultState& st) {
  // The fields are separated by colons: the action, an optional kind, the ordinal and, for "fail",
  // an optional error. "fail:write:3:ENOSPC" makes the third write fail with ENOSPC; "kill:5"
  // kills the process at the fifth operation of any kind.
  const char* value = std::getenv("QUORVEL_FAULT");
  if (value == nullptr) return;
  std::vector<std::string> parts;
  std::string part;
  for (const char* c = value;; ++c) {
    // The terminating zero is handled like a colon, so the last field is stored too before the
    // loop ends.
    if (*c == ':' || *c == 0) {
      parts.push_back(part);
      part.clear();
      if (*c == 0) break;
    } else {
      part += *c;
    }
  }
  if (parts.size() == 1 && parts[0] == "trace") {
    st.trace = true;
    return;
  }
  if (parts.empty() || (parts[0] != "fail" && parts[0] != "kill")) return;
  Plan plan;
  plan.kill = parts[0] == "kill";
  size_t at = 1;
  if (at < parts.size()) {
    // When the field is not a kind name, at stays where it is and the same field is read as the
    // ordinal, with the kind left at Any.
    for (size_t k = 0; k < kFileFaultKinds; ++k)
      if (parts[at] == kFaultNames[k]) {
        plan.kind = static_cast<FileFault>(k);
        ++at;
        break;
      }
  }
  if (at >= parts.size()) return;
  plan.at = static_cast<unsigned>(ErrnoOfName(parts[at]));  // a plain number
  ++at;
  plan.error = plan.kill ? 0 : (at < parts.size() ? ErrnoOfName(parts[at]) : EIO);
  if (plan.at == 0 || (!plan.kill && plan.error == 0)) return;
  plan.count = 1;
  // The base for this kind stays 0, so the ordinal counts from the start of the program.
  st.plans[static_cast<size_t>(plan.kind)] = plan;
}

// The environment is read once, at the first call; changing the variable later has no effect on a
// running program.
FaultState& Faults() {
  // Never destroyed: files still open when the program exits (the catalog's global handles)
  // are closed by their destructors after every other static is gone, and count that too.
  static FaultState* state = [] {
    auto* st = new FaultState;
    ReadFaultEnvironment(*st);
    return st;
  }();
  return *state;
}

size_t KindIndex(FileFault kind) { return static_cast<size_t>(kind); }

// --- DOS names ---

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Only A to Z are folded, independent of the locale; bytes above 0x7F must match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The entry of dir whose name equals name without regard to letter case: the exact name
// when it exists, else the first such name in sorted order (a directory may hold several);
// empty when there is none.
std::string EntryOf(const std::filesystem::path& dir, std::string_view name, bool wantDirectory) {
  std::error_code ec;
  // status follows symbolic links, so a link whose target is missing does not count as an entry,
  // and a link to a directory counts as a directory.
  auto fits = [&](const std::filesystem::path& p) {
    std::error_code e;
    auto st = std::filesystem::status(p, e);
    if (e || !std::filesystem::exists(st)) return false;
    return !wantDirectory || std::filesystem::is_directory(st);
  };
  if (fits(dir / std::string(name))) return std::string(name);
  std::string best;
  // The error_code forms keep the scan from throwing on a directory that cannot be read; an error
  // ends the loop with the best name found so far.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string candidate = it->path().filename().string();
    if (!SameLetters(candidate, name) || !fits(it->path())) continue;
    // Taking the smallest name makes the choice independent of the order the host lists entries
    // in. Asked for "data.txt" with "DATA.TXT" and "Data.txt" present, it picks "DATA.TXT", as
    // capitals sort first.
    if (best.empty() || candidate < best) best = candidate;
  }
  return best;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Splits off a drive letter; 0 when the name has none.
char DriveOf(std::string_view& name) {
  // The prefix is removed from the caller's view as well. Whatever stands before the colon is
  // returned, so "1:X" gives '1', and the callers refuse anything but C.
  if (name.size() >= 2 && name[1] == ':') {
    char d = name[0];
    if (d >= 'a' && d <= 'z') d = static_cast<char>(d - 'a' + 'A');
    name.remove_prefix(2);
    return d;
  }
  return 0;
}

// Flushes a directory's entries (a new, renamed or deleted name) to the disk.
int SyncDirectory(const std::filesystem::path& dir) {
  // The parent of a bare file name is an empty path, which open would not accept; it stands for
  // the start directory.
  const std::string name = dir.empty() ? "." : dir.string();
  if (int e = CountFileOperation(FileFault::SyncDirectory, name)) return e;
  int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  // fsync answers EINVAL for a descriptor that does not support flushing; there is nothing more to
  // do then, so it counts as success.
  if (::fsync(fd) != 0 && errno != EINVAL) error = errno;
  ::close(fd);
  return error;
}

int SyncDirectoryOf(const std::string& path) {
  return SyncDirectory(std::filesystem::path(path).parent_path());
}

// Flushes a written file to the disk; an errno or 0.
int SyncFile(int fd, const std::string& path) {
  // A planned failure returns before fsync is called, so the data has not been flushed by this
  // call.
  if (int e = CountFileOperation(FileFault::Sync, path)) return e;
  if (::fsync(fd) != 0 && errno != EINVAL) return errno;
  return 0;
}

// Closes a descriptor; an errno or 0 (an interrupted close has closed it all the same).
int CloseHost(int fd, const std::string& path) {
  // Unlike the other operations, a planned failure here does not skip the work: the descriptor is
  // closed in any case, so a test leaks none, and the planned error takes precedence over a real
  // one.
  const int injected = CountFileOperation(FileFault::Close, path);
  if (::close(fd) != 0 && errno != EINTR && injected == 0) return errno;
  return injected;
}

}  // namespace

// Returns a descriptor, or the errno negated, so that one int carries both. EISDIR stands for
// anything that is not a regular file and ends up as AccessDenied.
int OpenHostFile(const std::string& path, int flags) {
  if (int e = CountFileOperation(flags & O_CREAT ? FileFault::Create : FileFault::Open, path))
    return -e;
  // A FIFO, a device or a socket is no file to DOS: it is refused before it is opened, and
  // the open never waits (a FIFO opened between the check and the open answers at once).
  struct stat st {};
  // When stat fails, for instance because the file is still to be created, the decision is left to
  // open.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return -EISDIR;
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  // Opening a FIFO for writing without a reader, or a socket, gives ENXIO. It is reported as no
  // regular file, as otherwise it would turn into DriveNotReady.
  if (fd < 0) return errno == ENXIO ? -EISDIR : -errno;
  // The check is repeated on the descriptor itself, because the name may have come to mean
  // something else between stat and open.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -EISDIR;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

namespace {

int OpenHost(const std::string& path, int flags) { return OpenHostFile(path, flags); }

// Writes all bytes at an offset (or at the file's position when offset < 0); errno or 0, and
// how many bytes went out.
int WriteAll(int fd, const std::string& path, const uint8_t* data, size_t size, int64_t offset,
             size_t& done) {
  done = 0;
  // One call counts as one write operation, however many system calls it takes. A planned failure
  // leaves done at 0, with nothing written.
  if (int e = CountFileOperation(FileFault::Write, path)) return e;
  while (done < size) {
    // The host may accept only part of the data; the loop goes on behind the done bytes. pwrite
    // leaves the file's own position alone, while write advances it.
    ssize_t n = offset >= 0 ? ::pwrite(fd, data + done, size - done,
                                       static_cast<off_t>(offset + static_cast<int64_t>(done)))
                            : ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // A write that accepts nothing would repeat forever, so it is treated as a full disk.
    if (n == 0) return ENOSPC;
    done += static_cast<size_t>(n);
  }
  return 0;
}

uint16_t OpenCode(int negErrno) { return DosCodeOfErrno(-negErrno, dos::AccessDenied); }

}  // namespace

// On success the path starts at "." and its directories exist, but the last name need not.
// "C:\SAVE\..\data.txt" needs a directory SAVE, steps back out of it and gives "./DATA.TXT" when
// an entry is spelled that way, else "./data.txt".
uint16_t HostPathOfDosName(std::string_view name, std::string& path) {
  path.clear();
  if (name.empty()) return dos::FileNotFound;
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == '*' || c == '?') return dos::PathNotFound;
  const char drive = DriveOf(name);
  if (drive != 0 && drive != 'C') return dos::PathNotFound;
  // With the drive letter gone, another colon is an error, and so is a bare "C:", which names no
  // file.
  if (name.find(':') != std::string_view::npos || name.empty()) return dos::PathNotFound;

  // Walk the directory parts from the root of C: (the current directory of every file
  // operation), never above it.
  std::vector<std::string> parts;
  std::filesystem::path dir = ".";
  // Leading separators are skipped because every path starts at the root anyway: "\X" and "X" are
  // the same file.
  size_t start = 0;
  while (start < name.size() && IsSeparator(name[start])) ++start;
  for (;;) {
    size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    std::string_view part = name.substr(start, end - start);
    const bool last = end >= name.size();
    // An empty part comes from a doubled or trailing separator. The last part must name an entry,
    // so "." and ".." are accepted only in the middle.
    if (part.empty() || (last && (part == "." || part == ".."))) return dos::PathNotFound;
    if (last) {
      std::string entry = EntryOf(dir, part, false);
      // An existing entry keeps its host spelling, so opening "save.dat" reaches "SAVE.DAT"
      // instead of creating a second file beside it; a new name is used as given.
      path = (dir / (entry.empty() ? std::string(part) : entry)).string();
      return dos::Ok;
    }
    if (part == "..") {
      // With no directory left to leave, ".." would climb out of the start directory, so it is
      // refused.
      if (parts.empty()) return dos::PathNotFound;
      parts.pop_back();
    } else if (part != ".") {
      std::string entry = EntryOf(dir, part, true);
      if (entry.empty()) return dos::PathNotFound;
      parts.push_back(entry);
    }
    // The directory is rebuilt from the list each time, which makes ".." a simple removal of the
    // last element.
    dir = ".";
    for (const auto& p : parts) dir /= p;
    start = end + 1;
  }
}

// --- counted operations and planned failures ---

int CountFileOperation(FileFault kind, std::string_view path) {
  FaultState& st = Faults();
  const size_t k = KindIndex(kind);
  ++st.counted[k];
  ++st.counted[KindIndex(FileFault::Any)];
  if (st.trace)
    std::fprintf(stderr, "quorvel: file operation %u: %s %.*s\n",
                 st.counted[KindIndex(FileFault::Any)], kFaultNames[k],
                 static_cast<int>(path.size()), path.data());
  for (Plan& plan : st.plans) {
    if (plan.count == 0 || (plan.kind != kind && plan.kind != FileFault::Any)) continue;
    const size_t pk = KindIndex(plan.kind);
    // The ordinal is relative to the moment the plan was made: with a base of 7 and at = 2, the
    // operation that brings the counter to 9 is hit.
    const unsigned n = st.counted[pk] - st.base[pk];
    if (n < plan.at || n >= plan.at + plan.count) continue;
    if (plan.kill) {
      // SIGKILL runs no destructors and flushes nothing, so records still pending in open files
      // are lost as in a crash.
      std::fflush(stderr);
      std::raise(SIGKILL);
    }
    return plan.error;
  }
  return 0;
}

// Makes the next count operations of this kind fail, starting with the very next one. An error or
// count of 0 just removes the plan for that kind.
void InjectFileFailure(FileFault kind, int error, unsigned count) {
  FaultState& st = Faults();
  st.plans[KindIndex(kind)] = {};
  if (error == 0 || count == 0) return;
  st.base[KindIndex(kind)] = st.counted[KindIndex(kind)];
  st.plans[KindIndex(kind)] = {kind, 1, count, error, false};
}

// Hits a single operation, the nth from now: nth = 3 lets two pass. Passing 0 for nth removes the
// plan for that kind, and error matters only when kill is false.
void InjectFileFailureAt(FileFault kind, unsigned nth, int error, bool kill) {
  FaultState& st = Faults();
  st.plans[KindIndex(kind)] = {};
  if (nth == 0 || (!kill && error == 0)) return;
  st.base[KindIndex(kind)] = st.counted[KindIndex(kind)];
  st.plans[KindIndex(kind)] = {kind, nth, 1, error, kill};
}

unsigned FileOperations(FileFault kind) { return Faults().counted[KindIndex(kind)]; }

// Plans stay set. With the bases back at 0 too, their ordinals count from this reset.
void ResetFileOperations() {
  FaultState& st = Faults();
  st.counted.fill(0);
  st.base.fill(0);
}

const char* FileFaultName(FileFault kind) { return kFaultNames[KindIndex(kind)]; }

// --- typed record files ---

namespace {
// Serves as the size of one read-ahead, the fill at which pending records are sent, and the size
// of a text buffer.
constexpr size_t kReadAhead = 64 * 1024;
}

// A destructor cannot report a failed send or flush; callers who need the result call Close
// themselves.
RecordFile::~RecordFile() {
  if (IsOpen()) Close();
}

// Drops the file without sending pending records or flushing. Close also uses it to clear the
// fields, after setting fd_ to -1 so that the descriptor is not closed twice.
void RecordFile::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  writable_ = written_ = created_ = false;
  path_.clear();
  bytes_ = diskBytes_ = 0;
  position_ = 0;
  cache_.clear();
  cacheStart_ = 0;
  pending_.clear();
  pendingStart_ = 0;
}

// The members change only after the open succeeded, so a failed open leaves the object closed.
uint16_t RecordFile::OpenPath(const std::string& path, int flags, bool created) {
  int fd = OpenHost(path, flags);
  if (fd < 0) return OpenCode(fd);
  struct stat st {};
  ::fstat(fd, &st);
  fd_ = fd;
  path_ = path;
  writable_ = (flags & O_ACCMODE) != O_RDONLY;
  created_ = created;
  // A created file counts as written even while empty, so Close flushes it without a single Write.
  written_ = created;
  // bytes_ is the size including pending records, diskBytes_ the size that has reached the host
  // file. They differ only while an append is pending.
  bytes_ = diskBytes_ = st.st_size;
  position_ = 0;
  return dos::Ok;
}

namespace {

// Host path of a data file opened read-only: the start directory first, then, for a plain
// name, the installed data directory.
uint16_t DataPathOfDosName(std::string_view name, std::string& path) {
  uint16_t code = HostPathOfDosName(name, path);
  std::error_code ec;
  // A valid name gives Ok even when no such file exists, so existence is tested separately. When
  // no installed file is found either, the code stays and a missing file is reported by the open.
  if (code != 0 || !std::filesystem::exists(path, ec)) {
    std::string shipped = FindDataFile(name);
    if (!shipped.empty() && name.find_first_of("\\/:") == std::string_view::npos) {
      path = shipped;
      code = dos::Ok;
    }
  }
  return code;
}

}  // namespace

uint16_t RecordFile::Open(std::string_view name, FileAccess access) {
  // The object can be reused: a file still open is closed first, with its pending records sent.
  if (IsOpen()) Close();
  std::string path;
  if (uint16_t code = HostPathOfDosName(name, path)) return code;
  return OpenPath(path, access == FileAccess::Read ? O_RDONLY : O_RDWR, false);
}

uint16_t RecordFile::OpenData(std::string_view name) {
  if (IsOpen()) Close();
  std::string path;
  if (uint16_t code = DataPathOfDosName(name, path)) return code;
  return OpenPath(path, O_RDONLY, false);
}

uint16_t RecordFile::Create(std::string_view name) {
  if (IsOpen()) Close();
  std::string path;
  if (uint16_t code = HostPathOfDosName(name, path)) return code;
  // An existing file is emptied at once. Read access is included so that records just written can
  // be read back.
  return OpenPath(path, O_RDWR | O_CREAT | O_TRUNC, true);
}

int32_t RecordFile::Size() const {
  if (!IsOpen() || recordSize_ == 0) return 0;
  // Only whole records count: 1000 bytes with records of 128 give 7, and the remaining 104 bytes
  // cannot be reached by position.
  const int64_t n = bytes_ / recordSize_;
  return static_cast<int32_t>(std::min<int64_t>(n, std::numeric_limits<int32_t>::max()));
}

uint16_t RecordFile::Seek(int32_t position) {
  if (!IsOpen()) return dos::FileNotOpen;
  // The position just behind the last record is allowed, since that is where an append begins.
  if (position < 0 || position > Size()) return dos::ReadError;
  position_ = position;
  return dos::Ok;
}

// Makes sure that at least the whole record at offset is in cache_. The caller must have checked
// that this record lies within bytes_ and must have sent pending writes, because the data comes
// from the host file.
uint16_t RecordFile::Cache(int64_t offset) {
  const int64_t cacheEnd = cacheStart_ + static_cast<int64_t>(cache_.size());
  if (offset >= cacheStart_ && offset + recordSize_ <= cacheEnd) return dos::Ok;
  if (int e = CountFileOperation(FileFault::Read, path_)) {
    cache_.clear();
    return DosCodeOfErrno(e, dos::ReadError);
  }
  // Read ahead whole records, as far as the file goes.
  const size_t records = std::max<size_t>(1, kReadAhead / std::max<size_t>(recordSize_, 1));
  const int64_t want =
      std::min<int64_t>(static_cast<int64_t>(records) * recordSize_, bytes_ - offset);
  // The buffer keeps its size from read to read, so it is not cleared for every block.
  cache_.resize(static_cast<size_t>(want));
  size_t got = 0;
  while (got < cache_.size()) {
    ssize_t n = ::pread(fd_, cache_.data() + got, cache_.size() - got,
                        static_cast<off_t>(offset + static_cast<int64_t>(got)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int e = errno;
      cache_.clear();
      return DosCodeOfErrno(e, dos::ReadError);
    }
    if (n == 0) break;  // the file was cut short behind this handle
    got += static_cast<size_t>(n);
  }
  cache_.resize(got);
  cacheStart_ = offset;
  // Less than one record came, so nothing usable is kept. A shorter block that still holds the
  // wanted record is fine.
  if (got < recordSize_) {
    cache_.clear();
    return dos::ReadError;
  }
  return dos::Ok;
}

uint16_t RecordFile::Read(std::span<uint8_t> record) {
  if (!IsOpen()) return dos::FileNotOpen;
  // This also covers a record size of 0, for which Size gives 0, before anything divides by it.
  if (position_ >= Size()) return dos::ReadError;
  if (uint16_t code = SendPending()) return code;  // a read sees what was written
  const int64_t offset = int64_t{position_} * recordSize_;
  if (uint16_t code = Cache(offset)) return code;
  const size_t from = static_cast<size_t>(offset - cacheStart_);
  // A shorter buffer gets the beginning of the record; of a longer one, the rest is left
  // untouched.
  std::memcpy(record.data(), cache_.data() + from, std::min<size_t>(record.size(), recordSize_));
  ++position_;
  return dos::Ok;
}

// Hands out a view into cache_ instead of a copy. It holds until the next call that refills or
// clears the cache, such as a read, a write or a close.
uint16_t RecordFile::ReadBlock(int32_t maxRecords, std::span<const uint8_t>& records) {
  records = {};
  if (!IsOpen()) return dos::FileNotOpen;
  if (position_ >= Size() || maxRecords < 1 || recordSize_ == 0) return dos::ReadError;
  if (uint16_t code = SendPending()) return code;
  const int64_t offset = int64_t{position_} * recordSize_;
  if (uint16_t code = Cache(offset)) return code;
  const size_t from = static_cast<size_t>(offset - cacheStart_);
  // Counts the whole records behind the position: 65,500 cached bytes with from = 300 and records
  // of 100 give 652. The caller may get fewer than it asked for and has to call again for the
  // rest.
  const int64_t held = static_cast<int64_t>((cache_.size() - from) / recordSize_);
  const int32_t count =
      static_cast<int32_t>(std::min<int64_t>({held, maxRecords, Size() - position_}));
  records = std::span<const uint8_t>(cache_.data() + from, size_t{recordSize_} * count);
  position_ += count;
  return dos::Ok;
}

uint16_t RecordFile::Write(std::span<const uint8_t> record) {
  if (!IsOpen()) return dos::FileNotOpen;
  if (!writable_) return dos::AccessDenied;
  // The position could not be advanced past this value without overflowing.
  if (position_ == std::numeric_limits<int32_t>::max()) return dos::WriteError;
  const int64_t offset = int64_t{position_} * recordSize_;
  // The buffer holds one stretch of the file: a write elsewhere sends it out first.
  if (!pending_.empty() && offset != pendingStart_ + static_cast<int64_t>(pending_.size())) {
    if (uint16_t code = SendPending()) return code;
  }
  if (pending_.empty()) pendingStart_ = offset;
  // The cache may hold the old bytes of this record, so it is dropped and read again when needed.
  cache_.clear();
  written_ = true;
  // A record given short is written padded with zeros.
  const size_t n = std::min<size_t>(record.size(), recordSize_);
  pending_.insert(pending_.end(), record.begin(), record.begin() + static_cast<ptrdiff_t>(n));
  pending_.resize(pending_.size() + (recordSize_ - n), 0);
  // The size grows at once, so Size and Seek already count a record that is still pending.
  bytes_ = std::max(bytes_, offset + recordSize_);
  ++position_;
  if (pending_.size() >= kReadAhead) return SendPending();
  return dos::Ok;
}

// The buffer is emptied on failure as well: records that could not be written are not tried again
// later, and the sizes and position are brought back in line with the file.
uint16_t RecordFile::SendPending() {
  if (pending_.empty()) return dos::Ok;
  size_t done = 0;
  const int e = WriteAll(fd_, path_, pending_.data(), pending_.size(), pendingStart_, done);
  const int64_t end = pendingStart_ + static_cast<int64_t>(e == 0 ? pending_.size() : done);
  pending_.clear();
  if (e == 0) {
    diskBytes_ = std::max(diskBytes_, end);
    return dos::Ok;
  }
  // Of an append that failed, the whole records that went out stay; a partial one is cut
  // off, so the file still ends at a record.
  if (end > diskBytes_) {
    // With records of 100, a stretch starting at 1000 and 250 bytes written, end is 1250 and whole
    // is 1200: two records stay and 50 bytes are cut off.
    const int64_t whole = end - (end - pendingStart_) % recordSize_;
    // The file is never cut below the length it had before this append.
    const int64_t keep = std::max(diskBytes_, whole);
    [[maybe_unused]] int r = ::ftruncate(fd_, static_cast<off_t>(keep));
    diskBytes_ = keep;
  }
  bytes_ = diskBytes_;
  // The position may have stood behind records that are now gone; it is pulled back to the end.
  position_ = std::min(position_, Size());
  return DosCodeOfErrno(e, dos::WriteError);
}

uint16_t RecordFile::Flush() {
  if (!IsOpen()) return dos::FileNotOpen;
  if (uint16_t code = SendPending()) return code;
  // A file that was never written needs no flush. written_ stays set afterwards, so a later Flush
  // asks the host again.
  if (!written_) return dos::Ok;
  return DosCodeOfErrno(SyncFile(fd_, path_), dos::WriteError);
}

uint16_t RecordFile::Close() {
  if (!IsOpen()) return dos::FileNotOpen;
  // The steps run in the order send, flush, close, flush directory, and the first error is the one
  // reported. After a failed send the flushes are skipped, but the descriptor is still closed.
  const uint16_t sent = SendPending();
  int error = 0;
  if (written_ && sent == 0) error = SyncFile(fd_, path_);
  const int closed = CloseHost(fd_, path_);
  if (error == 0 && written_) error = closed;
  fd_ = -1;
  // The new name is flushed only once its contents have been. This needs path_, which Abandon
  // clears.
  if (sent == 0 && error == 0 && created_) error = SyncDirectoryOf(path_);
  Abandon();
  if (sent != 0) return sent;
  return DosCodeOfErrno(error, dos::WriteError);
}

// --- text files ---

TextFile::~TextFile() {
  if (IsOpen()) Close();
}

uint16_t TextFile::OpenRead(const std::string& path) {
  int fd = OpenHost(path, O_RDONLY);
  if (fd < 0) return OpenCode(fd);
  fd_ = fd;
  writing_ = created_ = failed_ = ended_ = false;
  readError_ = 0;
  path_ = path;
  buffer_.clear();
  at_ = 0;
  return dos::Ok;
}

uint16_t TextFile::Open(std::string_view name) {
  if (IsOpen()) Close();
  std::string path;
  if (uint16_t code = HostPathOfDosName(name, path)) return code;
  return OpenRead(path);
}

uint16_t TextFile::OpenData(std::string_view name) {
  if (IsOpen()) Close();
  std::string path;
  if (uint16_t code = DataPathOfDosName(name, path)) return code;
  return OpenRead(path);
}

uint16_t TextFile::Create(std::string_view name) {
  if (IsOpen()) Close();
  std::string path;
  if (uint16_t code = HostPathOfDosName(name, path)) return code;
  int fd = OpenHost(path, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) return OpenCode(fd);
  fd_ = fd;
  writing_ = created_ = true;
  failed_ = ended_ = false;
  readError_ = 0;
  path_ = path;
  buffer_.clear();
  at_ = 0;
  return dos::Ok;
}

// Gives the next character without consuming it, or -1 at the end, on an error, and when the file
// is closed or open for writing. The buffer is refilled here, so one counted read covers up to 64
// KB.
int TextFile::Peek() {
  if (!IsOpen() || writing_ || ended_) return -1;
  if (at_ >= buffer_.size()) {
    buffer_.resize(kReadAhead);
    at_ = 0;
    ssize_t n;
    int e = CountFileOperation(FileFault::Read, path_);
    if (e != 0) {
      n = -1;
    } else {
      do {
        n = ::read(fd_, buffer_.data(), buffer_.size());
      } while (n < 0 && errno == EINTR);
      if (n < 0) e = errno;
    }
    if (n <= 0) {
      buffer_.clear();
      // The end is remembered, so a failed read is not repeated. The error waits in readError_
      // until ReadLine or ReadNumber hands it out.
      ended_ = true;
      if (n < 0) {
        failed_ = true;
        readError_ = DosCodeOfErrno(e, dos::ReadError);
      }
      return -1;
    }
    buffer_.resize(static_cast<size_t>(n));
  }
  const uint8_t c = buffer_[at_];
  if (c == 0x1A) {  // Ctrl-Z ends a DOS text
    ended_ = true;
    return -1;
  }
  return c;
}

uint16_t TextFile::GetFTime(uint32_t& stamp) const {
  stamp = 0;
  if (!IsOpen()) return dos::InvalidHandle;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return DosCodeOfErrno(errno, dos::ReadError);
  stamp = PackedDosTime(st.st_mtime);
  return dos::Ok;
}

// A read error and a file open for writing also count as the end; the error itself shows in the
// next ReadLine or ReadNumber.
bool TextFile::Eof() { return Peek() < 0; }

bool TextFile::Eoln() {
  const int c = Peek();
  return c < 0 || c == '\r' || c == '\n';
}

uint16_t TextFile::ReadLine(std::string& line, size_t maxLength) {
  line.clear();
  if (!IsOpen()) return dos::FileNotOpen;
  if (writing_) return dos::NotOpenForInput;
  for (int c = Peek(); c >= 0 && c != '\r' && c != '\n'; c = Peek()) {
    // Characters beyond maxLength are consumed but dropped, so the next call starts on the next
    // line and not in the rest of this one.
    if (line.size() < maxLength) line += static_cast<char>(c);
    Take();
  }
  // CR LF, a lone CR and a lone LF each end one line.
  if (Peek() == '\r') Take();
  if (Peek() == '\n') Take();
  // The error is reported once and then cleared; line keeps what was read before it.
  return std::exchange(readError_, 0);
}

uint16_t TextFile::SkipLine() {
  std::string rest;
  return ReadLine(rest, 0);
}

uint16_t TextFile::ReadNumber(int32_t& value) {
  value = 0;
  if (!IsOpen()) return dos::FileNotOpen;
  if (writing_) return dos::NotOpenForInput;
  // Line ends count as blanks, so the number may stand on a later line. The blank behind it is
  // left unread.
  auto blank = [](int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (blank(Peek())) Take();
  std::string token;
  for (int c = Peek(); c >= 0 && !blank(c); c = Peek()) {
    // The stored token stops at 32 characters while the rest is still consumed; a token that
    // reaches that length is refused below.
    if (token.size() < 32) token += static_cast<char>(c);
    Take();
  }
  if (uint16_t e = std::exchange(readError_, 0)) return e;
  if (token.empty()) return dos::Ok;  // the end of the file: 0, no error
  size_t i = 0;
  const bool negative = token[0] == '-';
  if (token[0] == '+' || token[0] == '-') ++i;
  if (i == token.size() || token.size() >= 32) return dos::InvalidNumber;
  int64_t v = 0;
  for (; i < token.size(); ++i) {
    if (token[i] < '0' || token[i] > '9') return dos::InvalidNumber;
    v = v * 10 + (token[i] - '0');
    // The negative range reaches one further: "-2147483648" passes, "2147483648" does not. Testing
    // after each digit also keeps v far from overflowing.
    if (v > int64_t{std::numeric_limits<int32_t>::max()} + (negative ? 1 : 0))
      return dos::InvalidNumber;
  }
  value = static_cast<int32_t>(negative ? -v : v);
  return dos::Ok;
}

uint16_t TextFile::Write(std::string_view text) {
  if (!IsOpen()) return dos::FileNotOpen;
  if (!writing_) return dos::NotOpenForOutput;
  size_t done = 0;
  // Text is not collected in a buffer; the offset of -1 makes it go out at the file's own
  // position.
  if (int e = WriteAll(fd_, path_, reinterpret_cast<const uint8_t*>(text.data()), text.size(), -1,
                       done))
    return DosCodeOfErrno(e, dos::WriteError);
  return dos::Ok;
}

uint16_t TextFile::WriteLine(std::string_view text) {
  // The line end is joined to the text so that both go out as one counted write.
  std::string line(text);
  line += "\r\n";
  return Write(line);
}

uint16_t TextFile::Close() {
  if (!IsOpen()) return dos::FileNotOpen;
  int error = 0;
  // The order is the same as for record files: flush the data, close, then flush the directory of
  // a created file. For a file that was only read, an error from closing is ignored.
  if (writing_) error = SyncFile(fd_, path_);
  const int closed = CloseHost(fd_, path_);
  if (error == 0 && writing_) error = closed;
  fd_ = -1;
  if (error == 0 && created_) error = SyncDirectoryOf(path_);
  writing_ = created_ = failed_ = ended_ = false;
  readError_ = 0;
  buffer_.clear();
  at_ = 0;
  path_.clear();
  return DosCodeOfErrno(error, dos::WriteError);
}

// --- names ---

bool FileExists(std::string_view name) {
  std::string path;
  if (HostPathOfDosName(name, path) != 0) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

namespace {

// A rename on drive C: that either needs a free new name (DOS's rename) or replaces a file
// of that name in one step.
enum class Move { ToFreeName, OverFile };

uint16_t MoveFile(std::string_view from, std::string_view to, Move how) {
  std::string_view target = to;
  const char drive = DriveOf(target);
  // The target's drive is checked first to answer NotSameDevice; resolving the name would give
  // PathNotFound instead.
  if (drive != 0 && drive != 'C') return dos::NotSameDevice;
  std::string source, dest;
  if (uint16_t code = HostPathOfDosName(from, source)) return code;
  std::error_code ec;
  // A plain rename also accepts a directory as its source, while a replacement works on regular
  // files.
  const bool there = how == Move::ToFreeName ? std::filesystem::exists(source, ec)
                                             : std::filesystem::is_regular_file(source, ec);
  if (!there) return dos::FileNotFound;
  if (uint16_t code = HostPathOfDosName(to, dest)) return code;
  if (how == Move::ToFreeName) {
    // DOS renames only to a name that is free; renaming to the same name in another letter
    // case is a change of spelling.
    if (std::filesystem::exists(dest, ec) && !std::filesystem::equivalent(source, dest, ec))
      return dos::AccessDenied;
  } else {
    auto st = std::filesystem::status(dest, ec);
    if (std::filesystem::exists(st) && !std::filesystem::is_regular_file(st))
      return dos::AccessDenied;
  }
  if (int e = CountFileOperation(FileFault::Rename, source))
    return DosCodeOfErrno(e, dos::AccessDenied);
  if (::rename(source.c_str(), dest.c_str()) != 0) return DosCodeOfErrno(errno, dos::AccessDenied);
  // A replacement reports a failed directory flush, although the names have already changed by
  // then; a plain rename ignores it.
  if (how == Move::OverFile) return DosCodeOfErrno(SyncDirectoryOf(dest), dos::WriteError);
  SyncDirectoryOf(dest);
  // A move between directories changes entries in both, so the source's directory is flushed too.
  if (std::filesystem::path(source).parent_path() != std::filesystem::path(dest).parent_path())
    SyncDirectoryOf(source);
  return dos::Ok;
}

}  // namespace

uint16_t RenameFile(std::string_view from, std::string_view to) {
  return MoveFile(from, to, Move::ToFreeName);
}

uint16_t ReplaceFile(std::string_view from, std::string_view to) {
  return MoveFile(from, to, Move::OverFile);
}

// The empty path stands for the start directory itself.
uint16_t FlushStartDirectory() { return DosCodeOfErrno(SyncDirectory({}), dos::WriteError); }

uint16_t DeleteFile(std::string_view name) {
  std::string path;
  if (uint16_t code = HostPathOfDosName(name, path)) return code;
  std::error_code ec;
  // The entry itself is examined, not what a symbolic link points to. This matches unlink, which
  // removes the link and leaves its target.
  auto st = std::filesystem::symlink_status(path, ec);
  if (ec || !std::filesystem::exists(st)) return dos::FileNotFound;
  if (std::filesystem::is_directory(st)) return dos::AccessDenied;
  if (int e = CountFileOperation(FileFault::Delete, path))
    return DosCodeOfErrno(e, dos::AccessDenied);
  if (::unlink(path.c_str()) != 0) return DosCodeOfErrno(errno, dos::AccessDenied);
  // The file is already gone here, so a failed directory flush does not change the result.
  SyncDirectoryOf(path);
  return dos::Ok;
}

}  // namespace platform
