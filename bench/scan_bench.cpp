// The diskette scan, per scan of a freshly inserted image: a full 1.44 MB diskette (224 root
// entries and nested directories) and a 32 MB FAT16 image with 5,000 files. The images are
// made once with mkfs.fat and mtools in a temporary directory.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "catalog/catalog.h"
#include "intake/scan.h"
#include "platform/disk/drives.h"
#include "platform/dos/dos.h"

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

bool Sh(const std::string& command) {
  return std::system(
             ("MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null " + command + " >/dev/null 2>&1").c_str()) ==
         0;
}

void Touch(const fs::path& path, size_t bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << std::string(bytes, 'q');
}

struct Images {
  fs::path dir;
  std::string floppy, fat16;
  bool ok = false;

  Images() {
    dir = fs::temp_directory_path() / (Numbered("quorvel-bench-", std::random_device{}()));
    if (!fs::create_directory(dir)) return;
    floppy = (dir / "full.img").string();
    fat16 = (dir / "big.img").string();
    // The floppy: a label, 200 files and 23 directories fill the 224 root entries; each
    // directory holds 8 files and a subdirectory with 4 more.
    const fs::path one = dir / "one";
    for (int i = 0; i < 200; ++i) Touch(one / (Numbered("file", i, ".txt")), 700);
    for (int d = 0; d < 23; ++d) {
      const fs::path sub = one / (Numbered("dir", d));
      for (int i = 0; i < 8; ++i) Touch(sub / (Numbered("f", i, ".dat")), 1500);
      for (int i = 0; i < 4; ++i) Touch(sub / "inner" / (Numbered("g", i, ".dat")), 900);
    }
    // The FAT16 image: 5,000 files in 10 directories of 5 subdirectories each.
    const fs::path two = dir / "two";
    for (int d = 0; d < 10; ++d) {
      for (int s = 0; s < 5; ++s) {
        const fs::path sub = two / (Numbered("top", d)) / (Numbered("sub", s));
        for (int i = 0; i < 100; ++i) Touch(sub / (Numbered("file", i, ".bin")), 100);
      }
    }
    ok = Sh("mkfs.fat -C -i 12345678 -n FULL '" + floppy + "' 1440") &&
         Sh("cd '" + one.string() + "' && mcopy -s -m -i '" + floppy + "' * ::") &&
         Sh("mkfs.fat -C -F 16 -i 9ABCDEF0 -n BIG '" + fat16 + "' 32768") &&
         Sh("cd '" + two.string() + "' && mcopy -s -m -i '" + fat16 + "' * ::");
  }
  ~Images() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
};

const Images& TheImages() {
  static Images images;
  return images;
}

void Scan(benchmark::State& state, const std::string& image) {
  if (!TheImages().ok) {
    state.SkipWithError("mkfs.fat or mtools failed");
    return;
  }
  FileList.Init(FileRecord::kSize);
  FileList.AllowDuplicates = 1;
  size_t records = 0;
  for (auto _ : state) {
    // A diskette put into the drive, read from its boot sector on.
    platform::TheDiskettes().Insert('A', platform::DisketteSource{image, true});
    FileList.Clear();
    if (ChDir("A:\\") != 0 || ScanDirectory() != 0) {
      state.SkipWithError("scan failed");
      break;
    }
    ChDir("C:\\");
    records = 0;
    for (FileList.Cursor = FileList.Head; FileList.Next() != nullptr;) ++records;
  }
  state.counters["records"] = static_cast<double>(records);
  FileList.Clear();
  platform::TheDiskettes().Insert('A', std::nullopt);
}

void BM_ScanFullFloppy(benchmark::State& state) { Scan(state, TheImages().floppy); }
void BM_ScanFat16With5000Files(benchmark::State& state) { Scan(state, TheImages().fat16); }

BENCHMARK(BM_ScanFullFloppy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanFat16With5000Files)->Unit(benchmark::kMillisecond);

}  // namespace
