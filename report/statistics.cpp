#include "report/statistics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>

#include "catalog/catalog.h"
#include "ui/boxes.h"
#include "ui/desktop.h"
#include "ui/wait.h"
#include "util/arabic_charset.h"
#include "util/globals.h"
#include "util/language.h"

uint32_t DiskCount = 0;
int32_t TotalK = 0;
int32_t FreeK = 0;
int32_t UsedK = 0;
int32_t FileCount = 0;
int32_t ArchiveCount = 0;
int32_t SystemCount = 0;
int32_t ReadOnlyCount = 0;
int32_t HiddenCount = 0;
int32_t DirectoryCount = 0;
int32_t LibraryDataSize = 0;

namespace {

constexpr auto kArCreating = ArabicText("جاري إعداد التقرير..");

// The counts of one pass, wide enough that no catalog can overflow them. File records are
// tallied by their attribute byte, in four interleaved tallies so that a run of equal bytes
// does not wait on one counter; the counts of each bit come from the tallies at the end.
struct Tally {
  uint64_t disks = 0;
  double sizeSum = 0, freeSum = 0;
  std::array<std::array<int64_t, 256>, 4> byAttributes{};

  // Records whose attribute byte has any of these bits (all records for the mask 0).
  int64_t Matching(uint8_t mask) const {
    int64_t n = 0;
    for (const auto& tally : byAttributes)
      for (size_t a = 0; a < tally.size(); ++a)
        if (mask == 0 || (a & mask) != 0) n += tally[a];
    return n;
  }
};

int32_t Saturated(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// trunc(sum / 1000), kept within 32 bits.
int32_t Thousands(double sum) {
  const double k = std::trunc(sum / 1000.0);
  if (k >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (k <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(k);
}

void Publish(const Tally& t) {
  DiskCount = static_cast<uint32_t>(std::min<uint64_t>(t.disks, UINT32_MAX));
  FileCount = Saturated(t.Matching(0));
  ArchiveCount = Saturated(t.Matching(kAttrArchive));
  SystemCount = Saturated(t.Matching(kAttrSystem));
  ReadOnlyCount = Saturated(t.Matching(kAttrReadOnly));
  HiddenCount = Saturated(t.Matching(kAttrHidden));
  DirectoryCount = Saturated(t.Matching(kAttrDirectory));
  TotalK = Thousands(t.sizeSum);
  FreeK = Thousands(t.freeSum);
  UsedK = Saturated(int64_t{TotalK} - FreeK);
}

// Counts the records [first, afterLast) of the data file; a run that ends before it starts
// is empty.
uint16_t CountRun(int32_t first, int32_t afterLast, Tally& t) {
  if (afterLast <= first) return 0;
  if (DataFile.Position() != first) {
    if (const uint16_t code = DataFile.Seek(first)) return code;
  }
  // Whole blocks of the read-ahead at a time; the last record read stays in FileBuffer.
  for (int32_t left = afterLast - first; left > 0;) {
    std::span<const uint8_t> block;
    if (const uint16_t code = DataFile.ReadBlock(left, block)) return code;
    const size_t n = block.size() / FileRecord::kSize;
    size_t i = 0;
    for (size_t at = FileRecord::kAttributes; at < block.size(); at += FileRecord::kSize, ++i)
      ++t.byAttributes[i & 3][block[at]];
    std::copy_n(block.end() - FileRecord::kSize, FileRecord::kSize, FileBuffer.bytes.begin());
    left -= static_cast<int32_t>(n);
  }
  return 0;
}

uint16_t CountFiles(Tally& t) {
  if (const uint16_t code = IndexFile.Open(kIndexFileName, platform::FileAccess::Read)) return code;
  if (const uint16_t code = DataFile.Open(kDataFileName, platform::FileAccess::Read)) return code;
  while (!IndexFile.Eof()) {
    if (const uint16_t code = IndexFile.Read(CurrentDisk.bytes)) return code;
    if (CurrentDisk.deleted() != 0) continue;
    ++t.disks;
    t.sizeSum += CurrentDisk.size();
    t.freeSum += CurrentDisk.free();
    if (const uint16_t code = CountRun(CurrentDisk.first(), CurrentDisk.afterLast(), t))
      return code;
  }
  LibraryDataSize = Saturated(int64_t{DataFile.Size()} * FileRecord::kSize +
                              int64_t{IndexFile.Size()} * DiskRecord::kSize);
  return 0;
}

}  // namespace

uint16_t CountStatistics() {
  Tally t;
  LibraryDataSize = 0;
  const uint16_t code = CountFiles(t);
  Publish(t);
  CloseCatalogFiles();  // both were only read: closing them cannot lose anything
  IoStatus = static_cast<int16_t>(code);
  return code;
}

uint8_t ComputeStatistics() {
  WaitWindow(EnglishMode ? std::string_view("Creating report..") : kArCreating.view());
  if (const uint16_t code = CountStatistics(); code != 0) {
    ShowIoError();
    CloseWaitWindow();
    DrawDesktop();
    return static_cast<uint8_t>(code);
  }
  CloseWaitWindow();
  CatalogChanged = false;
  return 0;
}
