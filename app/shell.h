// The application shell: the start screen, the two standard error boxes, the language
// switch, the help topic table, and the program itself (start-up, main loop, shutdown).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/boxes.h"
#include "ui/desktop.h"

// The English menu definition of the main menu bar, and its Arabic counterpart.
std::string_view EnglishMenu();
std::string_view ArabicMenu();

// The start screen (the hook behind DrawDesktop): the full-screen panel, the diskette
// picture and the title.
void DrawStartScreen();
// Switches the language (releasing the Arabic font for English) and redraws the start screen.
void SetLanguage(bool english);

// Help topics by language (0 Arabic, 1 English) and menu slot 1..20 (at index slot - 1): the
// line of the help file at which F1 opens the help for that menu entry. The help files'
// build checks that each topic begins on its line.
inline constexpr std::array<std::array<uint8_t, 20>, 2> HelpTopics = {{
    {12, 16, 28, 33, 40, 47, 55, 60, 62, 71, 76, 83, 87, 91, 99, 102, 106, 111, 114, 118},
    {14, 18, 28, 34, 43, 52, 58, 63, 65, 80, 86, 93, 97, 101, 106, 108, 113, 118, 120, 125},
}};
// The slot of a menu (1..5) and item (0..n): item + 1, + 8, + 11, + 15 or + 18.
uint8_t MenuSlot(uint8_t menu, uint8_t item);
// The help topic of a menu entry in the current language (line 1 outside the table).
uint8_t HelpTopicOf(uint8_t menu, uint8_t item);

// Runs the window from its command line (the arguments after the program name); --help
// prints the summary of the command-line verbs that verbHelp gives before the window's
// options. Returns the exit code.
int RunWindow(const std::vector<std::string>& args, std::string (*verbHelp)());
