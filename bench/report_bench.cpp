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

#include "report/statistics.h"
#include "tools/gencatalog.h"

namespace {

namespace fs = std::filesystem;

// The generated catalog, made once per run in a temporary directory of its own and removed
// when the run ends.
class GeneratedCatalog {
 public:
  GeneratedCatalog() {
    dir_ = fs::temp_directory_path() /
           ("quorvel-report-bench-" + std::to_string(std::random_device()()));
    fs::create_directories(dir_);
    CatalogOptions options;
    options.disks = 100000;
    options.filesPerDisk = 100;
    CatalogSummary summary;
    std::string error;
    if (!GenerateCatalog(dir_.string(), options, summary, error)) {
      std::fprintf(stderr, "report bench: %s\n", error.c_str());
      std::exit(1);
    }
  }
  GeneratedCatalog(const GeneratedCatalog&) = delete;
  GeneratedCatalog& operator=(const GeneratedCatalog&) = delete;
  ~GeneratedCatalog() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
};

const fs::path& CatalogDirectory() {
  static const GeneratedCatalog catalog;
  return catalog.dir();
}

// Seconds of one cat of both catalog files into /dev/null.
double CatSeconds() {
  const std::string command =
      "cd '" + CatalogDirectory().string() + "' && cat Quorvel.idx Quorvel.dat >/dev/null";
  const auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "report bench: cat failed\n");
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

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
