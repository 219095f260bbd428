// Sector access to a diskette: the boot sector as the BIOS reads it at cylinder 0, head 0,
// sector 1, and logical sectors numbered from 0 as DOS numbers them once the geometry of
// the boot sector is known. Image files and block devices provide it (image_device.h, and
// dsk_device.h for the formats libdsk reads); MemoryDevice holds an image in memory for tests
// and the fuzzer.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// The layout DOS takes from the boot sector to number sectors.
struct SectorGeometry {
  uint16_t bytesPerSector = 512;
  uint16_t sectorsPerTrack = 0;  // 0: unknown, keep the device's own
  uint16_t heads = 0;
  uint32_t totalSectors = 0;
};

class SectorDevice {
 public:
  virtual ~SectorDevice() = default;
  // BIOS status bytes (drive_backend.h).
  virtual uint8_t ReadBootSector(std::span<uint8_t, 512> out) = 0;
  virtual uint8_t WriteBootSector(std::span<const uint8_t, 512> in) = 0;
  virtual void UseGeometry(const SectorGeometry& geometry) = 0;
  // Reads logical sector lba; out holds bytesPerSector bytes.
  virtual uint8_t ReadSector(uint64_t lba, std::span<uint8_t> out) = 0;
};

// An image held in memory, sector n at byte n * bytesPerSector.
class MemoryDevice : public SectorDevice {
 public:
  explicit MemoryDevice(std::vector<uint8_t> image, bool readOnly = false)
      : image_(std::move(image)), readOnly_(readOnly) {}
  uint8_t ReadBootSector(std::span<uint8_t, 512> out) override;
  uint8_t WriteBootSector(std::span<const uint8_t, 512> in) override;
  void UseGeometry(const SectorGeometry& geometry) override {
    sectorSize_ = geometry.bytesPerSector;
  }
  uint8_t ReadSector(uint64_t lba, std::span<uint8_t> out) override;
  const std::vector<uint8_t>& image() const { return image_; }

 private:
  std::vector<uint8_t> image_;
  bool readOnly_;
  uint16_t sectorSize_ = 512;
};

}  // namespace platform
