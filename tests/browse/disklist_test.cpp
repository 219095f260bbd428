/*
 * Drives the diskette viewer with scripted keys and mouse clicks and checks what it returns, shows
 * and prints. The cases share the global DiskList, its count DiskListCount, SearchText, MsgText
 * and LastKey, so the fixture resets the list and its printer target before each case and compares
 * heap use after it. A typical case fills the list, queues a script, calls ChooseDisk, then
 * compares the list cursor and the pixels with rows drawn by the test itself. Sorting is checked
 * against a slow model sort that runs on the same list type, printing against the bytes left in a
 * scratch file.
 */
#include "browse/disklist.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "arabic/font.h"
#include "browse/query.h"
#include "catalog/catalog.h"
#include "platform/dos/clock.h"
#include "platform/dos/heap.h"
#include "platform/printer.h"
#include "platform/video/graph.h"
#include "tests/browse/catalog_files.h"
#include "tests/support/png_reader.h"
#include "tests/support/widget_screen.h"
#include "ui/desktop.h"
#include "ui/globals.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "util/arabic_charset.h"
#include "util/globals.h"
#include "util/language.h"
#include "util/text.h"

namespace {

using platform::TheScreen;

// Lives outside the fixture because SetDesktopRedraw is given a plain function, which has no
// fixture object to count in.
int redraws = 0;
void CountRedraw() { ++redraws; }

// The serial goes into byte 3, so two diskettes with the same texts can still differ; DiskList is
// set up to refuse duplicates.
DiskRecord Disk(std::string_view label, std::string_view description, std::string_view location,
                int32_t free, uint8_t serial = 1) {
  DiskRecord d;
  d.bytes[0] = d.bytes[1] = d.bytes[2] = 0x21;
  d.bytes[3] = serial;
  d.setLabel(label);
  d.setDescription(description);
  d.setLocation(location);
  d.setFree(free);
  return d;
}

// Copies the records out in list order, so two lists can be compared by content whatever nodes
// they use.
std::vector<DiskRecord> Records(const RecordList& list) {
  std::vector<DiskRecord> out;
  for (const ListNode* n = list.Head; n; n = n->NextNode) {
    DiskRecord r;
    list.CopyOut(n, r.bytes);
    out.push_back(r);
  }
  return out;
}

std::vector<std::string> Locations(const RecordList& list) {
  std::vector<std::string> out;
  for (const DiskRecord& r : Records(list)) out.push_back(r.location());
  return out;
}

// Position of the cursor in DiskList, from 1; 0 when it is null.
int TopRow() {
  int i = 1;
  for (const ListNode* n = DiskList.Head; n; n = n->NextNode, ++i)
    if (n == DiskList.Cursor) return i;
  return 0;
}

// The screen with the mouse, English, the virtual clock at Saturday 3 February 2001,
// 04:05:06, an empty DiskList and the printer going into a file of the scratch directory.
class DiskListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::TheClock() = platform::Clock::Virtual({2001, 2, 3, 4, 5, 6});
    LastKey = MenuItem = MenuStyle = 0;
    SearchText.clear();
    SetDesktopRedraw(CountRedraw);
    redraws = 0;
    DiskList.Init(DiskRecord::kSize);
    DiskList.AllowDuplicates = 0;
    DiskListCount = 0;
    CurrentDisk = DiskRecord{};
    printout_ = dir_.path() / "printout.prn";
    platform::SetPrinterTarget(printout_.string());
    // Baseline for the heap check in TearDown. It is taken last, so what the setup itself
    // allocated does not count as a leak.
    used_ = platform::TheHeap().Used();
  }
  void TearDown() override {
    // The list and the font are released before the heap comparison below, otherwise what they
    // still hold could count as leaked.
    DiskList.Clear();
    FreeArabicFont();
    DiskListCount = 0;
    EXPECT_EQ(SavedAreaCount(), 0);
    FreeArea("");
    EXPECT_EQ(platform::TheHeap().Used(), used_);
    platform::SetPrinterTarget("");
    SetDesktopRedraw(nullptr);
    SearchText.clear();
  }
  static void Script(const std::string& s) { support::WidgetScreen::Script(s); }
  // A failed ASSERT leaves this function only, and the calling test goes on. DiskListCount is
  // brought up to date here because the viewer's callers keep it in step with the list.
  static void Add(const DiskRecord& d) {
    ASSERT_EQ(DiskList.Insert(d.bytes), 0);
    DiskListCount = static_cast<uint32_t>(DiskList.Count());
  }
  // n diskettes DISK01, DISK02 ... with locations 1, 2 ... and free space 1000 times that.
  static void AddNumbered(int n) {
    for (int i = 1; i <= n; ++i) {
      char label[16];
      // At least two digits: 1 gives DISK01, 23 gives DISK23 and 300 gives DISK300.
      std::snprintf(label, sizeof label, "DISK%02d", i);
      DiskRecord d = Disk(label, "Backup", std::to_string(i), i * 1000);
      d.setFirst(i);  // every record differs
      Add(d);
    }
  }
  // The position counts from 1 and must lie within the list; the walk does not check for its end.
  static DiskRecord RecordAt(int position) {
    const ListNode* n = DiskList.Head;
    for (int i = 1; i < position; ++i) n = n->NextNode;
    DiskRecord r;
    DiskList.CopyOut(n, r.bytes);
    return r;
  }
  // The rows show records first.. of DiskList (at most ten, as many as there are), numbered
  // from number, in colour 0, and nothing below them.
  static ::testing::AssertionResult ShowsPage(int first, int number) {
    // The screen is saved first because the expected rows are then drawn over it with the same
    // drawing calls. The expected picture stays on the screen afterwards.
    const platform::Screen::Pixels shown = TheScreen().pixels();
    SetFillStyle(platform::SolidFill, 7);
    // Clears the whole ten-row area, so anything the viewer left below its last row shows up as a
    // difference.
    Bar(25, 140, 615, 390);
    UseDialogFont();
    SetColor(0);
    // A page near the end is short: with 23 records, first = 21 draws three rows and first = 23
    // draws one.
    for (int i = 0; i < 10 && first + i <= static_cast<int>(DiskList.Count()); ++i) {
      const DiskRecord r = RecordAt(first + i);
      const int y = 140 + 25 * i;
      BoldText(30, y, 1, std::to_string(number + i) + "-");
      BoldText(80, y, 1, r.label());
      BoldText(210, y, 1, r.description());
      BoldText(420, y, 1, r.location());
      const std::string free = GroupedNumber(r.free(), 3, ',');
      // Right-aligns the number in 12 places: 1,457,664 has nine characters and gets three spaces.
      // The text must not be longer than 12, since the subtraction is unsigned.
      BoldText(490, y, 1, std::string(12 - free.size(), ' ') + free);
    }
    for (int y = 140; y <= 390; ++y)
      for (int x = 25; x <= 615; ++x)
        if (shown[static_cast<size_t>(y * 640 + x)] != TheScreen().GetPixel(x, y))
          return ::testing::AssertionFailure()
                 << "row band " << (y - 140) / 25 << " differs at (" << x << ", " << y << ")";
    return ::testing::AssertionSuccess();
  }

  support::ScratchStartDirectory dir_{"disklist"};
  support::WidgetScreen screen_;
  std::filesystem::path printout_;

 private:
  size_t used_ = 0;
};

