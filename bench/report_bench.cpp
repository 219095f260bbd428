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
  const fs::path old = fs::current_path();
  fs::current_path(CatalogDirectory());
  double cat = 0, pass = 0;
  int rounds = 0;
  CatSeconds();
  for (auto _ : state) {
    // cat and the pass alternate, so both see the same state of the machine.
    state.PauseTiming();
    cat += CatSeconds();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    if (CountStatistics() != 0) state.SkipWithError("the catalog could not be read");
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(s);
    pass += s;
    ++rounds;
  }
  fs::current_path(old);
  state.counters["x_cat"] = rounds > 0 && cat > 0 ? pass / cat : 0;
  state.counters["files"] = FileCount;
  state.counters["disks"] = DiskCount;
}
BENCHMARK(BM_ComputeStatistics)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
