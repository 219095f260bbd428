/*
 * Makes up a catalog from a seed and writes it as two files: an index with a record for each
 * diskette entry, and a data file with the file records. GenerateCatalog opens both outputs, runs
 * a Generator over them and closes them, which is when a failed write is reported. For each
 * diskette the Generator draws an identity; Emit then writes its run of file records and after it
 * the index record that points at the run. The running count of file records, position_, ties the
 * two files together.
 */
#include "tools/gencatalog.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/records.h"

namespace {

// splitmix64: small, fast and the same on every platform (the standard distributions are
// not), so a seed always gives the same catalog.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A number from 0 to n - 1 (n > 0).
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>((Next() >> 32) * n >> 32); }
  // Both ends are included, so lo must not be above hi: Between(1, 12) is 1 + Below(12).
  uint32_t Between(uint32_t lo, uint32_t hi) { return lo + Below(hi - lo + 1); }
  // Draws one number whatever p is, so changing a rate does not by itself shift the draws that
  // follow. 0 never hits and 1000 always does.
  bool PerMille(uint32_t p) { return Below(1000) < p; }
  template <typename T, size_t N>
  const T& Pick(const std::array<T, N>& a) {
    return a[Below(static_cast<uint32_t>(N))];
  }

 private:
  uint64_t state_;
};

constexpr std::array<std::string_view, 120> kWords = {
    "README",  "SETUP",   "INSTALL", "CONFIG",  "AUTOEXEC", "LETTER",  "REPORT",  "BUDGET",
    "INVOICE", "GAME",    "CHESS",   "TETRA",   "SNAKE",    "PINBALL", "PAINT",   "DRAW",
    "EDIT",    "NOTES",   "MEMO",    "TAXES",   "BACKUP",   "ARCHIVE", "PHOTO",   "MUSIC",
    "SOUND",   "MIDI",    "DRIVER",  "MOUSE",   "PRINTER",  "FONT",    "SCREEN",  "UTIL",
    "TOOLS",   "DEBUG",   "COMPILE", "LINK",    "MAKE",     "SOURCE",  "MAIN",    "LIBRARY",
    "HELP",    "MANUAL",  "GUIDE",   "LESSON",  "SCHOOL",   "MATH",    "ALGEBRA", "PHYSICS",
    "HISTORY", "ATLAS",   "RECIPE",  "KITCHEN", "GARDEN",   "TRAVEL",  "MAP",     "WORLD",
    "CLIENT",  "STOCK",   "SALES",   "ORDERS",  "PAYROLL",  "LEDGER",  "BANK",    "LOAN",
    "CHART",   "GRAPH",   "TABLE",   "DATA",    "INDEX",    "LIST",    "NAMES",   "ADDRESS",
    "PHONE",   "FAX",     "MODEM",   "TERM",    "MAIL",     "NEWS",    "BOARD",   "CHAT",
    "VIRUS",   "SCAN",    "CLEAN",   "SORT",    "SEARCH",   "FIND",    "COPY",    "DISK",
    "FORMAT",  "SYSTEM",  "KERNEL",  "SHELL",   "BATCH",    "START",   "LOGO",    "TITLE",
    "SPRITE",  "LEVEL",   "SCORE",   "PLAYER",  "DEMO",     "INTRO",   "CREDITS", "ORDER",
    "THESIS",  "CHAPTER", "POEM",    "STORY",   "NOVEL",    "DIARY",   "PLAN",    "PROJECT",
    "WORK",    "HOME",    "OFFICE",  "FAMILY",  "FRIENDS",  "PARTY",   "WEDDING", "HOLIDAY",
};
constexpr std::array<std::string_view, 24> kExtensions = {
    "TXT", "DOC", "EXE", "COM", "BAT", "SYS", "DAT", "BAS", "PAS", "C",   "H",   "ZIP",
    "ARJ", "BMP", "PCX", "WK1", "DBF", "INI", "HLP", "OVL", "BAK", "LST", "ASM", "OBJ",
};
constexpr std::array<std::string_view, 24> kTopics = {
    "Games",    "Letters", "Backup",  "Tax",     "Work",    "School",  "Drivers", "Utilities",
    "Photos",   "Music",   "Sources", "Old",     "Office",  "Family",  "Travel",  "Recipes",
    "Accounts", "Fonts",   "Demos",   "Project", "Archive", "Install", "Thesis",  "Clients",
};
// Total sizes DOS reports for the usual diskette formats.
constexpr std::array<int32_t, 4> kDiskSizes = {362496, 730112, 1213952, 1457664};

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Packs a DOS date and time: the year counts from 1980, so fromYear may not be earlier, and the
// seconds are stored halved, hence Below(30). Days stop at 28 to be valid in every month. 10 March
// 1995 gives the date half 15 << 9 | 3 << 5 | 10 = 7786.
int32_t PackedDate(Random& r, uint32_t fromYear, uint32_t toYear) {
  const uint32_t year = r.Between(fromYear, toYear), month = r.Between(1, 12),
                 day = r.Between(1, 28);
  const uint32_t hour = r.Below(24), minute = r.Below(60), second = r.Below(30);
  const uint32_t date = ((year - 1980) << 9) | (month << 5) | day;
  return static_cast<int32_t>((date << 16) | (hour << 11) | (minute << 5) | second);
}