// The paging cases on 23 diskettes, each run from the first page: the top row and its number.
TEST_F(DiskListTest, PagesThroughTwentyThreeDisks) {
  struct Case {
    const char* script;
    int top;
  };
  // Paging moves ten rows and stops at the ends. Three PgDn go 1, 11, 21, 23, because 31 is past
  // the last record; a fourth stays at 23, and PgUp then gives 13.
  const std::vector<Case> cases = {
      {"key Ctrl+End\nkey Esc", 23},
      {"key Ctrl+End\nkey Up\nkey Esc", 22},
      {"key Ctrl+PgDn\nkey Ctrl+PgUp\nkey Esc", 1},
      {"key Ctrl+End\nkey Ctrl+Home\nkey Esc", 1},
      {"key PgDn\nkey Esc", 11},
      {"key PgDn\nkey PgDn\nkey Esc", 21},
      {"key PgDn\nkey PgDn\nkey PgDn\nkey Esc", 23},
      {"key PgDn\nkey PgDn\nkey PgDn\nkey PgDn\nkey PgUp\nkey Esc", 13},
      {"key PgUp\nkey Up\nkey Esc", 1},
      {"key Ctrl+End\nkey Down\nkey Esc", 23},
      {"key Down\nkey Down\nkey Up\nkey Esc", 2},
      // The scroll buttons move one row a click; up from the second row numbers the top 1.
      {"key Down\nhold 605 120 2\nkey Esc", 1},
      {"hold 605 410 2\nhold 605 410 2\nkey Esc", 3},
      {"key Ctrl+End\nhold 605 410 2\nkey Esc", 23},
      // Keys without an action change nothing.
      {"key Left\nkey Tab\nkey F1\nkey Esc", 1},
  };
  AddNumbered(23);
  for (const Case& c : cases) {
    Script(c.script);
    EXPECT_EQ(ChooseDisk(), 0u) << c.script;
    EXPECT_EQ(LastKey, 27);
    EXPECT_EQ(TopRow(), c.top) << c.script;
    EXPECT_TRUE(ShowsPage(c.top, c.top)) << c.script;
  }
  // Cleared so that the count covers this one call. The click ends the viewer with the same result
  // and key as Esc.
  redraws = 0;
  Script("click 600 460");
  EXPECT_EQ(ChooseDisk(), 0u);
  EXPECT_EQ(LastKey, 27);
  EXPECT_EQ(redraws, 1);
}

