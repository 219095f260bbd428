// The reports of the catalog statistics: a window in the current language, and a fixed
// English text of 17 lines for the printer or a text file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// When a report was made, as DOS gives the date and time (dayOfWeek 0 = Sunday).
struct ReportDate {
  uint16_t year = 1980;
  uint8_t month = 1, day = 1, dayOfWeek = 0, hour = 0, minute = 0;
};
// The date and time now.
ReportDate ReportDateNow();

inline constexpr size_t kFigureLines = 11;
inline constexpr size_t kReportLines = 17;

// The eleven figure lines of the English report ("Disk number        :  12"), values grouped
// by thousands, from the statistics as they stand.
std::array<std::string, kFigureLines> EnglishFigureLines();
// The same in Arabic (in the program's character set): Arabic labels, plain numbers.
std::array<std::string, kFigureLines> ArabicFigureLines();
// The text of the printed and saved report, lines 0 to 16 without their line ends or the
// three blanks put in front of each when they are written.
std::array<std::string, kReportLines> ReportLines(const ReportDate& date);

// The on-screen report; computes the statistics first when the catalog changed. Ends when a
// key is waiting (the key is left for the menu bar) or a mouse button is down.
void ShowReport();

inline constexpr uint8_t kReportToPrinter = 0;
inline constexpr uint8_t kReportToFile = 1;
// The report text on the printer (mode 0, ending in a form feed) or in a text file whose
// name the user types (mode 1; ReportFileName is offered and keeps the last name).
void OutputReport(uint8_t mode);
