// Every seed of the fuzz targets' corpora and every input they ever crashed on, read as a
// diskette the way the fuzz targets read them.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/disk/drives.h"
#include "tests/fuzz/read_diskette.h"
#include "tests/support/fat_images.h"

namespace {

TEST(FuzzReplay, CorpusAndCrashesReadCleanly) {
  const std::filesystem::path fuzz =
      std::filesystem::path(QUORVEL_TEST_FILES).parent_path() / "fuzz";
  int inputs = 0;
  for (const char* dir : {"corpus", "crashes"}) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(fuzz / dir, ec)) {
      if (entry.path().extension() == ".md") continue;
      const std::vector<uint8_t> bytes = fatimg::ReadBytes(entry.path().string());
      EXPECT_TRUE(fuzzing::ReadWholeDiskette(bytes.data(), bytes.size())) << entry.path();
      ++inputs;
    }
  }
  EXPECT_GT(inputs, 0) << "no seeds found in " << fuzz;
}

// Image files as the program opens them: among them the files that crashed libdsk's drivers
// when they ran in the program's own process. Each is read from a copy, since reading one
// writes a new serial number into it.
TEST(FuzzReplay, ImageFilesReadCleanly) {
  const std::filesystem::path fuzz =
      std::filesystem::path(QUORVEL_TEST_FILES).parent_path() / "fuzz";
  const fatimg::TempDir tmp;
  int inputs = 0;
  for (const char* dir : {"image-corpus", "image-crashes"}) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(fuzz / dir, ec)) {
      if (entry.path().extension() == ".md") continue;
      const std::string copy = tmp / entry.path().filename().string();
      std::filesystem::copy_file(entry.path(), copy,
                                 std::filesystem::copy_options::overwrite_existing);
      EXPECT_TRUE(fuzzing::ReadImageFile(copy)) << entry.path();
      ++inputs;
    }
  }
  EXPECT_GT(inputs, 10) << "no image files found in " << fuzz;
}

}  // namespace
