/*
 * Gives a program DOS file behaviour on a POSIX host: names are resolved without regard to letter
 * case below the start directory, which plays the root of C:, and errno values become DOS error
 * codes. Record and text files share the same path: a DOS name becomes a host path, OpenHost
 * yields a descriptor, and reads go through a buffer while writes go straight out. Close flushes
 * written data and, for a created file, its directory entry, so its result is the last word on
 * whether a write succeeded. A small table of injected failures sits in front of reads, writes and
 * syncs.
 */
#include "platform/dosfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/paths.h"

namespace platform {

// Callers test the result as a boolean, which relies on dos::Ok being zero. An errno without a
// case takes the caller's fallback: EIO, for example, becomes ReadError from a read but WriteError
// from a write or a flush.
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

// --- injected failures (tests) ---

struct Fault {
  // An error of 0 or a count of 0 means that nothing is injected; the count is how many more
  // operations of this kind will fail.
  int error = 0;
  unsigned count = 0;
};
// Indexed by the numeric value of FileFault, so a new kind needs a larger array.
std::array<Fault, 3> faults;

// The errno of an injected failure of this kind, or 0.
int Injected(FileFault kind) {
  Fault& f = faults[static_cast<size_t>(kind)];
  if (f.count == 0 || f.error == 0) return 0;
  // Each query uses up one failure, so ask once per attempted operation. Reads answered from a
  // buffer do not ask.
  --f.count;
  return f.error;
}

// --- DOS names ---

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Folds only ASCII letters, independent of the locale; bytes from 0x80 up must match exactly.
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
  auto fits = [&](const std::filesystem::path& p) {
    std::error_code e;
    // status follows symbolic links, so a link to a directory counts as a directory and a dangling
    // link does not fit.
    auto st = std::filesystem::status(p, e);
    if (e || !std::filesystem::exists(st)) return false;
    return !wantDirectory || std::filesystem::is_directory(st);
  };
  if (fits(dir / std::string(name))) return std::string(name);
  std::string best;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string candidate = it->path().filename().string();
    if (!SameLetters(candidate, name) || !fits(it->path())) continue;
    // Directory order is arbitrary on the host, so the smallest name in byte order is kept to make
    // the choice repeatable: of "Data" and "data", a request for "DATA" gets "Data".
    if (best.empty() || candidate < best) best = candidate;
  }
  return best;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Splits off a drive letter; 0 when the name has none.
char DriveOf(std::string_view& name) {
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
  // The parent path of a bare file name is empty, which means the start directory here.
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  // EINVAL says that the file system cannot sync this kind of object, which is not treated as a
  // failure.
  if (::fsync(fd) != 0 && errno != EINVAL) error = errno;
  ::close(fd);
  return error;
}

int SyncDirectoryOf(const std::string& path) {
  return SyncDirectory(std::filesystem::path(path).parent_path());
}

// Flushes a written file to the disk; an errno or 0.
int SyncFile(int fd) {
  if (int e = Injected(FileFault::Sync)) return e;
  if (::fsync(fd) != 0 && errno != EINVAL) return errno;
  return 0;
}

// Opens a host file and makes sure that it is an ordinary file; the descriptor or -errno.
int OpenHost(const std::string& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -errno;
  struct stat st {};
  // Opening a directory read-only succeeds on POSIX, so the type has to be checked after the open.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -EISDIR;  // a directory or a device is no file to DOS
  }
  return fd;
}

// Writes all bytes at an offset (or at the file's position when offset < 0); errno or 0, and
// how many bytes went out.
int WriteAll(int fd, const uint8_t* data, size_t size, int64_t offset, size_t& done) {
  done = 0;
  if (int e = Injected(FileFault::Write)) return e;
  while (done < size) {
    // A short write is not an error: the loop goes on with the remaining bytes. With an offset,
    // pwrite leaves the descriptor's own position alone; text files pass -1 and append at that
    // position.
    ssize_t n = offset >= 0 ? ::pwrite(fd, data + done, size - done,
                                       static_cast<off_t>(offset + static_cast<int64_t>(done)))
                            : ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // Without this a write that makes no progress would loop forever; it is reported as a full
    // disk.
    if (n == 0) return ENOSPC;
    done += static_cast<size_t>(n);
  }
  return 0;
}

