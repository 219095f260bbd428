#include "ui/wait.h"

#include <string>

#include "ui/choice.h"
#include "ui/desktop.h"
#include "ui/globals.h"
#include "ui/menu.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "util/arabic_charset.h"
#include "util/language.h"

namespace {

constexpr size_t kMaxWaitText = 40;
constexpr std::string_view kWaitArea = "Wait";

// 24 characters in English, 17 in Arabic: the window is 282 and 254 pixels wide, leaving room
// for a second line within the saved rectangle.
constexpr std::string_view kEnglishWait = " Please wait...         ";
constexpr auto kArabicWait = ArabicText(" يرجى الانتظار...");
static_assert(kEnglishWait.size() == 24 && kArabicWait.size == 17);

constexpr std::string_view kEnglishStyles = "Style 1,Style 2,Style 3";
constexpr auto kArabicStyles = ArabicText("الشكل ~1,الشكل ~2,الشكل ~3");

}  // namespace

void WaitWindow(std::string_view text) {
  std::string line(text.substr(0, kMaxWaitText));
  TextColor = 1;
  // MessageWindow starts a new line at each comma; the spaces keep the text off the frame.
  if (!line.empty()) line = (", " + line + " ").substr(0, kMaxWaitText);
  MouseHide();
  SaveArea(160, 200, 480, 300, kWaitArea);
  const std::string_view first = EnglishMode ? kEnglishWait : kArabicWait.view();
  MessageWindow(std::string(first) + line, "");
  TextColor = 0;
}

void CloseWaitWindow() {
  MouseHide();
  RestoreArea(160, 200, kWaitArea);
  FreeArea(kWaitArea);
}

void MenuStyleDialog() {
  const std::string_view items = EnglishMode ? kEnglishStyles : kArabicStyles.view();
  const uint8_t r = PullDown(270, 200, items);
  if (r > 0 && LastKey == 13) {
    MenuStyle = static_cast<uint8_t>(r - 1);
    DrawDesktop();
  }
}
