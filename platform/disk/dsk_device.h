// Image formats that libdsk reads (CPCEMU and extended DSK, ImageDisk, TeleDisk, CopyQM and
// the others it knows; gzip- and bzip2-compressed ones are unpacked in memory and only read).
// libdsk's format drivers were not written for hostile input, so they run only in a helper process
// with limits on memory, processor time and file size, and a time-out: the helper reads the whole
// diskette and hands its sectors to the program through a pipe, and writes the boot sector when the
// program writes it. A helper that crashes, hangs or answers garbage leaves an unreadable diskette,
// never a dead program.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/disk/fd.h"
#include "platform/disk/sector_device.h"

namespace platform {

// Reads the image open on fd (head: its first bytes) in a helper; nullptr, with a DOS error
// code in error, when libdsk cannot read it. A diskette that is not writable, or an image
// libdsk opens only for reading, answers a write with the BIOS's write-protect status.
std::unique_ptr<SectorDevice> OpenDskDevice(Fd fd, std::span<const uint8_t> head, bool writable,
                                            uint64_t fileSize, uint16_t& error);

// The read-only device a helper's answer describes; nullptr with error 21 (not ready) for an
// answer that is cut short, too long or otherwise malformed, 26 or 21 for the helper's own
// "cannot open". For tests: the program gets these answers only from its helpers.
std::unique_ptr<SectorDevice> DskDeviceOfReply(std::span<const uint8_t> reply, uint16_t& error);

// Limits of one helper run.
struct DskHelperLimits {
  int wallMilliseconds = 10000;
  int cpuSeconds = 5;
  uint64_t memoryBytes = uint64_t{512} << 20;  // not applied under AddressSanitizer
};
void SetDskHelperLimits(const DskHelperLimits& limits);
const DskHelperLimits& GetDskHelperLimits();

}  // namespace platform
