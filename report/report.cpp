/*
 * Turns the catalog statistics into report text and delivers it to the screen, a text file or the
 * printer. Figures reads the global counters, the two figure-line builders add labels and units,
 * and ReportLines wraps the English lines in a title, a date and rules. Nothing here checks
 * whether the counters are current, so both ShowReport and OutputReport recount first when
 * CatalogChanged is set and give up if that fails. Error codes from the file and the printer all
 * go through ShowWriteError.
 */
#include "report/report.h"

#include <string_view>

#include "arabic/text.h"
#include "platform/dos/clock.h"
#include "platform/dos/dosfile.h"
#include "platform/input/keyboard.h"
#include "platform/machine.h"
#include "platform/printer.h"
#include "platform/video/graph.h"
#include "report/statistics.h"
#include "ui/boxes.h"
#include "ui/choice.h"
#include "ui/desktop.h"
#include "ui/editor.h"
#include "ui/globals.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "util/arabic_charset.h"
#include "util/globals.h"
#include "util/language.h"
#include "util/text.h"

namespace {

// Indexed by ReportDate::dayOfWeek, so Sunday has to stay first.
constexpr std::array<std::string_view, 7> kDayNames = {"Sun", "Mon", "Tue", "Wen",
                                                       "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",    "May",      "June",
    "July",    "August",   "September", "Octobder", "November", "December"};

// Each label is 22 characters: the name padded to 19, ":" and two blanks.
constexpr std::array<std::string_view, kFigureLines> kEnglishLabels = {
    "Disk number        :  ", "Total disks size   :  ", "Used disks size    :  ",
    "Free disks size    :  ", "Total files number :  ", "Archive files      :  ",
    "System files       :  ", "Read only files    :  ", "Hidden files       :  ",
    "Directories        :  ", "Library data size  :  "};

// Each Arabic label takes 25 cells when drawn (a lam-alef pair shares one cell, so a label
// holding one has 26 characters), so the colons and the values line up.
constexpr auto kAr1 = ArabicText("عدد الأقراص             : ");
constexpr auto kAr2 = ArabicText("الحجم الكلي للأقراص     : ");
constexpr auto kAr3 = ArabicText("المساحة المستخدمة      : ");
constexpr auto kAr4 = ArabicText("المساحة الحرة          : ");
constexpr auto kAr5 = ArabicText("العدد الكلي للملفات    : ");
constexpr auto kAr6 = ArabicText("ملفات الأرشيف           : ");
constexpr auto kAr7 = ArabicText("ملفات النظام           : ");
constexpr auto kAr8 = ArabicText("ملفات للقراءة فقط      : ");
constexpr auto kAr9 = ArabicText("الملفات المخفية        : ");
constexpr auto kAr10 = ArabicText("الأدلة                  : ");
constexpr auto kAr11 = ArabicText("حجم بيانات المكتبة     : ");
constexpr std::array<std::string_view, kFigureLines> kArabicLabels = {
    kAr1.view(), kAr2.view(), kAr3.view(), kAr4.view(),  kAr5.view(), kAr6.view(),
    kAr7.view(), kAr8.view(), kAr9.view(), kAr10.view(), kAr11.view()};

constexpr std::string_view kKByte = " K byte";
constexpr std::string_view kByte = " Byte";
constexpr auto kArKByte = ArabicText(" ألف بايت");
constexpr auto kArByte = ArabicText(" بايت");

constexpr auto kArTitle = ArabicText("التقرير");
constexpr auto kArPressKey = ArabicText("اضغط أي مفتاح للمتابعة");
constexpr auto kArFileName = ArabicText("اسم الملف :");
constexpr auto kArReportTitle = ArabicText(" التقرير ");

// One key for saving, restoring and freeing the screen under the file name window; the three calls
// must agree on it.
constexpr std::string_view kSaveArea = "SaveReport";
// Limits both the typed name and the name after the extension has been added.
constexpr size_t kFileNameCap = 20;

// The value of figure line i (0-based) and whether it has a suffix: " K byte" (1) or
// " Byte" (2).
struct Figure {
  // 64 bits hold the unsigned DiskCount and the signed counters alike without changing a value.
  int64_t value;
  int suffix;
};

// The order must match kEnglishLabels and kArabicLabels, because lines are joined by index alone.
// The counters are copied at the call, so a recount has to come before it.
std::array<Figure, kFigureLines> Figures() {
  return {{{DiskCount, 0},
           {TotalK, 1},
           {UsedK, 1},
           {FreeK, 1},
           {FileCount, 0},
           {ArchiveCount, 0},
           {SystemCount, 0},
           {ReadOnlyCount, 0},
           {HiddenCount, 0},
           {DirectoryCount, 0},
           {LibraryDataSize, 2}}};
}

// The number texts take signed 32 bits; a count beyond that is shown as the largest.
int32_t Shown(int64_t v) { return v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v); }

