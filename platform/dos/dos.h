// The DOS services and the BIOS disk service of the emulated PC, on its drives.
//
// Drive letters A: to Z: are drives. C: is the start directory (the host directory the
// program was started in); every other letter holds the diskette the drive table
// (drives.h) puts in it, or none: a drive without a diskette, or with one that cannot be
// opened, is not ready. The program's current directory lives here, per drive, with one
// current drive; the host's working directory never changes.
//
// A diskette is opened when a service first needs it and read afresh when it was changed
// (the drive table's counter moved, its image file changed on the host, or, for a real
// drive, at every size query and BIOS reset, where the program starts work on a diskette).
// Results are DOS error codes (drive_backend.h) and BIOS status bytes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk/drive_backend.h"

// One search of FindFirst/FindNext: the entry found, and where the search goes on.
struct SearchRec {
  std::string name;
  uint8_t attr = 0;
  uint32_t time = 0;  // packed DOS date and time
  uint32_t size = 0;

  std::shared_ptr<const platform::DirListing> listing;
  size_t next = 0;
  std::array<uint8_t, 11> pattern{};
  uint8_t mask = 0;
};

// Total size and free space in bytes of drive number drive (0 the current drive, 1 A:,
// 2 B:, ...); -1 for an invalid drive or one that cannot be read. Values beyond the largest
// signed 32-bit number (2,147,483,647) are cut to it.
int32_t DiskSize(uint8_t drive);
int32_t DiskFree(uint8_t drive);

// Finds the first entry of a directory matching "[X:][PATH\]PATTERN" (PATTERN with "*" and
// "?"), selecting by attributes as DOS does: attr = 8 gives the volume label only; otherwise
// entries without hidden, system, directory or volume bits always come, and an entry with
// any of those bits only when attr holds it. 18 when nothing matches.
uint16_t FindFirst(std::string_view path, uint8_t attr, SearchRec& search);
uint16_t FindNext(SearchRec& search);

// Changes the current directory: a bare name, "..", a path, "X:\..." (a drive letter also
// makes that drive the current drive). A path of more than 63 characters after "X:\" does
// not exist for DOS.
uint16_t ChDir(std::string_view path);
// "X:\PATH" of drive number drive (0 the current drive, 1 A:, ...); empty for no drive.
std::string GetDir(uint8_t drive);
// 0 for A:, 1 for B:, ...
uint8_t GetCurrentDrive();

// BIOS disk service for unit n, the diskette in drive letter A + n: reset, and reading or
// writing the 512 bytes at cylinder 0, head 0, sector 1. A diskette that cannot be written
// answers 3 (write-protected) and keeps its bytes.
uint8_t BiosDiskReset(uint8_t unit);
uint8_t BiosDiskRead(uint8_t unit, std::span<uint8_t, 512> buffer);
uint8_t BiosDiskWrite(uint8_t unit, std::span<const uint8_t, 512> buffer);

namespace platform {

// The I/O result a DOS error code gives in the program's run time: critical disk errors
// (19..31) count from 150, the others keep their number.
uint16_t IoResultOfDosError(uint16_t code);

// Forgets every opened diskette, current directory and the current drive (C: again), and
// takes C: afresh from the host's working directory.
void ResetDosDrives();

// Puts an image held in memory into a drive in place of the drive table's diskette, until
// ResetDosDrives (tests and the fuzzer).
void InsertMemoryDiskette(char drive, std::vector<uint8_t> image, bool readOnly = false);

}  // namespace platform
