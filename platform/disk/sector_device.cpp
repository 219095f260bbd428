/*
 * Serves sector reads and boot sector transfers from an image held in a byte vector, answering
 * with BIOS status bytes as a drive would.
 */
#include "platform/disk/sector_device.h"

#include <algorithm>

#include "platform/disk/drive_backend.h"

namespace platform {

uint8_t MemoryDevice::ReadBootSector(std::span<uint8_t, 512> out) {
  if (image_.size() < 512) return kBiosSectorNotFound;
  std::copy_n(image_.begin(), 512, out.begin());
  return kBiosOk;
}

uint8_t MemoryDevice::WriteBootSector(std::span<const uint8_t, 512> in) {
  if (readOnly_) return kBiosWriteProtected;
  if (image_.size() < 512) return kBiosSectorNotFound;
  std::copy(in.begin(), in.end(), image_.begin());
  return kBiosOk;
}

uint8_t MemoryDevice::ReadSector(uint64_t lba, std::span<uint8_t> out) {
  // The division rounds down, so a partial last sector does not count: 1300 bytes at 512 hold
  // sectors 0 and 1.
  if (out.size() != sectorSize_ || lba >= image_.size() / sectorSize_) return kBiosSectorNotFound;
  std::copy_n(image_.begin() + static_cast<std::ptrdiff_t>(lba * sectorSize_), sectorSize_,
              out.begin());
  return kBiosOk;
}

}  // namespace platform
