// Reads any bytes as the diskette in A: the way the program reads a diskette: size, free
// space, label, boot sector, and the whole tree entered directory by directory, then once
// more after a new boot sector was written. Shared by the fuzz target and the test that
// replays its corpus and every crash it found.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos.h"

namespace fuzzing {

// DOS paths end at 63 characters, so no walk goes deeper than 32 directories.
inline constexpr int kMaxDepth = 32;

// False when the walk went too deep or ".." did not lead back.
inline bool WalkTree(int depth) {
  if (depth > kMaxDepth) return false;
  SearchRec s;
  for (uint16_t e = FindFirst("*.*", 0x3F, s); e == 0; e = FindNext(s)) {
  }
  for (uint16_t e = FindFirst("*.*", 0x16, s); e == 0; e = FindNext(s)) {
    if (!(s.attr & 0x10) || s.name == "." || s.name == "..") continue;
    const std::string before = GetDir(0);
    if (ChDir(s.name) != 0) continue;
    if (!WalkTree(depth + 1)) return false;
    ChDir("..");
    if (GetDir(0) != before) return false;
  }
  return true;
}

inline bool ReadWholeDiskette(const uint8_t* data, size_t size) {
  platform::ResetDosDrives();
  platform::InsertMemoryDiskette('A', std::vector<uint8_t>(data, data + size));
  (void)DiskSize(1);
  (void)DiskFree(1);
  SearchRec label;
  (void)FindFirst("A:\\*.*", 8, label);
  std::array<uint8_t, 512> sector{};
  (void)BiosDiskRead(0, sector);
  bool ok = ChDir("A:\\") != 0 || WalkTree(0);
  // A new serial number makes the volume be read afresh.
  sector[39] ^= 0x5A;
  if (ok && BiosDiskWrite(0, sector) == 0 && ChDir("A:\\") == 0) ok = WalkTree(0);
  platform::ResetDosDrives();
  return ok;
}

}  // namespace fuzzing
