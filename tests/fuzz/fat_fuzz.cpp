// Fuzz target for the diskette image reader: any bytes as a diskette, read as the program
// reads one. Nothing may crash, read out of bounds, recurse without end or hang.
#include <cstdlib>

#include "tests/fuzz/read_diskette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzzing::ReadWholeDiskette(data, size)) std::abort();
  return 0;
}