uint16_t OpenCode(int negErrno) { return DosCodeOfErrno(-negErrno, dos::AccessDenied); }

}  // namespace

// Turns a DOS name into a host path relative to the current directory. Directory parts must exist,
// but the last part need not, so Ok does not mean that the file is there. For "C:\DATA\..\new.txt"
// with an existing "data", parts grows to "data", shrinks to nothing, and the path is "./new.txt".
uint16_t HostPathOfDosName(std::string_view name, std::string& path) {
  path.clear();
  if (name.empty()) return dos::FileNotFound;
  // The cast keeps bytes from 0x80 up, which are negative where char is signed, from being taken
  // for control characters.
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == '*' || c == '?') return dos::PathNotFound;
  const char drive = DriveOf(name);
  if (drive != 0 && drive != 'C') return dos::PathNotFound;
  if (name.find(':') != std::string_view::npos || name.empty()) return dos::PathNotFound;

  // Walk the directory parts from the root of C: (the current directory of every file
  // operation), never above it.
  std::vector<std::string> parts;
  std::filesystem::path dir = ".";
  size_t start = 0;
  while (start < name.size() && IsSeparator(name[start])) ++start;
  for (;;) {
    size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    std::string_view part = name.substr(start, end - start);
    const bool last = end >= name.size();
    // An empty part comes from a doubled or trailing separator, such as "A\\B" or "A\", and is
    // refused; leading separators were skipped above.
    if (part.empty() || (last && (part == "." || part == ".."))) return dos::PathNotFound;
    if (last) {
      std::string entry = EntryOf(dir, part, false);
      // An existing entry supplies its own spelling, so creating "SAVE.DAT" over "save.dat"
      // truncates that file instead of adding a second one. A new name keeps the caller's letters.
      path = (dir / (entry.empty() ? std::string(part) : entry)).string();
      return dos::Ok;
    }
    if (part == "..") {
      // This check keeps a name from climbing out of the start directory.
      if (parts.empty()) return dos::PathNotFound;
      parts.pop_back();
    } else if (part != ".") {
      std::string entry = EntryOf(dir, part, true);
      if (entry.empty()) return dos::PathNotFound;
      parts.push_back(entry);
    }
    // The directory is rebuilt from the remaining parts, so ".." undoes the part named before it
    // and does not follow the host's "..", which could lead elsewhere through a symbolic link.
    dir = ".";
    for (const auto& p : parts) dir /= p;
    start = end + 1;
  }
}

// --- injected failures ---

void InjectFileFailure(FileFault kind, int error, unsigned count) {
  // Replaces any earlier setting for this kind; an error of 0 switches it off.
  faults[static_cast<size_t>(kind)] = {error, error == 0 ? 0 : count};
}

// --- typed record files ---

namespace {
// In bytes; record files round it down to whole records, text files use it as it is.
constexpr size_t kReadAhead = 64 * 1024;
}

// An error from this Close is lost, so a caller that needs to know that its data reached the disk
// must call Close itself.
RecordFile::~RecordFile() {
  if (IsOpen()) Close();
}

// Drops the file without flushing it and resets the state to closed. Close also ends here, after
// setting fd_ to -1 so that the descriptor is not closed twice.
void RecordFile::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  writable_ = written_ = created_ = false;
  path_.clear();
  bytes_ = 0;
  position_ = 0;
  cache_.clear();
  cacheStart_ = 0;
}

// Expects a closed object: the cache is not reset here but was emptied by Abandon when the
// previous file closed.
uint16_t RecordFile::OpenPath(const std::string& path, int flags, bool created) {
  int fd = OpenHost(path, flags);
  if (fd < 0) return OpenCode(fd);
  struct stat st {};
  ::fstat(fd, &st);
  fd_ = fd;
  path_ = path;
  writable_ = (flags & O_ACCMODE) != O_RDONLY;
  created_ = created;
  // A created file counts as written from the start, so even an empty one is flushed on Close.
  written_ = created;
  bytes_ = st.st_size;
  position_ = 0;
  return dos::Ok;
}

