/*
 * Draws the menu bar and its pull-down lists and runs their input loops, polling mouse and
 * keyboard. MenuBar parses the description into titles and item texts, highlights one title and
 * calls PullDown for its list. PullDown reports back through LastKey, which tells the bar whether
 * to finish, move to a neighbouring title or just close the list. Highlights and lists save the
 * screen beneath them under fixed area names, so an old highlight must be put back before the next
 * one is saved.
 */
#include "ui/menu.h"

#include <algorithm>
#include <string>
#include <vector>

#include "arabic/keyboard.h"
#include "arabic/text.h"
#include "platform/input/keyboard.h"
#include "platform/machine.h"
#include "platform/video/graph.h"
#include "ui/globals.h"
#include "ui/labels.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "util/language.h"

namespace {

constexpr size_t kDescriptionLength = 255;
constexpr size_t kMaxTitles = 8;
// Like kItemLength, this counts the "~", because the cut comes before MakeHotLabel removes it:
// "~Settings" loses its last letter.
constexpr size_t kTitleLength = 8;
constexpr size_t kItemTextLength = 120;
constexpr size_t kMaxItems = 22;
// Also bounds the list width: 50 Arabic cells of 12 pixels make 600, so a list moved left to
// kListRightLimit still starts at x 15.
constexpr size_t kItemLength = 50;

// The right edge a list may reach before it is moved left.
constexpr int kListRightLimit = 615;

constexpr std::string_view kBarArea = "_Bar_";
constexpr std::string_view kMenuArea = "_Menu_";
constexpr std::string_view kItemArea = "_Item_";

// Key codes the widgets test (extended keys by their scan code).
constexpr uint8_t kEnter = 13;
constexpr uint8_t kEsc = 27;
constexpr uint8_t kCtrlS = 19;
constexpr uint8_t kUp = 72;
constexpr uint8_t kDown = 80;
constexpr uint8_t kLeft = 75;
constexpr uint8_t kRight = 77;
constexpr uint8_t kAltX = 45;

// PullDown ends on these scans too, and MenuBar tests its LastKey with this same function, so such
// a key pressed in a list closes both.
bool EndsTheBar(uint8_t scan) { return scan == 31 || scan == 45 || (scan >= 59 && scan <= 69); }

// The items of a list: separated by ",", the empty text after a last "," is no item.
std::vector<HotLabel> SplitItems(std::string_view items) {
  std::vector<HotLabel> labels;
  while (!items.empty() && labels.size() < kMaxItems) {
    const size_t comma = items.find(',');
    labels.push_back(MakeHotLabel(items.substr(0, std::min(comma, kItemLength))));
    if (comma == std::string_view::npos) break;
    // After "A," nothing remains and the loop ends, but "A,,B" still yields an empty item in the
    // middle.
    items.remove_prefix(comma + 1);
  }
  return labels;
}

struct TopMenu {
  HotLabel title;
  std::string items;
};

// The top menus of a description. Parsing stops at the "#", or at the end of the text when
// the description has none.
std::vector<TopMenu> ParseDescription(std::string_view description) {
  description = description.substr(0, kDescriptionLength);
  description = description.substr(0, description.find('#'));
  std::vector<TopMenu> menus;
  while (!description.empty() && menus.size() < kMaxTitles) {
    // "~File,~Open,E~xit^Help#" gives the title File with the items "~Open,E~xit", and the title
    // Help with no items.
    const size_t caret = description.find('^');
    const std::string_view part = description.substr(0, caret);
    const size_t comma = part.find(',');
    TopMenu menu;
    menu.title = MakeHotLabel(part.substr(0, std::min(comma, kTitleLength)));
    if (comma != std::string_view::npos)
      menu.items = std::string(part.substr(comma + 1, kItemTextLength));
    menus.push_back(std::move(menu));
    if (caret == std::string_view::npos) break;
    description.remove_prefix(caret + 1);
  }
  return menus;
}

void WaitForLeftRelease() {
  uint16_t buttons = 0, mx = 0, my = 0;
  do {
    ReadMouse(buttons, mx, my);
  } while ((buttons & 1) != 0);
}

// --- the bar ------------------------------------------------------------------------------

// Corner of the highlight of title i.
int HighlightLeft(int i, bool arabic) { return arabic ? 639 - 100 * i : 80 * i - 78; }

// Moves the highlight to title c; highlighted is 0 while none has been drawn. The old title is
// restored first because both share the one area kBarArea.
void HighlightTitle(int c, int& highlighted, bool arabic) {
  MouseHide();
  if (highlighted != 0) RestoreArea(HighlightLeft(highlighted, arabic), 2, kBarArea);
  const int x1 = HighlightLeft(c, arabic);
  const int x2 = arabic ? 739 - 100 * c : 80 * c;
  const int y2 = arabic ? 24 : 22;
  SaveArea(x1, 2, x2, y2, kBarArea);
  DrawButton(x1, 2, x2, y2, 3, true);
  highlighted = c;
}

// Paints in layers: panel, title buttons, texts, then hot letters over the texts. The highlight is
// left to MenuBar.
void DrawBar(const std::vector<TopMenu>& menus, bool arabic) {
  const int n = static_cast<int>(menus.size());
  MouseHide();
  if (MenuStyle != 1) DrawButton(0, 0, 639, 26, 3, false);
  if (MenuStyle > 0) {
    for (int i = 1; i <= n; ++i) {
      if (arabic)
        DrawButton(541 - 100 * (i - 1), 2, 639 - 100 * (i - 1), 24, 1, false);
      else
        DrawButton(80 * (i - 1), 2, 80 * (i - 1) + 78, 24, 1, false);
    }
  }
  SetTextStyle(platform::SmallFont, platform::HorizDir, 6);
  SetColor(TextColor);
  for (int i = 1; i <= n; ++i) {
    const HotLabel& title = menus[i - 1].title;
    if (arabic)
      OutArabicXY(static_cast<int16_t>(619 - 100 * (i - 1)), 5, 1, title.text);
    else
      BoldText(80 * (i - 1) + 7, 2, 1, title.text);
  }
  SetColor(HotColor);
  for (int i = 1; i <= n; ++i) {
    const HotLabel& title = menus[i - 1].title;
    if (title.hotPos == 0) continue;
    if (arabic) {
      MarkArabicHotLetter(619 - 100 * (i - 1), 5, title, 3, 14, 1, 16, PairBefore::Wholly);
    } else {
      SetTextStyle(platform::SmallFont, platform::HorizDir, 6);
      // Draws the one letter again over the title in HotColor; at 10 pixels a letter, hotPos 2 in
      // the first title lands at x 17.
      BoldText(80 * (i - 1) + 7 + 10 * (title.hotPos - 1), 2, 1, std::string(1, title.hot));
    }
  }
}

// The title under a left click on the title row, or 0.
int TitleAt(int mx, int n, bool arabic) {
  // Cells count from the right edge: with two titles, x 500 passes the limit 440 and gives 139 /
  // 100 + 1 = 2.
  if (arabic) return mx > 640 - 100 * n ? (639 - mx) / 100 + 1 : 0;
  return mx < 80 * n ? mx / 80 + 1 : 0;
}

// The highlight moves the way the arrow points on the screen.
int Neighbour(int c, uint8_t arrow, bool arabic) {
  // In Arabic title 2 stands left of title 1, so Left raises the number. The result can be 0 or
  // one past the last title; callers pass it through Wrapped.
  const bool towardsHigher = (arrow == kRight) != arabic;
  return towardsHigher ? c + 1 : c - 1;
}

// A step past either end comes round to the other: with 5 titles, 6 gives 1 and 0 gives 5.
int Wrapped(int c, int n) {
  if (c > n) return 1;
  if (c < 1) return n;
  return c;
}

}  // namespace

