#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "browse/contents.h"
#include "catalog/catalog.h"

namespace {

// 100,000 files as a big diskette collection gives them: names from a few hundred stems and
// extensions (many equal), sizes and dates with many ties, the usual attributes.
std::vector<FileRecord> ShuffledFiles() {
  std::mt19937 engine(42);
  auto random = [&engine] { return static_cast<uint32_t>(engine()); };
  static const char* const kExtensions[] = {"TXT", "EXE", "COM", "DOC", "BAT", "SYS", "DAT", ""};
  std::vector<FileRecord> files;
  files.reserve(100000);
  for (int i = 0; i < 100000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%05u.%s", random() % 30000, kExtensions[random() % 8]);
    FileRecord r;
    r.setName(name);
    r.setSize(static_cast<int32_t>(random() % 100000));
    const uint32_t date = (random() % 20) << 9 | (1 + random() % 12) << 5 | (1 + random() % 28);
    r.setTime(static_cast<int32_t>(date << 16 | (random() % 24) << 11));
    r.setAttributes(random() % 10 == 0 ? kAttrDirectory : kAttrArchive);
    files.push_back(r);
  }
  return files;
}

// SortFileList's work on FileList: state.range(0) is the key, state.range(1) 1 for
// descending. Every pass sorts the same shuffled list.
void BM_SortFileList(benchmark::State& state) {
  static const std::vector<FileRecord> files = ShuffledFiles();
  const auto key = static_cast<uint8_t>(state.range(0));
  const bool descending = state.range(1) != 0;
  FileList.Init(FileRecord::kSize);
  FileList.AllowDuplicates = 1;
  for (auto _ : state) {
    state.PauseTiming();
    FileList.Clear();
    for (const FileRecord& r : files) FileList.Insert(r.bytes);
    state.ResumeTiming();
    if (SortFileRecords(FileList, key, descending) != 0) {
      state.SkipWithError("not enough memory");
      break;
    }
  }
  FileList.Clear();
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(files.size()));
}
BENCHMARK(BM_SortFileList)
    ->ArgNames({"key", "descending"})
    ->ArgsProduct({{kSortByName, kSortBySize, kSortByAttributes, kSortByDate}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