namespace {

// Host path of a data file opened read-only: the start directory first, then, for a plain
// name, the installed data directory.
uint16_t DataPathOfDosName(std::string_view name, std::string& path) {
  uint16_t code = HostPathOfDosName(name, path);
  std::error_code ec;
  // A file in the start directory hides an installed one of the same name. If neither exists, the
  // host path is kept and the open that follows reports the missing file.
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
  // The previous file is closed even if the new open then fails, and its Close result is dropped.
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
  // Opened for reading too, so records can be read back before Close. Existing contents are
  // discarded.
  return OpenPath(path, O_RDWR | O_CREAT | O_TRUNC, true);
}

int32_t RecordFile::Size() const {
  if (!IsOpen() || recordSize_ == 0) return 0;
  // A trailing partial record is not counted: 1000 bytes with records of 128 give 7.
  const int64_t n = bytes_ / recordSize_;
  return static_cast<int32_t>(std::min<int64_t>(n, std::numeric_limits<int32_t>::max()));
}

uint16_t RecordFile::Seek(int32_t position) {
  if (!IsOpen()) return dos::FileNotOpen;
  // The position equal to Size() is allowed; that is where Write appends.
  if (position < 0 || position > Size()) return dos::ReadError;
  position_ = position;
  return dos::Ok;
}

// Makes the record at a byte offset available in cache_, refilling from that offset if it is not
// wholly inside. Callers check the position against Size() first, so bytes_ - offset covers at
// least one record.
uint16_t RecordFile::Cache(int64_t offset) {
  const int64_t cacheEnd = cacheStart_ + static_cast<int64_t>(cache_.size());
  if (offset >= cacheStart_ && offset + recordSize_ <= cacheEnd) return dos::Ok;
  cache_.clear();
  if (int e = Injected(FileFault::Read)) return DosCodeOfErrno(e, dos::ReadError);
  // Read ahead whole records, as far as the file goes.
  const size_t records = std::max<size_t>(1, kReadAhead / std::max<size_t>(recordSize_, 1));
  // With records of 100 bytes, 655 records or 65500 bytes are requested, fewer near the end of the
  // file.
  const int64_t want =
      std::min<int64_t>(static_cast<int64_t>(records) * recordSize_, bytes_ - offset);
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
  // One whole record is enough for success; a shorter tail behind it fails the range test above
  // when its turn comes and is fetched again.
  if (got < recordSize_) {
    cache_.clear();
    return dos::ReadError;
  }
  return dos::Ok;
}

uint16_t RecordFile::Read(std::span<uint8_t> record) {
  if (!IsOpen()) return dos::FileNotOpen;
  if (position_ >= Size()) return dos::ReadError;
  const int64_t offset = int64_t{position_} * recordSize_;
  if (uint16_t code = Cache(offset)) return code;
  const size_t from = static_cast<size_t>(offset - cacheStart_);
  // A smaller buffer gets the start of the record, yet the position still moves on by one whole
  // record.
  std::memcpy(record.data(), cache_.data() + from, std::min<size_t>(record.size(), recordSize_));
  ++position_;
  return dos::Ok;
}

// Hands out a view into cache_ without copying; it holds only until the next call that refills or
// clears the cache, such as a read, a Write or Close. Fewer records than asked for may come back,
// so callers loop: with records 0 to 654 of 100 bytes cached and the position at 600, a request
// for 100 yields 55.
uint16_t RecordFile::ReadBlock(int32_t maxRecords, std::span<const uint8_t>& records) {
  records = {};
  if (!IsOpen()) return dos::FileNotOpen;
  if (position_ >= Size() || maxRecords < 1 || recordSize_ == 0) return dos::ReadError;
  const int64_t offset = int64_t{position_} * recordSize_;
  if (uint16_t code = Cache(offset)) return code;
  const size_t from = static_cast<size_t>(offset - cacheStart_);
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
  // Keeps the increment of position_ below from overflowing.
  if (position_ == std::numeric_limits<int32_t>::max()) return dos::WriteError;
  // A record given short is written padded with zeros.
  std::vector<uint8_t> padded;
  const uint8_t* data = record.data();
  if (record.size() < recordSize_) {
    padded.assign(recordSize_, 0);
    std::copy(record.begin(), record.end(), padded.begin());
    data = padded.data();
  }
  const int64_t offset = int64_t{position_} * recordSize_;
  // The cached bytes may include the record about to change, so a later read must fetch them
  // again.
  cache_.clear();
  // Set before the attempt, because a failed write may still have changed bytes that Close should
  // flush.
  written_ = true;
  size_t done = 0;
  if (int e = WriteAll(fd_, data, recordSize_, offset, done)) {
    // A record that did not go out whole leaves no partial record behind an append.
    if (offset + static_cast<int64_t>(done) > bytes_) {
      // Restores the length from before this write. Bytes already overwritten inside the old
      // length stay changed.
      [[maybe_unused]] int r = ::ftruncate(fd_, static_cast<off_t>(bytes_));
    }
    return DosCodeOfErrno(e, dos::WriteError);
  }
  // Overwriting a record in the middle leaves the length as it was; only an append makes it grow.
  bytes_ = std::max(bytes_, offset + recordSize_);
  ++position_;
  return dos::Ok;
}

uint16_t RecordFile::Close() {
  if (!IsOpen()) return dos::FileNotOpen;
  int error = 0;
  if (written_) error = SyncFile(fd_);
  // The first error wins, and a failed close matters only after writing. EINTR is ignored because
  // Linux has released the descriptor by then.
  if (::close(fd_) != 0 && error == 0 && written_ && errno != EINTR) error = errno;
  fd_ = -1;
  // A new file survives a crash only if its name is on the disk too, so the directory is flushed
  // after the contents. This needs path_, which Abandon clears.
  if (error == 0 && created_) error = SyncDirectoryOf(path_);
  Abandon();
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

// Returns the next byte as 0 to 255 without consuming it, or -1 at the end, after a read error, or
// on a file that is closed or open for writing.
int TextFile::Peek() {
  if (!IsOpen() || writing_ || ended_) return -1;
  if (at_ >= buffer_.size()) {
    buffer_.resize(kReadAhead);
    at_ = 0;
    ssize_t n;
    int e = Injected(FileFault::Read);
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
      // The end is sticky: once it is seen, nothing more is read until the file is opened again.
      ended_ = true;
      if (n < 0) {
        failed_ = true;
        // Kept for ReadLine or ReadNumber to hand out, because -1 alone does not tell an error
        // from the end of the file.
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

bool TextFile::Eof() { return Peek() < 0; }

bool TextFile::Eoln() {
  const int c = Peek();
  return c < 0 || c == '\r' || c == '\n';
}

// Reads to the end of the line and keeps at most maxLength characters; the rest is consumed and
// dropped. At the end of the file it returns Ok with an empty line, so callers test Eof first.
uint16_t TextFile::ReadLine(std::string& line, size_t maxLength) {
  line.clear();
  if (!IsOpen()) return dos::FileNotOpen;
  if (writing_) return dos::NotOpenForInput;
  for (int c = Peek(); c >= 0 && c != '\r' && c != '\n'; c = Peek()) {
    if (line.size() < maxLength) line += static_cast<char>(c);
    Take();
  }
  // CR LF, a lone CR and a lone LF each end one line. Peek refills the buffer between the two, so
  // a pair split across two reads still counts once.
  if (Peek() == '\r') Take();
  if (Peek() == '\n') Take();
  // Reports a read error once and clears it.
  return std::exchange(readError_, 0);
}

uint16_t TextFile::SkipLine() {
  std::string rest;
  return ReadLine(rest, 0);
}

// Skips blanks, line ends included, and takes everything up to the next blank as one number. value
// stays 0 on every error.
uint16_t TextFile::ReadNumber(int32_t& value) {
  value = 0;
  if (!IsOpen()) return dos::FileNotOpen;
  if (writing_) return dos::NotOpenForInput;
  auto blank = [](int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (blank(Peek())) Take();
  std::string token;
  for (int c = Peek(); c >= 0 && !blank(c); c = Peek()) {
    // Storage stops at 32 characters while the input is still consumed, so an overlong token is
    // refused below as a whole.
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
    // Checked after each digit, so v cannot overflow its 64 bits. The negative side reaches one
    // further: "-2147483648" is accepted, "2147483648" is not.
    if (v > int64_t{std::numeric_limits<int32_t>::max()} + (negative ? 1 : 0))
      return dos::InvalidNumber;
  }
  value = static_cast<int32_t>(negative ? -v : v);
  return dos::Ok;
}

// Sends the text unbuffered and unchanged; line ends are added by WriteLine. After a failure, part
// of the text may already be in the file.
uint16_t TextFile::Write(std::string_view text) {
  if (!IsOpen()) return dos::FileNotOpen;
  if (!writing_) return dos::NotOpenForOutput;
  size_t done = 0;
  if (int e = WriteAll(fd_, reinterpret_cast<const uint8_t*>(text.data()), text.size(), -1, done))
    return DosCodeOfErrno(e, dos::WriteError);
  return dos::Ok;
}

uint16_t TextFile::WriteLine(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  return Write(line);
}

uint16_t TextFile::Close() {
  if (!IsOpen()) return dos::FileNotOpen;
  int error = 0;
  if (writing_) error = SyncFile(fd_);
  if (::close(fd_) != 0 && error == 0 && writing_ && errno != EINTR) error = errno;
  fd_ = -1;
  // Runs before path_ is cleared below, and only if the contents were flushed without error.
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

uint16_t RenameFile(std::string_view from, std::string_view to) {
  std::string_view target = to;
  const char drive = DriveOf(target);
  // Checked before the name is resolved, since HostPathOfDosName would report another drive as
  // PathNotFound.
  if (drive != 0 && drive != 'C') return dos::NotSameDevice;
  std::string source, dest;
  if (uint16_t code = HostPathOfDosName(from, source)) return code;
  std::error_code ec;
  if (!std::filesystem::exists(source, ec)) return dos::FileNotFound;
  if (uint16_t code = HostPathOfDosName(to, dest)) return code;
  // DOS renames only to a name that is free; renaming to the same name in another letter
  // case is a change of spelling.
  if (std::filesystem::exists(dest, ec) && !std::filesystem::equivalent(source, dest, ec))
    return dos::AccessDenied;
  if (::rename(source.c_str(), dest.c_str()) != 0) return DosCodeOfErrno(errno, dos::AccessDenied);
  // The rename has already happened, so the results of these flushes do not change the answer. A
  // move between directories alters both, and each is flushed.
  SyncDirectoryOf(dest);
  if (std::filesystem::path(source).parent_path() != std::filesystem::path(dest).parent_path())
    SyncDirectoryOf(source);
  return dos::Ok;
}

// Puts one file in the place of another: rename swaps the name in a single step, so dest is either
// the old file or the new one. Only the directory is flushed here, so the source must have been
// closed, and its contents flushed, beforehand. Unlike RenameFile, it accepts an existing target
// and reports a failed directory flush.
uint16_t ReplaceFile(std::string_view from, std::string_view to) {
  std::string source, dest;
  if (uint16_t code = HostPathOfDosName(from, source)) return code;
  if (uint16_t code = HostPathOfDosName(to, dest)) return code;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(source, ec)) return dos::FileNotFound;
  if (std::filesystem::is_directory(dest, ec)) return dos::AccessDenied;
  if (::rename(source.c_str(), dest.c_str()) != 0) return DosCodeOfErrno(errno, dos::AccessDenied);
  return DosCodeOfErrno(SyncDirectoryOf(dest), dos::WriteError);
}

uint16_t FlushStartDirectory() { return DosCodeOfErrno(SyncDirectory({}), dos::WriteError); }

uint16_t DeleteFile(std::string_view name) {
  std::string path;
  if (uint16_t code = HostPathOfDosName(name, path)) return code;
  std::error_code ec;
  // Looks at the entry itself, not at what it points to: a symbolic link to a directory is removed
  // as a link, while a real directory is refused.
  auto st = std::filesystem::symlink_status(path, ec);
  if (ec || !std::filesystem::exists(st)) return dos::FileNotFound;
  if (std::filesystem::is_directory(st)) return dos::AccessDenied;
  if (::unlink(path.c_str()) != 0) return DosCodeOfErrno(errno, dos::AccessDenied);
  SyncDirectoryOf(path);
  return dos::Ok;
}

}  // namespace platform
