#include "browse/query.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "catalog/catalog.h"
#include "ui/boxes.h"
#include "util/globals.h"
#include "util/text.h"

std::string SearchText;
uint32_t DiskListCount = 0;

namespace {

// Upper-case of every byte: a to z change, nothing else (Arabic codes stay as they are).
constexpr std::array<uint8_t, 256> kUpper = [] {
  std::array<uint8_t, 256> t{};
  for (size_t c = 0; c < 256; ++c)
    t[c] = static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return t;
}();

// The text of a length-prefixed field where it lies in a record (a damaged length byte reads
// as the capacity).
std::string_view FieldText(const uint8_t* field, size_t cap) {
  return {reinterpret_cast<const char*>(field + 1), std::min<size_t>(field[0], cap)};
}

// Ends a query on an I/O error: shown, both files closed, the code answered.
uint8_t Failed(uint16_t code) {
  IoStatus = static_cast<int16_t>(code);
  ShowIoError();
  CloseCatalogFiles();
  return static_cast<uint8_t>(code);
}

// Reads the run [first, afterLast) of the data file until a name contains the pattern: 0 no
// match, 1 a match, or 2 + the read's code. A run whose after-last is not above its first is
// empty. FileBuffer is left holding the last record read.
int SearchRun(const DiskRecord& disk, std::string_view upper, uint16_t& code) {
  const int32_t first = disk.first(), afterLast = disk.afterLast();
  if (afterLast <= first) return 0;
  if ((code = DataFile.Seek(first)) != 0) return 2;
  while (DataFile.Position() < afterLast) {
    std::span<const uint8_t> block;
    if ((code = DataFile.ReadBlock(afterLast - DataFile.Position(), block)) != 0) return 2;
    const size_t count = block.size() / FileRecord::kSize;
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* record = block.data() + i * FileRecord::kSize;
      if (ContainsUpper(FieldText(record + FileRecord::kName, FileRecord::kNameCap), upper)) {
        std::memcpy(FileBuffer.bytes.data(), record, FileRecord::kSize);
        return 1;
      }
    }
    std::memcpy(FileBuffer.bytes.data(), block.data() + block.size() - FileRecord::kSize,
                FileRecord::kSize);
  }
  return 0;
}

bool TextsMatch(const DiskRecord& disk, std::string_view upper) {
  const uint8_t* b = disk.bytes.data();
  return ContainsUpper(FieldText(b + DiskRecord::kLabel, DiskRecord::kLabelCap), upper) ||
         ContainsUpper(FieldText(b + DiskRecord::kDescription, DiskRecord::kDescriptionCap),
                       upper) ||
         ContainsUpper(FieldText(b + DiskRecord::kLocation, DiskRecord::kLocationCap), upper) ||
         SearchText == "*";
}

}  // namespace

bool ContainsUpper(std::string_view text, std::string_view upperPattern) {
  const size_t m = upperPattern.size();
  if (m == 0 || m > text.size()) return false;
  const auto* t = reinterpret_cast<const uint8_t*>(text.data());
  const auto* p = reinterpret_cast<const uint8_t*>(upperPattern.data());
  const size_t last = text.size() - m;
  for (size_t i = 0; i <= last; ++i) {
    if (kUpper[t[i]] != p[0]) continue;
    size_t j = 1;
    while (j < m && kUpper[t[i + j]] == p[j]) ++j;
    if (j == m) return true;
  }
  return false;
}

uint8_t QueryDisks(uint8_t mode, uint32_t limit) {
  DiskListCount = 0;
  DiskList.Clear();
  if (uint16_t code = IndexFile.Open(kIndexFileName, platform::FileAccess::Read))
    return Failed(code);
  if (uint16_t code = DataFile.Open(kDataFileName, platform::FileAccess::Read)) return Failed(code);

  // The search text is upper-cased once; names are compared where they lie in the records.
  const std::string upper = UpperText(SearchText);
  while (!IndexFile.Eof()) {
    if (uint16_t code = IndexFile.Read(CurrentDisk.bytes)) return Failed(code);
    const uint8_t deleted = CurrentDisk.deleted();
    bool add = false;
    switch (mode) {
      case QueryMatches:
        if (deleted > 0) break;
        add = TextsMatch(CurrentDisk, upper);
        if (!add) {
          uint16_t code = 0;
          const int found = SearchRun(CurrentDisk, upper, code);
          if (found == 2) return Failed(code);
          add = found == 1;
        }
        break;
      case QueryDeleted:
        add = deleted == 1;
        break;
      case QueryAnyDeleted:
        add = deleted > 0;
        break;
      default:
        break;
    }
    if (!add) continue;
    const uint8_t inserted = DiskList.Insert(CurrentDisk.bytes);
    if (inserted == 2) {
      DiskList.Clear();
      DiskListCount = 0;
      CloseCatalogFiles();
      return 1;
    }
    // A byte-identical copy of a listed record (a damaged index) is not listed twice, and
    // the count stays the number of rows the list holds.
    if (inserted == 0) ++DiskListCount;
    if (limit != 0 && DiskListCount >= limit) break;
  }
  CloseCatalogFiles();
  return 0;
}

void LoadDiskFiles(DiskRecord disk) {
  FileList.Clear();
  const int32_t first = disk.first(), afterLast = disk.afterLast();
  uint16_t code = DataFile.Open(kDataFileName, platform::FileAccess::Read);
  // An empty run (also one whose after-last is below its first) needs no seek.
  const bool empty = afterLast <= first;
  if (code == 0 && !empty) code = DataFile.Seek(first);
  while (code == 0 && !empty && DataFile.Position() < afterLast) {
    std::span<const uint8_t> block;
    if ((code = DataFile.ReadBlock(afterLast - DataFile.Position(), block)) != 0) break;
    for (size_t at = 0; at < block.size(); at += FileRecord::kSize) {
      std::memcpy(FileBuffer.bytes.data(), block.data() + at, FileRecord::kSize);
      if (FileList.Insert(FileBuffer.bytes) == 2) {
        ShowNoMemory();
        CloseCatalogFiles();
        return;
      }
    }
  }
  if (code != 0) {
    Failed(code);
    return;
  }
  CloseCatalogFiles();
}
