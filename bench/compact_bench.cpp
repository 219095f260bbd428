// Erasing deleted diskettes from a large catalog: CompactCatalog of a generated catalog of
// 100,000 diskettes and about 10 M file records, beside `cp` of the same two files in the
// same run (the yardstick: the compaction should take at most three times as long).
// Every round starts from a fresh copy of the generated catalog (not timed).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "bench/generated_catalog.h"
#include "browse/compact.h"
#include "catalog/catalog.h"

namespace {

namespace fs = std::filesystem;

// The shared generated catalog and a work directory of this benchmark's own.
struct BigCatalog {
  fs::path source, work;
  CatalogSummary summary;
  BigCatalog()
      : source(bench::CatalogDirectory()),
        work(fs::temp_directory_path() /
             ("quorvel-compact-bench-" + std::to_string(std::random_device{}()))),
        summary(bench::TheGeneratedCatalog().summary()) {
    fs::create_directories(work);
  }
  ~BigCatalog() {
    std::error_code ec;
    fs::remove_all(work, ec);
  }
  void Restore() const {
    for (const char* name : {kIndexFileName, kDataFileName})
      fs::copy_file(source / name, work / name, fs::copy_options::overwrite_existing);
  }
};

const BigCatalog& Catalog() {
  static BigCatalog catalog;
  return catalog;
}

void Counters(benchmark::State& state) {
  const auto& s = Catalog().summary;
  state.counters["disks"] = s.indexRecords;
  state.counters["records"] = static_cast<double>(s.fileRecords);
}

void BM_CompactCatalog(benchmark::State& state) {
  const BigCatalog& c = Catalog();
  const fs::path old = fs::current_path();
  fs::current_path(c.work);
  for (auto _ : state) {
    state.PauseTiming();
    c.Restore();
    state.ResumeTiming();
    if (CompactCatalog() != 0) state.SkipWithError("compaction failed");
  }
  Counters(state);
  fs::current_path(old);
}
BENCHMARK(BM_CompactCatalog)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The yardstick: cp of the index and the data file; and the same with the copies flushed to
// the disk, as the compaction flushes its new files before it replaces the catalog.
void CopyWithCp(benchmark::State& state, bool flushed) {
  const BigCatalog& c = Catalog();
  std::string command = "cp '" + (c.source / kIndexFileName).string() + "' '" +
                        (c.source / kDataFileName).string() + "' '" + c.work.string() + "'";
  if (flushed)
    command += " && sync '" + (c.work / kIndexFileName).string() + "' '" +
               (c.work / kDataFileName).string() + "'";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
  Counters(state);
}
void BM_CopyCatalogWithCp(benchmark::State& state) { CopyWithCp(state, false); }
void BM_CopyCatalogWithCpAndSync(benchmark::State& state) { CopyWithCp(state, true); }
BENCHMARK(BM_CopyCatalogWithCp)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CopyCatalogWithCpAndSync)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