TEST_F(DiskListTest, NumberField) {
  struct Case {
    const char* typed;
    uint32_t want;  // 0: "Invalid number", then Esc
  };
  // With 23 records the numbers 1 to 23 are accepted. Leading zeros and spaces do not matter, but
  // a letter or a sign makes the entry invalid.
  const std::vector<Case> cases = {
      {"0", 0},   {"24", 0},  {"1A", 0}, {"999999", 0}, {"-1", 0},
      {"007", 7}, {"23", 23}, {"1", 1},  {"   5", 5},
  };
  AddNumbered(23);
  const std::string list = (dir_.path() / "list.png").string();
  const std::string box = (dir_.path() / "box.png").string();
  for (const Case& c : cases) {
    // A box shows over the list: the picture after Enter differs from the one before.
    Script("shot " + list + "\ntype " + c.typed + "\nkey Enter\n" +
           (c.want ? "" : "shot " + box + "\nkey Enter\nkey Esc"));
    // A good number ends the viewer on the first Enter. A bad one needs a second Enter for the box
    // and an Esc for the viewer, hence the different LastKey.
    EXPECT_EQ(ChooseDisk(), c.want) << c.typed;
    EXPECT_EQ(LastKey, c.want ? 13 : 27) << c.typed;
    if (c.want != 0) continue;
    EXPECT_EQ(MsgText, "Invalid number");
    const Picture before = ReadPicture(list), after = ReadPicture(box);
    ASSERT_TRUE(before.ok() && after.ok());
    int changed = 0;
    // Compares 160 by 80 pixels in the middle of the screen, 12,800 in all; more than 1,000 must
    // change for the box to count as shown.
    for (int y = 200; y < 280; ++y)
      for (int x = 240; x < 400; ++x) changed += before.At(x, y) != after.At(x, y);
    EXPECT_GT(changed, 1000) << c.typed;
  }
  // Enter on an empty field does nothing.
  MsgText = "(no box)";
  Script("key Enter\nkey Esc");
  EXPECT_EQ(ChooseDisk(), 0u);
  EXPECT_EQ(MsgText, "(no box)");

  support::WidgetScreen::SetEnglish(false);
  Script("type 1A\nkey Enter\nkey Enter\nkey Esc");
  EXPECT_EQ(ChooseDisk(), 0u);
  EXPECT_EQ(MsgText, ArabicText("رقم غير صحيح").str());
  EXPECT_TRUE(ArabicMode);
}

