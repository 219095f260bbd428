// Fuzz target for diskette image files: any bytes as an image file in drive A:, taken
// through the whole open path the program uses (the drive table, format detection, the
// program's own raw reader and the libdsk helper process), then read as a diskette.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/disk/dsk_device.h"
#include "tests/fuzz/read_diskette.h"

namespace {

const std::string& ImagePath() {
  static const std::string path = [] {
    char dir[] = "/tmp/quorvel-image-fuzz-XXXXXX";
    if (::mkdtemp(dir) == nullptr) std::abort();
    // Not an .img name: a file without a FAT boot sector goes to the helper.
    return std::string(dir) + "/disk.dsk";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A helper that hangs costs the fuzzer little time.
  platform::SetDskHelperLimits(platform::DskHelperLimits{3000, 2, uint64_t{512} << 20});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = ImagePath();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  if (!fuzzing::ReadImageFile(path)) std::abort();
  return 0;
}
