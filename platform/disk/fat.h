// FAT12, FAT16 and FAT32 volumes read over sector access, and the drive backend made of one.
//
// Nothing read from the volume is trusted: the BPB is checked before use, every cluster
// number is checked against the volume, chains are followed at most once around the
// volume, a directory holds at most 65536 entries, and the FAT is read only as far as the
// volume needs it (so a crafted BPB cannot make the reader allocate more than the device
// holds). Failures are DOS error codes: 26 (unknown media) for a boot sector that does not
// describe a FAT volume, the error of the failed sector read otherwise.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/disk/drive_backend.h"
#include "platform/disk/sector_device.h"

namespace platform {

struct Bpb {
  uint16_t bytesPerSector = 0;
  uint8_t sectorsPerCluster = 0;
  uint16_t reservedSectors = 0;
  uint8_t fatCount = 0;
  uint16_t rootEntries = 0;
  uint32_t totalSectors = 0;
  uint32_t fatSectors = 0;
  uint16_t sectorsPerTrack = 0;
  uint16_t heads = 0;
  int fatBits = 0;           // 12, 16 or 32
  uint32_t rootCluster = 0;  // FAT32; 0 for the fixed root of FAT12/16
  // Derived layout.
  uint32_t rootSectors = 0;      // sectors of the fixed root (FAT12/16)
  uint32_t firstRootSector = 0;  // FAT12/16
  uint32_t firstDataSector = 0;  // cluster 2
  uint32_t clusterCount = 0;     // clusters 2 .. clusterCount + 1 exist
  uint32_t ClusterBytes() const { return uint32_t{sectorsPerCluster} * bytesPerSector; }
};

// The BPB of a boot sector, checked; nullopt when it does not describe a FAT volume.
std::optional<Bpb> ParseBpb(std::span<const uint8_t> bootSector);

class FatVolume {
 public:
  explicit FatVolume(SectorDevice& device) : device_(device) {}
  // Reads the boot sector and checks its BPB; sets the device's geometry from it.
  uint16_t Mount();
  const Bpb& bpb() const { return bpb_; }
  // Cluster 0 is the root directory (for FAT32 as well).
  uint16_t ReadDirectory(uint32_t cluster, DirListing& out);
  uint16_t FreeClusters(uint32_t& count);

 private:
  uint16_t LoadFat();
  uint32_t FatEntry(uint32_t cluster) const;
  // The next cluster of a chain; 0 at its end (or where a damaged chain leaves the volume).
  uint32_t NextCluster(uint32_t cluster) const;
  // Adds the entries of one directory sector; false at the end-of-directory mark.
  bool AddEntries(std::span<const uint8_t> sector, DirListing& out) const;

  SectorDevice& device_;
  Bpb bpb_;
  bool mounted_ = false;
  std::vector<uint8_t> fat_;
  bool fatLoaded_ = false;
  std::optional<uint32_t> free_;
};

// A FAT diskette on a sector device. The volume is mounted on first use; a diskette whose
// boot sector is no FAT boot sector still answers the BIOS.
class FatBackend : public DriveBackend {
 public:
  explicit FatBackend(std::unique_ptr<SectorDevice> device);
  uint16_t ReadDir(const DirPath& dir, DirListing& out) override;
  uint64_t RootLocator() const override { return 0; }
  bool EnterableDirectory(uint64_t locator) const override;
  uint16_t Space(uint64_t& total, uint64_t& free) override;
  uint8_t BiosRead(std::span<uint8_t, 512> out) override;
  uint8_t BiosWrite(std::span<const uint8_t, 512> in) override;
  bool CachesListings() const override { return true; }

 private:
  uint16_t Mounted();
  std::unique_ptr<SectorDevice> device_;
  FatVolume volume_;
  std::optional<uint16_t> mount_;
};

}  // namespace platform
