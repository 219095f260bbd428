// The catalog store at catalog sizes: filling the record lists and looking a diskette up in
// a large index. Each runs at two sizes ten times apart; the fills must scale linearly
// (the "BigO" line: N, and ten times the records take about ten times the time).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/record_list.h"
#include "catalog/records.h"
#include "platform/dos/heap.h"

namespace {

// prefix + number + suffix, built by appending (GCC 12 at -O3 warns falsely about the same
// text written with operator+).
std::string Numbered(std::string_view prefix, size_t number, std::string_view suffix = {}) {
  std::string s(prefix);
  s += std::to_string(number);
  s += suffix;
  return s;
}

namespace fs = std::filesystem;

// Records as a diskette scan makes them: distinct names, sizes and dates, with every tenth
// record a copy of an earlier one.
std::vector<FileRecord> FileRecords(size_t n) {
  std::vector<FileRecord> records(n);
  std::mt19937 rng(7);
  for (size_t i = 0; i < n; ++i) {
    if (i % 10 == 9) {
      records[i] = records[rng() % i];
      continue;
    }
    records[i].setName(Numbered("F", i, ".TXT"));
    records[i].setSize(static_cast<int32_t>(rng() % 1000000));
    records[i].setTime(static_cast<int32_t>(rng()));
    records[i].setAttributes(kAttrArchive);
  }
  return records;
}

std::vector<DiskRecord> DiskRecords(size_t n) {
  std::vector<DiskRecord> records(n);
  for (size_t i = 0; i < n; ++i) {
    if (i % 10 == 9) {
      records[i] = records[i / 2];
      continue;
    }
    const auto serial = static_cast<uint32_t>(0x10000000u + i * 2654435761u);
    for (size_t b = 0; b < 4; ++b) records[i].bytes[b] = static_cast<uint8_t>(serial >> (8 * b));
    records[i].setLabel(Numbered("DISK", i));
    records[i].setDescription(Numbered("Backup ", i));
    records[i].setLocation(std::to_string(i % 100000000));
    records[i].setFirst(static_cast<int32_t>(i * 40));
    records[i].setAfterLast(static_cast<int32_t>(i * 40 + 40));
  }
  return records;
}

// Fills a list with the records again and again (emptying it between rounds is not timed).
template <typename Record>
void FillList(benchmark::State& state, const std::vector<Record>& records, uint8_t duplicates) {
  platform::TheHeap().SetBudget(size_t{1} << 30);
  RecordList list;
  list.Init(Record::kSize);
  list.AllowDuplicates = duplicates;
  for (auto _ : state) {
    for (const auto& r : records) benchmark::DoNotOptimize(list.Insert(r.bytes));
    state.PauseTiming();
    list.Clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * records.size()));
  state.SetComplexityN(state.range(0));
  platform::TheHeap().SetBudget(platform::kDefaultHeapBudget);
}

void BM_FillFileList(benchmark::State& state) {
  FillList(state, FileRecords(static_cast<size_t>(state.range(0))), 1);
}
BENCHMARK(BM_FillFileList)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_FillDiskList(benchmark::State& state) {
  FillList(state, DiskRecords(static_cast<size_t>(state.range(0))), 0);
}
BENCHMARK(BM_FillDiskList)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// A scratch start directory holding an index of n diskettes, for the time of a benchmark.
class ScratchIndex {
 public:
  explicit ScratchIndex(size_t n) {
    fs::create_directories(dir_);
    fs::current_path(dir_);
    std::ofstream out(kIndexFileName, std::ios::binary);
    for (const auto& d : DiskRecords(n))
      out.write(reinterpret_cast<const char*>(d.bytes.data()), DiskRecord::kSize);
  }
  ~ScratchIndex() {
    fs::current_path(old_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  ScratchIndex(const ScratchIndex&) = delete;
  ScratchIndex& operator=(const ScratchIndex&) = delete;

 private:
  fs::path old_ = fs::current_path();
  fs::path dir_ = fs::temp_directory_path() / (Numbered("quorvel-bench-", std::random_device{}()));
};

DiskRecord Uncatalogued() {
  DiskRecord key;
  key.bytes[0] = key.bytes[1] = key.bytes[2] = key.bytes[3] = 0xFF;
  return key;
}

// A look-up that reads the whole index: the diskette is not catalogued.
void BM_FindDisk(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  ScratchIndex index(n);
  const DiskRecord key = Uncatalogued();
  for (auto _ : state) benchmark::DoNotOptimize(FindDisk(key, false));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FindDisk)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Add/Check's look-up of a new diskette: live, then deleted, as two passes of FindDisk, and
// as the one pass of LookUpDisk.
void BM_AddCheckLookUpTwoPasses(benchmark::State& state) {
  ScratchIndex index(static_cast<size_t>(state.range(0)));
  const DiskRecord key = Uncatalogued();
  for (auto _ : state) {
    benchmark::DoNotOptimize(FindDisk(key, false));
    benchmark::DoNotOptimize(FindDisk(key, true));
  }
}
BENCHMARK(BM_AddCheckLookUpTwoPasses)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_AddCheckLookUpOnePass(benchmark::State& state) {
  ScratchIndex index(static_cast<size_t>(state.range(0)));
  const DiskRecord key = Uncatalogued();
  for (auto _ : state) benchmark::DoNotOptimize(LookUpDisk(key).live);
}
BENCHMARK(BM_AddCheckLookUpOnePass)->Arg(100000)->Unit(benchmark::kMillisecond);

// Appending a diskette's run of file records to the data file and closing it (written
// through the 64 KiB buffer: one host write for every 2,978 records).
void BM_AppendRun(benchmark::State& state) {
  const auto records = FileRecords(static_cast<size_t>(state.range(0)));
  ScratchIndex scratch(0);
  for (auto _ : state) {
    platform::RecordFile data(FileRecord::kSize);
    if (data.Create(kDataFileName) != 0) state.SkipWithError("cannot create the data file");
    for (const auto& r : records) benchmark::DoNotOptimize(data.Write(r.bytes));
    benchmark::DoNotOptimize(data.Close());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * records.size()));
}
BENCHMARK(BM_AppendRun)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
