// The help viewer run on the headless screen: the page it shows after each key and click
// (read from the colours of its rows, see help_files.h), the capacity of its line table, and
// the boxes of a missing, unreadable or wrongly stamped file.
#include "help/help.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "arabic/font.h"
#include "platform/dos/dosfile.h"
#include "platform/dos/paths.h"
#include "tests/support/help_files.h"
#include "tests/support/widget_screen.h"
#include "ui/boxes.h"
#include "ui/globals.h"
#include "util/arabic_charset.h"
#include "util/globals.h"
#include "util/iomessage.h"
#include "util/language.h"

namespace {

namespace fs = std::filesystem;

constexpr auto kArWord = ArabicText("سطر");
constexpr auto kArCorrupted = ArabicText(" ملف المساعدة تالف ");

// The viewer on the widget screen, in a start directory of its own, with a data directory
// that holds the fonts but no help file, so each test decides which help file exists.
class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = start_.path() / "data";
    fs::create_directories(data_);
    for (const char* f : {"rowmans.jhf", "futuram.jhf", "Quorvel.afn"})
      fs::copy_file(fs::path(QUORVEL_DATA_DIR) / f, data_ / f);
    platform::SetDataDirectory(data_.string());
    FreeArabicFont();
  }
  void TearDown() override {
    platform::SetDataDirectory(QUORVEL_DATA_DIR);
    FreeArabicFont();
  }
  static void Language(bool english) { support::WidgetScreen::SetEnglish(english); }
  // A pattern file of count lines as the help file of the current language.
  void Pattern(int count, int plusSeconds = 0) {
    Write(support::PatternLines(count, EnglishMode ? "LINE" : kArWord.str()), plusSeconds);
  }
  void Write(const std::vector<std::string>& lines, int plusSeconds = 0) {
    support::WriteHelpFile(start_.path() / HelpFileName(), lines, plusSeconds);
  }
  // Runs the viewer at first on the script; answers the shots it named, in order.
  std::vector<Picture> Run(uint8_t first, const std::string& script, int shots = 0) {
    support::WidgetScreen::Script(script);
    ShowHelp(first);
    std::vector<Picture> pictures;
    for (int i = 1; i <= shots; ++i)
      pictures.push_back(ReadPicture(start_.path() / ("p" + std::to_string(i) + ".png")));
    return pictures;
  }
  // A script of steps, each a line of input followed by a shot p1.png, p2.png ...
  static std::string Steps(const std::vector<std::string>& steps) {
    std::string s;
    int n = 0;
    for (const auto& step : steps) {
      if (!step.empty()) s += step + "\n";
      s += "shot p" + std::to_string(++n) + ".png\n";
    }
    return s;
  }

  support::ScratchStartDirectory start_{"help"};
  support::WidgetScreen screen_;
  fs::path data_;
};

TEST_F(HelpTest, Keys) {
  struct Step {
    const char* keys;
    int top;
  };
  // A 50-line file: PgDn stops at 37 (not below 50 - 13), Down and End at 48 (the last page
  // shows three lines), PgUp only from above 12.
  const std::vector<Step> steps = {
      {"", 1},          {"key PgDn", 13}, {"key PgDn", 25},
      {"key PgDn", 37}, {"key PgDn", 37}, {"key Down 11", 48},
      {"key Down", 48}, {"key Home", 1},  {"key Down 9", 10},
      {"key PgUp", 10}, {"key Up", 9},    {"key Up 9", 1},
      {"key End", 48},  {"key PgUp", 36}, {"type x", 36},
      {"key F3", 36},
  };
  for (bool english : {true, false}) {
    SCOPED_TRACE(english ? "English" : "Arabic");
    Language(english);
    Pattern(50);
    std::vector<std::string> input;
    for (const auto& s : steps) input.push_back(s.keys);
    const auto shots = Run(1, Steps(input) + "key Esc\n", static_cast<int>(steps.size()));
    EXPECT_EQ(LastKey, 27);
    for (size_t i = 0; i < steps.size(); ++i)
      EXPECT_EQ(support::TopShown(shots[i], 50), steps[i].top)
          << "after step " << i << ": " << steps[i].keys;
  }
}

TEST_F(HelpTest, BeyondTheEnd) {
  Pattern(50);
  const auto shots = Run(60, Steps({"", "key Up 9", "key Up"}) + "key Esc\n", 3);
  for (int k = 0; k < 13; ++k) EXPECT_EQ(support::RowColour(shots[0], k), 0) << "row " << k;
  EXPECT_EQ(support::TopShown(shots[1], 50), 0);  // top 51
  EXPECT_EQ(support::TopShown(shots[2], 50), 50);
}

TEST_F(HelpTest, ShortFiles) {
  for (int count : {1, 2, 3}) {
    SCOPED_TRACE(count);
    Pattern(count);
    const auto shots = Run(1, Steps({"key End", "key Down", "key PgDn"}) + "key Esc\n", 3);
    for (const auto& p : shots) EXPECT_EQ(support::TopShown(p, count), 1);
  }
}

TEST_F(HelpTest, Capacity) {
  Pattern(140);
  const auto shots = Run(125, Steps({"", "key End"}) + "key Esc\n", 2);
  EXPECT_EQ(support::TopShown(shots[0], 130), 125);  // lines 125..130 and nothing after
  EXPECT_EQ(support::TopShown(shots[1], 130), 128);
}

TEST_F(HelpTest, EmptyFile) {
  Write({});
  Run(1, "key End\nkey Esc\n");
  EXPECT_EQ(LastKey, 27);
  EXPECT_EQ(IoStatus, 0);
}

