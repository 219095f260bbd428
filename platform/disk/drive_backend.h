// What the DOS services of the emulated PC see of one diskette: its directories as lists of
// entries, its size and free space, and the one sector the BIOS disk service reads and
// writes. A FAT volume on an image or device and a host directory both provide this; the
// DOS layer above them (dos.cpp) keeps current directories, searches and the drive table.
//
// Results are DOS error codes (DosError) for directory and space calls and BIOS status
// bytes (BiosStatus) for the sector calls, as the services they stand for answer them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

// DOS error codes, with DOS's own values.
enum DosError : uint16_t {
  kDosOk = 0,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyFiles = 4,
  kDosAccessDenied = 5,
  kDosInvalidDrive = 15,
  kDosNoMoreFiles = 18,
  kDosWriteProtected = 19,
  kDosNotReady = 21,
  kDosCrcError = 23,
  kDosSeekError = 25,
  kDosUnknownMedia = 26,
  kDosSectorNotFound = 27,
  kDosWriteFault = 29,
  kDosReadFault = 30,
  kDosGeneralFailure = 31,
};

// Status bytes of the BIOS disk service (INT 13h, AH after the call).
enum BiosStatus : uint8_t {
  kBiosOk = 0x00,
  kBiosBadCommand = 0x01,
  kBiosAddressMark = 0x02,
  kBiosWriteProtected = 0x03,
  kBiosSectorNotFound = 0x04,
  kBiosCrcError = 0x10,
  kBiosSeekFailed = 0x40,
  kBiosTimeout = 0x80,  // no diskette in the drive
};

// The DOS error a failed sector transfer shows up as.
uint16_t DosErrorOfBios(uint8_t status, bool write);
// The DOS error of a host errno value.
uint16_t DosErrorOfErrno(int e);

// DOS attribute bits of directory entries.
inline constexpr uint8_t kDosReadOnly = 0x01, kDosHidden = 0x02, kDosSystem = 0x04,
                         kDosVolume = 0x08, kDosDirectory = 0x10, kDosArchive = 0x20;

// One directory entry as DOS returns it.
struct DirItem {
  std::array<uint8_t, 11> raw{};  // name and extension, blank-padded (0x05 read as 0xE5)
  std::string name;               // "NAME.EXT", no trailing blanks, no dot without extension
  uint8_t attr = 0;
  uint32_t time = 0;  // packed DOS date (high half) and time
  uint32_t size = 0;
  uint64_t locator = 0;  // a directory's identity on its volume (FAT: its first cluster)
  std::string hostName;  // host directories: the entry's own name on the host
};
using DirListing = std::vector<DirItem>;

// One step of a path from the root: the directory entered and how to find it again.
struct DirStep {
  std::string name;
  uint64_t locator = 0;
  std::string hostName;
};
using DirPath = std::vector<DirStep>;  // empty: the root

class DriveBackend {
 public:
  virtual ~DriveBackend() = default;
  // The entries of a directory in their on-disk order. A DOS error code.
  virtual uint16_t ReadDir(const DirPath& dir, DirListing& out) = 0;
  virtual uint64_t RootLocator() const = 0;
  // False for an entry that cannot be a subdirectory (a FAT entry pointing at no cluster
  // of the volume or at the root).
  virtual bool EnterableDirectory(uint64_t locator) const = 0;
  // Total and free bytes. A DOS error code.
  virtual uint16_t Space(uint64_t& total, uint64_t& free) = 0;
  // Cylinder 0, head 0, sector 1; the first 512 bytes of it. BIOS status.
  virtual uint8_t BiosRead(std::span<uint8_t, 512> out) = 0;
  virtual uint8_t BiosWrite(std::span<const uint8_t, 512> in) = 0;
  // Whether a directory read once may be kept until the diskette changes (false for host
  // directories, which change under the program).
  virtual bool CachesListings() const = 0;
};

// The 8.3 name DOS makes of the 11 name bytes of an entry: blanks at the end of name and
// extension dropped, a dot only before a non-empty extension.
std::string DosNameOf(std::span<const uint8_t, 11> raw);

// A DOS packed date and time of a host time (seconds since the epoch, local time), kept
// within 1980-01-01 00:00:00 .. 2107-12-31 23:59:58.
uint32_t PackedDosTime(int64_t hostSeconds);

}  // namespace platform
