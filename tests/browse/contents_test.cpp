#include "browse/contents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "arabic/font.h"
#include "browse/query.h"
#include "catalog/catalog.h"
#include "platform/dos/clock.h"
#include "platform/dos/heap.h"
#include "platform/dos/paths.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/machine.h"
#include "platform/printer.h"
#include "platform/video/graph.h"
#include "ui/desktop.h"
#include "ui/globals.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "util/arabic_charset.h"
#include "util/globals.h"
#include "util/language.h"

namespace {

using platform::TheScreen;

int redraws = 0;
void CountRedraw() { ++redraws; }

// DOS packed date and time, date in the high half.
int32_t Packed(int year, int month, int day, int hour, int minute, int second) {
  const uint32_t date = static_cast<uint32_t>((year - 1980) << 9 | month << 5 | day);
  const uint32_t time = static_cast<uint32_t>(hour << 11 | minute << 5 | second / 2);
  return static_cast<int32_t>(date << 16 | time);
}

FileRecord File(std::string_view name, int32_t size, int32_t time = 0, uint8_t attributes = 0) {
  FileRecord r;
  r.setName(name);
  r.setSize(size);
  r.setTime(time);
  r.setAttributes(attributes);
  return r;
}

std::vector<FileRecord> Records(const RecordList& list) {
  std::vector<FileRecord> out;
  for (const ListNode* n = list.Head; n; n = n->NextNode) {
    FileRecord r;
    list.CopyOut(n, r.bytes);
    out.push_back(r);
  }
  return out;
}

std::vector<std::string> Names(const RecordList& list) {
  std::vector<std::string> out;
  for (const FileRecord& r : Records(list)) out.push_back(r.name());
  return out;
}

// Position of the cursor in FileList, from 1; 0 when it is null.
int TopRow() {
  int i = 1;
  for (const ListNode* n = FileList.Head; n; n = n->NextNode, ++i) {
    if (n == FileList.Cursor) return i;
  }
  return 0;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A headless graphics screen with the stroked fonts, the mouse, English, an empty FileList,
// the virtual clock at Saturday 3 February 2001, 04:05:06, and the printer going into a file
// of a scratch directory. The area table and the heap are checked after each test.
class ContentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetDataDirectory(QUORVEL_DATA_DIR);
    palette_ = PaletteTable;
    ASSERT_FALSE(InitScreen(""));
    SetStartupPalette();
    platform::TheMouseHardware() = platform::MouseHardware{};
    MouseStartUp();
    platform::TheKeyBuffer().Clear();
    platform::TheClock() = platform::Clock::Virtual({2001, 2, 3, 4, 5, 6});
    EnglishMode = true;
    ArabicMode = false;
    LastKey = MenuItem = MenuStyle = 0;
    SearchText.clear();
    SetDesktopRedraw(CountRedraw);
    redraws = 0;
    FileList.Init(FileRecord::kSize);
    FileList.AllowDuplicates = 1;
    CurrentDisk = DiskRecord{};
    std::random_device random;
    dir_ = std::filesystem::temp_directory_path() /
           ("quorvel-contents-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(dir_);
    printout_ = dir_ / "printout.prn";
    platform::SetPrinterTarget(printout_.string());
    used_ = platform::TheHeap().Used();
  }
  void TearDown() override {
    FileList.Clear();
    FreeArabicFont();
    EXPECT_EQ(SavedAreaCount(), 0);
    FreeArea("");
    EXPECT_EQ(platform::TheHeap().Used(), used_);
    platform::SetPrinterTarget("");
    SetDesktopRedraw(nullptr);
    EnglishMode = true;
    ArabicMode = false;
    SearchText.clear();
    PaletteTable = palette_;
    CloseGraph();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  static void Script(std::string_view script) {
    std::string error;
    ASSERT_TRUE(platform::UseScriptText(script, error)) << error;
  }
  static void Add(const FileRecord& r) { ASSERT_EQ(FileList.Insert(r.bytes), 0); }
  // n files named F01.TXT, F02.TXT ... with sizes 1, 2 ...
  static void AddNumbered(int n) {
    for (int i = 1; i <= n; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%02d.TXT", i);
      Add(File(name, i, Packed(1999, 12, 31, 23, 58, 58), 0x20));
    }
    FileList.Cursor = FileList.Head;
  }
  static FileRecord RecordAt(int position) {
    const ListNode* n = FileList.Head;
    for (int i = 1; i < position; ++i) n = n->NextNode;
    FileRecord r;
    FileList.CopyOut(n, r.bytes);
    return r;
  }

  struct RowWanted {
    FileRecord record;
    int nameColour = 0;
  };
  // The row area shows exactly these rows from the top (texts in their columns, the name in
  // its colour) and nothing below them. Strokes of a row reach into the row above, so the
  // area is judged as a whole; the message names the first row band that differs.
  static ::testing::AssertionResult RowsShow(const std::vector<RowWanted>& rows) {
    const platform::Screen::Pixels shown = TheScreen().pixels();
    SetFillStyle(platform::SolidFill, 7);
    Bar(25, 178, 580, 425);
    UseDialogFont();
    for (size_t i = 0; i < rows.size(); ++i) {
      const FileRowTexts t = FileRow(rows[i].record);
      const int y = 180 + 25 * static_cast<int>(i);
      SetColor(rows[i].nameColour);
      BoldText(30, y, 1, t.name);
      SetColor(0);
      BoldText(140, y, 1, t.size);
      BoldText(280, y, 1, t.attributes);
      BoldText(370, y, 1, t.date);
      BoldText(485, y, 1, t.time);
    }
    for (int y = 178; y <= 425; ++y) {
      for (int x = 25; x <= 580; ++x) {
        if (shown[static_cast<size_t>(y * 640 + x)] != TheScreen().GetPixel(x, y)) {
          return ::testing::AssertionFailure()
                 << "row band " << (y - 180) / 25 << " differs at (" << x << ", " << y << ")";
        }
      }
    }
    return ::testing::AssertionSuccess();
  }
  // The page shows records first..last of FileList and nothing below.
  static void ExpectPage(int first, int last, const std::string& what) {
    std::vector<RowWanted> rows;
    for (int position = first; position <= last && position < first + 10; ++position)
      rows.push_back({RecordAt(position)});
    EXPECT_TRUE(RowsShow(rows)) << what;
  }

  std::filesystem::path dir_, printout_;

 private:
  size_t used_ = 0;
  std::array<PaletteEntry, 16> palette_{};
};

TEST(AttributeTextTest, BuildsTheTextInItsOrder) {
  const std::vector<std::pair<uint8_t, std::string>> cases = {
      {0x21, "R"},   {0x20, "Archive"}, {0x00, "Archive"}, {0x12, "<DIR>"}, {0x03, "RH"},
      {0x07, "RHS"}, {0x04, "S"},       {0x08, "Archive"}, {0x17, "<DIR>"}, {0x26, "HS"}};
  for (const auto& [attributes, text] : cases) {
    EXPECT_EQ(AttributeText(attributes), text) << static_cast<int>(attributes);
  }
}

TEST(FileRowTest, NumbersWithoutLeadingZeros) {
  const FileRowTexts row = FileRow(File("AUTOEXEC.BAT", 1234, Packed(1998, 3, 5, 14, 7, 30)));
  EXPECT_EQ(row.name, "AUTOEXEC.BAT");
  EXPECT_EQ(row.size, "        1,234");
  EXPECT_EQ(row.attributes, "Archive");
  EXPECT_EQ(row.date, "5/3/1998");
  EXPECT_EQ(row.time, "14:7:30");
  EXPECT_EQ(FileRow(File("BIG", 1457664)).size, "    1,457,664");
  EXPECT_EQ(FileRow(File("NONE", 0)).date, "0/0/1980");
  EXPECT_EQ(FileRow(File("NONE", 0)).time, "0:0:0");
}

// The paging cases on 25 records, each run from the first page.
TEST_F(ContentsTest, PagesThroughTwentyFiveRecords) {
  struct Case {
    const char* script;
    int top;
  };
  const std::vector<Case> cases = {
      {"key End\nkey Esc", 25},
      {"key PgDn\nkey Esc", 11},
      {"key PgDn\nkey PgDn\nkey Esc", 21},
      {"key PgDn\nkey PgDn\nkey PgDn\nkey Esc", 25},
      {"key PgDn\nkey PgDn\nkey PgDn\nkey PgUp\nkey Esc", 15},
      {"key PgUp\nkey Esc", 1},
      {"key Up\nkey Esc", 1},
      {"key End\nkey Down\nkey Esc", 25},
      {"key End\nkey Up\nkey Home\nkey Down\nkey Esc", 2},
      {"key Space\nkey Space\nkey Esc", 21},
      // Ordinary characters with the codes of the extended keys act as those keys.
      {"type Q\ntype P\nkey Esc", 12},
      {"type O\ntype H\ntype I\nkey Esc", 14},
      {"type O\ntype G\nkey Esc", 1},
      // The scroll buttons move one row a click.
      {"click 600 400\nclick 600 400\nclick 600 200\nkey Esc", 2},
      {"key End\nclick 600 200\nkey Esc", 24},
      // Keys without an action change nothing; the exit button leaves.
      {"type x\nkey F1\nkey Left\nclick 600 460", 1},
  };
  AddNumbered(25);
  for (const Case& c : cases) {
    FileList.Cursor = FileList.Head;
    redraws = 0;
    Script(c.script);
    ShowDiskContents(kContentsPlain);
    EXPECT_EQ(TopRow(), c.top) << c.script;
    EXPECT_EQ(redraws, 1) << c.script;
    ExpectPage(c.top, 25, c.script);
  }
}

// Enter pages down and closes once a page move leaves the last record at the top.
TEST_F(ContentsTest, EnterClosesOnTheLastPage) {
  // What follows the Enters is only taken when the viewer did not close.
  AddNumbered(11);
  Script("key Enter\nkey Home\nkey Esc");
  ShowDiskContents(kContentsPlain);
  EXPECT_EQ(TopRow(), 11);

  FileList.Clear();
  AddNumbered(12);
  Script("key Enter\nkey Home\nkey Esc");
  ShowDiskContents(kContentsPlain);
  EXPECT_EQ(TopRow(), 1) << "the first Enter shows records 11 and 12 and stays";

  Script("key Enter\nkey Enter\nkey Home\nkey Esc");
  ShowDiskContents(kContentsPlain);
  EXPECT_EQ(TopRow(), 12);
  // It closes before drawing the page that the move asked for.
  ExpectPage(11, 12, "after the second Enter");
}

TEST_F(ContentsTest, ScrollButtonsAtTheEndsStayRaised) {
  AddNumbered(3);
  Script("click 600 200\nkey Esc");
  ShowDiskContents(kContentsPlain);
  EXPECT_EQ(TheScreen().GetPixel(590, 180), 15) << "scroll up drawn pressed at the first record";

  FileList.Cursor = FileList.Tail;
  Script("click 600 400\nkey Esc");
  ShowDiskContents(kContentsPlain);
  EXPECT_EQ(TopRow(), 3);
  EXPECT_EQ(TheScreen().GetPixel(590, 380), 15) << "scroll down drawn pressed at the last record";
}

TEST_F(ContentsTest, StartsAtTheGivenRecordAndLeavesLastKeyAlone) {
  AddNumbered(25);
  FileList.Cursor = FileList.Head->NextNode->NextNode;
  LastKey = 5;
  Script("key Esc");
  ShowDiskContents(kContentsSearchResult);
  EXPECT_EQ(TopRow(), 3);
  ExpectPage(3, 12, "from record 3");
  EXPECT_EQ(LastKey, 5);

  FileList.Cursor = nullptr;
  Script("key Esc");
  ShowDiskContents(kContentsPlain);
  EXPECT_EQ(TopRow(), 1) << "a null cursor shows the first page";
}

TEST_F(ContentsTest, EmptyListShowsNoRows) {
  Script("key F2\nkey PgDn\nkey Esc");
  ShowDiskContents(kContentsSearchResult);
  EXPECT_EQ(FileList.Head, nullptr);
  ExpectPage(1, 0, "empty list");
}

// Mode 1 draws the names that contain the search text, in any letter case, in colour 10.
TEST_F(ContentsTest, SearchResultHighlightsMatchingNames) {
  Add(File("SETUP.EXE", 1));
  Add(File("readme.txt", 2));
  Add(File("Go.Exe", 3));
  FileList.Cursor = FileList.Head;
  SearchText = "exe";
  Script("key Esc");
  ShowDiskContents(kContentsSearchResult);
  EXPECT_TRUE(RowsShow({{RecordAt(1), 10}, {RecordAt(2), 0}, {RecordAt(3), 10}}));

  // Mode 0 highlights nothing.
  Script("key Esc");
  ShowDiskContents(kContentsPlain);
  EXPECT_TRUE(RowsShow({{RecordAt(1)}, {RecordAt(2)}, {RecordAt(3)}}));
}

// The header: label or "Disk has no label ", and the last check only when it was ever set.
TEST_F(ContentsTest, HeaderShowsTheLastCheckOnlyWhenSet) {
  struct Text {
    int x, y;
    std::string text;
  };
  // The pixels of colour 0 in the text's cell are exactly the text's strokes (the frame lines
  // under the first line have other colours; the line above ends at the cell's top).
  auto shows = [](const platform::Screen::Pixels& shown, const Text& t) {
    const int x1 = t.x - 1, y1 = t.y + 1, x2 = t.x + TextWidth(t.text) + 2, y2 = t.y + 20;
    SetFillStyle(platform::SolidFill, 7);
    Bar(x1, y1, x2, y2);
    SetColor(0);
    BoldText(t.x, t.y, 1, t.text);
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        if ((shown[static_cast<size_t>(y * 640 + x)] == 0) != (TheScreen().GetPixel(x, y) == 0))
          return false;
      }
    }
    return true;
  };
  CurrentDisk.setLocation("3-12");
  CurrentDisk.setDescription("Arcade games");
  CurrentDisk.setSize(1457664);
  CurrentDisk.setFree(-5);
  Script("key Esc");
  ShowDiskContents(kContentsPlain);
  platform::Screen::Pixels shown = TheScreen().pixels();
  UseDialogFont();
  EXPECT_TRUE(shows(shown, {40, 60, "Disk has no label "}));
  EXPECT_TRUE(shows(shown, {370, 60, "Location   : 3-12"}));
  EXPECT_TRUE(shows(shown, {40, 80, "Description : Arcade games"}));
  EXPECT_TRUE(shows(shown, {40, 100, "Size :       1,457,664 Bytes"}));
  EXPECT_TRUE(shows(shown, {40, 120, "Free :              -5 Bytes"}));
  for (int y = 80; y < 140; ++y) {
    for (int x = 365; x < 600; ++x) ASSERT_EQ(shown[static_cast<size_t>(y * 640 + x)], 7);
  }

