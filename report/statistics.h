// The catalog statistics: eleven figures over both catalog files, computed in one pass and
// kept until the catalog is written again (CatalogChanged).
#pragma once

#include <cstdint>

// Live diskettes (deleted byte 0). 32-bit, so a catalog beyond 65,535 diskettes counts right.
extern uint32_t DiskCount;
// Sums of the live diskettes' sizes and free space in thousands of bytes (truncated), and
// their difference.
extern int32_t TotalK;
extern int32_t FreeK;
extern int32_t UsedK;
// File records of the live diskettes' runs, directories included, and of those the ones
// with each attribute bit (a record can count under several).
extern int32_t FileCount;
extern int32_t ArchiveCount;
extern int32_t SystemCount;
extern int32_t ReadOnlyCount;
extern int32_t HiddenCount;
extern int32_t DirectoryCount;
// Bytes of the two catalog files in whole records, dead ones included.
extern int32_t LibraryDataSize;

// The counting pass without any screen: sets every figure from the catalog files (opened
// and closed here) and answers 0, or the I/O code that stopped it (the figures are then
// partial). IoStatus := that code. Figures too large for their 32 bits stay at the largest
// value.
uint16_t CountStatistics();

// The counting pass under the wait window: 0 when the figures are up to date
// (CatalogChanged is then cleared); otherwise the I/O code, already shown in the error box,
// after which the start screen has been redrawn.
uint8_t ComputeStatistics();