// Rows above 32,767 are numbered, chosen and printed like any other.
TEST_F(DiskListTest, SeventyThousandDisks) {
  constexpr int kCount = 70000;
  // Inserts directly instead of through Add, so DiskListCount has to be set by hand after the
  // loop.
  for (int i = 1; i <= kCount; ++i) {
    DiskRecord d = Disk("D" + std::to_string(i), "", std::to_string(i), i);
    d.setFirst(i);
    ASSERT_EQ(DiskList.Insert(d.bytes), 0);
  }
  DiskListCount = kCount;
  Script("key Ctrl+End\ntype 70000\nkey Enter");
  EXPECT_EQ(ChooseDisk(), 70000u);
  EXPECT_TRUE(ShowsPage(kCount, kCount));
  // Two rows up from 70000 puts 69998 on top. Typing 40000 chooses that record without moving the
  // page, which still shows the last three rows.
  Script("key Ctrl+End\nkey Up\nkey Up\ntype 40000\nkey Enter");
  EXPECT_EQ(ChooseDisk(), 40000u);
  EXPECT_TRUE(ShowsPage(kCount - 2, kCount - 2));

  PrintDiskList();
  const std::string printed = testcat::Bytes(printout_.string());
  // The number and its dash share eight places, so five digits leave one space before the label,
  // where a single digit leaves five.
  EXPECT_NE(printed.find("\r\n   69999 - D69999 "), std::string::npos);
  EXPECT_NE(printed.find("\r\n   70000 - D70000 "), std::string::npos);
  // Six line feeds besides the rows: one for the blank line, two after the date, one after the
  // column titles and one after each line of dashes.
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), kCount + 6);
}

// --- printing --------------------------------------------------------------------------------

TEST_F(DiskListTest, PrintsTheLinesAsLaidDown) {
  Add(Disk("GAMES", "Arcade games", "3-12", 1457664));
  Add(Disk("", "", "", 0, 2));
  const std::string dashes(79, '-');
  PrintDiskList();
  EXPECT_EQ(testcat::Bytes(printout_.string()),
            "\r\n"
            "   Sat 3-2-2001    4:5\n\r\r\n"
            "   Num.    Disk Label      Description           Location        Free space\r\n" +
                dashes + "\r\n" +
                "   1 -     GAMES           Arcade games            3-12           1,457,664\r\n"
                "   2 -                                                                    0\r\n" +
                dashes + "\r\n\f");
  // Printing leaves the cursor on the first record, which is why the viewer is back on its first
  // page afterwards.
  EXPECT_EQ(DiskList.Cursor, DiskList.Head);
}

TEST_F(DiskListTest, PrintsThreeHundredDisksFromTheKeyAndTheButton) {
  AddNumbered(300);
  // PgDn first leaves page one, so finding page one at the end is the effect of printing and not
  // of where the viewer started.
  Script("key PgDn\nkey F6\nkey Esc");
  ChooseDisk();
  EXPECT_EQ(TopRow(), 1);
  EXPECT_TRUE(ShowsPage(1, 1)) << "the first page again after printing";
  std::string printed = testcat::Bytes(printout_.string());
  for (int n = 1; n <= 300; ++n) {
    // The line end and the spaces in front tie the match to the start of a row, so 1 is not found
    // inside 11 or 21.
    char line[32];
    std::snprintf(line, sizeof line, "\r\n   %d -", n);
    ASSERT_NE(printed.find(line), std::string::npos) << n;
  }
  EXPECT_EQ(printed.find("\r\n   301 -"), std::string::npos);

  // Without this the first printout could satisfy the check on the button.
  std::filesystem::remove(printout_);
  Script("key PgDn\nhold 530 410 2\nkey Esc");
  ChooseDisk();
  EXPECT_TRUE(ShowsPage(1, 1));
  printed = testcat::Bytes(printout_.string());
  EXPECT_NE(printed.find("\r\n   300 -   DISK300"), std::string::npos);
}