  CurrentDisk.setLabel("GAMES");
  CurrentDisk.setLastCheck(Packed(2000, 12, 31, 23, 9, 0));
  Script("key Esc");
  ShowDiskContents(kContentsPlain);
  shown = TheScreen().pixels();
  UseDialogFont();
  EXPECT_TRUE(shows(shown, {40, 60, "Disk label  : GAMES"}));
  EXPECT_TRUE(shows(shown, {370, 80, "Last Check :"}));
  EXPECT_TRUE(shows(shown, {400, 100, "31-12-2000   23:9"}));
}

// --- sorting ---------------------------------------------------------------------------------

// The selection sort exactly as the procedure describes it, on the real list type: pick the
// first strictly smallest (greatest) remaining record, delete the first identical one, append
// it to a second list; the first list then takes over the result.
bool ModelBefore(const FileRecord& a, const FileRecord& b, uint8_t key) {
  switch (key) {
    case kSortByName:
      return a.name() < b.name();  // char_traits<char> compares unsigned
    case kSortBySize:
      return a.size() < b.size();
    case kSortByAttributes:
      return a.attributes() < b.attributes();
    default:
      return a.time() < b.time();
  }
}

void ModelSort(RecordList& list, uint8_t key, bool descending) {
  RecordList second;
  second.Init(FileRecord::kSize);
  second.AllowDuplicates = 1;
  while (list.Head) {
    FileRecord best;
    list.CopyOut(list.Head, best.bytes);
    for (const ListNode* n = list.Head; n; n = n->NextNode) {
      FileRecord candidate;
      list.CopyOut(n, candidate.bytes);
      if (descending ? ModelBefore(best, candidate, key) : ModelBefore(candidate, best, key))
        best = candidate;
    }
    ASSERT_EQ(list.Delete(best.bytes), 0);
    ASSERT_EQ(second.Insert(best.bytes), 0);
  }
  for (const ListNode* n = second.Head; n; n = n->NextNode) {
    FileRecord r;
    second.CopyOut(n, r.bytes);
    ASSERT_EQ(list.Insert(r.bytes), 0);
  }
  list.Cursor = list.Head;
}

