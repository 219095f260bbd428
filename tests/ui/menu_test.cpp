#include "ui/menu.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "arabic/font.h"
#include "platform/dos/heap.h"
#include "platform/dos/paths.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/machine.h"
#include "platform/video/graph.h"
#include "ui/globals.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "util/arabic_charset.h"
#include "util/language.h"

namespace {

using platform::TheHeap;
using platform::TheScreen;

// The English main menu of the program.
constexpr std::string_view kEnglishMenu =
    "~File,~Add/Check Deskette,Change ~Lable/Location,~Delete,~Undelete,~Erase deleted "
    "disks,E~xit,^~Search,~Find          F3,~Search again  F4,^~Report,~Report,~Print "
    "report,~Save report,^~Config,~Menu style,~Arabic    Alt+S^~Help,~Help,~About,#";

// Three Arabic menus. Title hot letters: meem (key l), beh (f), seen (s). Items: 1: alef with
// hamza below (Y), hah (p), reh (v); 2: beh (f), teh (j); 3: meem (l), ain (u).
constexpr auto kArabicMenu =
    ArabicText("~ملف,~إضافة,~حذف,خ~روج,^~بحث,~بحث,~تكرار,^م~ساعدة,~مساعدة,~عن البرنامج,#");

constexpr int kBackground = 1;

int Pixel(int x, int y) { return TheScreen().GetPixel(x, y); }

struct Outcome {
  int lastKey, menuTop, menuItem;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << "{LastKey " << o.lastKey << ", MenuTop " << o.menuTop << ", MenuItem " << o.menuItem
            << "}";
}

Outcome Now() { return {LastKey, MenuTop, MenuItem}; }

// A row of a table: input for the widget and what it must leave behind.
struct BarCase {
  const char* script;
  int startTop;
  Outcome expected;
};

// A graphics screen painted in one colour, the mouse reset, English, and the area table and
// the heap checked to be as they were after each test.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    palette_ = PaletteTable;
    ASSERT_FALSE(InitScreen(""));
    SetStartupPalette();
    platform::TheMouseHardware() = platform::MouseHardware{};
    MouseStartUp();
    platform::TheKeyBuffer().Clear();
    platform::BiosKeyboardFlags() &= static_cast<uint8_t>(~platform::kCapsLockFlag);
    EnglishMode = true;
    ArabicMode = false;
    LastKey = MenuTop = MenuItem = MenuStyle = 0;
    HotColor = 4;
    TextColor = 0;
    SetFillStyle(platform::SolidFill, kBackground);
    ::Bar(0, 0, 639, 479);
    budget_ = TheHeap().Budget();
    used_ = TheHeap().Used();
  }
  void TearDown() override {
    EXPECT_EQ(SavedAreaCount(), 0);
    FreeArea("");
    TheHeap().SetBudget(budget_);
    EXPECT_EQ(TheHeap().Used(), used_);
    EnglishMode = true;
    ArabicMode = false;
    MenuStyle = 0;
    PaletteTable = palette_;
    CloseGraph();
  }

  static void Script(std::string_view script) {
    std::string error;
    ASSERT_TRUE(platform::UseScriptText(script, error)) << error;
  }
  static Outcome Run(std::string_view script, std::string_view description, int startTop) {
    MenuTop = static_cast<uint8_t>(startTop);
    Script(script);
    MenuBar(description);
    return Now();
  }
  static void RunTable(const std::vector<BarCase>& cases, std::string_view description) {
    for (const BarCase& c : cases) {
      EXPECT_EQ(Run(c.script, description, c.startTop), c.expected) << c.script;
      EXPECT_EQ(SavedAreaCount(), 0) << c.script;
    }
  }
  // Nothing can be saved any more, so a closed list stays on the screen to be looked at.
  static void NoRoomForImages() { TheHeap().SetBudget(TheHeap().Used()); }

 private:
  size_t budget_ = 0, used_ = 0;
  std::array<PaletteEntry, 16> palette_{};
};

