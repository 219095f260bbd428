// A host directory as a diskette: its entries under DOS 8.3 names, its size and free space
// from the file system. Symbolic links are neither followed nor shown, and directories are
// opened one step at a time from the diskette's root without following links, so nothing
// outside the directory is ever reached. A host directory has no boot sector: when it is
// the mount point of a FAT volume, the BIOS read shows that volume's serial number and the
// label is the volume's, as the system knows them (/dev/disk/by-uuid and by-label); any
// other directory reads as a diskette without serial number whose label is its name. It
// cannot be written through the BIOS, like a write-protected diskette.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk/drive_backend.h"

namespace platform {

std::unique_ptr<DriveBackend> OpenHostDirectory(const std::string& path, uint16_t& error);

// DOS names for the entries of one host directory, given in the order their short names are
// handed out (the caller sorts them): a name that is a valid 8.3 name once upper-cased keeps
// that form; every other name, and one whose form is taken, gets BASIS~N.EXT with the
// smallest N free in the directory.
std::vector<std::string> MakeShortNames(const std::vector<std::string>& hostNames);

// The label a plain host directory shows: its name in upper case, cut to 11 characters,
// characters a label cannot hold made "_".
std::string HostDirectoryLabel(std::string_view dirName);

// The serial number (boot-sector byte order, bytes 39..42) of a FAT volume's UUID link
// name "ABCD-1234"; nullopt for any other name.
std::optional<std::array<uint8_t, 4>> SerialOfFatUuid(std::string_view uuid);

// A /dev/disk/by-label link name with udev's \xHH escapes decoded.
std::string DecodeUdevName(std::string_view name);

}  // namespace platform