TEST_F(DiskListTest, FailingPrinterShowsTheErrorAndTheViewerGoesOn) {
  AddNumbered(12);
  platform::SetPrinterTarget("|exit 3");
  // Enter answers the error box and Esc then leaves the viewer, which shows that it went on
  // running after the failure.
  Script("key PgDn\nkey F6\nkey Enter\nkey Esc");
  EXPECT_EQ(ChooseDisk(), 0u);
  EXPECT_EQ(TopRow(), 1);
  EXPECT_EQ(MsgText, "Device write fault");
  EXPECT_EQ(IoStatus, 0);

  // A printer that cannot be opened at all: the box, nothing printed, the first page again.
  platform::SetPrinterTarget((dir_.path() / "missing" / "prn.txt").string());
  // Reset so that the message from the first failure cannot pass for the second.
  MsgText = "(no box)";
  Script("key PgDn\nkey F6\nkey Enter\nkey Esc");
  EXPECT_EQ(ChooseDisk(), 0u);
  EXPECT_EQ(MsgText, "Device write fault");
  EXPECT_EQ(TopRow(), 1);
}

// --- sorting ---------------------------------------------------------------------------------

TEST(LocationKeyTest, DigitGroups) {
  const std::vector<std::pair<std::string, int64_t>> cases = {
      {"3-12", 312},
      {"1/5", 105},
      {"1/15", 115},
      {"2/1", 201},
      {"A12", 12},
      {"12A", 1200},
      {"", 0},
      {"ABC", 0},
      {"1--2", 10002},
      {"99999", 99999},
      {"40000/1", 4000001},
      {"9-----1", 90000000001},
      {"9-------", 900000000000000},
      {"00007", 7},
  };
  for (const auto& [location, key] : cases) EXPECT_EQ(LocationKey(location), key) << location;
}

// The selection sort exactly as the procedure describes it, on the real list type.
int Compared(const DiskRecord& a, const DiskRecord& b, uint8_t key) {
  // Uses the less-than operator and no subtraction, so INT32_MIN against INT32_MAX cannot
  // overflow.
  auto three = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  switch (key) {
    case kSortByLabel:
      return three(a.label(), b.label());  // char_traits<char> compares unsigned
    case kSortByDescription:
      return three(a.description(), b.description());
    case kSortByLocation:
      return three(LocationKey(a.location()), LocationKey(b.location()));
    default:
      return three(a.free(), b.free());
  }
}

// Moves the best remaining record to a second list until the first is empty, then hands the result
// back through TakeOver. The time grows with the square of the list length, so it suits short
// lists.
void ModelSort(RecordList& list, uint8_t key, bool descending) {
  RecordList second;
  second.Init(DiskRecord::kSize);
  second.AllowDuplicates = 1;
  while (list.Head) {
    DiskRecord best;
    list.CopyOut(list.Head, best.bytes);
    for (const ListNode* n = list.Head; n; n = n->NextNode) {
      DiskRecord candidate;
      list.CopyOut(n, candidate.bytes);
      const int c = Compared(candidate, best, key);
      // The strict comparison keeps the first of equal records, so ties stay in their old order in
      // both directions. Keys 2, 1a, 1b become 1a, 1b, 2 ascending and 2, 1a, 1b descending.
      if (descending ? c > 0 : c < 0) best = candidate;
    }
    // Deletes by content, not by node, so the records must differ from each other for the right
    // one to go.
    ASSERT_EQ(list.Delete(best.bytes), 0);
    ASSERT_EQ(second.Insert(best.bytes), 0);
  }
  list.TakeOver(second);
}

