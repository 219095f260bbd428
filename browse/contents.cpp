#include "browse/contents.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "browse/query.h"
#include "catalog/catalog.h"
#include "platform/dos/clock.h"
#include "platform/machine.h"
#include "platform/printer.h"
#include "platform/video/graph.h"
#include "ui/boxes.h"
#include "ui/desktop.h"
#include "ui/globals.h"
#include "ui/menu.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "ui/wait.h"
#include "util/arabic_charset.h"
#include "util/globals.h"
#include "util/language.h"
#include "util/text.h"

// --- controls both viewers draw -------------------------------------------------------------

void DrawExitDoor() {
  SetColor(4);
  SetLineStyle(platform::SolidLn, 0, platform::ThickWidth);
  Line(588, 452, 588, 467);
  Arc(595, 452, 0, 180, 7);
  Line(601, 452, 601, 457);
  Line(601, 460, 605, 455);
  Line(601, 460, 597, 455);
  SetLineStyle(platform::SolidLn, 0, platform::NormWidth);
}

void DrawScrollArrows(int x, int upY, int downY) {
  SetColor(8);
  DrawPath(x, upY, "ru5dr5l10");
  SetFillStyle(platform::SolidFill, 3);
  FloodFill(x + 5, upY - 2, 8);
  DrawPath(x, downY, "rd5ur5l10");
  SetFillStyle(platform::SolidFill, 3);
  FloodFill(x + 5, downY + 2, 8);
}

