// The generated catalog the catalog benchmarks share: 100,000 diskettes and about 10 M file
// records, made once per run in a temporary directory of its own and removed when the run
// ends; and the yardstick they are measured against, `cat` of both of its files.
#pragma once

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

}  // namespace bench
