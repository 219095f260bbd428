// Diskette identity and content scan: the volume serial number read from the boot sector
// through the BIOS disk service, the volume label read through DOS, a fresh serial number
// written into a floppy that has none, and the whole file tree of a diskette collected into
// FileList in scan order (a directory's files, then each subdirectory's record followed at
// once by everything below it).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

// The boot sector last read, kept between calls (cleared before every read, so a read that
// fails never shows the previous diskette's sector).
extern std::array<uint8_t, 512> BootSector;
// The volume label last read, at most 11 characters.
extern std::string VolumeLabel;

// One-sector transfer at cylinder 0, head 0, sector 1 of BIOS drive drive (0 A:, 1 B:):
// 0 = the transfer was attempted, 1 = DOS reports the drive invalid or unreadable, or the
// BIOS could not read the sector.
uint8_t BootSectorIO(std::span<uint8_t, 512> buffer, uint8_t drive, bool write);
// Reads the serial number, most significant byte first (boot-sector bytes 42, 41, 40, 39),
// reading once more when byte 42 is 0. The result of BootSectorIO.
uint8_t ReadSerial(std::span<uint8_t, 4> serial, uint8_t drive);
// Writes four random serial bytes (1..255 each) into the boot sector in BootSector and reads
// them back: 1 = the new serial number took, 0 = it did not (a write-protected diskette).
uint8_t WriteNewSerial(uint8_t drive);
// The label of the diskette in drive (0 A:), without the dot DOS puts after its eighth
// character: 0 = done (empty when the diskette has none), otherwise the DOS error code.
uint8_t ReadVolumeLabel(std::string& label, uint8_t drive);

// Collects the current directory of the current drive and everything below it into
// FileList: 0 = done, 1 = out of memory (FileList emptied), otherwise the I/O error code of
// a directory that could not be entered or read (FileList emptied).
uint8_t ScanDirectory();
// Scans the whole diskette in DriveIndex without showing anything: the codes of
// ScanDirectory, also in IoStatus, with the program's own drive and directory current again.
uint8_t ScanDiskContents();
// Scans the whole diskette in DriveIndex under the wait window, with the program's own drive
// and directory current again afterwards; shows its failure itself. The codes of
// ScanDirectory, also in IoStatus.
uint8_t ReadDiskContents();

// The first identity steps of Add/Check for the diskette in DriveIndex: size and free space,
// serial number into CurrentDisk, label into VolumeLabel. False when the drive cannot be
// read.
bool ReadDiskIdentity();
// The last identity steps: a new serial number for a floppy in A: or B: without one, then
// CurrentDisk.label := VolumeLabel. False when the diskette has no identity (no usable serial
// number and no label); CurrentDisk.label is then left as it was.
bool CompleteDiskIdentity();