namespace {

constexpr std::string_view kColumnHeader = "File Name         Size     Attr      Date";
constexpr std::string_view kSortLegend = "F2=Sort by Name  F3=..Size  F4=..Attr  F5=..Date";
constexpr std::string_view kDirections = " ~Ascending, ~Descending ";
constexpr auto kArDirections = ArabicText(" ~تصاعدي, ~تنازلي ");
constexpr auto kArSorting = ArabicText("جاري الترتيب...");
constexpr std::array<std::string_view, 7> kDayNames = {"Sun", "Mon", "Tue", "Wen",
                                                       "Thu", "Fri", "Sat"};

constexpr int kRowsPerPage = 10;

// Key codes of the loop; ordinary and extended codes are compared alike.
constexpr uint8_t kEnter = 0x0D, kEsc = 0x1B, kSpace = 0x20, kF2 = 0x3C, kF5 = 0x3F, kF6 = 0x40,
                  kHome = 0x47, kUp = 0x48, kPgUp = 0x49, kEnd = 0x4F, kDown = 0x50, kPgDn = 0x51;

// The fields of a DOS packed date and time (date in the high half; seconds in steps of 2).
struct DosDateTime {
  int32_t day, month, year, hour, minute, second;
};

DosDateTime Unpack(int32_t packed) {
  const auto v = static_cast<uint32_t>(packed);
  const uint32_t date = v >> 16, time = v & 0xFFFFu;
  return {static_cast<int32_t>(date & 31u),         static_cast<int32_t>((date >> 5) & 15u),
          static_cast<int32_t>(1980 + (date >> 9)), static_cast<int32_t>(time >> 11),
          static_cast<int32_t>((time >> 5) & 63u),  static_cast<int32_t>((time & 31u) * 2)};
}

std::string Joined(int32_t a, char separator, int32_t b) {
  return NumberText(a) + separator + NumberText(b);
}

std::string Grouped(int32_t value) { return GroupedNumber(value, 3, ','); }

// Spaces that fill a text of length used out to width (none when it is already as long).
std::string Pad(int width, size_t used) {
  return SpaceText(static_cast<int16_t>(width - static_cast<int>(std::min<size_t>(used, 255))));
}

void Bold(int x, int y, std::string_view text) { BoldText(x, y, 1, text); }

bool ContainsSearchText(std::string_view name) {
  if (SearchText.empty()) return false;
  return UpperText(name).find(UpperText(SearchText)) != std::string::npos;
}

// Shows a printer failure. The box's own answer does not count as a key of the viewer, so
// LastKey stays what it was (a file search goes on with its list after the viewer).
void ShowPrinterError(uint16_t code) {
  const uint8_t key = LastKey;
  IoStatus = static_cast<int16_t>(code);
  ShowIoError();
  LastKey = key;
}

// --- cursor moves: a walk that runs off an end leaves the cursor on that end ----------------

void Advance(int times) {
  for (int i = 0; i < times; ++i) FileList.Next();
  if (!FileList.Cursor) FileList.Cursor = FileList.Tail;
}

void MoveBack(int times) {
  for (int i = 0; i < times; ++i) FileList.Previous();
  if (!FileList.Cursor) FileList.Cursor = FileList.Head;
}

// --- sorting ---------------------------------------------------------------------------------

// A record's sort key as two unsigned numbers that order exactly as the key compares: names
// as stored, character codes one by one (unsigned), a name that begins a longer one first;
// sizes and dates as signed 32-bit numbers; attributes as a byte. A name is its 12 character
// bytes (zero after its length) followed by its length, so a shorter name that the longer
// one begins with comes first even when the longer one goes on with zero bytes. A damaged
// length byte reads as the field's capacity, as everywhere else.
struct SortKey {
  uint64_t high = 0, low = 0;
};

SortKey KeyOf(const FileRecord& r, uint8_t key) {
  SortKey k;
  switch (key) {
    case kSortByName: {
      const size_t length = std::min<size_t>(r.bytes[FileRecord::kName], FileRecord::kNameCap);
      std::array<uint8_t, 16> b{};
      std::memcpy(b.data(), r.bytes.data() + 1, length);
      b[12] = static_cast<uint8_t>(length);
      for (size_t i = 0; i < 8; ++i) k.high = k.high << 8 | b[i];
      for (size_t i = 8; i < 16; ++i) k.low = k.low << 8 | b[i];
      break;
    }
    case kSortBySize:
    case kSortByDate:
      // The sign bit flipped puts the signed order into unsigned numbers.
      k.high = static_cast<uint32_t>(key == kSortBySize ? r.size() : r.time()) ^ 0x80000000u;
      break;
    case kSortByAttributes:
      k.high = r.attributes();
      break;
    default:
      break;
  }
  return k;
}

// --- drawing ---------------------------------------------------------------------------------

void DrawControls(uint8_t mode) {
  DrawButton(590, 180, 610, 220, 1, false);
  DrawButton(590, 380, 610, 420, 1, false);
  DrawButton(570, 440, 620, 470, 1, false);

  DrawExitDoor();
  DrawScrollArrows(595, 200, 400);

  DrawButton(470, 435, 560, 470, 1, false);
  if (mode == kContentsSearchResult) {
    DrawButton(25, 153, 120, 177, 1, false);
    DrawButton(190, 153, 260, 177, 1, false);
    DrawButton(275, 153, 345, 177, 1, false);
    DrawButton(375, 153, 440, 177, 1, false);
    SetColor(1);
    Bold(30, 155, kColumnHeader);
  } else {
    SetFillStyle(platform::SolidFill, 7);
  }
  SetColor(1);
  Bold(477, 442, "F6 Print");
  SetColor(14);
  Bold(476, 442, "F6");
}

// Draws the page whose top row is the cursor and leaves the cursor there.
void DrawRows(uint8_t mode) {
  if (!FileList.Head) return;
  MouseHide();
  UseDialogFont();
  ListNode* const top = FileList.Cursor;
  SetFillStyle(platform::SolidFill, 7);
  Bar(25, 178, 580, 425);
  for (int i = 0; i < kRowsPerPage; ++i) {
    const ListNode* node = FileList.Next();
    if (!node) break;
    FileList.CopyOut(node, FileBuffer.bytes);
    const FileRowTexts row = FileRow(FileBuffer);
    const int y = 180 + 25 * i;
    if (mode == kContentsSearchResult && ContainsSearchText(row.name)) SetColor(10);
    Bold(30, y, row.name);
    SetColor(0);
    Bold(140, y, row.size);
    Bold(280, y, row.attributes);
    Bold(370, y, row.date);
    Bold(485, y, row.time);
  }
  FileList.Cursor = top;
}

void DrawHeader() {
  const DiskRecord& disk = CurrentDisk;
  const std::string label = disk.label();
  Bold(40, 60, label.empty() ? std::string("Disk has no label ") : "Disk label  : " + label);
  Bold(370, 60, "Location   : " + disk.location());
  if (disk.lastCheck() != 0) {
    const DosDateTime t = Unpack(disk.lastCheck());
    Bold(370, 80, "Last Check :");
    Bold(400, 100,
         NumberText(t.day) + "-" + Joined(t.month, '-', t.year) + "   " +
             Joined(t.hour, ':', t.minute));
  }
  Bold(40, 80, "Description : " + disk.description());
  const std::string size = Grouped(disk.size()), free = Grouped(disk.free());
  Bold(40, 100, "Size : " + Pad(15, size.size()) + size + " Bytes");
  Bold(40, 120, "Free : " + Pad(15, free.size()) + free + " Bytes");
}

void OpenScreen(uint8_t mode) {
  MouseHide();
  SetFillStyle(platform::SolidFill, 7);
  Bar(20, 50, 620, 430);
  DrawButton(20, 50, 620, 430, 2, true);
  Frame3D(32, 60, 608, 145, true);
  UseDialogFont();
  DrawControls(mode);
  SetColor(1);
  if (mode == kContentsSearchResult) {
    OutTextXY(20, 445, kSortLegend);
    SetColor(14);
    Bold(18, 445, "F2");
    Bold(186, 445, "F3        F4");
    Bold(384, 445, "F5");
  } else {
    OutTextXY(20, 445, "[Esc]=Exit");
  }
  SetColor(0);
  DrawHeader();
  SetColor(1);
  Bold(30, 155, kColumnHeader);
  SetColor(0);
}

// The sort a click on a column button asks for (x inside the button), or -1.
int ColumnAt(int x) {
  if (x > 25 && x < 120) return kSortByName;
  if (x > 190 && x < 260) return kSortBySize;
  if (x > 275 && x < 345) return kSortByAttributes;
  if (x > 375 && x < 440) return kSortByDate;
  return -1;
}

constexpr std::array<std::array<int, 2>, 4> kColumnButtons = {
    {{25, 120}, {190, 260}, {275, 345}, {375, 440}}};

// --- printing --------------------------------------------------------------------------------

std::string DashLine() { return std::string(79, '-'); }

std::string PrintedFileLine(const FileRecord& r) {
  const std::string name = r.name(), size = Grouped(r.size()), attr = AttributeText(r.attributes());
  const DosDateTime t = Unpack(r.time());
  const size_t dayMonthDigits = NumberText(t.day).size() + NumberText(t.month).size();
  return "   " + name + Pad(13, name.size()) + Pad(14, size.size()) + size + "    " + attr +
         Pad(12, attr.size()) + NumberText(t.day) + "-" + Joined(t.month, '-', t.year) +
         Pad(6, dayMonthDigits) + Joined(t.hour, ':', t.minute) + ":" + NumberText(t.second);
}

}  // namespace

