/*
 * Shows a host directory as a DOS drive. OpenHostDirectory opens the path, finds a serial number
 * or label, and hands the open descriptor to a HostDirectory. ReadDir starts from that descriptor
 * on each call, walks down the given steps, and lists regular files and directories in sorted
 * order under names from MakeShortNames. Locators made from device and inode numbers tie a step to
 * the directory that was listed, so a replaced directory is noticed. Listings are not kept between
 * calls.
 */
#include "platform/disk/host_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/disk/fd.h"

namespace platform {
namespace {

// Lets a unique_ptr close the directory stream, and the descriptor inside it, on whichever path
// ReadDir returns.
struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

// DOS allows at most this many entries in a directory.
constexpr size_t kMaxEntries = 65536;
// The largest file size shown: the largest signed 32-bit number.
constexpr uint64_t kMaxFileSize = 0x7FFFFFFF;

uint64_t LocatorOf(const struct stat& st) {
  // The device number is mixed in because inode numbers are unique only within one file system,
  // and a directory may contain mount points of others.
  return static_cast<uint64_t>(st.st_ino) ^
         (static_cast<uint64_t>(st.st_dev) * 0x9E3779B97F4A7C15u);
}

bool ValidNameChar(char c) {
  // isalnum follows the locale and is undefined for negative char values, hence the cast and the
  // limit to ASCII.
  if (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80)
    return true;
  return std::string_view("$%'-_@~`!(){}^#&").find(c) != std::string_view::npos;
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The upper-cased name when it already is a valid 8.3 name, else the empty text.
std::string AsShortName(std::string_view name) {
  // Splitting at the first dot makes a second one fall into the extension, where ValidNameChar
  // refuses it: "a.b.c" has the extension "b.c" and is no short name.
  const size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  // An empty base refuses names with a leading dot, such as ".rc"; the next test refuses a
  // trailing dot, as in "README.".
  if (base.empty() || base.size() > 8 || ext.size() > 3) return {};
  if (dot != std::string_view::npos && ext.empty()) return {};
  std::string out;
  for (char c : base) {
    if (!ValidNameChar(c)) return {};
    out += Upper(c);
  }
  if (!ext.empty()) out += '.';
  for (char c : ext) {
    if (!ValidNameChar(c)) return {};
    out += Upper(c);
  }
  return out;
}

// Name characters for a generated short name: blanks and dots dropped, other characters a
// DOS name cannot hold made "_".
std::string ShortChars(std::string_view part, size_t max) {
  std::string out;
  // The limit counts characters produced, not read: "my file name" with a limit of 6 gives
  // "MYFILE".
  for (size_t i = 0; i < part.size() && out.size() < max; ++i) {
    const char c = part[i];
    if (c == ' ' || c == '.') continue;
    // A multi-byte UTF-8 character gives one "_".
    if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;
    out += ValidNameChar(c) ? Upper(c) : '_';
  }
  return out;
}

// Lays a short name out as a directory entry holds it, padded with blanks and without the dot:
// "README.TXT" becomes "README  TXT". Empty text gives 11 blanks.
std::array<uint8_t, 11> RawOf(std::string_view shortName) {
  std::array<uint8_t, 11> raw;
  raw.fill(' ');
  const size_t dot = shortName.find('.');
  const std::string_view base = shortName.substr(0, std::min<size_t>(dot, 8));
  for (size_t i = 0; i < base.size(); ++i) raw[i] = static_cast<uint8_t>(base[i]);
  if (dot != std::string_view::npos) {
    const std::string_view ext = shortName.substr(dot + 1, 3);
    for (size_t i = 0; i < ext.size(); ++i) raw[8 + i] = static_cast<uint8_t>(ext[i]);
  }
  return raw;
}

// A directory member with the stat taken while listing; type, size, time and locator all come from
// that one reading.
struct HostEntry {
  std::string name;
  struct stat st;
};

// Holds the root open for its whole life, so a rename of the path on the host does not change
// which directory is shown.
class HostDirectory : public DriveBackend {
 public:
  HostDirectory(Fd root, const struct stat& st, std::optional<std::array<uint8_t, 4>> serial,
                std::string label, bool fatVolume)
      : root_(std::move(root)),
        rootStat_(st),
        serial_(serial),
        label_(std::move(label)),
        fatVolume_(fatVolume) {}

  uint16_t ReadDir(const DirPath& dir, DirListing& out) override;
  uint64_t RootLocator() const override { return LocatorOf(rootStat_); }
  // Only a way back to the root is refused here; whether the locator still fits is checked by
  // ReadDir when it opens the step.
  bool EnterableDirectory(uint64_t locator) const override { return locator != RootLocator(); }
  uint16_t Space(uint64_t& total, uint64_t& free) override {
    struct statvfs vfs {};
    if (::fstatvfs(root_.get(), &vfs) != 0) return DosErrorOfErrno(errno);
    total = uint64_t{vfs.f_blocks} * vfs.f_frsize;
    // f_bavail counts the blocks open to unprivileged processes, so space reserved for the
    // superuser is not shown as free. Both counts are in units of f_frsize.
    free = uint64_t{vfs.f_bavail} * vfs.f_frsize;
    return kDosOk;
  }
  uint8_t BiosRead(std::span<uint8_t, 512> out) override {
    // The sector is made up in memory: zeros throughout, unless a serial number is known, which
    // then fills bytes 39 to 42 behind its signature.
    std::fill(out.begin(), out.end(), 0);
    if (serial_) {
      out[38] = 0x29;  // extended boot record signature
      std::copy(serial_->begin(), serial_->end(), out.begin() + 39);
    }
    return kBiosOk;
  }
  uint8_t BiosWrite(std::span<const uint8_t, 512>) override { return kBiosWriteProtected; }
  bool CachesListings() const override { return false; }

 private:
  uint8_t AttributesOf(int dirFd, const HostEntry& e) const;

  Fd root_;
  struct stat rootStat_;
  std::optional<std::array<uint8_t, 4>> serial_;
  std::string label_;
  bool fatVolume_;
};

// Takes the attributes from a FAT file system when it gives them, and otherwise derives them from
// type, name and mode. dirFd must be open on the directory that holds the entry.
uint8_t HostDirectory::AttributesOf(int dirFd, const HostEntry& e) const {
  const bool isDir = S_ISDIR(e.st.st_mode);
  // The entry may have been replaced since its stat: O_NOFOLLOW refuses a link and O_NONBLOCK
  // keeps a pipe from blocking the open. When the open or the ioctl fails, the mode-based
  // attributes below are used.
  if (fatVolume_) {
    // A FAT file system keeps the DOS attributes themselves.
    Fd fd(::openat(dirFd, e.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    uint32_t attr = 0;
    if (fd && ::ioctl(fd.get(), FAT_IOCTL_GET_ATTRIBUTES, &attr) == 0)
      return static_cast<uint8_t>(attr);
  }
  uint8_t attr = isDir ? kDosDirectory : kDosArchive;
  if (!e.name.empty() && e.name[0] == '.') attr |= kDosHidden;
  // Only the owner's write bit counts, and only for files: ".profile" with mode 0444 shows as
  // archive, hidden and read-only.
  if (!isDir && (e.st.st_mode & S_IWUSR) == 0) attr |= kDosReadOnly;
  return attr;
}

uint16_t HostDirectory::ReadDir(const DirPath& dir, DirListing& out) {
  out.clear();
  // Opened one step at a time from the root, never through a link, and each step checked to
  // be the directory that was entered.
  // A descriptor of its own: a duplicate would share the root's read position.
  Fd fd(::openat(root_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) return DosErrorOfErrno(errno);
  // Holds the stat of the directory reached so far. Without steps it stays the one taken when the
  // drive was opened, which then dates the volume label.
  struct stat dirStat = rootStat_;
  for (const DirStep& step : dir) {
    Fd next(
        ::openat(fd.get(), step.hostName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // Any failure to open a step, a refused permission included, is reported as a path not found.
    if (!next) return kDosPathNotFound;
    // A directory put in place under the same name has another locator and is not entered.
    if (::fstat(next.get(), &dirStat) != 0 || LocatorOf(dirStat) != step.locator)
      return kDosPathNotFound;
    fd = std::move(next);
  }
  std::unique_ptr<DIR, DirCloser> d(::fdopendir(fd.get()));
  if (!d) return DosErrorOfErrno(errno);
  // After success the stream owns the descriptor and closes it, so fd must let go or it would be
  // closed twice. Until then fd keeps it, which covers a failed fdopendir.
  fd.release();
  // Borrowed from the stream and valid only while d lives; it must not be closed separately.
  const int dirFd = ::dirfd(d.get());
  std::vector<HostEntry> entries;
  errno = 0;
  while (const dirent* de = ::readdir(d.get())) {
    const std::string_view name(de->d_name);
    if (name == "." || name == "..") continue;
    HostEntry e{std::string(name), {}};
    // An entry removed since readdir saw it is left out without failing the listing. Links are
    // examined themselves, not their targets, so the type test below drops them along with
    // devices, pipes and sockets.
    if (::fstatat(dirFd, de->d_name, &e.st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(e.st.st_mode) && !S_ISDIR(e.st.st_mode)) continue;
    entries.push_back(std::move(e));
  }
  // readdir promises no order. Sorting by host name gives an unchanged directory the same ~N
  // numbers on each listing.
  std::sort(entries.begin(), entries.end(),
            [](const HostEntry& a, const HostEntry& b) { return a.name < b.name; });
  // Two places stay free for "." and "..": 65534 entries and these make 65536. The cut follows the
  // sort, so the names that sort last are the ones dropped.
  if (entries.size() > kMaxEntries - 2) entries.resize(kMaxEntries - 2);

  const uint32_t dirTime = PackedDosTime(dirStat.st_mtime);
  if (dir.empty()) {
    if (!label_.empty()) {
      DirItem v;
      v.raw.fill(' ');
      std::copy(label_.begin(),
                label_.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(label_.size(), 11)),
                v.raw.begin());
      v.name = DosNameOf(v.raw);
      v.attr = kDosVolume;
      v.time = dirTime;
      out.push_back(std::move(v));
    }
  } else {
    // A DOS root has no dot entries, so they are made only for directories below it.
    for (std::string_view dots : {".", ".."}) {
      DirItem item;
      item.raw = RawOf("");
      std::copy(dots.begin(), dots.end(), item.raw.begin());
      item.name = std::string(dots);
      item.attr = kDosDirectory;
      item.time = dirTime;
      out.push_back(std::move(item));
    }
  }
  std::vector<std::string> names;
  names.reserve(entries.size());
  for (const HostEntry& e : entries) names.push_back(e.name);
  // The result runs parallel to entries: the same index must mean the same file in both, so
  // neither may be reordered from here on.
  const std::vector<std::string> shortNames = MakeShortNames(names);
  for (size_t i = 0; i < entries.size(); ++i) {
    const HostEntry& e = entries[i];
    DirItem item;
    item.raw = RawOf(shortNames[i]);
    item.name = shortNames[i];
    item.attr = AttributesOf(dirFd, e);
    item.time = PackedDosTime(e.st.st_mtime);
    // The catalog keeps sizes as signed 32-bit numbers: a file of 2 GiB or more shows the
    // largest size they hold.
    item.size = S_ISDIR(e.st.st_mode) ? 0
                                      : static_cast<uint32_t>(std::min<uint64_t>(
                                            static_cast<uint64_t>(e.st.st_size), kMaxFileSize));
    item.locator = LocatorOf(e.st);
    // A later step needs both values: ReadDir opens it by hostName and compares what it opened
    // with locator.
    item.hostName = e.name;
    out.push_back(std::move(item));
  }
  return kDosOk;
}

// The FAT volume's serial number and label when the directory is the root of a mounted FAT
// file system, from the system's links of the block device it is on.
void FatVolumeIdentity(const struct stat& root, std::optional<std::array<uint8_t, 4>>& serial,
                       std::string& label) {
  namespace fs = std::filesystem;
  // Passes on the name of each link whose target is the block device holding the root. stat
  // follows the link, so the node's st_rdev can be compared with the root's st_dev. When the
  // folder is absent ec is set, the loop does not run, and the caller's value stays as it was.
  auto deviceLinks = [&](const char* dir, auto&& take) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      struct stat st {};
      if (::stat(it->path().c_str(), &st) == 0 && S_ISBLK(st.st_mode) && st.st_rdev == root.st_dev)
        take(it->path().filename().string());
    }
  };
  deviceLinks("/dev/disk/by-uuid", [&](const std::string& name) {
    // The first link name that parses as a FAT serial number wins.
    if (!serial) serial = SerialOfFatUuid(name);
  });
  deviceLinks("/dev/disk/by-label", [&](const std::string& name) {
    if (label.empty()) label = DecodeUdevName(name).substr(0, 11);
  });
}

}  // namespace

std::vector<std::string> MakeShortNames(const std::vector<std::string>& hostNames) {
  std::vector<std::string> out(hostNames.size());
  std::unordered_set<std::string> taken;
  // Names that already are 8.3 names keep them first, so a generated name never takes one.
  for (size_t i = 0; i < hostNames.size(); ++i) {
    std::string s = AsShortName(hostNames[i]);
    // insert fails for a form already taken, leaving out[i] empty for the second pass. With
    // "Readme.txt" before "readme.txt", the first gets README.TXT and the other README~1.TXT.
    if (!s.empty() && taken.insert(s).second) out[i] = std::move(s);
  }
  // Resuming after the last number tried still finds the smallest free one, because names are
  // never taken back; it only saves repeated attempts.
  std::unordered_map<std::string, unsigned> nextNumber;  // per basis and extension
  for (size_t i = 0; i < hostNames.size(); ++i) {
    if (!out[i].empty()) continue;
    std::string_view name = hostNames[i];
    while (!name.empty() && name.front() == '.') name.remove_prefix(1);
    // The last dot splits here, unlike in AsShortName: "archive.tar.gz" gives ARCHIV~1.GZ. Leading
    // dots are already gone, so ".bashrc" gives BASHRC~1.
    const size_t dot = name.rfind('.');
    std::string basis = ShortChars(name.substr(0, dot), 6);
    const std::string ext =
        dot == std::string_view::npos ? std::string() : ShortChars(name.substr(dot + 1), 3);
    // Names made only of dots or blanks leave nothing, and get "_~1".
    if (basis.empty()) basis.push_back('_');
    // Built by appending: GCC 12 at -O3 warns falsely about "literal" + string.
    std::string key = basis;
    key += '.';
    key += ext;
    unsigned& n = nextNumber[key];
    for (;;) {
      ++n;
      std::string tail(1, '~');
      tail += std::to_string(n);
      // The basis shrinks as the number grows, keeping the two within 8 characters: LONGNA~9 is
      // followed by LONGN~10. The limit of 7 leaves at least one basis character.
      std::string candidate = basis.substr(0, 8 - std::min<size_t>(tail.size(), 7));
      candidate += tail;
      if (!ext.empty()) {
        candidate += '.';
        candidate += ext;
      }
      // One insert both tests and reserves the name; a clash with a real 8.3 name or another basis
      // moves on to the next number.
      if (taken.insert(candidate).second) {
        out[i] = std::move(candidate);
        break;
      }
    }
  }
  return out;
}

std::string HostDirectoryLabel(std::string_view dirName) {
  std::string label;
  for (size_t i = 0; i < dirName.size() && label.size() < 11; ++i) {
    const char c = dirName[i];
    // Continuation bytes of a UTF-8 character are skipped, as its lead byte has already given the
    // "_".
    if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;
    // Blanks are kept, unlike in short names, while a dot becomes "_": "my.docs 1" gives "MY_DOCS
    // 1".
    label += (ValidNameChar(c) || c == ' ') ? Upper(c) : '_';
  }
  return label;
}

std::optional<std::array<uint8_t, 4>> SerialOfFatUuid(std::string_view uuid) {
  // The length and dash test turns away the longer UUIDs of other file systems.
  if (uuid.size() != 9 || uuid[4] != '-') return std::nullopt;
  uint32_t v = 0;
  for (size_t i = 0; i < 9; ++i) {
    if (i == 4) continue;
    const char c = uuid[i];
    int d = (c >= '0' && c <= '9')   ? c - '0'
            : (c >= 'A' && c <= 'F') ? c - 'A' + 10
            : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                     : -1;
    if (d < 0) return std::nullopt;
    v = (v << 4) | static_cast<uint32_t>(d);
  }
  // The link name shows the highest byte first and the boot sector stores the lowest first:
  // "1A2B-3C4D" gives 4D 3C 2B 1A.
  return std::array<uint8_t, 4>{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                                static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
}

std::string DecodeUdevName(std::string_view name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    // An escape counts only when both hex digits are there, so stoi cannot throw; anything else is
    // copied as it stands. "MY\x20DISK" becomes "MY DISK".
    if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
        std::isxdigit(static_cast<unsigned char>(name[i + 2])) &&
        std::isxdigit(static_cast<unsigned char>(name[i + 3]))) {
      out += static_cast<char>(std::stoi(std::string(name.substr(i + 2, 2)), nullptr, 16));
      i += 3;
    } else {
      out += name[i];
    }
  }
  return out;
}

std::unique_ptr<DriveBackend> OpenHostDirectory(const std::string& path, uint16_t& error) {
  Fd root(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat st {};
  if (!root || ::fstat(root.get(), &st) != 0) {
    // Every failure but a refused permission, a missing path included, is reported as a drive that
    // is not ready.
    error = DosErrorOfErrno(errno) == kDosAccessDenied ? kDosAccessDenied : kDosNotReady;
    return nullptr;
  }
  std::optional<std::array<uint8_t, 4>> serial;
  std::string label;
  struct statfs fs {};
  const bool fat = ::fstatfs(root.get(), &fs) == 0 && fs.f_type == MSDOS_SUPER_MAGIC;
  // Serial number and label belong to the whole volume, so a subdirectory of a FAT volume does not
  // get them, though its files still show their stored attributes.
  if (fat && st.st_ino == MSDOS_ROOT_INO) FatVolumeIdentity(st, serial, label);
  // A volume with a serial number but no label stays without one. Otherwise the directory's name
  // serves; canonical finds a real name even for a path such as ".".
  if (!serial && label.empty()) {
    std::error_code ec;
    std::filesystem::path canonical = std::filesystem::canonical(path, ec);
    label = HostDirectoryLabel(ec ? std::filesystem::path(path).filename().string()
                                  : canonical.filename().string());
  }
  error = kDosOk;
  return std::make_unique<HostDirectory>(std::move(root), st, serial, std::move(label), fat);
}

}  // namespace platform