// Random lists with many equal keys and identical records, sorted again and again by random
// keys and directions: the fast sort gives exactly the selection's order every time.
TEST_F(ContentsTest, SortMatchesTheSelectionSortOnRandomData) {
  std::mt19937 random(20010203);
  const std::vector<std::string> names = {"A",     "AB",   "ab", "A.B",         "B",
                                          "\x90X", "\x90", "",   "ZZZZZZZZ.ZZZ"};
  const std::vector<int32_t> sizes = {0, 5, 5, -1, 1000, INT32_MIN, INT32_MAX};
  const std::vector<int32_t> times = {0, Packed(1998, 3, 5, 14, 7, 30), Packed(2044, 1, 1, 0, 0, 0),
                                      Packed(1980, 1, 1, 0, 0, 2), -1};
  const std::vector<uint8_t> attributes = {0x00, 0x01, 0x10, 0x20, 0x21, 0xFF};
  auto pick = [&random](const auto& v) { return v[random() % v.size()]; };

  for (int round = 0; round < 6; ++round) {
    RecordList model;
    model.Init(FileRecord::kSize);
    model.AllowDuplicates = 1;
    FileList.Clear();
    const int n = 50 + round * 60;
    for (int i = 0; i < n; ++i) {
      FileRecord r = File(pick(names), pick(sizes), pick(times), pick(attributes));
      // Now and then a damaged length byte, or leftovers after the name: same name,
      // different record.
      if (random() % 17 == 0) r.bytes[0] = 200;
      if (random() % 13 == 0) r.bytes[12] = 'q';
      Add(r);
      ASSERT_EQ(model.Insert(r.bytes), 0);
    }
    for (int step = 0; step < 8; ++step) {
      const auto key = static_cast<uint8_t>(random() % 4);
      const bool descending = random() % 2 == 1;
      ASSERT_EQ(SortFileRecords(FileList, key, descending), 0);
      ModelSort(model, key, descending);
      ASSERT_TRUE(Records(FileList) == Records(model))
          << "round " << round << ", step " << step << ", key " << int{key}
          << (descending ? " descending" : " ascending");
      EXPECT_EQ(FileList.Cursor, FileList.Head);
    }
  }
}

