// The catalog queries and the disk list's sort over a generated catalog of 100,000
// diskettes and about 10 M file records. Each query runs against `cat` of both files in the
// same run (both read the files from the page cache); the counter "x_cat" is the query's
// time over cat's. The sort runs on the 100,000 records of a "*" query, each key and
// direction.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/generated_catalog.h"
#include "browse/disklist.h"
#include "browse/query.h"
#include "catalog/catalog.h"

namespace {

namespace fs = std::filesystem;

using bench::CatalogDirectory;
using bench::CatSeconds;

void InitLists() {
  DiskList.Init(DiskRecord::kSize);
  DiskList.AllowDuplicates = 0;
  FileList.Init(FileRecord::kSize);
  FileList.AllowDuplicates = 1;
}

// One query mode and text, alternating with cat.
void RunQuery(benchmark::State& state, uint8_t mode, const char* text) {
  InitLists();
  SearchText = text;
  bench::TimeAgainstCat(state, [mode] { return QueryDisks(mode) == 0; });
  state.counters["disks"] = DiskListCount;
  DiskList.Clear();
  SearchText.clear();
}

// Every live diskette, from the labels alone: the data file is not read.
void BM_QueryStar(benchmark::State& state) { RunQuery(state, QueryMatches, "*"); }
// A text that begins like many names but is in none: every name of every live run is read
// and compared further than its first letter.
void BM_QueryEveryName(benchmark::State& state) { RunQuery(state, QueryMatches, "SQZ"); }
// A text whose first character is in no name.
void BM_QueryNothing(benchmark::State& state) { RunQuery(state, QueryMatches, "#"); }
// A common word: many diskettes found through a file, the rest read to the end.
void BM_QueryWord(benchmark::State& state) { RunQuery(state, QueryMatches, "READ"); }
void BM_QueryAnyDeleted(benchmark::State& state) { RunQuery(state, QueryAnyDeleted, ""); }
// A text longer than any name: the reading of every live run alone, with no comparison.
void BM_QueryLong(benchmark::State& state) { RunQuery(state, QueryMatches, "ABCDEFGHIJKLM"); }
BENCHMARK(BM_QueryLong)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK(BM_QueryStar)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_QueryEveryName)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_QueryNothing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_QueryWord)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_QueryAnyDeleted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// SortDiskRecords on the live diskettes: arg 0 the key, arg 1 descending.
void BM_SortDiskList(benchmark::State& state) {
  const fs::path old = fs::current_path();
  fs::current_path(CatalogDirectory());
  InitLists();
  SearchText = "*";
  if (QueryDisks(QueryMatches) != 0) state.SkipWithError("the catalog could not be read");
  fs::current_path(old);
  const auto key = static_cast<uint8_t>(state.range(0));
  const bool descending = state.range(1) != 0;
  for (auto _ : state) {
    if (SortDiskRecords(DiskList, key, descending) != 0) state.SkipWithError("no memory");
  }
  state.counters["disks"] = static_cast<double>(DiskList.Count());
  DiskList.Clear();
  SearchText.clear();
}
BENCHMARK(BM_SortDiskList)
    ->ArgsProduct({{kSortByLabel, kSortByDescription, kSortByLocation, kSortByFree}, {0, 1}})
    ->ArgNames({"key", "desc"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
