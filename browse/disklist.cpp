/*
 * Shows the disk list ten rows a page and lets the user scroll it, sort it by four columns, print
 * it or pick a disk by typing its row number. ChooseDisk runs the loop: a pass polls the mouse,
 * redraws the page if its top row changed, then runs the line editor, and the key left in LastKey
 * decides the next move. DiskList.Cursor is the top row and topIndex its position from 0; the two
 * must move together, because the row numbers come from topIndex alone. Sorting turns a record
 * into a byte key that memcmp can order. Drawing and printing both copy records into the global
 * CurrentDisk, so its earlier contents are lost.
 */
#include "browse/disklist.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "browse/contents.h"
#include "browse/query.h"
#include "catalog/catalog.h"
#include "platform/dos/clock.h"
#include "platform/machine.h"
#include "platform/printer.h"
#include "platform/video/graph.h"
#include "ui/boxes.h"
#include "ui/choice.h"
#include "ui/desktop.h"
#include "ui/editor.h"
#include "ui/globals.h"
#include "ui/menu.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "ui/wait.h"
#include "util/arabic_charset.h"
#include "util/globals.h"
#include "util/language.h"
#include "util/text.h"

namespace {

constexpr std::string_view kColumnHeader =
    "No.  Label         Description        Location     Free";
constexpr std::string_view kSortLegend = "F2=Sort by Label F3=..Descr. F4=..Locat.  F5=..Free";
constexpr auto kArInvalid = ArabicText("رقم غير صحيح");
constexpr std::array<std::string_view, 7> kDayNames = {"Sun", "Mon", "Tue", "Wen",
                                                       "Thu", "Fri", "Sat"};

constexpr int kRowsPerPage = 10;
// Also keeps the value in ValidNumber small: six digits give at most 999999.
constexpr uint8_t kNumberLength = 6;

// Codes that end the number field and that the loop acts on.
constexpr uint8_t kEnter = 0x0D, kEsc = 0x1B, kF2 = 0x3C, kF5 = 0x3F, kF6 = 0x40, kUp = 0x48,
                  kPgUp = 0x49, kDown = 0x50, kPgDn = 0x51, kCtrlEnd = 0x75, kCtrlPgDn = 0x76,
                  kCtrlHome = 0x77, kCtrlPgUp = 0x84;

// Fills a column: Pad(6, 2) asks for 4 spaces. Put after a text it aligns left, put before it
// aligns right. The count is negative when the text is wider than its column.
std::string Pad(int width, size_t used) {
  return SpaceText(static_cast<int16_t>(width - static_cast<int>(std::min<size_t>(used, 255))));
}

std::string Grouped(int32_t value) { return GroupedNumber(value, 3, ','); }

void Bold(int x, int y, std::string_view text) { BoldText(x, y, 1, text); }

bool ContainsSearchText(std::string_view text) {
  return ContainsUpper(text, UpperText(SearchText));
}

// Shows a printer failure; the box's answer is no key of the viewer.
void ShowPrinterError(uint16_t code) {
  // The key is put back after the box, so the caller goes on with the one that was there before
  // the failure.
  const uint8_t key = LastKey;
  IoStatus = static_cast<int16_t>(code);
  ShowIoError();
  LastKey = key;
}

// --- the viewer's state: the top row's position, from 0, numbers the rows ------------------

uint32_t topIndex = 0;

// --- sorting ---------------------------------------------------------------------------------

// A record's sort key as bytes that order exactly as the key compares, by memcmp. A text is
// its characters (zero after its length) followed by its length, so a text that begins a
// longer one comes first even when the longer one goes on with zero bytes; a number is
// big-endian with its sign bit flipped.
using SortKey = std::array<uint8_t, 24>;

// The record holds a length byte at offset and the characters after it. The length is cut to cap,
// so a bad length byte cannot read past the field; k must arrive zeroed and cap must be below 24,
// as k[cap] takes the length.
void PutText(SortKey& k, const DiskRecord& r, size_t offset, size_t cap) {
  const size_t length = std::min<size_t>(r.bytes[offset], cap);
  std::memcpy(k.data(), r.bytes.data() + offset + 1, length);
  k[cap] = static_cast<uint8_t>(length);
}

// Flipping the sign bit puts negative numbers below positive ones when bytes are compared
// unsigned: -1 becomes 7F FF .. FF and 0 becomes 80 00 .. 00.
void PutNumber(SortKey& k, int64_t value) {
  const uint64_t v = static_cast<uint64_t>(value) ^ (uint64_t{1} << 63);
  for (size_t i = 0; i < 8; ++i) k[i] = static_cast<uint8_t>(v >> (56 - 8 * i));
}

// Bytes that the chosen field does not fill stay zero, so they compare equal. An unknown key
// leaves the whole array zero; all records then tie and the stable sort keeps their order.
SortKey KeyOf(const DiskRecord& r, uint8_t key) {
  SortKey k{};
  switch (key) {
    case kSortByLabel:
      PutText(k, r, DiskRecord::kLabel, DiskRecord::kLabelCap);
      break;
    case kSortByDescription:
      PutText(k, r, DiskRecord::kDescription, DiskRecord::kDescriptionCap);
      break;
    case kSortByLocation:
      PutNumber(k, LocationKey(r.location()));
      break;
    case kSortByFree:
      PutNumber(k, r.free());
      break;
    default:
      break;
  }
  return k;
}

// --- drawing ---------------------------------------------------------------------------------

constexpr std::array<std::array<int, 2>, 4> kColumnButtons = {
    {{70, 140}, {210, 330}, {395, 485}, {500, 595}}};

// Draws the buttons in their released state, which also puts back one that a click drew pressed.
// The loop calls it after each page redraw and after a printout started by mouse.
void DrawControls() {
  DrawButton(595, 105, 615, 135, 1, false);
  DrawButton(595, 395, 615, 425, 1, false);
  DrawButton(570, 440, 620, 470, 1, false);
  DrawButton(500, 400, 560, 425, 1, false);

  DrawExitDoor();
  DrawScrollArrows(600, 122, 410);

  for (const auto& [left, right] : kColumnButtons) DrawButton(left, 67, right, 95, 1, false);
  SetColor(1);
  Bold(35, 70, kColumnHeader);
  Bold(510, 402, "Print");
  SetColor(0);
}

// Draws the page whose top row is the cursor and leaves the cursor there.
void DrawRows() {
  MouseHide();
  UseDialogFont();
  // Next hands out the record at the cursor and moves the cursor on, so the top row is saved here
  // and restored after the page is drawn.
  ListNode* const top = DiskList.Cursor;
  SetFillStyle(platform::SolidFill, 7);
  Bar(25, 140, 615, 390);
  for (int i = 0; i < kRowsPerPage; ++i) {
    const ListNode* node = DiskList.Next();
    if (!node) break;
    DiskList.CopyOut(node, CurrentDisk.bytes);
    const int y = 140 + 25 * i;
    SetColor(0);
    // Rows are numbered from 1 over the whole list: with topIndex 20 the fourth row (i = 3) shows
    // 24. This is the number ValidNumber accepts.
    Bold(30, y, NumberText(static_cast<int32_t>(topIndex + static_cast<uint32_t>(i) + 1)) + "-");
    const std::array<std::pair<int, std::string>, 3> texts = {{{80, CurrentDisk.label()},
                                                               {210, CurrentDisk.description()},
                                                               {420, CurrentDisk.location()}}};
    for (const auto& [x, text] : texts) {
      // A text that contains SearchText stands out in colour 10; label, description and location
      // are tested one by one.
      SetColor(ContainsSearchText(text) ? 10 : 0);
      Bold(x, y, text);
    }
    SetColor(0);
    const std::string free = Grouped(CurrentDisk.free());
    Bold(490, y, Pad(12, free.size()) + free);
  }
  DiskList.Cursor = top;
}

// Draws the parts that stay for the whole run. The rows and buttons are drawn again later, so
// nothing placed here may lie in the area DrawRows clears.
void OpenScreen() {
  MouseHide();
  SetFillStyle(platform::SolidFill, 7);
  Bar(20, 50, 620, 430);
  DrawButton(20, 50, 620, 430, 2, true);
  Frame3D(30, 60, 610, 100, true);
  UseDialogFont();
  DrawControls();
  SetColor(1);
  OutTextXY(410, 402, "F6=Print");
  OutTextXY(20, 445, kSortLegend);
  // The key names are drawn a second time over the legend, in another colour, so these positions
  // depend on the wording of kSortLegend.
  SetColor(14);
  Bold(17, 445, "F2");
  Bold(184, 445, "F3");
  Bold(292, 445, "F4");
  Bold(408, 445, "F5");
  Bold(408, 402, "F6");
  SetColor(4);
  Bold(30, 400, "Enter number :");
  SetColor(0);
}

// The sort a click on a column button asks for (x inside the button), or -1.
int ColumnAt(int x) {
  // The index of the button doubles as the sort key, so the order of kColumnButtons must match the
  // key values. Edges do not count: x = 250 gives 1, x = 140 gives -1.
  for (size_t key = 0; key < kColumnButtons.size(); ++key)
    if (x > kColumnButtons[key][0] && x < kColumnButtons[key][1]) return static_cast<int>(key);
  return -1;
}

// --- cursor moves ----------------------------------------------------------------------------

void Down(int times) {
  // Stepping past the end leaves a null cursor, which is set back to the last record without
  // counting the step. With three records and topIndex 1, Down(10) ends on the third with topIndex
  // 2. The cursor must not be null on entry.
  for (int i = 0; i < times; ++i) {
    DiskList.Next();
    if (!DiskList.Cursor) {
      DiskList.Cursor = DiskList.Tail;
      return;
    }
    ++topIndex;
  }
}

// The mirror of Down. The step that runs off the front is not counted, so the unsigned topIndex
// stops at 0 instead of wrapping round.
void Up(int times) {
  for (int i = 0; i < times; ++i) {
    DiskList.Previous();
    if (!DiskList.Cursor) {
      DiskList.Cursor = DiskList.Head;
      return;
    }
    --topIndex;
  }
}

// The row the number text names, or 0 (after the "Invalid number" box) when it names none.
// Up to six digits: every row of a list of any length can be typed.
uint32_t ValidNumber(const std::string& text) {
  // The message and box are prepared before the check, though they are shown only when it fails.
  MsgText = EnglishMode ? "Invalid number" : kArInvalid.str();
  SetErrorBox();
  ArabicMode = !EnglishMode;
  uint64_t value = 0;
  bool digits = !text.empty();
  for (char c : text) {
    if (!IsDigitChar(c))
      digits = false;
    else
      value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  // Row numbers start at 1, so "0" is refused, as is a text with any non-digit; "012" names row
  // 12.
  if (digits && value >= 1 && value <= DiskListCount) return static_cast<uint32_t>(value);
  ChoiceBox(MsgText, MsgButtons, MsgTitle);
  return 0;
}

std::string TodayLine() {
  uint16_t year = 0;
  uint8_t month = 0, day = 0, dayOfWeek = 0, hour = 0, minute = 0, second = 0, hundredths = 0;
  GetDate(year, month, day, dayOfWeek);
  GetTime(hour, minute, second, hundredths);
  // The line end here comes on top of the one the caller adds, which leaves a blank line under the
  // date.
  return "   " + std::string(kDayNames[dayOfWeek % 7]) + " " + NumberText(day) + "-" +
         NumberText(month) + "-" + NumberText(year) + "    " + NumberText(hour) + ":" +
         NumberText(minute) + "\n\r";
}

std::string PrintedDiskLine(uint32_t n, const DiskRecord& r) {
  const std::string number = NumberText(static_cast<int32_t>(n)), label = r.label(),
                    description = r.description(), location = r.location(),
                    free = Grouped(r.free());
  // The number, label, description and location are padded behind, the free space in front, so its
  // digits line up on the right. Number 7 is followed by " -" and 5 spaces.
  return "   " + number + " -" + Pad(6, number.size()) + label + Pad(16, label.size()) +
         description + Pad(24, description.size()) + location + Pad(12, location.size()) +
         Pad(12, free.size()) + free;
}

}  // namespace

// Reads the location from right to left as groups of digits; each non-digit closes a group and
// multiplies the weight of the next by 100. For "A12-3" the 3 counts once and the 12 counts 100
// times, giving 1203. Letters only separate, so "A1" and "B1" tie and keep their order.
int64_t LocationKey(std::string_view location) {
  location = location.substr(0, DiskRecord::kLocationCap);
  int64_t sum = 0, group = 0, scale = 1, weight = 1;
  for (size_t i = location.size(); i-- > 0;) {
    const char c = location[i];
    if (IsDigitChar(c)) {
      group += (c - '0') * scale;
      scale *= 10;
    } else {
      sum += weight * group;
      weight *= 100;
      group = 0;
      scale = 1;
    }
  }
  return sum + weight * group;
}

// Picking the first strictly smallest (or greatest) remaining record again and again is a
// stable sort; DiskList holds no two identical records, so re-inserting in the new order
// gives exactly the picked order. For descending the keys are compared the other way round.
uint8_t SortDiskRecords(RecordList& list, uint8_t key, bool descending) {
  return SortRecordList(
      list,
      [key](std::span<const uint8_t> bytes) {
        DiskRecord r;
        std::memcpy(r.bytes.data(), bytes.data(), r.bytes.size());
        return KeyOf(r, key);
      },
      [descending](const SortKey& a, const SortKey& b) {
        // Both directions use a strict comparison, so equal keys answer false either way. Negating
        // the ascending result instead would break the sort on ties.
        const int c = std::memcmp(a.data(), b.data(), a.size());
        return descending ? c > 0 : c < 0;
      });
}

void SortDiskList(uint8_t key) {
  // With no record or a single one, the user is not asked and nothing is sorted.
  if (DiskList.Head && DiskList.Head != DiskList.Tail && SortAfterAsking([key](bool descending) {
                                                           return SortDiskRecords(DiskList, key,
                                                                                  descending);
                                                         }) == 2)
    DiskListCount = 0;  // the list is gone: nothing is left to choose from
  SetColor(0);
}

// Leaves the cursor on the first record on every path, so the callers set topIndex to 0
// afterwards.
void PrintDiskList() {
  platform::PrinterJob printer;
  if (const uint16_t code = printer.Open(); code != 0) {
    ShowPrinterError(code);
    DiskList.Cursor = DiskList.Head;
    return;
  }
  auto line = [&printer](const std::string& text) { return printer.Write(text + "\r\n"); };
  const std::string dashes(79, '-');
  line("");
  line(TodayLine());
  line("   Num.    Disk Label      Description           Location        Free space");
  line(dashes);
  uint32_t n = 0;
  DiskList.Cursor = DiskList.Head;
  while (const ListNode* node = DiskList.Next()) {
    DiskList.CopyOut(node, CurrentDisk.bytes);
    // The first record that fails to print ends the job, so the user sees one error box and not
    // one for each remaining disk.
    if (const uint16_t code = line(PrintedDiskLine(++n, CurrentDisk)); code != 0) {
      ShowPrinterError(code);
      printer.Close();
      DiskList.Cursor = DiskList.Head;
      return;
    }
  }
  line(dashes);
  printer.Write("\f");
  // A command that fails reports it only when the job ends, so the close is checked too.
  if (const uint16_t code = printer.Close(); code != 0) ShowPrinterError(code);
  // Clears the code that ShowPrinterError stores when the close fails.
  IoStatus = 0;
  DiskList.Cursor = DiskList.Head;
}

// Returns the row number chosen, counted from 1, with LastKey at Enter, or 0 with LastKey at 27
// when the user leaves or there is nothing to show. The number refers to the list's order at that
// moment, which a sort may have changed.
uint32_t ChooseDisk() {
  if (!DiskList.Head) {
    LastKey = 27;
    return 0;
  }
  topIndex = 0;
  std::string number;
  OpenScreen();
  DiskList.Cursor = DiskList.Head;
  LastKey = 1;

  // The top row the page was drawn for; none forces a redraw.
  std::optional<const ListNode*> lastDrawn;
  for (;;) {
    MouseShow();
    if (MousePresent) {
      uint16_t buttons = 0, x = 0, y = 0;
      ReadMouse(buttons, x, y);
      if (buttons == 1) {
        if (x >= 570 && x <= 629 && y >= 440 && y <= 479) {
          MouseHide();
          DrawButton(570, 440, 620, 470, 1, true);
          LastKey = 27;
          DrawDesktop();
          return 0;
        }
        if (x >= 500 && x <= 569 && y > 400 && y < 425) {
          MouseHide();
          DrawButton(500, 400, 560, 425, 1, true);
          PrintDiskList();
          Delay(80);
          DrawControls();
          topIndex = 0;
        } else if (x > 595 && x < 615 && y > 105 && y < 135) {
          MouseHide();
          // The pressed look is drawn only when the cursor can move. The page redraw that follows
          // releases the button; at the first record there is no redraw, and it would stay
          // pressed.
          if (DiskList.Cursor != DiskList.Head) DrawButton(595, 105, 615, 135, 1, true);
          Delay(10);
          Up(1);
        } else if (x > 595 && x < 615 && y > 395 && y < 425) {
          MouseHide();
          if (DiskList.Cursor != DiskList.Tail) DrawButton(595, 395, 615, 425, 1, true);
          Delay(10);
          Down(1);
        } else if (y > 67 && y < 95) {
          Delay(100);
          if (const int key = ColumnAt(x); key >= 0) {
            MouseHide();
            const auto [left, right] = kColumnButtons[static_cast<size_t>(key)];
            DrawButton(left, 67, right, 95, 1, true);
            SortDiskList(static_cast<uint8_t>(key));
            // The page is redrawn even if the top record is the same, because the rows below may
            // have changed and the column button must be released.
            lastDrawn.reset();
            topIndex = 0;
          }
        }
      }
    }
    if (!DiskList.Head) break;  // a sort that ran out of memory left nothing to show

    if (!lastDrawn || *lastDrawn != DiskList.Cursor) {
      DrawRows();
      DrawControls();
      lastDrawn = DiskList.Cursor;
    }

    // The number is typed with ArabicMode off; the mode is set again from the language right
    // after. The text typed so far goes back into the editor on the next pass, so scrolling does
    // not lose it.
    ArabicMode = false;
    std::string edited;
    LineEditor(edited, 150, 400, number, kNumberLength);
    number = TrimText(edited, 2);
    ArabicMode = !EnglishMode;

    switch (LastKey) {
      case kPgDn:
        // Near the end the page moves less than ten rows: with 25 disks and row 21 on top, the
        // last disk becomes the top row.
        Down(kRowsPerPage);
        break;
      case kPgUp:
        Up(kRowsPerPage);
        break;
      case kDown:
        Down(1);
        break;
      case kUp:
        Up(1);
        break;
      case kCtrlHome:
      case kCtrlPgUp:
        DiskList.Cursor = DiskList.Head;
        topIndex = 0;
        break;
      case kCtrlEnd:
      case kCtrlPgDn:
        DiskList.Cursor = DiskList.Tail;
        // The list is known to hold a record here, so the count is at least 1; 25 disks give
        // topIndex 24.
        topIndex = static_cast<uint32_t>(DiskList.Count() - 1);
        break;
      case kF6:
        PrintDiskList();
        topIndex = 0;
        break;
      case kEnter:
        // Enter on an empty field does nothing, and a refused number keeps the loop running.
        if (!number.empty()) {
          if (const uint32_t chosen = ValidNumber(number); chosen != 0) {
            LastKey = kEnter;
            DrawDesktop();
            return chosen;
          }
        }
        break;
      case kEsc:
        MouseHide();
        DrawDesktop();
        return 0;
      default:
        if (LastKey >= kF2 && LastKey <= kF5) {
          // F2 to F5 have consecutive codes, so the difference is the sort key: F3 gives 0x3D -
          // 0x3C = 1, the same as a click on the second column.
          SortDiskList(static_cast<uint8_t>(LastKey - kF2));
          lastDrawn.reset();
          topIndex = 0;
        } else {
          LastKey = 0;
        }
    }
    // Checked again here because the next pass handles the mouse before its own check, and a click
    // would then act on an empty list.
    if (!DiskList.Head) break;
  }
  // An emptied list ends like Esc, so the caller handles a single kind of "nothing chosen".
  LastKey = 27;
  DrawDesktop();
  return 0;
}