// Arabic, with a font whose every glyph is a solid 12 x 16 block, so that each cell's ink is
// known exactly. The font and the data directory are put back afterwards.
class ArabicMenuTest : public MenuTest {
 protected:
  void SetUp() override {
    FreeArabicFont();
    oldData_ = platform::DataDirectory();
    std::random_device random;
    dir_ = std::filesystem::temp_directory_path() /
           ("quorvel-menu-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(dir_);
    {
      std::ofstream font(dir_ / "Solid.afn", std::ios::binary);
      for (size_t i = 0; i < kArabicFontBytes / 2; ++i) font << '\xFF' << '\x0F';
    }
    platform::SetDataDirectory(dir_.string());
    MenuTest::SetUp();
    EnglishMode = false;
    ArabicMode = true;
  }
  void TearDown() override {
    FreeArabicFont();
    MenuTest::TearDown();
    platform::SetDataDirectory(oldData_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::filesystem::path dir_;
  std::string oldData_;
};

TEST_F(MenuTest, KeyboardOnTheBarAndInTheLists) {
  RunTable(
      {
          {"key Enter\nkey Enter\n", 0, {13, 1, 1}},
          {"key Down\nkey Up\nkey Enter\n", 0, {13, 1, 6}},  // Up on item 1 wraps to the last
          {"key Right\nkey Right\nkey Enter\nkey Down\nkey Down\nkey Down\nkey Down\nkey Enter\n",
           0,
           {13, 3, 2}},                                          // Down wraps in a list of 3
          {"key Right\nkey Enter\nkey Enter\n", 5, {13, 1, 1}},  // Right on the last title
          {"key Left\nkey F1\n", 1, {59, 5, 0}},
          // Hot letters, either case, on the bar and in the list.
          {"type r\ntype p\n", 0, {13, 3, 2}},
          {"type C\ntype A\n", 0, {13, 4, 2}},
          {"type s\ntype S\n", 0, {13, 2, 2}},
          {"type x\ntype q\nkey F2\n", 2, {60, 2, 0}},  // no such hot letter: ignored
          // Esc closes the list, keeps the title, and nothing is open until asked again.
          {"key Right\nkey Enter\nkey Esc\nkey F1\n", 0, {59, 2, 0}},
          {"key Enter\nkey Down\nkey Esc\nkey Enter\nkey Down\nkey Enter\n", 0, {13, 1, 2}},
          // Left and Right in a list open the neighbour's list with the same item number.
          {"key Enter\nkey Down\nkey Right\nkey Enter\n", 0, {13, 2, 2}},
          {"key Enter\nkey Down\nkey Down\nkey Right\nkey Enter\n", 0, {13, 2, 1}},
          {"key Enter\nkey Left\nkey Left\nkey Enter\n", 0, {13, 4, 1}},
          // Keys the main loop handles end the bar, from a list or from the bar alone.
          {"key Right\nkey Enter\nkey Down\nkey F1\n", 0, {59, 2, 2}},
          {"key F1\n", 3, {59, 3, 0}},
          {"key Enter\nkey Alt+X\n", 0, {45, 1, 1}},
          {"key Alt+S\n", 4, {31, 4, 0}},
          {"key Ctrl+S\n", 0, {19, 1, 0}},
          {"key F11\nkey Up\nkey Tab\nkey F10\n", 0, {68, 1, 0}},
          {"key Enter\nkey Ctrl+S\nkey Tab\nkey F3\n", 0, {61, 1, 1}},
      },
      kEnglishMenu);
}

TEST_F(MenuTest, MouseOnTheBarAndInTheLists) {
  // The Search list lies at (82, 26): 2 items, 17 characters wide, so its hit area is
  // 84 < x < 323 and 28 < y < 75.
  RunTable(
      {
          {"click 100 10\nclick 100 60\n", 0, {13, 2, 2}},
          {"click 100 10\nclick 100 72\n", 0, {13, 2, 2}},
          {"click 100 10\nclick 100 73\n", 0, {13, 2, 1}},  // the lowest two rows: n + 1 -> 1
          {"click 100 10\nclick 100 74\n", 0, {13, 2, 1}},
          {"click 100 10\nclick 100 75\nkey F1\n", 0, {59, 2, 0}},  // below: cancelled
          {"click 100 10\nclick 85 40\n", 0, {13, 2, 1}},
          {"click 100 10\nclick 84 40\nkey F1\n", 0, {59, 2, 0}},
          {"click 100 10\nclick 322 40\n", 0, {13, 2, 1}},
          {"click 100 10\nclick 323 40\nkey F1\n", 0, {59, 2, 0}},
          {"click 100 10\nclick 100 60 right\nkey F1\n", 0, {59, 2, 0}},
          {"click 100 10\nclick 400 300\nkey F1\n", 0, {59, 2, 0}},
          {"click 100 10\nclick 100 60 both\nkey Enter\n", 0, {13, 2, 1}},  // both: nothing
          // A title held down opens its list once the button is up.
          {"hold 100 10 4\nclick 100 60\n", 0, {13, 2, 2}},
          // On the bar: only a left click on a title counts.
          {"click 399 2\nkey Enter\n", 0, {13, 5, 1}},
          {"click 0 22\nkey Esc\nkey F1\n", 3, {59, 1, 0}},
          {"click 500 10\nkey F1\n", 3, {59, 3, 0}},
          {"click 100 10 right\nkey F1\n", 3, {59, 3, 0}},
          {"click 100 23\nclick 100 1\nkey F1\n", 3, {59, 3, 0}},
          // A click on another title while a list is open only closes the list.
          {"key Enter\nclick 250 10\nkey F1\n", 0, {59, 1, 0}},
      },
      kEnglishMenu);
}

TEST_F(MenuTest, DescriptionIsCutAsItIsParsed) {
  // Without "#" parsing ends with the text: what lies behind it in memory is not read.
  const std::string memory = "~File,~Open,~Close^~Edit,~Cut#";
  const std::string_view noHash(memory.data(), memory.find('^'));
  EXPECT_EQ(Run("key Right\nkey Enter\nkey Up\nkey Enter\n", noHash, 0), (Outcome{13, 1, 2}));
  // Nothing after the "#" counts.
  EXPECT_EQ(Run("key Right\nkey F1\n", "~One,a#^~Two,b^", 0), (Outcome{59, 1, 0}));

  // A title keeps 8 characters counting its "~": the hot letter H is cut off.
  EXPECT_EQ(Run("type h\nkey F1\n", "ABCDEFG~H,x,^~Two,y#", 0), (Outcome{59, 1, 0}));
  // At most 8 top menus.
  EXPECT_EQ(Run("key Left\nkey F1\n", "1,a^2,a^3,a^4,a^5,a^6,a^7,a^8,a^~Nine,a#", 1),
            (Outcome{59, 8, 0}));
  EXPECT_EQ(Run("type n\nkey F1\n", "1,a^2,a^3,a^4,a^5,a^6,a^7,a^8,a^~Nine,a#", 1),
            (Outcome{59, 1, 0}));

  // The items of a top menu keep 120 characters: the fourth item is only its "~".
  const std::string fifty = "~A" + std::string(48, 'a');
  const std::string items = fifty + "," + fifty + ",~Bcdefghijklmnop,~Zzz";
  ASSERT_EQ(items.find("~Z"), 119u);
  const std::string description = "~T," + items + "#";
  EXPECT_EQ(Run("key Enter\ntype z\nkey Up\nkey F1\n", description, 0), (Outcome{59, 1, 4}));

  // Nothing to show: the bar still ends on the keys of the main loop.
  EXPECT_EQ(Run("key Enter\nkey Down\nkey Right\nclick 10 10\nkey F1\n", "#", 0),
            (Outcome{59, 1, 0}));
  EXPECT_EQ(Run("key Enter\nkey F4\n", "", 0), (Outcome{62, 1, 0}));
}

TEST_F(MenuTest, PullDownOnItsOwn) {
  struct Case {
    const char* script;
    int startItem, result, lastKey, item;
  };
  const Case cases[] = {
      {"key Space\nkey Esc\n", 0, 0, 27, 1},  // "Two" has no hot letter; space picks nothing
      {"type t\n", 0, 3, 13, 3},
      {"type O\n", 2, 1, 13, 1},
      {"key Up\nkey Enter\n", 0, 3, 13, 3},
      {"key Down\nkey Down\nkey Down\nkey Enter\n", 0, 1, 13, 1},
      {"key Enter\n", 3, 3, 13, 3},
      {"key Enter\n", 9, 1, 13, 1},  // an item beyond the list starts on item 1
      {"key Down\nkey F1\n", 0, 2, 59, 2},
      {"key Down\nkey Esc\n", 0, 0, 27, 2},
      {"key Left\n", 2, 2, 75, 2},
      {"key Right\n", 0, 1, 77, 1},
      {"key Alt+X\n", 0, 1, 45, 1},
      {"key Alt+S\n", 0, 1, 31, 1},
      {"type x\nkey Ctrl+S\nkey PgDn\nkey F10\n", 0, 1, 68, 1},
  };
  for (const Case& c : cases) {
    MenuItem = static_cast<uint8_t>(c.startItem);
    Script(c.script);
    EXPECT_EQ(PullDown(100, 100, "~One,Two,~Three,"), c.result) << c.script;
    EXPECT_EQ(LastKey, c.lastKey) << c.script;
    EXPECT_EQ(MenuItem, c.item) << c.script;
  }

  // An item chosen with the button held returns once the button is up.
  Script("hold 110 140 5\n");
  EXPECT_EQ(PullDown(100, 100, "~One,Two,~Three,"), 2);
  EXPECT_EQ(platform::TheMouseHardware().buttons, 0);

  // At most 22 items of at most 50 characters.
  std::string many;
  for (int i = 1; i <= 23; ++i) {
    many += 'i';
    many += std::to_string(i);
    many += ',';
  }
  MenuItem = 1;
  Script("key Up\nkey Enter\n");
  EXPECT_EQ(PullDown(0, 0, many), 22);
  MenuItem = 1;
  Script("type p\nkey Esc\n");
  EXPECT_EQ(PullDown(0, 0, std::string(49, 'x') + "~pq,~Last"), 0);
}

// A closed window ends the bar and an open list as Alt+X does, and only once.
TEST_F(MenuTest, CloseRequestIsAltX) {
  platform::RequestClose();
  EXPECT_EQ(Run("key Esc\n", "~File,~Open^~Help,~About", 1).lastKey, 45);
  EXPECT_EQ(platform::TheKeyBuffer().Size(), 0u);  // the script's key stays untaken
  Script("key Down\n");
  platform::RequestClose();
  EXPECT_EQ(PullDown(100, 100, "~One,Two"), 1);
  EXPECT_EQ(LastKey, 45);
  EXPECT_FALSE(platform::TakeCloseRequest());
}

TEST_F(MenuTest, ListNearTheRightEdgeIsMovedLeft) {
  // "~Alpha" is 6 characters: a list at x moves to 555 when x + 60 passes 615.
  struct Case {
    int x, clickX, result;
  };
  const Case cases[] = {
      {600, 557, 0}, {600, 558, 1},  // moved to 555: hit area from 558
      {556, 558, 1},                 // moved by one pixel
      {555, 557, 0}, {555, 558, 1},  // exactly at the limit: stays
      {554, 556, 0}, {554, 557, 1},
  };
  for (const Case& c : cases) {
    MenuItem = 1;
    Script("click " + std::to_string(c.clickX) + " 110\n");
    EXPECT_EQ(PullDown(c.x, 100, "~Alpha,~Beta"), c.result) << c.x << " " << c.clickX;
  }
}

TEST_F(MenuTest, StylesOfTheBar) {
  struct Case {
    int style;
    int open, gap, titleEdge, titleLit;  // (500, 10), (159, 10), (238, 10), (161, 10)
  };
  const Case cases[] = {
      {0, 7, 7, 7, 7},
      {1, kBackground, kBackground, 8, 15},  // no bar panel, separate title buttons
      {2, 7, 7, 8, 15},
  };
  for (const Case& c : cases) {
    MenuStyle = static_cast<uint8_t>(c.style);
    SetFillStyle(platform::SolidFill, kBackground);
    ::Bar(0, 0, 639, 479);
    EXPECT_EQ(Run("key F1\n", kEnglishMenu, 1), (Outcome{59, 1, 0}));
    EXPECT_EQ(Pixel(500, 10), c.open) << c.style;
    EXPECT_EQ(Pixel(159, 10), c.gap) << c.style;
    EXPECT_EQ(Pixel(238, 10), c.titleEdge) << c.style;
    EXPECT_EQ(Pixel(161, 10), c.titleLit) << c.style;
    EXPECT_EQ(Pixel(500, 26), c.style == 1 ? kBackground : 8) << c.style;
    // Title 1 stays highlighted: a pressed bevel, dark on top.
    EXPECT_EQ(Pixel(40, 2), 8) << c.style;
    EXPECT_EQ(Pixel(80, 12), 15) << c.style;
  }
}

TEST_F(MenuTest, StylesOfTheList) {
  // The list (100, 100)-(162, 156): item 1 highlighted, item 2 at (103, 128)-(157, 150).
  struct Case {
    int style;
    int panelEdge, itemEdge;  // (101, 101), (104, 140)
  };
  const Case cases[] = {{0, 15, 7}, {1, kBackground, 15}, {2, 15, 15}};
  for (const Case& c : cases) {
    MenuStyle = static_cast<uint8_t>(c.style);
    SetFillStyle(platform::SolidFill, kBackground);
    ::Bar(0, 0, 639, 479);
    NoRoomForImages();
    MenuItem = 1;
    Script("key Esc\n");
    EXPECT_EQ(PullDown(100, 100, "~One,~Two"), 0);
    EXPECT_EQ(Pixel(101, 101), c.panelEdge) << c.style;
    EXPECT_EQ(Pixel(104, 140), c.itemEdge) << c.style;
    EXPECT_EQ(Pixel(163, 140), kBackground) << c.style;
    EXPECT_EQ(Pixel(130, 157), kBackground) << c.style;
    // The hot letter T in HotColor, the rest of the item in TextColor.
    int hot = 0, text = 0;
    for (int y = 128; y <= 150; ++y) {
      for (int x = 110; x <= 117; ++x) hot += Pixel(x, y) == HotColor;
      for (int x = 118; x <= 150; ++x) text += Pixel(x, y) == TextColor;
    }
    EXPECT_GT(hot, 10) << c.style;
    EXPECT_GT(text, 10) << c.style;
  }
}

// A screen where every pixel tells where it is.
void PaintPattern() {
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) PutPixel(x, y, (x / 3 + y / 5 * 7) % 16);
}

TEST_F(MenuTest, ClosedListsPutTheScreenBack) {
  for (int style = 0; style <= 2; ++style) {
    MenuStyle = static_cast<uint8_t>(style);
    PaintPattern();
    const auto before = TheScreen().pixels();
    MenuItem = 0;
    Script("key Down\nkey Down\nkey Up\nkey Esc\n");
    EXPECT_EQ(PullDown(300, 200, "~One,~Two,~Three"), 0);
    EXPECT_EQ(MenuItem, 2);
    EXPECT_TRUE(TheScreen().pixels() == before) << style;

    // Below the bar everything is as it was after lists were opened, moved and closed.
    Run("key Enter\nkey Right\nkey Left\nkey Esc\nclick 250 10\nclick 600 400\nkey F1\n",
        kEnglishMenu, 1);
    EXPECT_EQ(Now(), (Outcome{59, 4, 0}));
    int changed = 0;
    for (size_t i = 27 * 640; i < before.size(); ++i)
      changed += TheScreen().pixels()[i] != before[i];
    EXPECT_EQ(changed, 0) << style;
  }
}

TEST_F(MenuTest, ListWithoutItems) {
  MenuItem = 0;
  Script("key Down\nkey Enter\n");
  EXPECT_EQ(PullDown(100, 100, ""), 0);
  EXPECT_EQ(LastKey, 27);
  Script("click 110 104\n");
  EXPECT_EQ(PullDown(100, 100, ""), 0);
  EXPECT_EQ(LastKey, 27);
}

TEST_F(ArabicMenuTest, KeyboardAndMouseRightToLeft) {
  RunTable(
      {
          {"key Enter\nkey Enter\n", 0, {13, 1, 1}},
          // Right moves towards title 1, which is on the right.
          {"key Right\nkey F1\n", 2, {59, 1, 0}},
          {"key Right\nkey F1\n", 1, {59, 3, 0}},
          {"key Left\nkey F1\n", 3, {59, 1, 0}},
          // Keys go through the Arabic layout; a letter it has no code for is ignored.
          {"type f\nkey Enter\n", 0, {13, 2, 1}},
          {"type s\ntype u\n", 0, {13, 3, 2}},
          {"type l\ntype Y\n", 2, {13, 1, 1}},
          {"type Q\nkey Enter\ntype v\n", 0, {13, 1, 3}},
          {"type h\ntype F\nkey F1\n", 3, {59, 3, 0}},
          {"key Enter\nkey Up\nkey Enter\n", 0, {13, 1, 3}},
          // In a list, Right opens the list of the title on the right of it.
          {"key Enter\nkey Down\nkey Right\nkey Enter\n", 0, {13, 3, 2}},
          {"key Enter\nkey Down\nkey Down\nkey Left\nkey Enter\n", 0, {13, 2, 1}},
          // Titles from the right edge, 100 pixels each: title 3 ends at x = 341.
          {"click 600 10\nclick 600 60\n", 0, {13, 1, 2}},
          {"click 500 10\nclick 470 40\n", 0, {13, 2, 1}},
          {"click 341 10\nkey Esc\nkey F1\n", 0, {59, 3, 0}},
          {"click 340 10\nkey F1\n", 2, {59, 2, 0}},
      },
      kArabicMenu);
}

TEST_F(ArabicMenuTest, PullDownClearsCapsLockAndMovesLeft) {
  // Alef with hamza above (Shift+h) and alef (h).
  constexpr auto kItems = ArabicText("~أ,~ا");
  platform::BiosKeyboardFlags() |= platform::kCapsLockFlag;
  MenuItem = 1;
  Script("type h\n");
  EXPECT_EQ(PullDown(100, 100, kItems), 2);
  EXPECT_EQ(platform::BiosKeyboardFlags() & platform::kCapsLockFlag, 0);

  // 2 characters of 12 pixels: a list at 600 moves to 591.
  MenuItem = 1;
  Script("click 593 110\n");
  EXPECT_EQ(PullDown(600, 100, kItems), 0);
  Script("click 594 110\n");
  EXPECT_EQ(PullDown(600, 100, kItems), 1);

  // In English the Caps Lock state is left alone.
  ArabicMode = false;
  platform::BiosKeyboardFlags() |= platform::kCapsLockFlag;
  Script("type b\n");
  EXPECT_EQ(PullDown(100, 100, "~a,~b"), 2);
  EXPECT_NE(platform::BiosKeyboardFlags() & platform::kCapsLockFlag, 0);
  platform::BiosKeyboardFlags() &= static_cast<uint8_t>(~platform::kCapsLockFlag);
}

// The x of the pixels of a row that have colour `color`.
std::vector<int> Columns(int y, int x1, int x2, int color) {
  std::vector<int> xs;
  for (int x = x1; x <= x2; ++x)
    if (Pixel(x, y) == color) xs.push_back(x);
  return xs;
}

std::vector<int> Range(int from, int to) {
  std::vector<int> r;
  for (int x = from; x <= to; ++x) r.push_back(x);
  return r;
}

TEST_F(ArabicMenuTest, HotLetterCellsAreRecolouredAfterTheLamAlefCell) {
  // Title 2 is lam-alef then beh (hot): two cells, the hot one second from the right. Title 3
  // is beh (hot) then lam-alef: the hot cell is the first. Title 2's text point is x = 519, so
  // its cells' ink spans 521..532 and 509..520; title 3's (x = 419) 421..432 and 409..420.
  const auto description = ArabicText("~م,~ا^لا~ب,~ا^~بلا,~ا#");
  EXPECT_EQ(Run("key F1\n", description, 1), (Outcome{59, 1, 0}));
  // The bar's cell is 12 pixels from X + 3 - 12q, rows Y + 1 .. Y + 16 (Y = 5): it takes in
  // the first column of the cell on its right.
  std::vector<int> hot = Range(422, 432);
  for (int x : Range(510, 521)) hot.push_back(x);
  for (int y : {6, 13, 21}) EXPECT_EQ(Columns(y, 400, 538, HotColor), hot) << y;
  EXPECT_EQ(Pixel(509, 10), TextColor);
  EXPECT_EQ(Pixel(421, 10), TextColor);
  EXPECT_TRUE(Columns(22, 400, 538, HotColor).empty());

  // In a list the cell is X + 2 - 12q .. X + 13 - 12q, rows Y + 2 .. Y + 17: item 2 of a list
  // at (200, 100) is 4 characters wide, so X = 244 and Y = 130.
  NoRoomForImages();  // the font is already loaded by the bar
  MenuItem = 1;
  Script("key Esc\n");
  EXPECT_EQ(PullDown(200, 100, ArabicText("~ا,لا~ب")), 0);
  EXPECT_EQ(Columns(131, 200, 262, HotColor), std::vector<int>{});
  EXPECT_EQ(Columns(131, 200, 262, TextColor), Range(234, 257));
  for (int y : {132, 140, 146}) {
    EXPECT_EQ(Columns(y, 200, 262, HotColor), Range(234, 245)) << y;
    EXPECT_EQ(Columns(y, 200, 262, TextColor), Range(246, 257)) << y;
  }
}

TEST_F(ArabicMenuTest, ClosedListPutsTheScreenBack) {
  PaintPattern();
  const auto before = TheScreen().pixels();
  EXPECT_EQ(
      Run("key Enter\nkey Left\nkey Esc\nkey Down\nkey Right\nkey Esc\nkey F1\n", kArabicMenu, 0),
      (Outcome{59, 1, 0}));
  int changed = 0;
  for (size_t i = 27 * 640; i < before.size(); ++i) changed += TheScreen().pixels()[i] != before[i];
  EXPECT_EQ(changed, 0);
}

}  // namespace
