// The disk contents viewer: the header of CurrentDisk and the files of FileList, ten rows a
// page, with scrolling, sorting by four keys in either direction and a printout on PRN.
//
// The list's Cursor is the top row of the page the whole time the viewer runs. All texts of
// the screen and of the printout are English in both languages; only the sort-direction menu,
// the "Sorting..." window and the error box follow EnglishMode.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "catalog/record_list.h"
#include "catalog/records.h"

// The viewer's two modes.
inline constexpr uint8_t kContentsPlain = 0;         // after a scan: legend "[Esc]=Exit"
inline constexpr uint8_t kContentsSearchResult = 1;  // sort buttons, SearchText in colour 10

// Sort keys.
inline constexpr uint8_t kSortByName = 0, kSortBySize = 1, kSortByAttributes = 2, kSortByDate = 3;

// Runs the viewer until the user leaves (Esc, Enter on the last page, the exit button). On
// entry FileList.Cursor is the record to show first (a null cursor shows the first record);
// on return it is the top row last shown, FileList may be in a new order and the desktop
// has been redrawn. LastKey changes only through the sort-direction menu, so it is never 27
// on return.
void ShowDiskContents(uint8_t mode);

// Asks the direction and re-sorts FileList by key; the cursor goes to the first record.
// Lists of fewer than two records are left alone without asking; a cancelled menu leaves
// the order and sets LastKey to 0.
void SortFileList(uint8_t key);
// The questions and the wait of a viewer's sort: the direction is asked in a pull-down
// (LastKey := 0 when none is chosen), the list is re-sorted by sort(descending) under the
// wait window, and a shortage of memory (sort answers 2, the list is then empty) is shown,
// LastKey kept. Answers sort's result, or 1 when no direction was chosen.
uint8_t SortAfterAsking(const std::function<uint8_t(bool descending)>& sort);

// Prints the header of CurrentDisk and every record of FileList on PRN, then puts the cursor
// on the first record. A printer failure is shown in the error box and ends the printout.
void PrintDiskContents();

// The work of SortFileList without the questions: re-sorts a list of FileRecords by key,
// ascending or descending, stable (records with equal keys keep their order). The order is
// exactly the one of picking, again and again, the first strictly smallest (greatest)
// remaining record. The cursor goes to the first record. 0 done; 2 not enough memory (the
// list is then empty).
uint8_t SortFileRecords(RecordList& list, uint8_t key, bool descending);

// "R", "H", "S" for the bits 0x01, 0x02, 0x04 in this order; "<DIR>" for a directory;
// "Archive" for anything else.
std::string AttributeText(uint8_t attributes);

// The texts of one row of the viewer.
struct FileRowTexts {
  std::string name;        // as stored
  std::string size;        // grouped, right-aligned in 13 characters
  std::string attributes;  // AttributeText
  std::string date;        // day/month/year
  std::string time;        // hour:minute:second
};
FileRowTexts FileRow(const FileRecord& record);

// Controls both viewers draw: the exit button's door handle with its arrow (thick red lines,
// in the button at 570..620, 440..470), and the filled up and down arrows of the scroll
// buttons, drawn from (x, upY) and (x, downY).
void DrawExitDoor();
void DrawScrollArrows(int x, int upY, int downY);