// An 8.3 name: a word, maybe with a digit or two, and for a file an extension.
std::string EntryName(Random& r, bool directory) {
  std::string base(r.Pick(kWords));
  // Cutting to six leaves room for two digits within the eight characters: "AUTOEXEC" and 42 give
  // "AUTOEX42".
  if (r.PerMille(400)) base = base.substr(0, 6) + std::to_string(r.Below(100));
  base = base.substr(0, 8);
  if (directory) return base;
  return base + "." + std::string(r.Pick(kExtensions));
}

// Writes records through a large buffer: one host write per MiB.
class Output {
 public:
  bool Open(const std::filesystem::path& path, std::string& error) {
    file_.reset(std::fopen(path.c_str(), "wb"));
    if (!file_) {
      error = "cannot create " + path.string() + ": " + std::strerror(errno);
      return false;
    }
    path_ = path.string();
    buffer_.reserve(kBuffer);
    return true;
  }
  void Put(std::span<const uint8_t> bytes) {
    // Flushing before the record that would not fit keeps each record whole in one fwrite, and the
    // buffer within its reserved size unless a single Put is larger than that.
    if (buffer_.size() + bytes.size() > kBuffer) Flush();
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  }
  // Must follow a successful Open, and must be called: the destructor closes the file but does not
  // write what is still in buffer_.
  bool Close(std::string& error) {
    Flush();
    // fclose counts too, as the C library may write its last bytes there. release() keeps Closer
    // from closing the file again; after an earlier failure it is not reached and Closer does the
    // closing.
    const bool ok = !failed_ && std::fclose(file_.release()) == 0;
    if (!ok && error.empty()) error = "cannot write " + path_;
    return ok;
  }

 private:
  static constexpr size_t kBuffer = size_t{1} << 20;
  struct Closer {
    void operator()(std::FILE* f) const {
      if (f) std::fclose(f);
    }
  };
  // A failure is only remembered for Close, and the buffer is emptied all the same, so the
  // generator can run on without checking each Put.
  void Flush() {
    if (!buffer_.empty() &&
        std::fwrite(buffer_.data(), 1, buffer_.size(), file_.get()) != buffer_.size())
      failed_ = true;
    buffer_.clear();
  }
  std::unique_ptr<std::FILE, Closer> file_;
  std::string path_;
  std::vector<uint8_t> buffer_;
  bool failed_ = false;
};

class Generator {
 public:
  Generator(const CatalogOptions& o, CatalogSummary& s, Output& index, Output& data)
      : o_(o), s_(s), index_(index), data_(data) {}

