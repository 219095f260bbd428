// Diskette images and block devices as sector devices. A block device, a file whose boot
// sector is a FAT boot sector and a plain .img/.ima file are read and written by the program
// itself through the file descriptor; every other image format is left to libdsk, which runs
// in a helper process (dsk_device.h) so that a crafted image cannot take the program down.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/disk/fd.h"
#include "platform/disk/sector_device.h"

namespace platform {

// How an image file is read.
enum class ImageKind { Raw, Dsk };

// The reader for a file of that name whose first bytes are head (up to 512 of them).
ImageKind ClassifyImage(const std::string& path, std::span<const uint8_t> head, bool blockDevice);

// Opens a diskette image or block device without blocking; nullptr with a DOS error code in
// error when it cannot be opened: 5 (access denied) for anything that is neither a regular
// file nor a block device (a FIFO, a socket, a character device), 21 (not ready) for a path
// that is not there. A read-only diskette, or a file the user cannot write, answers a write
// with the write-protect status.
std::unique_ptr<SectorDevice> OpenImageDevice(const std::string& path, bool readOnly,
                                              uint16_t& error);

// Sector access over a file descriptor: sector n at byte n * sector size.
class RawDevice : public SectorDevice {
 public:
  RawDevice(Fd fd, bool writable) : fd_(std::move(fd)), writable_(writable) {}
  uint8_t ReadBootSector(std::span<uint8_t, 512> out) override;
  uint8_t WriteBootSector(std::span<const uint8_t, 512> in) override;
  void UseGeometry(const SectorGeometry& geometry) override {
    sectorSize_ = geometry.bytesPerSector;
  }
  uint8_t ReadSector(uint64_t lba, std::span<uint8_t> out) override;

 private:
  Fd fd_;
  bool writable_;
  uint16_t sectorSize_ = 512;
};

}  // namespace platform
