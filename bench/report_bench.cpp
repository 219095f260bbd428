// The statistics pass over a generated catalog of 100,000 diskettes and about 10 M file
// records, against `cat` of both files in the same run (both read the files from the page
// cache). The counter "x_cat" is the pass's time over cat's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "bench/generated_catalog.h"
#include "report/statistics.h"

namespace {

namespace fs = std::filesystem;

using bench::CatalogDirectory;
using bench::CatSeconds;

void BM_CatBothFiles(benchmark::State& state) {
  CatSeconds();  // the files into the page cache
  for (auto _ : state) {
    const double s = CatSeconds();
    state.SetIterationTime(s);
  }
}
BENCHMARK(BM_CatBothFiles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ComputeStatistics(benchmark::State& state) {
  bench::TimeAgainstCat(state, [] { return CountStatistics() == 0; });
  state.counters["files"] = FileCount;
  state.counters["disks"] = DiskCount;
}
BENCHMARK(BM_ComputeStatistics)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
