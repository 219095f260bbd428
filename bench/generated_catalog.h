// The generated catalog the catalog benchmarks share: 100,000 diskettes and about 10 M file
// records, made once per run in a temporary directory of its own and removed when the run
// ends; and the yardstick they are measured against, `cat` of both of its files.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "tools/gencatalog.h"

namespace bench {

class GeneratedCatalog {
 public:
  GeneratedCatalog() {
    dir_ = std::filesystem::temp_directory_path() /
           ("quorvel-bench-catalog-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(dir_);
    CatalogOptions options;
    options.disks = 100000;
    options.filesPerDisk = 100;
    std::string error;
    if (!GenerateCatalog(dir_.string(), options, summary_, error)) {
      std::fprintf(stderr, "catalog benchmarks: %s\n", error.c_str());
      std::exit(1);
    }
  }
  GeneratedCatalog(const GeneratedCatalog&) = delete;
  GeneratedCatalog& operator=(const GeneratedCatalog&) = delete;
  ~GeneratedCatalog() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::filesystem::path& dir() const { return dir_; }
  const CatalogSummary& summary() const { return summary_; }

 private:
  std::filesystem::path dir_;
  CatalogSummary summary_;
};

// The one generated catalog of this run (made on first use).
inline const GeneratedCatalog& TheGeneratedCatalog() {
  static const GeneratedCatalog catalog;
  return catalog;
}

inline const std::filesystem::path& CatalogDirectory() { return TheGeneratedCatalog().dir(); }

// Seconds of one cat of both catalog files into /dev/null.
inline double CatSeconds() {
  const std::string command =
      "cd '" + CatalogDirectory().string() + "' && cat Quorvel.idx Quorvel.dat >/dev/null";
  const auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "catalog benchmarks: cat failed\n");
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One timed run of pass() an iteration in the generated catalog's directory, alternating
// with an untimed cat of both files (so both see the same state of the machine); the
// counter "x_cat" is the pass's time over cat's. pass answers false when it failed.
template <typename Pass>
void TimeAgainstCat(benchmark::State& state, Pass pass) {
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(CatalogDirectory());
  double cat = 0, passed = 0;
  CatSeconds();  // the files into the page cache
  for (auto _ : state) {
    state.PauseTiming();
    cat += CatSeconds();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    if (!pass()) state.SkipWithError("the catalog could not be read");
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(s);
    passed += s;
  }
  state.counters["x_cat"] = cat > 0 ? passed / cat : 0;
  std::filesystem::current_path(old);
}

}  // namespace bench