TEST_F(HelpTest, DamagedFile) {
  // Every byte value but Ctrl-Z in a scrambled order (lone CRs and LFs, NULs, codes outside
  // the Arabic set), and very long lines, in both languages. A Ctrl-Z ends the text, as it
  // ends a DOS text file.
  std::string bytes;
  for (int round = 0; round < 16; ++round)
    for (int i = 0; i < 256; ++i)
      if (const int b = (i * 37 + round) % 256; b != 0x1A) bytes += static_cast<char>(b);
  bytes += std::string(5000, '\xDC') + "\r" + std::string(300, '<') + "\n\n";
  for (bool english : {true, false}) {
    Language(english);
    Write({bytes});
    Run(1, "key PgDn 3\nkey End\nkey Up\nkey Esc\n");
    EXPECT_EQ(LastKey, 27);
    EXPECT_EQ(IoStatus, 0);
  }
  Language(true);
  auto lines = support::PatternLines(20, "LINE");
  lines[10] = "\x1A" + lines[10];  // lines 1..10 remain
  Write(lines);
  const auto shots = Run(1, Steps({"key End"}) + "key Esc\n", 1);
  EXPECT_EQ(support::TopShown(shots[0], 10), 8);
}

// The rightmost ink of a row of text in colour 4.
int RightmostInk(const Picture& p, int row) {
  int right = -1;
  for (int y = 110 + 20 * row; y < 130 + 20 * row; ++y)
    for (int x = 25; x <= 615; ++x)
      if (p.At(x, y) == 4) right = std::max(right, x);
  return right;
}

TEST_F(HelpTest, LongLineCut) {
  // 60 M's: the small font gives each a 10-pixel cell from x = 65, so 50 of them end before
  // x = 566 and 51 would reach beyond it.
  Write({std::string(60, 'M'), "M", std::string(50, 'M')});
  const auto shots = Run(1, Steps({""}) + "key Esc\n", 1);
  const int cut = RightmostInk(shots[0], 0);
  EXPECT_GT(cut, 555);
  EXPECT_LT(cut, 566);
  EXPECT_LT(RightmostInk(shots[0], 1), 80);  // the next file line is the next display line
  EXPECT_EQ(RightmostInk(shots[0], 2), cut);
}

TEST_F(HelpTest, MouseScrollsAndLeaves) {
  Pattern(50);
  const auto shots = Run(1,
                         Steps({"click 600 415", "click 600 415", "click 600 70", "click 600 70",
                                "click 565 475", "hold 600 415 3"}) +
                             "click 625 475\n",
                         6);
  EXPECT_EQ(support::TopShown(shots[0], 50), 2);
  EXPECT_EQ(support::TopShown(shots[1], 50), 3);
  EXPECT_EQ(support::TopShown(shots[2], 50), 2);
  EXPECT_EQ(support::TopShown(shots[3], 50), 1);
  EXPECT_EQ(support::TopShown(shots[4], 50), 1);  // left of the exit area: nothing
  EXPECT_EQ(support::TopShown(shots[5], 50), 4);  // held down: one line a pass
  EXPECT_EQ(LastKey, 1);                          // left by the click, not by a key
}

TEST_F(HelpTest, ExitButtonLeaves) {
  Pattern(50);
  // The script holds nothing but the click: a viewer still open would wait for more input.
  for (const char* click : {"click 575 445", "click 629 479", "click 625 475"}) {
    LastKey = 0;
    Run(1, std::string(click) + "\n");
    EXPECT_NE(LastKey, 27) << click;
  }
}

TEST_F(HelpTest, StampToTheMinute) {
  struct Case {
    int plusSeconds;
    bool english;
    bool accepted;
  };
  const Case cases[] = {{0, true, true},     {59, true, true},     {60, true, false},
                        {-1, true, false},   {86400, true, false}, {0, false, true},
                        {3600, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.plusSeconds) + (c.english ? " English" : " Arabic"));
    Language(c.english);
    Pattern(20, c.plusSeconds);
    MsgText.clear();
    Run(1, c.accepted ? "key Esc\n" : "key Enter\n");
    if (c.accepted) {
      EXPECT_EQ(MsgText, "");
    } else {
      EXPECT_EQ(MsgText, c.english ? " Help file has been corrupted " : kArCorrupted.str());
      const std::string title = MsgTitle;
      SetErrorBox();  // the error box's title in the language of the test
      EXPECT_EQ(title, MsgTitle);
    }
    EXPECT_EQ(IoStatus, 0);
  }
}

TEST_F(HelpTest, MissingOrUnreadable) {
  for (bool english : {true, false}) {
    Language(english);
    Run(1, "key Enter\n");
    EXPECT_EQ(MsgText, IoMessage(2));
    EXPECT_EQ(IoStatus, 0);
  }
  Language(true);
  Pattern(20);
  platform::InjectFileFailure(platform::FileFault::Read, EIO);
  Run(1, "key Enter\n");
  EXPECT_EQ(MsgText, IoMessage(100));
  EXPECT_EQ(IoStatus, 0);
}

TEST_F(HelpTest, StartDirectoryFirst) {
  // The data directory's file has the wrong stamp; the start directory's is sound.
  support::WriteHelpFile(data_ / "Qvrl_E.hlp", {"old"}, 3600);
  Pattern(20);
  MsgText.clear();
  Run(1, "key Esc\n");
  EXPECT_EQ(MsgText, "");
  fs::remove(start_.path() / "Qvrl_E.hlp");
  Run(1, "key Enter\n");
  EXPECT_EQ(MsgText, " Help file has been corrupted ");
}

}  // namespace
