// Add/Check: the command by which diskettes enter the catalog. A new diskette is scanned,
// shown, described and appended; a catalogued one is checked against a fresh scan and its
// entry updated.
#pragma once

#include <cstdint>

// RecordNumber of the live index record of the diskette being handled, 0 when it is new.
extern int32_t CurrentDiskNo;

// Save modes of StoreDisk.
inline constexpr uint8_t kStoreNew = 0, kStoreUnchanged = 1, kStoreChanged = 2;

void AddCheckDisk();
// 1 the stored run of CurrentDisk equals FileList record by record, 2 they differ, 3 + code an
// I/O error stopped the comparison. The data file is closed on return.
uint8_t CompareFileList();
// Writes the catalog for CurrentDisk in one of the save modes; errors are shown.
void StoreDisk(uint8_t mode);
