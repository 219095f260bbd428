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
#include "platform/heap.h"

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

// A look-up that reads the whole index: the diskette is not catalogued.
void BM_FindDisk(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  const fs::path old = fs::current_path();
  const fs::path dir =
      fs::temp_directory_path() / (Numbered("quorvel-bench-", std::random_device{}()));
  fs::create_directories(dir);
  fs::current_path(dir);
  {
    std::ofstream out(kIndexFileName, std::ios::binary);
    for (const auto& d : DiskRecords(n))
      out.write(reinterpret_cast<const char*>(d.bytes.data()), DiskRecord::kSize);
  }
  DiskRecord key;
  key.bytes[0] = key.bytes[1] = key.bytes[2] = key.bytes[3] = 0xFF;
  for (auto _ : state) benchmark::DoNotOptimize(FindDisk(key, false));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
  state.SetComplexityN(state.range(0));
  fs::current_path(old);
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_FindDisk)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
