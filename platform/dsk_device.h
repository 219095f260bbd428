// Image files and floppy drives opened with libdsk: every image format libdsk reads (raw
// .img/.ima and the others it knows, compressed ones too) and host floppy devices.
#pragma once

#include <memory>
#include <string>

#include "platform/sector_device.h"

namespace platform {

// Opens a diskette; nullptr, with a DOS error code in error, when it cannot be opened. A
// read-only diskette (the write-protect tab set) is never written; an image libdsk opens
// only for reading, a format it only reads and a write-protected drive answer a write with
// the BIOS's write-protect status, as a write-protected floppy does.
std::unique_ptr<SectorDevice> OpenDskDevice(const std::string& path, bool readOnly,
                                            uint16_t& error);

}  // namespace platform