// Answers through the globals: LastKey holds the ending code (13 for a chosen item), MenuTop the
// title and MenuItem the item, which is 0 when the bar ended with no list open.
void MenuBar(std::string_view description) {
  const std::vector<TopMenu> menus = ParseDescription(description);
  std::vector<HotLabel> titles;
  for (const TopMenu& menu : menus) titles.push_back(menu.title);
  const int n = static_cast<int>(menus.size());
  const bool arabic = ArabicMode;

  LastKey = 0;
  MenuItem = 0;
  int c = MenuTop == 0 ? 1 : MenuTop;
  // MenuTop may be larger than this description's number of titles, and c later indexes menus.
  if (c > n) c = 1;

  DrawBar(menus, arabic);

  // The starting title is highlighted before the first key is read.
  int highlighted = 0;
  if (n > 0) HighlightTitle(c, highlighted, arabic);
  bool done = false;
  while (!done) {
    // A closed window ends the program as Alt+X does.
    if (platform::TakeCloseRequest()) {
      LastKey = kAltX;
      break;
    }
    bool open = false;
    bool byMouse = false;
    if (MousePresent) {
      MouseShow();
      uint16_t buttons = 0, mx = 0, my = 0;
      ReadMouse(buttons, mx, my);
      if (buttons == 1 && my > 1 && my < 23) {
        const int title = TitleAt(mx, n, arabic);
        if (title != 0) {
          c = title;
          open = byMouse = true;
        }
      }
    }
    if (!open && KeyPressed()) {
      MouseHide();
      uint8_t key = ReadKey();
      if (key == 0) {
        const uint8_t scan = ReadKey();
        if (scan == kDown) {
          open = true;
        } else if (EndsTheBar(scan)) {
          LastKey = scan;
          done = true;
        } else if (scan == kLeft || scan == kRight) {
          c = Neighbour(c, scan, arabic);
        }
      } else {
        if (arabic) key = MapArabicKey(key);
        if (key == kEnter) {
          open = true;
        } else if (key == kCtrlS) {
          LastKey = kCtrlS;
          done = true;
        } else if (key != 0) {
          const int title = FindHotLetter(titles, key);
          if (title != 0) {
            c = title;
            open = true;
          }
        }
      }
    }
    c = Wrapped(c, n);
    // Without titles menus[c - 1] must not be reached; the loop then serves only the ending keys
    // and the close request.
    if (n == 0) continue;
    if (c != highlighted && !open) HighlightTitle(c, highlighted, arabic);
    // Stays here while Left and Right lead from list to list, opening the list of title c on each
    // pass.
    while (open) {
      HighlightTitle(c, highlighted, arabic);
      // The title row lies above the list, so PullDown would take a button still held there as a
      // click outside and end with Esc at once.
      if (byMouse) WaitForLeftRelease();
      byMouse = false;
      MouseHide();
      const int listX = arabic ? 639 - 100 * c : 80 * c - 78;
      PullDown(listX, 26, menus[c - 1].items);
      if (LastKey == kEnter || EndsTheBar(LastKey)) {
        open = false;
        done = true;
      } else if (LastKey == kLeft || LastKey == kRight) {
        // MenuItem is kept, so the neighbouring list starts at the same item number.
        c = Wrapped(Neighbour(c, LastKey, arabic), n);
      } else {
        // The list was cancelled: 0 makes the next list start at its first item.
        MenuItem = 0;
        open = false;
      }
    }
  }
  // The highlight stays on the screen; only the picture saved from under it is dropped.
  FreeArea(kBarArea);
  MenuTop = static_cast<uint8_t>(c);
}

