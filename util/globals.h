// The globals every command of the program shares (owned by the application shell, kept at
// the bottom of the layers so that every command can reach them). They start as the program starts
// and live until it ends; commands hand texts to the standard boxes through MsgText, MsgTitle and
// MsgButtons.
#pragma once

#include <cstdint>
#include <string>

// Message or definition text for the next box, window, pull-down or menu bar (at most 255).
extern std::string MsgText;
// Title of the next box or window (at most 80).
extern std::string MsgTitle;
// Comma-separated button labels of the next choice box, "~" before a hot letter (at most 80).
extern std::string MsgButtons;
// Result code of the last catalog file operation (0 success, else the DOS or run-time code).
extern int16_t IoStatus;
// Set at start-up and by every write to the catalog files.
extern bool CatalogChanged;
// Drive typed last in Add/Check and its number (0 = A:).
extern char DriveLetter;
extern uint8_t DriveIndex;
// The drive and directory current when the program started.
extern std::string StartDirectory;
// Name offered when a report is saved.
extern std::string ReportFileName;