std::string AttributeText(uint8_t attributes) {
  std::string text;
  if (attributes & kAttrReadOnly) text += "R";
  if (attributes & kAttrHidden) text += "H";
  if (attributes & kAttrSystem) text += "S";
  if (attributes & kAttrDirectory) text = "<DIR>";
  if (text.empty()) text = "Archive";
  return text;
}

FileRowTexts FileRow(const FileRecord& record) {
  FileRowTexts row;
  row.name = record.name();
  const std::string size = Grouped(record.size());
  row.size = Pad(13, size.size()) + size;
  row.attributes = AttributeText(record.attributes());
  const DosDateTime t = Unpack(record.time());
  row.date = NumberText(t.day) + "/" + Joined(t.month, '/', t.year);
  row.time = NumberText(t.hour) + ":" + Joined(t.minute, ':', t.second);
  return row;
}

// Picking the first strictly smallest (or greatest) remaining record again and again is a
// stable sort. The selection then appends each pick to a list in which a copy of a record
// already held goes before the first such one; that changes nothing here because a list
// keeps identical records side by side, and a stable sort keeps them so. For descending the
// keys are inverted.
uint8_t SortFileRecords(RecordList& list, uint8_t key, bool descending) {
  return SortRecordList(
      list,
      [key, descending](std::span<const uint8_t> bytes) {
        FileRecord r;
        std::memcpy(r.bytes.data(), bytes.data(), r.bytes.size());
        SortKey k = KeyOf(r, key);
        if (descending) k = {~k.high, ~k.low};  // equal keys still keep their order
        return k;
      },
      [](const SortKey& a, const SortKey& b) {
        return a.high != b.high ? a.high < b.high : a.low < b.low;
      });
}

uint8_t SortAfterAsking(const std::function<uint8_t(bool descending)>& sort) {
  MsgTitle = EnglishMode ? std::string(kDirections) : kArDirections.str();
  Delay(100);
  const uint8_t direction = PullDown(220, 230, MsgTitle);
  if (direction != 1 && direction != 2) {
    LastKey = 0;
    return 1;
  }
  WaitWindow(EnglishMode ? std::string_view("Sorting...") : kArSorting.view());
  const uint8_t result = sort(direction == 2);
  CloseWaitWindow();
  if (result == 2) {
    const uint8_t lastKey = LastKey;
    ShowNoMemory();
    LastKey = lastKey;
  }
  return result;
}

void SortFileList(uint8_t key) {
  if (!FileList.Head || FileList.Head == FileList.Tail) return;
  SortAfterAsking([key](bool descending) { return SortFileRecords(FileList, key, descending); });
}

