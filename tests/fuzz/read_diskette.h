// Reads any bytes, or any file, as the diskette in A: the way the program reads a diskette:
// size, free space, label, boot sector, and the whole tree entered directory by directory,
// then once more after a new boot sector was written. Shared by the fuzz targets and the test
// that replays their corpora and every crash they found.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/disk/drives.h"
#include "platform/dos/dos.h"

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

// Reads the diskette in A: as a whole, then once more after a new boot sector was written.
inline bool ReadDisketteInA() {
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
  return ok;
}

inline bool ReadWholeDiskette(const uint8_t* data, size_t size) {
  platform::ResetDosDrives();
  platform::InsertMemoryDiskette('A', std::vector<uint8_t>(data, data + size));
  const bool ok = ReadDisketteInA();
  platform::ResetDosDrives();
  return ok;
}

// The same for an image file, opened the way the program opens the diskettes of its drive
// table: format detection, the program's own reader or the libdsk helper.
inline bool ReadImageFile(const std::string& path) {
  platform::ResetDosDrives();
  platform::TheDiskettes() = platform::DisketteSlots{};
  platform::TheDiskettes().Insert('A', platform::DisketteSource{path, false});
  const bool ok = ReadDisketteInA();
  platform::TheDiskettes() = platform::DisketteSlots{};
  platform::ResetDosDrives();
  return ok;
}

}  // namespace fuzzing