// Runs one list with its top left corner at (x, y), moved left when too wide, and puts the screen
// beneath back before returning. MenuItem chooses the starting item and follows the highlight.
uint8_t PullDown(int x, int y, std::string_view itemsText) {
  const bool arabic = ArabicMode;
  // The Arabic layout is made for lower-case keys.
  if (arabic) platform::BiosKeyboardFlags() &= static_cast<uint8_t>(~platform::kCapsLockFlag);

  const std::vector<HotLabel> items = SplitItems(itemsText);
  int m = 0;
  for (const HotLabel& item : items) m = std::max(m, item.givenLength);
  const int n = static_cast<int>(items.size());
  if (MenuItem == 0) MenuItem = 1;

  SetTextStyle(platform::SmallFont, platform::HorizDir, 5);
  MouseHide();
  const int w = arabic ? 12 : 10;
  // The eighth English title gives x 562; with m = 20, 562 + 200 passes 615, so x becomes 415 and
  // the right edge 637.
  if (x + w * m > kListRightLimit) x = kListRightLimit - w * m;
  const int right = x + w * m + 22;
  const int bottom = y + 22 * n + 12;
  const int itemRight = x + w * m + 17;

  SaveArea(x, y, right, bottom, kMenuArea);
  if (MenuStyle != 1) DrawButton(x, y, right, bottom, 3, false);
  for (int i = 1; i <= n; ++i) {
    const HotLabel& item = items[i - 1];
    // Rows are 22 pixels apart and share an edge: item 1 covers y + 6 to y + 28, item 2 y + 28 to
    // y + 50.
    if (MenuStyle > 0) DrawButton(x + 3, y + 22 * i - 16, itemRight, y + 22 * i + 6, 1, false);
    SetColor(TextColor);
    if (arabic) {
      const int tx = x + 12 * m - 4, ty = y + 22 * i - 14;
      OutArabicXY(static_cast<int16_t>(tx), static_cast<int16_t>(ty), 1, item.text);
      SetColor(HotColor);
      MarkArabicHotLetter(tx, ty, item, 2, 13, 2, 17, PairBefore::Wholly);
    } else {
      BoldText(x + 10, y + 22 * i - 13, 1, item.text);
      if (item.hotPos != 0) {
        SetColor(HotColor);
        // At this font size the step is 8 pixels a letter, not the bar's 10, so hotPos 2 is drawn
        // at x + 18.
        BoldText(x + 10 + 8 * (item.hotPos - 1), y + 22 * i - 13, 1, std::string(1, item.hot));
      }
    }
  }

  // Moves the highlight to item i.
  int highlighted = 0;
  auto highlight = [&](int i) {
    MouseHide();
    if (highlighted != 0) RestoreArea(x + 3, y + 22 * highlighted - 16, kItemArea);
    SaveArea(x + 3, y + 22 * i - 16, itemRight, y + 22 * i + 6, kItemArea);
    DrawButton(x + 3, y + 22 * i - 16, itemRight, y + 22 * i + 6, 3, true);
    highlighted = i;
  };
  // The starting item is highlighted before the first key is read.
  if (n > 0) {
    // A number carried over from a longer list falls back to 1, such as item 5 in a list of three.
    MenuItem = static_cast<uint8_t>(Wrapped(MenuItem, n));
    highlight(MenuItem);
  }

  uint8_t ending = 0;
  bool leftDown = false;
  while (ending == 0) {
    int item = MenuItem;
    if (platform::TakeCloseRequest()) {
      // EndsTheBar accepts this code, so MenuBar finishes as well.
      ending = kAltX;
      break;
    }
    if (MousePresent) {
      MouseShow();
      uint16_t buttons = 0, mx = 0, my = 0;
      ReadMouse(buttons, mx, my);
      leftDown = (buttons & 1) != 0;
      if (buttons == 2) {
        ending = kEsc;
      } else if (buttons == 1) {
        if (n > 0 && x + 2 < mx && mx < x + 13 * m + 20 && y + 2 < my && my < y + 22 * n + 5) {
          item = (my - y - 3) / 22 + 1;
          MouseHide();
          ending = kEnter;
        } else {
          // This click is not waited out: if the button is still held over a title, MenuBar opens
          // that title on its next pass.
          ending = kEsc;
        }
      }
    }
    if (ending == 0 && KeyPressed()) {
      MouseHide();
      uint8_t key = ReadKey();
      if (key == 0) {
        const uint8_t scan = ReadKey();
        if (scan == kDown)
          ++item;
        else if (scan == kUp)
          --item;
        else if (EndsTheBar(scan) || scan == kLeft || scan == kRight)
          ending = scan;
      } else {
        if (arabic) key = MapArabicKey(key);
        if (key == kEsc) {
          ending = kEsc;
        } else if (key == kEnter) {
          // A list without items has nothing to choose.
          ending = n > 0 ? kEnter : kEsc;
        } else if (key != 0) {
          const int hot = FindHotLetter(items, key);
          if (hot != 0) {
            item = hot;
            ending = kEnter;
          }
        }
      }
    }
    if (n > 0) item = Wrapped(item, n);
    MenuItem = static_cast<uint8_t>(item);
    // Runs even when ending is set, so an item chosen by click or hot letter is highlighted before
    // the list closes.
    if (n > 0 && item != highlighted) highlight(item);
  }

  // Waits out the choosing click so that the caller does not read the same press again.
  if (ending == kEnter && leftDown) WaitForLeftRelease();
  MouseHide();
  // Freed without restoring, since putting back the whole list area also removes the item
  // highlight.
  FreeArea(kItemArea);
  RestoreArea(x, y, kMenuArea);
  FreeArea(kMenuArea);
  LastKey = ending;
  // Left, Right and the bar-ending keys also return the highlighted number; only LastKey tells
  // them from a choice.
  return ending == kEsc ? 0 : MenuItem;
}
