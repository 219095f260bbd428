// The program as a user meets it: start screen, menus, language and menu style, the About
// box and the settings file, driven through scripts.
#include "tests/support/program_fixture.h"

namespace {

constexpr const char* kFarewell = "Thanks for using this program... Olvir\n";
constexpr const char* kEnglish = "0\r\n1\r\n";

// The About box's raised border lights the column x = 100 that the start screen leaves in
// the panel face colour.
bool AboutBoxShown(const Picture& p) { return p.At(100, 250) == 15; }

// Ink of the embossed title: English in the panel's left half, Arabic in its right half.
bool HasInk(const Picture& p, int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (p.At(x, y) != 7) return true;
  return false;
}
bool EnglishTitle(const Picture& p) { return HasInk(p, 180, 330, 240, 360); }
bool ArabicTitle(const Picture& p) { return HasInk(p, 400, 341, 466, 372); }

using ShellTest = ProgramTest;

// First start is Arabic with the About box and leaves no settings behind.
TEST_F(ShellTest, FirstStartArabicWithAboutBox) {
  Outcome r = Script("shot start.png\nkey Alt+X\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, kFarewell);
  Picture p = Shot("start.png");
  ASSERT_TRUE(p.ok());
  EXPECT_TRUE(AboutBoxShown(p));
  EXPECT_FALSE(Exists("Quorvel.INI"));  // nothing changed: the next start is the same
  KeepShot("start.png", "start-arabic-first.png");
}

// Language switch is remembered and the next start is English without the About box.
TEST_F(ShellTest, LanguageSwitchIsRemembered) {
  Outcome r = Script("key Alt+S\nshot english.png\nkey Alt+X\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(File("Quorvel.INI"), kEnglish);
  Picture switched = Shot("english.png");
  EXPECT_TRUE(EnglishTitle(switched));
  EXPECT_FALSE(AboutBoxShown(switched));  // the switch redraws the start screen

  r = Script("shot start.png\nkey Alt+X\n");
  ASSERT_EQ(r.code, 0) << r.err;
  Picture p = Shot("start.png");
  EXPECT_TRUE(EnglishTitle(p));
  EXPECT_FALSE(ArabicTitle(p));
  EXPECT_FALSE(AboutBoxShown(p));
  KeepShot("start.png", "start-english.png");
}

TEST_F(ShellTest, SwitchingBackAndForthWritesNothing) {
  // Alt+S twice, then the Config menu's language item twice (hot letters u, k in the Arabic
  // layout; c, a in English).
  Outcome r =
      Script("key Alt+S\nkey Alt+S\ntype uk\nshot en.png\ntype ca\nshot ar.png\nkey Alt+X\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(EnglishTitle(Shot("en.png")));
  EXPECT_TRUE(ArabicTitle(Shot("ar.png")));
  EXPECT_FALSE(Exists("Quorvel.INI"));
}

TEST_F(ShellTest, MenuStyleComesFromTheConfigMenuAndIsKept) {
  WriteFile("Quorvel.INI", kEnglish);
  // Config, Menu style, then the third style of the list.
  Outcome r = Script("type cm\nkey Down 2\nkey Enter\nkey Alt+X\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(File("Quorvel.INI"), "2\r\n1\r\n");
  // Esc leaves the style as it is and writes nothing new.
  r = Script("type cm\nkey Esc\nkey Alt+X\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(File("Quorvel.INI"), "2\r\n1\r\n");
}

// Open pull-down in every style and language, and Alt+X leaves from it.
TEST_F(ShellTest, PullDownInEveryStyleAltXLeaves) {
  for (int style = 0; style <= 2; ++style) {
    for (int english = 0; english <= 1; ++english) {
      WriteFile("Quorvel.INI", std::to_string(style) + "\r\n" + std::to_string(english) + "\r\n");
      Outcome r = Script("key Enter\nshot menu.png\nkey Alt+X\n");
      ASSERT_EQ(r.code, 0) << style << english << r.err;
      EXPECT_EQ(r.out, kFarewell);
      Picture p = Shot("menu.png");
      ASSERT_TRUE(p.ok());
      // Style 1 draws no bar panel: the gap between two title buttons shows the desktop face.
      const int gapX = english ? 79 : 540;
      EXPECT_EQ(p.At(gapX, 25) == 7, style == 1) << style << english;
      KeepShot("menu.png", "pulldown-style" + std::to_string(style + 1) +
                               (english ? "-english.png" : "-arabic.png"));
    }
  }
}

TEST_F(ShellTest, MenusWorkByArrowsHotLettersAndMouse) {
  WriteFile("Quorvel.INI", kEnglish);
  // Right arrow to Search, Left back past File wraps to Help; F opens File, x is Exit.
  EXPECT_EQ(Script("key Right\nkey Left 2\nkey Enter\nkey Esc\ntype F\ntype x\n").code, 0);
  // A click on the Help title and then on About opens the About box, which waits; the key that
  // closes it goes on to the menu bar (Esc: nothing), then File/Exit.
  Outcome r =
      Script("click 330 12\nclick 330 60\nshot about.png\nkey Esc\nshot after.png\ntype fx\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(AboutBoxShown(Shot("about.png")));
  EXPECT_FALSE(AboutBoxShown(Shot("after.png")));
  KeepShot("about.png", "about-english.png");
}

}  // namespace