TEST_F(ContentsTest, SortKeepsTheOrderOfEqualKeys) {
  Add(File("B", 3));
  Add(File("A", 2));
  Add(File("B", 1));
  Add(File("A", 3));
  ASSERT_EQ(SortFileRecords(FileList, kSortBySize, false), 0);
  ASSERT_EQ(SortFileRecords(FileList, kSortByName, false), 0);
  std::vector<int32_t> sizes;
  for (const FileRecord& r : Records(FileList)) sizes.push_back(r.size());
  EXPECT_EQ(Names(FileList), (std::vector<std::string>{"A", "A", "B", "B"}));
  EXPECT_EQ(sizes, (std::vector<int32_t>{2, 3, 1, 3}));
  ASSERT_EQ(SortFileRecords(FileList, kSortByName, true), 0);
  sizes.clear();
  for (const FileRecord& r : Records(FileList)) sizes.push_back(r.size());
  EXPECT_EQ(sizes, (std::vector<int32_t>{1, 3, 2, 3}));
}

// F2..F5 ask the direction and sort; the menu's answer is what LastKey holds afterwards.
TEST_F(ContentsTest, FunctionKeysSortInBothModes) {
  Add(File("C", 1, Packed(1990, 1, 1, 0, 0, 0), 0x20));
  Add(File("a", 3, Packed(1985, 1, 1, 0, 0, 0), 0x10));
  Add(File("B", 2, Packed(2000, 1, 1, 0, 0, 0), 0x01));
  FileList.Cursor = FileList.Tail;
  struct Case {
    uint8_t mode;
    const char* script;
    std::vector<std::string> order;
  };
  const std::vector<Case> cases = {
      {kContentsPlain, "key F2\ntype a\nkey Esc", {"B", "C", "a"}},
      {kContentsPlain, "key F2\ntype d\nkey Esc", {"a", "C", "B"}},
      {kContentsPlain, "key F3\ntype a\nkey Esc", {"C", "B", "a"}},
      {kContentsSearchResult, "key F4\ntype a\nkey Esc", {"B", "a", "C"}},
      {kContentsSearchResult, "key F5\ntype d\nkey Esc", {"B", "C", "a"}},
      // The characters "<" to "?" are F2 to F5.
      {kContentsPlain, "type <\ntype a\nkey Esc", {"B", "C", "a"}},
      // Mode 1 sorts from the column buttons too. A click and the keys after it are taken in
      // one pass of the loop, so a key without an action gives the page a pass to be redrawn.
      {kContentsSearchResult, "click 210 165\ntype a\ntype x\nkey Esc", {"C", "B", "a"}},
      {kContentsSearchResult, "click 60 165\ntype d\ntype x\nkey Esc", {"a", "C", "B"}},
      // Mode 0 has no column buttons: the click does nothing.
      {kContentsPlain, "click 210 165\nkey Esc", {"a", "C", "B"}},
  };
  for (const Case& c : cases) {
    Script(c.script);
    ShowDiskContents(c.mode);
    EXPECT_EQ(Names(FileList), c.order) << c.script;
    EXPECT_EQ(TopRow(), 1) << c.script;
    EXPECT_EQ(LastKey, 13) << c.script;
    ExpectPage(1, 3, c.script);
  }
}