std::string Dashes() { return std::string(69, '-'); }

// Shows the error of a failed write of the report.
void ShowWriteError(uint16_t code) {
  // ShowIoError takes no argument, so the code has to be in IoStatus before the call.
  IoStatus = static_cast<int16_t>(code);
  ShowIoError();
}

// Asks for a file name in a window, puts the screen back, then writes the lines. The window is
// gone before the file is created, so an error message appears over the restored screen.
void SaveReportFile(const std::array<std::string, kReportLines>& lines) {
  // The Arabic window is drawn in 12-pixel cells: a shorter line keeps it inside the
  // saved rectangle.
  int offset = 0, blanks = 25;
  if (EnglishMode) {
    MsgText = "File name  :";
    MsgTitle = " Report ";
  } else {
    MsgText = kArFileName.str();
    MsgTitle = kArReportTitle.str();
    // Moves the edit field left along with the Arabic prompt, from x 275 to 175.
    offset = 100;
    blanks = 23;
  }
  UseDialogFont();
  SaveArea(90, 210, 550, 290, kSaveArea);
  MessageWindow(MsgText + SpaceText(static_cast<int16_t>(blanks)), MsgTitle);
  // Off only while the name is edited; afterwards it is derived from EnglishMode again, not from
  // its earlier value.
  ArabicMode = false;
  // Any other key that ends the editor starts it again with the text typed so far, since
  // ReportFileName is updated on every round.
  do {
    SetColor(1);
    std::string result;
    LineEditor(result, 275 - offset, 242, ReportFileName, kFileNameCap);
    ReportFileName = TrimText(result, 2);
  } while (LastKey != 1 && LastKey != 13 && LastKey != 27);
  ArabicMode = !EnglishMode;
  RestoreArea(90, 210, kSaveArea);
  FreeArea(kSaveArea);
  // Key 27 cancels the saving, but the edited name has already been stored and will be offered
  // next time.
  if (LastKey == 27 || ReportFileName.empty()) return;
  // A name with a dot anywhere is left alone: "REPORT" becomes "REPORT.TXT", "A.B" stays. An
  // 18-character name would grow to 22 and is cut back to 20.
  if (ReportFileName.find('.') == std::string::npos)
    ReportFileName = (ReportFileName + ".TXT").substr(0, kFileNameCap);

  platform::TextFile file;
  if (const uint16_t code = file.Create(ReportFileName)) return ShowWriteError(code);
  for (const std::string& line : lines) {
    if (const uint16_t code = file.WriteLine("   " + line)) {
      // The result of this close is dropped on purpose: the write error came first and is the one
      // shown.
      file.Close();
      return ShowWriteError(code);
    }
  }
  // The text is on the disk only when the closing says so.
  if (const uint16_t code = file.Close()) ShowWriteError(code);
}

// Sends the same lines as the file gets, with the line ends added here. The first failing write
// closes the job and ends the report.
void PrintReport(const std::array<std::string, kReportLines>& lines) {
  platform::PrinterJob printer;
  if (const uint16_t code = printer.Open()) return ShowWriteError(code);
  for (const std::string& line : lines) {
    if (const uint16_t code = printer.Write("   " + line + "\r\n")) {
      printer.Close();
      return ShowWriteError(code);
    }
  }
  printer.Write("\f");
  // A printer command that fails reports it only when the job ends.
  if (const uint16_t code = printer.Close()) ShowWriteError(code);
}

}  // namespace

// The seconds and hundredths are fetched only because GetTime fills all four values; the report
// shows hours and minutes.
ReportDate ReportDateNow() {
  ReportDate d;
  uint8_t second = 0, hundredths = 0;
  GetTime(d.hour, d.minute, second, hundredths);
  GetDate(d.year, d.month, d.day, d.dayOfWeek);
  return d;
}

