// The help viewer: one plain-text help file per language, read whole when the viewer opens
// and shown thirteen lines at a time in a scrolling panel.
//
// A help file is a DOS text file of at most 130 lines (more are ignored) of at most 50
// characters (the rest of a longer line is not shown). A line holding the byte 0xDC is a
// heading (colour 10, larger in English), else a line holding "<" is emphasised (colour 14);
// other lines are drawn in colour 4. The file is accepted only with the stamp of help/stamp.h.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int kHelpMaxLines = 130;
inline constexpr size_t kHelpLineWidth = 50;
inline constexpr int kHelpPageLines = 13;

// "Qvrl_E.hlp" in English, "Qvrl_A.hlp" in Arabic: looked up in the start directory, then
// in the data directory.
std::string HelpFileName();

// The new top line after an extended key (Up, Down, PgUp, PgDn, Home, End) in a file of
// count lines; any other key leaves it. The last top line that Down and End reach is
// count - 2 (the final page shows the last three lines), never below 1.
int MoveHelpTop(int top, int count, uint8_t key);

// Opens the help file of the current language at firstLine (1 when 0) and runs the viewer
// until Esc or its exit button; then redraws the start screen. A missing or unreadable file
// shows the I/O error box, a file with another stamp " Help file has been corrupted ".
void ShowHelp(uint8_t firstLine);

// The two scroll arrow buttons right of the panel, released.
void DrawHelpArrows();