void PrintDiskContents() {
  platform::PrinterJob printer;
  if (const uint16_t code = printer.Open(); code != 0) {
    ShowPrinterError(code);
    FileList.Cursor = FileList.Head;
    return;
  }
  auto line = [&printer](const std::string& text) { return printer.Write(text + "\r\n"); };

  const DiskRecord& disk = CurrentDisk;
  const std::string label = disk.label(), description = disk.description();
  const DosDateTime check = Unpack(disk.lastCheck());
  const std::string size = Grouped(disk.size()), free = Grouped(disk.free());
  line("");
  line(" Disk Label  : " + label + Pad(22, label.size()) + " Location   : " + disk.location());
  line(" Description : " + description + Pad(22, description.size()) +
       " Last check : " + NumberText(check.day) + "-" + Joined(check.month, '-', check.year) +
       "   " + Joined(check.hour, ':', check.minute));
  line(" Disk size   : " + size + " Bytes" + Pad(16, size.size()) + " Free space : " + free +
       " Bytes");
  line(DashLine());
  line("   File name            Size      Attribute     Time");
  line(DashLine());

  FileList.Cursor = FileList.Head;
  while (const ListNode* node = FileList.Next()) {
    FileList.CopyOut(node, FileBuffer.bytes);
    if (const uint16_t code = line(PrintedFileLine(FileBuffer)); code != 0) {
      ShowPrinterError(code);
      printer.Close();
      FileList.Cursor = FileList.Head;
      return;
    }
  }

  uint16_t year = 0;
  uint8_t month = 0, day = 0, dayOfWeek = 0, hour = 0, minute = 0, second = 0, hundredths = 0;
  GetDate(year, month, day, dayOfWeek);
  GetTime(hour, minute, second, hundredths);
  line(DashLine());
  line("   " + std::string(kDayNames[dayOfWeek % 7]) + " " + NumberText(day) + "-" +
       Joined(month, '-', year) + "    " + Joined(hour, ':', minute) + "\n\r");
  printer.Write("\f");
  // A command that fails reports it only when the job ends, so the close is checked too.
  if (const uint16_t code = printer.Close(); code != 0) ShowPrinterError(code);
  FileList.Cursor = FileList.Head;
}

void ShowDiskContents(uint8_t mode) {
  if (!FileList.Cursor) FileList.Cursor = FileList.Head;
  OpenScreen(mode);

  // The top row the page was drawn for; drawn false forces a redraw. (Not an optional:
  // GCC 12 at -Os warns falsely that it may be used uninitialized.)
  const ListNode* lastDrawn = nullptr;
  bool drawn = false;
  for (;;) {
    MouseShow();
    if (!drawn || lastDrawn != FileList.Cursor) {
      SetColor(0);
      DrawRows(mode);
      DrawControls(mode);
      lastDrawn = FileList.Cursor;
      drawn = true;
    }

    if (MousePresent) {
      uint16_t buttons = 0, x = 0, y = 0;
      ReadMouse(buttons, x, y);
      if (buttons == 1) {
        if (mode == kContentsSearchResult && y > 153 && y < 177) {
          Delay(100);
          if (const int key = ColumnAt(x); key >= 0) {
            MouseHide();
            const auto [left, right] = kColumnButtons[static_cast<size_t>(key)];
            DrawButton(left, 153, right, 177, 1, true);
            SortFileList(static_cast<uint8_t>(key));
            drawn = false;
          }
        } else if (x > 470 && x < 560 && y > 435 && y < 470) {
          MouseHide();
          DrawButton(470, 435, 560, 470, 1, true);
          Delay(50);
          PrintDiskContents();
          DrawControls(mode);
        } else if (x >= 570 && x <= 629 && y >= 440 && y <= 479) {
          MouseHide();
          DrawButton(570, 440, 620, 470, 1, true);
          break;
        } else if (x > 590 && x < 610 && y >= 180 && y <= 229) {
          MouseHide();
          if (FileList.Cursor != FileList.Head) DrawButton(590, 180, 610, 220, 1, true);
          Delay(10);
          MoveBack(1);
        } else if (x > 590 && x < 610 && y >= 380 && y <= 429) {
          MouseHide();
          if (FileList.Cursor != FileList.Tail) DrawButton(590, 380, 610, 420, 1, true);
          Delay(10);
          Advance(1);
        }
      }
    }

    if (KeyPressed()) {
      uint8_t code = ReadKey();
      if (code == 0) code = ReadKey();
      switch (code) {
        case kPgDn:
        case kSpace:
        case kEnter:
          Advance(kRowsPerPage);
          break;
        case kPgUp:
          MoveBack(kRowsPerPage);
          break;
        case kDown:
          Advance(1);
          break;
        case kUp:
          MoveBack(1);
          break;
        case kHome:
          FileList.Cursor = FileList.Head;
          break;
        case kEnd:
          FileList.Cursor = FileList.Tail;
          break;
        case kF6:
          PrintDiskContents();
          break;
        case kEsc:
          break;
        default:
          if (code >= kF2 && code <= kF5) {
            SortFileList(static_cast<uint8_t>(code - kF2));
            drawn = false;
          } else {
            code = 0;
          }
      }
      if (code == kEsc) break;
      if (code == kEnter && FileList.Cursor == FileList.Tail) break;
    }
  }
  MouseHide();
  DrawDesktop();
}