// Joins label, grouped value and unit: a TotalK of 1234567 gives "Total disks size   :  1,234,567
// K byte". Counts have suffix 0 and get no unit.
std::array<std::string, kFigureLines> EnglishFigureLines() {
  std::array<std::string, kFigureLines> lines;
  const auto figures = Figures();
  for (size_t i = 0; i < kFigureLines; ++i) {
    const std::string_view suffix = figures[i].suffix == 1   ? kKByte
                                    : figures[i].suffix == 2 ? kByte
                                                             : "";
    lines[i] = std::string(kEnglishLabels[i]) + GroupedNumber(Shown(figures[i].value), 3, ',') +
               std::string(suffix);
  }
  return lines;
}

std::array<std::string, kFigureLines> ArabicFigureLines() {
  std::array<std::string, kFigureLines> lines;
  const auto figures = Figures();
  for (size_t i = 0; i < kFigureLines; ++i) {
    const std::string_view suffix = figures[i].suffix == 1   ? kArKByte.view()
                                    : figures[i].suffix == 2 ? kArByte.view()
                                                             : std::string_view();
    lines[i] =
        std::string(kArabicLabels[i]) + NumberText(Shown(figures[i].value)) + std::string(suffix);
  }
  return lines;
}

std::array<std::string, kReportLines> ReportLines(const ReportDate& date) {
  std::array<std::string, kReportLines> lines;
  lines[1] = "           Quorvel version 1.00";
  // Months run from 1, so adding 11 modulo 12 gives the index: 1 becomes 0 and 12 becomes 11. Both
  // modulos also keep an out-of-range date inside the tables.
  lines[2] = "              Report created on " + std::string(kDayNames[date.dayOfWeek % 7]) + " " +
             NumberText(date.day) + " " + std::string(kMonthNames[(date.month + 11) % 12]) + " " +
             NumberText(date.year) + "  " + NumberText(date.hour) + ":" + NumberText(date.minute);
  lines[3] = Dashes();
  const auto figures = EnglishFigureLines();
  for (size_t i = 0; i < kFigureLines; ++i) lines[4 + i] = "    " + figures[i];
  lines[15] = Dashes();
  return lines;
}

void ShowReport() {
  // On failure ComputeStatistics has already shown the error and redrawn the desktop, so nothing
  // is left to do here.
  if (CatalogChanged && ComputeStatistics() != 0) return;
  const auto lines = EnglishMode ? EnglishFigureLines() : ArabicFigureLines();

  MouseHide();
  SetFillStyle(platform::SolidFill, 7);
  Bar(20, 50, 620, 430);
  DrawButton(20, 50, 620, 430, 2, true);
  Frame3D(30, 60, 610, 100, false);
  Frame3D(30, 110, 610, 375, true);

  SetColor(1);
  if (EnglishMode) {
    SetTextStyle(platform::SmallFont, platform::HorizDir, 7);
    BoldText(270, 70, 1, "Report");
    UseDialogFont();
  } else {
    OutArabicXY(350, 70, 1, kArTitle.view());
  }
  SetColor(0);
  for (size_t i = 0; i < kFigureLines; ++i) {
    // Rows are 20 pixels apart, from y 130 to 330, which keeps all eleven inside the frame from
    // 110 to 375.
    const int y = 110 + 20 * static_cast<int>(i + 1);
    if (EnglishMode) {
      BoldText(60, y, 1, lines[i]);
    } else {
      OutArabicXY(580, static_cast<int16_t>(y), 1, lines[i]);
    }
  }
  SetColor(4);
  if (EnglishMode) {
    OutTextXY(60, 393, "Press any key to continue");
  } else {
    OutArabicXY(580, 395, 1, kArPressKey.view());
  }

  // The key that ends the wait stays in the buffer: it is the menu bar's first key.
  MouseShow();
  // Polls both devices, since either may end the wait. Without a mouse only a key does.
  for (;;) {
    if (KeyPressed()) break;
    if (MousePresent) {
      uint16_t buttons = 0, x = 0, y = 0;
      ReadMouse(buttons, x, y);
      if (buttons != 0) break;
    }
  }
  MouseHide();
  // The area under the report was not saved, so the whole desktop is drawn again.
  DrawDesktop();
}

// Any mode other than kReportToFile prints. The date is taken before the name is asked for, so the
// file carries the time of the request, not of the writing.
void OutputReport(uint8_t mode) {
  if (CatalogChanged && ComputeStatistics() != 0) return;
  const auto lines = ReportLines(ReportDateNow());
  if (mode == kReportToFile) {
    SaveReportFile(lines);
  } else {
    PrintReport(lines);
  }
}