TEST_F(ContentsTest, CancelledDirectionMenuChangesNothing) {
  Add(File("C", 1));
  Add(File("A", 2));
  FileList.Cursor = FileList.Tail;
  Script("key F2\nkey Esc\nkey Esc");
  ShowDiskContents(kContentsPlain);
  EXPECT_EQ(Names(FileList), (std::vector<std::string>{"C", "A"}));
  EXPECT_EQ(LastKey, 0);
  EXPECT_EQ(TopRow(), 2);

  // One record: no menu at all (the script has nothing for it).
  FileList.Clear();
  Add(File("ONLY", 1));
  Script("");
  SortFileList(kSortByName);
  EXPECT_EQ(Names(FileList), (std::vector<std::string>{"ONLY"}));
}

TEST_F(ContentsTest, ArabicModeAsksInArabicAndStillSorts) {
  Add(File("B", 1));
  Add(File("A", 2));
  EnglishMode = false;
  ArabicMode = true;
  Script("key Enter");
  SortFileList(kSortByName);
  EXPECT_EQ(Names(FileList), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(MsgTitle, ArabicText(" ~تصاعدي, ~تنازلي ").str());
}

// --- printing --------------------------------------------------------------------------------

const std::string kDashes(79, '-');

// The printout of GAMES with AUTOEXEC.BAT (the example line), a directory and a system file.
TEST_F(ContentsTest, PrintsTheLinesAsLaidDown) {
  CurrentDisk.setLabel("GAMES");
  CurrentDisk.setLocation("3-12");
  CurrentDisk.setDescription("Arcade");
  CurrentDisk.setLastCheck(Packed(2000, 12, 31, 23, 59, 0));
  CurrentDisk.setSize(1457664);
  CurrentDisk.setFree(12345);
  Add(File("AUTOEXEC.BAT", 1234, Packed(1998, 3, 5, 14, 7, 30), 0x00));
  Add(File("DOS", 0, Packed(2001, 10, 25, 9, 0, 4), 0x10));
  Add(File("IO.SYS", 40566, Packed(1994, 5, 31, 6, 22, 0), 0x07));
  FileList.Cursor = FileList.Tail;
  PrintDiskContents();
  EXPECT_EQ(FileList.Cursor, FileList.Head);
  const std::string expected =
      "\r\n"
      " Disk Label  : GAMES                  Location   : 3-12\r\n"
      " Description : Arcade                 Last check : 31-12-2000   23:59\r\n"
      " Disk size   : 1,457,664 Bytes        Free space : 12,345 Bytes\r\n" +
      kDashes + "\r\n" + "   File name            Size      Attribute     Time\r\n" + kDashes +
      "\r\n" +
      "   AUTOEXEC.BAT          1,234    Archive     5-3-1998    14:7:30\r\n"
      "   DOS                       0    <DIR>       25-10-2001  9:0:4\r\n"
      "   IO.SYS               40,566    RHS         31-5-1994   6:22:0\r\n" +
      kDashes + "\r\n" + "   Sat 3-2-2001    4:5\n\r\r\n\f";
  EXPECT_EQ(ReadFile(printout_), expected);

  // Each job is appended.
  PrintDiskContents();
  EXPECT_EQ(ReadFile(printout_), expected + expected);
}

TEST_F(ContentsTest, PrintsALastCheckOfZeroAndAnEmptyList) {
  CurrentDisk.setDescription("A description 20 chr");
  PrintDiskContents();
  const std::string expected =
      "\r\n"
      " Disk Label  :                        Location   : \r\n"
      " Description : A description 20 chr   Last check : 0-0-1980   0:0\r\n"
      " Disk size   : 0 Bytes                Free space : 0 Bytes\r\n" +
      kDashes + "\r\n" + "   File name            Size      Attribute     Time\r\n" + kDashes +
      "\r\n" + kDashes + "\r\n" + "   Sat 3-2-2001    4:5\n\r\r\n\f";
  EXPECT_EQ(ReadFile(printout_), expected);
}

// F6 and the print button print and show the first page again.
TEST_F(ContentsTest, PrintsFromTheKeyAndTheButton) {
  AddNumbered(15);
  Script("key PgDn\nkey F6\nkey Esc");
  ShowDiskContents(kContentsPlain);
  EXPECT_EQ(TopRow(), 1);
  ExpectPage(1, 15, "after F6");
  const std::string once = ReadFile(printout_);
  EXPECT_NE(once.find("   F15.TXT                  15    Archive     31-12-1999  23:58:58\r\n"),
            std::string::npos);

  Script("key PgDn\nclick 500 450\nkey Esc");
  ShowDiskContents(kContentsSearchResult);
  EXPECT_EQ(TopRow(), 1);
  EXPECT_EQ(ReadFile(printout_), once + once);
  EXPECT_EQ(TheScreen().GetPixel(470, 435), 15) << "the print button is raised again";
}

// A printer command that fails shows "Device write fault"; the viewer goes on, and the box's
// answer does not become the viewer's LastKey.
TEST_F(ContentsTest, FailingPrinterShowsTheError) {
  AddNumbered(15);
  for (const char* target : {"|false", "|/nonexistent/lp", "/nonexistent/dir/prn"}) {
    platform::SetPrinterTarget(target);
    LastKey = 7;
    MsgText.clear();
    // Esc answers the error box; the viewer then pages on and is left with Esc.
    Script("key F6\nkey Esc\nkey PgDn\nkey Esc");
    ShowDiskContents(kContentsPlain);
    EXPECT_EQ(MsgText, "Device write fault") << target;
    EXPECT_EQ(IoStatus, 0) << target;
    EXPECT_EQ(LastKey, 7) << target;
    EXPECT_EQ(TopRow(), 11) << target;
  }
}

}  // namespace
