// The disk list viewer: the diskettes of DiskList, ten numbered rows a page, with scrolling,
// sorting by label, description, location or free space, a printout on PRN, and a number
// field in which the user types the row to choose.
//
// The list's Cursor is the top row of the page the whole time the viewer runs. The screen
// and the printout are English in both languages; only the sort-direction menu, the
// "Sorting..." window and the "Invalid number" box follow EnglishMode.
#pragma once

#include <cstdint>
#include <string_view>

#include "catalog/record_list.h"

// Sort keys.
inline constexpr uint8_t kSortByLabel = 0, kSortByDescription = 1, kSortByLocation = 2,
                         kSortByFree = 3;

// Runs the viewer over DiskList (DiskListCount records, at least one) until the user
// chooses a row (Enter on a valid number: the row number, from 1, in the order shown, and
// LastKey 13) or leaves (Esc or the exit button: 0, and LastKey 27). The desktop has been
// redrawn on return; DiskList may be in a new order and CurrentDisk holds some shown record.
uint32_t ChooseDisk();

// Asks the direction and re-sorts DiskList by key; the cursor goes to the first record and
// the colour is 0 on return. Lists of fewer than two records are left alone without asking;
// a cancelled menu leaves the order and sets LastKey to 0.
void SortDiskList(uint8_t key);

// Prints every record of DiskList on PRN, numbered from 1, then puts the cursor on the first
// record. A printer failure is shown in the error box and ends the printout.
void PrintDiskList();

// The work of SortDiskList without the questions: re-sorts a list of DiskRecords by key,
// ascending or descending, stable. The order is exactly the one of picking, again and again,
// the first strictly smallest (greatest) remaining record. 0 done; 2 not enough memory (the
// list is then empty).
uint8_t SortDiskRecords(RecordList& list, uint8_t key, bool descending);

// The number a location sorts by: its digit groups, read from the last character to the
// first, each worth 100 to the power of the groups after it (3-12: 312, 1/5: 105, A12: 12,
// 12A: 1200; no digits: 0). Each group counts by its own digits, whatever their number, and
// the sum is kept in 64 bits, so no location of 8 characters overflows.
int64_t LocationKey(std::string_view location);
