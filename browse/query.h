// The catalog queries: QueryDisks fills DiskList with the diskettes a mode selects (those
// that match SearchText, or those marked deleted), LoadDiskFiles fills FileList with the
// files of one diskette. Both read the catalog files and never write them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "catalog/records.h"

// The text of the last search (at most 20 characters, empty at start-up). The viewers draw
// the names, labels, descriptions and locations that contain it in colour 10.
extern std::string SearchText;

// The number of records the last QueryDisks added to DiskList.
extern uint32_t DiskListCount;

// Query modes.
inline constexpr uint8_t QueryMatches =
    0;  // live diskettes whose texts or files contain SearchText
inline constexpr uint8_t QueryDeleted = 1;     // deleted byte exactly 1 (deleted by the user)
inline constexpr uint8_t QueryAnyDeleted = 2;  // deleted byte above 0 (deleted or superseded)

// Walks the index file once and puts the diskettes that mode selects into DiskList, in index
// order. limit > 0 stops the walk once that many diskettes were added (0: no limit).
// 0 when the walk ended normally; 1 out of memory (DiskList and DiskListCount are then
// empty); otherwise the I/O error code, already shown. Both catalog files are closed.
uint8_t QueryDisks(uint8_t mode, uint32_t limit = 0);

// Fills FileList with the file records of disk's run of the data file, in stored order. A
// failure is shown here (I/O error or not enough memory); FileList keeps what was read.
void LoadDiskFiles(DiskRecord disk);

// True when text, upper-cased (a to z only), contains upperPattern; an empty pattern is
// contained nowhere. The text is compared where it lies, without a copy.
bool ContainsUpper(std::string_view text, std::string_view upperPattern);
