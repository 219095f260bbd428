// A fixture for tests that load the Arabic font: a scratch current directory and an empty
// data directory, so only the font files a test writes can be found. Both directories, the
// font state and the heap budget are put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "arabic/font.h"
#include "platform/dos/heap.h"
#include "platform/dos/paths.h"

namespace arabic_test {

// The bytes of a font file whose glyph g, row r (both from 1) is row(g, r), little-endian.
inline std::vector<uint8_t> FontBytes(const std::function<uint16_t(int, int)>& row) {
  std::vector<uint8_t> bytes(kArabicFontBytes);
  for (int g = 1; g <= kArabicGlyphCount; ++g) {
    for (int r = 1; r <= 16; ++r) {
      const size_t at = static_cast<size_t>((g - 1) * 32 + (r - 1) * 2);
      const uint16_t word = row(g, r);
      bytes[at] = static_cast<uint8_t>(word & 0xFF);
      bytes[at + 1] = static_cast<uint8_t>(word >> 8);
    }
  }
  return bytes;
}

class FontDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldCwd_ = std::filesystem::current_path();
    oldData_ = platform::DataDirectory();
    oldBudget_ = platform::TheHeap().Budget();
    std::random_device random;
    root_ = std::filesystem::temp_directory_path() /
            ("quorvel-arabic-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(root_ / "cwd");
    std::filesystem::create_directories(root_ / "data");
    std::filesystem::current_path(root_ / "cwd");
    platform::SetDataDirectory((root_ / "data").string());
    FreeArabicFont();
  }

  void TearDown() override {
    FreeArabicFont();
    platform::TheHeap().SetBudget(oldBudget_);
    platform::SetDataDirectory(oldData_);
    std::filesystem::current_path(oldCwd_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // Writes a file into the scratch current directory (or, with inData, the data directory).
  void WriteFile(const std::string& name, std::span<const uint8_t> bytes, bool inData = false) {
    std::ofstream out(root_ / (inData ? "data" : "cwd") / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  std::filesystem::path Scratch() const { return root_; }

 private:
  std::filesystem::path root_, oldCwd_;
  std::string oldData_;
  size_t oldBudget_ = 0;
};

}  // namespace arabic_test