  void Run() {
    // A re-checked diskette's newer entry is appended some diskettes later; the older one
    // stays where it was, marked superseded.
    struct Pending {
      // The entry is written just before the diskette with this number: diskette 10 with a delay
      // of 5 comes back ahead of diskette 15.
      uint32_t due;
      DiskRecord disk;
      uint64_t seed;
    };
    std::vector<Pending> pending;
    for (uint32_t i = 0; i < o_.disks; ++i) {
      for (size_t p = 0; p < pending.size();) {
        if (pending[p].due <= i) {
          Emit(pending[p].disk, pending[p].seed);
          // The next entry moves into place p, so p stays. Erasing in order keeps entries that
          // fall due together in the order they were added.
          pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(p));
        } else {
          ++p;
        }
      }
      // Each diskette has its own random stream, so its draws do not depend on how many numbers
      // the diskettes before it used.
      Random r(o_.seed * 0x100000001B3ull + i);
      DiskRecord disk = Identity(r, i);
      const bool deleted = r.PerMille(o_.deletedPerMille);
      if (r.PerMille(o_.supersededPerMille)) {
        DiskRecord old = disk;
        old.setDeleted(2);
        // The older and the newer entry share the identity but get different seeds, so their runs
        // of files differ.
        Emit(old, r.Next());
        disk.setDeleted(deleted ? 1 : 0);
        pending.push_back({i + r.Between(1, 50), disk, r.Next()});
      } else {
        disk.setDeleted(deleted ? 1 : 0);
        Emit(disk, r.Next());
      }
    }
    // Entries due after the last diskette are written here; without this a superseded entry could
    // lack its newer one.
    for (auto& p : pending) Emit(p.disk, p.seed);
  }

 private:
  // Draws what stays the same when a diskette is re-checked. The deleted mark is set by Run, the
  // run's bounds and the free space by Emit.
  DiskRecord Identity(Random& r, uint32_t i) {
    DiskRecord d;
    const bool noSerial = r.PerMille(20);
    if (!noSerial) {
      // Unique and usable: bytes 0 to 2 never 0.
      const uint32_t v = i * 2654435761u ^ static_cast<uint32_t>(o_.seed);
      // The three bytes are the base-255 digits of i, each plus one: i = 256 gives 2, 2, 1. They
      // repeat only after 255 * 255 * 255 diskettes, so uniqueness does not rest on byte 3.
      d.bytes[0] = static_cast<uint8_t>(1 + (i % 255));
      d.bytes[1] = static_cast<uint8_t>(1 + ((i / 255) % 255));
      d.bytes[2] = static_cast<uint8_t>(1 + ((i / 65025) % 255));
      d.bytes[3] = static_cast<uint8_t>(v >> 24);
    }
    std::string label;
    // A diskette with a serial may go without a label, and about 15 in 100 do.
    if (noSerial)
      label = "NOSER" + std::to_string(i);  // the label is the identity: one per diskette
    else if (r.PerMille(850))
      label = Upper(r.Pick(kTopics)).substr(0, 7) + std::to_string(r.Below(1000));
    d.setLabel(label.substr(0, DiskRecord::kLabelCap));
    std::string description = std::string(r.Pick(kTopics));
    if (r.PerMille(500)) description.append(" ").append(r.Pick(kTopics));
    if (r.PerMille(500)) description.append(" ").append(std::to_string(r.Between(1985, 2000)));
    d.setDescription(description.substr(0, DiskRecord::kDescriptionCap));
    std::string location;
    if (r.PerMille(800))
      location = std::string(1, static_cast<char>('A' + r.Below(8))) +
                 std::to_string(r.Between(1, 40)) + "/" + std::to_string(r.Between(1, 20));
    else
      location = std::to_string(i + 1);
    d.setLocation(location.substr(0, DiskRecord::kLocationCap));
    d.setSize(r.Pick(kDiskSizes));
    d.setLastCheck(PackedDate(r, 1995, 2001));
    return d;
  }

  void File(Random& r, bool directory, int64_t& used) {
    FileRecord f;
    f.setName(EntryName(r, directory));
    if (directory) {
      f.setAttributes(kAttrDirectory);
    } else {
      // Sizes spread from a few bytes to a few hundred KiB.
      const uint32_t digits = r.Between(1, 5);
      // Each further digit is appended: digits = 2 with draws 4, 0, 7 gives 4, 40, 407. Six digits
      // at most keep the size below 1,000,000.
      uint32_t size = r.Below(10);
      for (uint32_t k = 0; k < digits; ++k) size = size * 10 + r.Below(10);
      f.setSize(static_cast<int32_t>(size));
      // Space is taken in whole 512-byte sectors: 407 bytes use 512, 513 use 1024, an empty file
      // none.
      used += (size + 511) / 512 * 512;
      uint8_t attributes = kAttrArchive;
      if (r.PerMille(50)) attributes |= kAttrReadOnly;
      // Replaces the attributes drawn so far, so the archive bit goes.
      if (r.PerMille(20)) attributes = kAttrReadOnly | kAttrHidden | kAttrSystem;
      f.setAttributes(attributes);
    }
    f.setTime(PackedDate(r, 1985, 1999));
    data_.Put(f.bytes);
    ++position_;
  }

  // The run of one diskette in scan order: the root's files, then each directory's record
  // followed by its contents (a directory in a directory now and then).
  void Emit(DiskRecord disk, uint64_t seed) {
    Random r(seed);
    // Evenly spread from 0 to twice the mean: 100 files per disk gives 0 to 200.
    const uint32_t count = o_.filesPerDisk == 0 ? 0 : r.Below(2 * o_.filesPerDisk + 1);
    disk.setFirst(static_cast<int32_t>(position_));
    int64_t used = 0;
    uint32_t left = count;
    // With 100 records the root gets 1 to 34 files. The outer min makes it 0 for an empty run.
    uint32_t root = std::min(left, r.Between(1, std::max<uint32_t>(1, count / 3 + 1)));
    for (; root > 0; --root, --left) File(r, false, used);
    while (left > 0) {
      File(r, true, used);
      --left;
      uint32_t inside = std::min(left, r.Between(0, 30));
      for (; inside > 0; --inside, --left) {
        // left still counts this record, so left > 1 means that a nested directory is never the
        // run's last record. The continue still goes through the loop's countdown.
        if (left > 1 && r.PerMille(30)) {
          File(r, true, used);
          continue;
        }
        File(r, false, used);
      }
    }
    // One past the last record: a run of 3 starting at 500 has 500 and 503, and an empty run has
    // both equal.
    disk.setAfterLast(static_cast<int32_t>(position_));
    // The files are drawn without regard to the diskette's size and can add up to more, so the
    // free space stops at 0.
    disk.setFree(static_cast<int32_t>(std::max<int64_t>(0, disk.size() - used)));
    index_.Put(disk.bytes);
    ++s_.indexRecords;
    s_.fileRecords += count;
    if (disk.deleted() == 0) {
      ++s_.live;
      s_.liveFileRecords += count;
    } else if (disk.deleted() == 1) {
      ++s_.deleted;
    } else {
      ++s_.superseded;
    }
  }

  const CatalogOptions& o_;
  CatalogSummary& s_;
  Output& index_;
  Output& data_;
  uint64_t position_ = 0;
};

}  // namespace

bool GenerateCatalog(const std::string& dir, const CatalogOptions& options, CatalogSummary& summary,
                     std::string& error) {
  summary = {};
  // Close keeps a message that is already there, so an old one from the caller would hide the real
  // cause.
  error.clear();
  const std::filesystem::path base(dir);
  std::error_code ec;
  // ec is not looked at: if the directory could not be made, Open fails below and gives the
  // message.
  std::filesystem::create_directories(base, ec);
  Output index, data;
  if (!index.Open(base / kIndexFileName, error) || !data.Open(base / kDataFileName, error))
    return false;
  Generator(options, summary, index, data).Run();
  // Both are closed before the results are combined, so a failure of the index does not leave the
  // data file unflushed.
  const bool indexOk = index.Close(error);
  const bool dataOk = data.Close(error);
  return indexOk && dataOk;
}
