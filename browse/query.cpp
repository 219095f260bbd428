#include "browse/query.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <span>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// --- names compared sixteen bytes at a time --------------------------------------------------

// Sixteen bytes as one vector (the compiler's portable vector extension: SSE2 on x86-64,
// NEON on ARM, plain words elsewhere).
typedef uint8_t Bytes16 __attribute__((vector_size(16)));
typedef uint64_t Words2 __attribute__((vector_size(16)));

// Sixteen bytes from p, a to z upper-cased (every other byte as it is).
Bytes16 Upper16(const uint8_t* p) {
  Bytes16 x;
  std::memcpy(&x, p, sizeof x);
  const Bytes16 lower = reinterpret_cast<Bytes16>((x >= 'a') & (x <= 'z'));
  return x - (lower & 0x20);
}

// One bit for each byte of v that is 0xFF (bit i for byte i); the bytes are 0 or 0xFF.
uint32_t FirstByteBits(Bytes16 v) {
#if defined(__SSE2__)
  return static_cast<uint32_t>(_mm_movemask_epi8(reinterpret_cast<__m128i>(v)));
#else
  const Words2 halves = reinterpret_cast<Words2>(v);
  uint32_t bits = 0;
  for (int i = 0; i < 16; ++i) bits |= ((halves[i / 8] >> (8 * (i % 8) + 7)) & 1u) << i;
  return bits;
#endif
}

// ContainsUpper for the name field of a file record (length byte, 12 characters) where it
// lies: the places of the pattern's first character are found in one vector comparison, and
// only those are compared further. The 16 bytes read after the length byte all lie inside
// the 22-byte record, and so do the 16 read one byte further on.
bool NameContains(const uint8_t* field, std::string_view upper) {
  const size_t m = upper.size();
  const size_t length = std::min<size_t>(field[0], FileRecord::kNameCap);
  if (m == 0 || m > length) return false;
  const auto* p = reinterpret_cast<const uint8_t*>(upper.data());
  // Byte i of a is the name's character i upper-cased, of b character i + 1; a place is a
  // candidate when its first two characters match (its first, for a pattern of one).
  const uint8_t* const text = field + 1;
  const Bytes16 a = Upper16(text), b = Upper16(text + 1);
  Bytes16 same = reinterpret_cast<Bytes16>(a == p[0]);
  if (m > 1) same &= reinterpret_cast<Bytes16>(b == p[1]);
  const size_t starts = length - m + 1;  // places where a match can begin: 1 to 12
  uint32_t hits = FirstByteBits(same) & ((1u << starts) - 1);
  while (hits != 0) {
    const auto i = static_cast<size_t>(std::countr_zero(hits));
    size_t j = m > 1 ? 2 : 1;  // the first two already match
    while (j < m && kUpper[text[i + j]] == p[j]) ++j;
    if (j == m) return true;
    hits &= hits - 1;
  }
  return false;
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
      if (NameContains(record + FileRecord::kName, upper)) {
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
