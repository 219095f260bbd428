// Every seed of the image reader's fuzz corpus and every input it ever crashed on, read as
// a diskette the way the fuzz target reads it.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/drives.h"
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

}  // namespace
