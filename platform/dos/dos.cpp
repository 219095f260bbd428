#include "platform/dos/dos.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/disk/drives.h"
#include "platform/disk/fat.h"
#include "platform/disk/host_dir.h"
#include "platform/disk/image_device.h"

namespace platform {
namespace {

// The longest current directory DOS keeps, after "X:\".
constexpr size_t kMaxPath = 63;
// Sizes are signed 32-bit numbers: a larger drive shows the largest of them.
constexpr uint64_t kMaxDosBytes = 0x7FFFFFFF;
// Directories kept in memory per diskette before the oldest are read again.
constexpr size_t kMaxCachedListings = 512;
constexpr uint8_t kStartDrive = 2;  // C:

// What identifies one state of an image file on the host.
struct Fingerprint {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  int64_t sec = 0;
  long nsec = 0;
  // The change time too: a file made readable (chmod) is tried again.
  int64_t changeSec = 0;
  long changeNsec = 0;
  bool device = false;
  friend bool operator==(const Fingerprint&, const Fingerprint&) = default;
};

std::optional<Fingerprint> FingerprintOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return Fingerprint{st.st_dev,          st.st_ino,          st.st_size,
                     st.st_mtim.tv_sec,  st.st_mtim.tv_nsec, st.st_ctim.tv_sec,
                     st.st_ctim.tv_nsec, S_ISBLK(st.st_mode)};
}

struct Drive {
  bool pinned = false;  // a memory diskette, kept until ResetDosDrives
  unsigned seen = 0;    // the drive table's change count this drive has seen
  std::optional<DisketteSource> source;
  std::unique_ptr<DriveBackend> backend;
  std::optional<Fingerprint> print;
  // Why the image in print's state could not be opened: it is not tried again until the
  // diskette or the file changes.
  std::optional<uint16_t> openError;
  std::array<uint8_t, 512> bootSeen{};  // real drives: the boot sector when opened
  DirPath current;
  // Names of the current directory to find again once a changed image is open again.
  std::vector<std::string> reenter;
  std::unordered_map<uint64_t, std::shared_ptr<const DirListing>> cache;
  // Each directory of a FAT volume belongs to one entry of one parent; a second entry that
  // leads to it (a cross-linked or looping directory) is not entered.
  std::unordered_map<uint64_t, std::pair<uint64_t, std::string>> owner;

  void Forget() {
    cache.clear();
    owner.clear();
  }
  // Closes the diskette, keeping the names of the current directory to enter again.
  void Close() {
    if (pinned) {
      Forget();
      return;
    }
    reenter.clear();
    for (const DirStep& s : current) reenter.push_back(s.name);
    current.clear();
    Forget();
    backend.reset();
  }
};

struct Dos {
  std::array<Drive, 26> drives;
  uint8_t current = kStartDrive;
};

Dos& D() {
  static Dos dos;
  return dos;
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Upper(x) == Upper(y); });
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

uint16_t Resolve(Drive& d, std::string_view text, DirPath start, DirPath& out);

