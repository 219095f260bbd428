// Add/Check: the command by which diskettes enter the catalog. A new diskette is scanned,
// shown, described and appended; a catalogued one is checked against a fresh scan and its
// entry updated.
#pragma once

#include <cstdint>
#include <string>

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

// The look-up of Add/Check for the diskette in CurrentDisk: CurrentDiskNo := the RecordNumber
// of its live index record (0 none, -code an I/O error, not shown here); earlier live entries
// of it are marked superseded. When it has none, a deleted entry of it is marked superseded:
// the diskette is added afresh and that entry can no longer be undeleted. Answers
// CurrentDiskNo.
int32_t LookUpCurrentDisk();
// The next location on the shelf: the last character counted up ("" -> "1", "A3" -> "A4",
// "9" -> "10", "B" -> "1"), at most 8 characters.
std::string NextLocation(std::string location);
// A new diskette's entry as the descriptor form offers it: its label as the description and
// the next location after the one the look-up left in CurrentDisk.
void ProposeNewDisk();

// What Add/Check without questions did with one diskette.
enum class CheckIn : uint8_t {
  Added,         // new: scanned and stored
  Unchanged,     // catalogued, same files: only the check recorded
  Updated,       // catalogued, changed: the new run stored, the old entry superseded
  NotUpdated,    // catalogued, changed, and the options say not to update
  Unreadable,    // the drive cannot be read
  NoIdentity,    // no usable serial number and no label
  ScanFailed,    // the file tree cannot be read (IoStatus holds the code; 1 no memory)
  CatalogError,  // the catalog cannot be read (shown through ShowIoError)
};

struct CheckInOptions {
  bool update = true;    // store the new run of a changed diskette
  std::string location;  // a new diskette's location; empty: the proposed one
};

// Add/Check of the diskette in DriveIndex with every question answered as Enter would and
// the form left as it is offered: the same identity, look-up, comparison and store, under the
// catalog's write lock for the whole diskette. A new serial number is written only into a
// diskette in A: or B:, as in the dialog. Write failures of the store are shown through
// ShowIoError.
CheckIn CheckInDisk(const CheckInOptions& options);