TEST_F(DiskListTest, SortMatchesTheSelectionSortOnRandomData) {
  // The fixed seed makes a failing round and step come back when the same build runs again.
  std::mt19937 random(20010203);
  // Few distinct values, so that ties are common; they include an empty text, a prefix pair and
  // bytes above 0x7F, which must sort after the letters.
  const std::vector<std::string> texts = {"A", "AB", "ab", "", "\x90X", "\x90", "B", "Zz"};
  const std::vector<std::string> locations = {"",    "1/5",  "1/15", "2/1",     "A12",
                                              "12A", "0001", "B",    "9-----1", "40000"};
  const std::vector<int32_t> frees = {0, 5, -1, INT32_MIN, INT32_MAX, 1457664};
  auto pick = [&random](const auto& v) { return v[random() % v.size()]; };
  for (int round = 0; round < 5; ++round) {
    RecordList model;
    model.Init(DiskRecord::kSize);
    model.AllowDuplicates = 0;
    DiskList.Clear();
    for (int i = 0; i < 40 + round * 50; ++i) {
      DiskRecord d = Disk(pick(texts), pick(texts), pick(locations), pick(frees));
      // Makes each record unique although the texts repeat, as neither list accepts duplicates.
      d.setFirst(i);
      if (random() % 11 == 0) d.bytes[DiskRecord::kLabel] = 200;  // damaged length byte
      Add(d);
      ASSERT_EQ(model.Insert(d.bytes), 0);
    }
    // Each sort starts from the order the last one left, so a wrong order among equal records
    // shows up here too.
    for (int step = 0; step < 8; ++step) {
      const auto key = static_cast<uint8_t>(random() % 4);
      const bool descending = random() % 2 == 1;
      ASSERT_EQ(SortDiskRecords(DiskList, key, descending), 0);
      ModelSort(model, key, descending);
      ASSERT_TRUE(Records(DiskList) == Records(model))
          << "round " << round << ", step " << step << ", key " << int{key}
          << (descending ? " descending" : " ascending");
      EXPECT_EQ(DiskList.Cursor, DiskList.Head);
    }
  }
}

TEST_F(DiskListTest, SortsByLocationFromTheKeyAndTheColumnButton) {
  for (const char* location : {"2/1", "1/15", "1/5", "SHELF"}) Add(Disk("L", "", location, 0));
  // F4, Ascending; then number 1 is the first in the sorted order.
  Script("key PgDn\nkey F4\nkey Enter\ntype 1\nkey Enter");
  EXPECT_EQ(ChooseDisk(), 1u);
  // The keys are 0, 105, 115 and 201. Compared as text, 1/15 would come before 1/5.
  EXPECT_EQ(Locations(DiskList), (std::vector<std::string>{"SHELF", "1/5", "1/15", "2/1"}));
  EXPECT_TRUE(ShowsPage(1, 1));

  // The location column's button, Descending.
  Script("key Left\nhold 440 80 2\nkey Down\nkey Enter\nkey Esc");
  EXPECT_EQ(ChooseDisk(), 0u);
  EXPECT_EQ(Locations(DiskList), (std::vector<std::string>{"2/1", "1/15", "1/5", "SHELF"}));

  // A cancelled menu changes nothing and leaves LastKey 0 for the loop.
  Script("key F2\nkey Esc\nkey Esc");
  EXPECT_EQ(ChooseDisk(), 0u);
  EXPECT_EQ(Locations(DiskList), (std::vector<std::string>{"2/1", "1/15", "1/5", "SHELF"}));
}

TEST_F(DiskListTest, SearchTextInTheLabelOnly) {
  Add(Disk("MYREAD", "Letters", "B1", 0));
  SearchText = "read";
  Script("key Esc");
  ChooseDisk();
  // Counts the pixels of one colour in the first row's band, y 140 to 164, between two columns
  // inclusive.
  auto inkOf = [](int x1, int x2, uint8_t colour) {
    int n = 0;
    for (int y = 140; y < 165; ++y)
      for (int x = x1; x <= x2; ++x) n += TheScreen().GetPixel(x, y) == colour;
    return n;
  };
  EXPECT_GT(inkOf(80, 200, 10), 0) << "the label in colour 10";
  EXPECT_EQ(inkOf(210, 410, 10), 0) << "the description in colour 0";
  EXPECT_EQ(inkOf(420, 480, 10), 0);
  // Proves that the description was drawn at all; a blank row would also have no pixels in colour
  // 10.
  EXPECT_GT(inkOf(210, 410, 0), 0);
}

}  // namespace