uint16_t Open(uint8_t index, Drive& d) {
  uint16_t error = kDosNotReady;
  if (index == kStartDrive) {
    d.backend = OpenHostDirectory(".", error);
    d.source.reset();
    d.print.reset();
  } else {
    const DisketteSource* src = TheDiskettes().Current(static_cast<char>('A' + index));
    if (!src) {
      d.source.reset();
      d.print.reset();
      return kDosNotReady;
    }
    d.source = *src;
    d.print = FingerprintOf(src->path);
    if (!d.print) return kDosNotReady;
    struct stat st {};
    if (::stat(src->path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      d.backend = OpenHostDirectory(src->path, error);
    } else if (auto device = OpenImageDevice(src->path, src->readOnly, error)) {
      d.backend = std::make_unique<FatBackend>(std::move(device));
    }
  }
  if (!d.backend) return error == kDosOk ? uint16_t{kDosNotReady} : error;
  if (d.print && d.print->device && d.backend->BiosRead(d.bootSeen) != kBiosOk) d.bootSeen.fill(0);
  // Back into the directory that was current before the diskette was read again, as far as
  // it still exists.
  DirPath path;
  for (const std::string& name : d.reenter) {
    DirPath next;
    if (Resolve(d, name, path, next) != kDosOk) break;
    path = std::move(next);
  }
  d.reenter.clear();
  d.current = std::move(path);
  return kDosOk;
}

// The drive, its diskette open and read afresh if it changed. startOfWork: the program
// starts work on the diskette, when a real drive is checked for a diskette change.
uint16_t Ready(uint8_t index, bool startOfWork, Drive*& out) {
  if (index >= 26) return kDosInvalidDrive;
  Drive& d = D().drives[index];
  if (!d.pinned && index != kStartDrive) {
    const unsigned changes = TheDiskettes().Changes(static_cast<char>('A' + index));
    if (changes != d.seen) {
      d.seen = changes;
      d.openError.reset();
      d.Close();
      d.reenter.clear();  // another diskette: its root is current
      d.backend.reset();
    } else if (d.backend && d.print) {
      const std::optional<Fingerprint> now = FingerprintOf(d.source->path);
      if (now != d.print) {
        d.Close();
      } else if (d.print->device && startOfWork) {
        std::array<uint8_t, 512> boot{};
        if (d.backend->BiosRead(boot) != kBiosOk || boot != d.bootSeen) d.Close();
      }
    }
  }
  if (!d.backend && d.openError && d.source && d.print && !d.print->device &&
      FingerprintOf(d.source->path) == d.print)
    return *d.openError;
  if (!d.backend) {
    d.openError.reset();
    if (uint16_t e = Open(index, d); e != kDosOk) {
      if (index != kStartDrive && d.source) d.openError = e;
      return e;
    }
  }
  out = &d;
  return kDosOk;
}

uint16_t List(Drive& d, const DirPath& path, std::shared_ptr<const DirListing>& out) {
  const uint64_t key = path.empty() ? d.backend->RootLocator() : path.back().locator;
  const bool caches = d.backend->CachesListings();
  if (caches) {
    if (auto it = d.cache.find(key); it != d.cache.end()) {
      out = it->second;
      return kDosOk;
    }
  }
  auto listing = std::make_shared<DirListing>();
  if (uint16_t e = d.backend->ReadDir(path, *listing); e != kDosOk) return e;
  if (caches) {
    if (d.cache.size() >= kMaxCachedListings) d.cache.clear();
    d.cache[key] = listing;
  }
  out = std::move(listing);
  return kDosOk;
}

size_t PathLength(const DirPath& path) {
  size_t n = 0;
  for (const DirStep& s : path) n += s.name.size() + (n > 0 ? 1 : 0);
  return n;
}

// The directory a path names, from start (or from the root when it begins with "\").
uint16_t Resolve(Drive& d, std::string_view text, DirPath start, DirPath& out) {
  DirPath path = (!text.empty() && IsSeparator(text.front())) ? DirPath{} : std::move(start);
  while (!text.empty()) {
    const size_t sep = std::find_if(text.begin(), text.end(), IsSeparator) - text.begin();
    const std::string_view part = text.substr(0, sep);
    text.remove_prefix(std::min(text.size(), sep + 1));
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!path.empty()) path.pop_back();
      continue;
    }
    std::shared_ptr<const DirListing> listing;
    if (uint16_t e = List(d, path, listing); e != kDosOk) return e;
    const auto found = std::find_if(listing->begin(), listing->end(), [&](const DirItem& item) {
      return (item.attr & kDosDirectory) && !(item.attr & kDosVolume) && item.name != "." &&
             item.name != ".." && SameName(item.name, part);
    });
    if (found == listing->end() || !d.backend->EnterableDirectory(found->locator))
      return kDosPathNotFound;
    // A directory that is one of its own ancestors would be entered without end.
    if (std::any_of(path.begin(), path.end(),
                    [&](const DirStep& s) { return s.locator == found->locator; }))
      return kDosPathNotFound;
    if (d.backend->CachesListings()) {
      const uint64_t parent = path.empty() ? d.backend->RootLocator() : path.back().locator;
      const auto [it, first] = d.owner.try_emplace(found->locator, parent, found->name);
      if (!first && it->second != std::make_pair(parent, found->name)) return kDosPathNotFound;
    }
    path.push_back(DirStep{found->name, found->locator, found->hostName});
    if (PathLength(path) > kMaxPath) return kDosPathNotFound;
  }
  out = std::move(path);
  return kDosOk;
}

// Splits "X:rest" into the drive index and the rest; false for a letter that is no drive.
bool SplitDrive(std::string_view path, uint8_t& index, std::string_view& rest) {
  index = D().current;
  rest = path;
  if (path.size() >= 2 && path[1] == ':') {
    const char letter = Upper(path[0]);
    if (letter < 'A' || letter > 'Z') return false;
    index = static_cast<uint8_t>(letter - 'A');
    rest = path.substr(2);
  }
  return true;
}

// The 11-character search pattern of NAME.EXT with "*" spread out as "?".
std::array<uint8_t, 11> PatternOf(std::string_view text) {
  std::array<uint8_t, 11> p;
  p.fill(' ');
  if (text == "." || text == "..") {
    std::copy(text.begin(), text.end(), p.begin());
    return p;
  }
  const size_t dot = text.find('.');
  auto fill = [&](std::string_view part, size_t at, size_t width) {
    for (size_t i = 0; i < part.size() && i < width; ++i) {
      if (part[i] == '*') {
        std::fill(p.begin() + static_cast<std::ptrdiff_t>(at + i),
                  p.begin() + static_cast<std::ptrdiff_t>(at + width), '?');
        return;
      }
      p[at + i] = static_cast<uint8_t>(Upper(part[i]));
    }
  };
  fill(text.substr(0, dot), 0, 8);
  if (dot != std::string_view::npos) fill(text.substr(dot + 1), 8, 3);
  return p;
}

bool Matches(const std::array<uint8_t, 11>& pattern, const std::array<uint8_t, 11>& raw) {
  for (size_t i = 0; i < 11; ++i) {
    if (pattern[i] != '?' && pattern[i] != static_cast<uint8_t>(Upper(static_cast<char>(raw[i]))))
      return false;
  }
  return true;
}

bool Selected(uint8_t attr, uint8_t mask) {
  if (mask == kDosVolume) return (attr & kDosVolume) != 0;
  constexpr uint8_t kSelective = kDosHidden | kDosSystem | kDosVolume | kDosDirectory;
  return (attr & ~mask & kSelective) == 0;
}

int32_t Bytes(uint8_t drive, bool total) {
  const uint8_t index = drive == 0 ? D().current : static_cast<uint8_t>(drive - 1);
  Drive* d = nullptr;
  if (drive > 26 || Ready(index, true, d) != kDosOk) return -1;
  uint64_t size = 0, free = 0;
  if (d->backend->Space(size, free) != kDosOk) return -1;
  return static_cast<int32_t>(std::min(total ? size : free, kMaxDosBytes));
}

}  // namespace

uint16_t IoResultOfDosError(uint16_t code) {
  return code >= kDosWriteProtected && code <= kDosGeneralFailure
             ? static_cast<uint16_t>(code + 131)
             : code;
}

void ResetDosDrives() { D() = Dos{}; }

void InsertMemoryDiskette(char drive, std::vector<uint8_t> image, bool readOnly) {
  const char letter = Upper(drive);
  if (letter < 'A' || letter > 'Z') return;
  Drive& d = D().drives[static_cast<size_t>(letter - 'A')];
  d = Drive{};
  d.pinned = true;
  d.backend =
      std::make_unique<FatBackend>(std::make_unique<MemoryDevice>(std::move(image), readOnly));
}

}  // namespace platform

using namespace platform;

int32_t DiskSize(uint8_t drive) { return Bytes(drive, true); }
int32_t DiskFree(uint8_t drive) { return Bytes(drive, false); }

uint16_t FindFirst(std::string_view path, uint8_t attr, SearchRec& search) {
  search.listing.reset();
  uint8_t index = 0;
  std::string_view rest;
  if (!SplitDrive(path, index, rest)) return kDosInvalidDrive;
  Drive* d = nullptr;
  if (uint16_t e = Ready(index, false, d); e != kDosOk) return e;
  const size_t sep = rest.find_last_of("\\/");
  const std::string_view dirPart = sep == std::string_view::npos ? "" : rest.substr(0, sep + 1);
  const std::string_view pattern = sep == std::string_view::npos ? rest : rest.substr(sep + 1);
  DirPath dir;
  if (uint16_t e = Resolve(*d, dirPart, d->current, dir); e != kDosOk) return e;
  if (pattern.empty()) return kDosNoMoreFiles;
  std::shared_ptr<const DirListing> listing;
  if (uint16_t e = List(*d, dir, listing); e != kDosOk) return e;
  search.listing = std::move(listing);
  search.next = 0;
  search.mask = attr;
  search.pattern = PatternOf(pattern);
  return FindNext(search);
}

uint16_t FindNext(SearchRec& search) {
  if (!search.listing) return kDosNoMoreFiles;
  const DirListing& items = *search.listing;
  while (search.next < items.size()) {
    const DirItem& item = items[search.next++];
    if (!Selected(item.attr, search.mask) || !Matches(search.pattern, item.raw)) continue;
    search.name = item.name;
    search.attr = item.attr;
    search.time = item.time;
    search.size = item.size;
    return kDosOk;
  }
  return kDosNoMoreFiles;
}

uint16_t ChDir(std::string_view path) {
  if (path.empty()) return kDosPathNotFound;
  uint8_t index = 0;
  std::string_view rest;
  if (!SplitDrive(path, index, rest)) return kDosInvalidDrive;
  // As the program's run time does it: a drive letter selects that drive first.
  D().current = index;
  if (rest.empty()) return kDosOk;
  Drive* d = nullptr;
  if (uint16_t e = Ready(index, false, d); e != kDosOk) return e;
  DirPath dir;
  if (uint16_t e = Resolve(*d, rest, d->current, dir); e != kDosOk) return e;
  d->current = std::move(dir);
  return kDosOk;
}

std::string GetDir(uint8_t drive) {
  const uint8_t index = drive == 0 ? D().current : static_cast<uint8_t>(drive - 1);
  if (drive > 26) return {};
  Drive* d = nullptr;
  std::string text{static_cast<char>('A' + index), ':', '\\'};
  if (Ready(index, false, d) != kDosOk) return text;
  for (size_t i = 0; i < d->current.size(); ++i) {
    if (i > 0) text += '\\';
    text += d->current[i].name;
  }
  return text;
}

uint8_t GetCurrentDrive() { return D().current; }

uint8_t BiosDiskReset(uint8_t unit) {
  Drive* d = nullptr;
  if (unit >= 26) return kBiosBadCommand;
  return Ready(unit, true, d) == kDosOk ? kBiosOk : kBiosTimeout;
}

uint8_t BiosDiskRead(uint8_t unit, std::span<uint8_t, 512> buffer) {
  Drive* d = nullptr;
  if (unit >= 26) return kBiosBadCommand;
  if (Ready(unit, false, d) != kDosOk) return kBiosTimeout;
  return d->backend->BiosRead(buffer);
}

uint8_t BiosDiskWrite(uint8_t unit, std::span<const uint8_t, 512> buffer) {
  Drive* d = nullptr;
  if (unit >= 26) return kBiosBadCommand;
  if (Ready(unit, false, d) != kDosOk) return kBiosTimeout;
  if (d->source && d->source->readOnly) return kBiosWriteProtected;
  const uint8_t status = d->backend->BiosWrite(buffer);
  // Closing flushes the image to the host; the next access reads the diskette afresh.
  d->Close();
  return status;
}
