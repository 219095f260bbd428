/*
 * Drives SearchCatalog and UndeleteDisk through scripted key presses and checks the text they
 * leave in MsgText and MsgTitle. Each test loads its keys with Script before the call, because the
 * prompts and boxes take their answers from that script. Catalogs are written into a scratch start
 * directory, and a test that writes none exercises the missing-file path. The disk and file lists,
 * the search text and the heap budget are globals, so SetUp and TearDown reset them around each
 * test.
 */
#include "browse/search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arabic/font.h"
#include "browse/query.h"
#include "browse/undelete.h"
#include "catalog/catalog.h"
#include "platform/dos/heap.h"
#include "platform/video/graph.h"
#include "tests/browse/catalog_files.h"
#include "tests/support/widget_screen.h"
#include "ui/desktop.h"
#include "ui/globals.h"
#include "ui/panels.h"
#include "util/arabic_charset.h"
#include "util/globals.h"
#include "util/iomessage.h"
#include "util/language.h"

namespace {

int redraws = 0;
void CountRedraw() { ++redraws; }

// The boxes and the prompt of Find, Search again and Undelete, in both languages.
class SearchBoxesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DiskList.Init(DiskRecord::kSize);
    FileList.Init(FileRecord::kSize);
    FileList.AllowDuplicates = 1;
    SearchText.clear();
    SetDesktopRedraw(CountRedraw);
    redraws = 0;
    // A marker no box shows, so text left by an earlier test cannot satisfy a check.
    MsgText = "(no box)";
  }
  void TearDown() override {
    DiskList.Clear();
    FileList.Clear();
    FreeArabicFont();
    // Every prompt and box must have given back the screen area it saved.
    EXPECT_EQ(SavedAreaCount(), 0);
    SetDesktopRedraw(nullptr);
    SearchText.clear();
    // UndeleteBoxes shrinks the budget; without this, later tests would run short of memory.
    platform::TheHeap().SetBudget(platform::kDefaultHeapBudget);
  }
  static void Script(const std::string& s) { support::WidgetScreen::Script(s); }

  support::ScratchStartDirectory dir_{"search"};
  support::WidgetScreen screen_;
};

TEST_F(SearchBoxesTest, NothingToSearchFor) {
  // Search again before any search, and Find left with Esc before any search: nothing at all.
  const auto before = platform::TheScreen().pixels();
  SearchCatalog(true);
  Script("type read\nkey Esc");
  SearchCatalog(false);
  EXPECT_EQ(MsgText, "Search for :");
  EXPECT_EQ(MsgTitle, " Search ");
  EXPECT_TRUE(SearchText.empty());
  EXPECT_TRUE(platform::TheScreen().pixels() == before) << "the prompt's area is put back";
  EXPECT_EQ(redraws, 0);

  // Keys that end the field without leaving it reopen it.
  Script("type ab\nkey Tab\nkey Up\nkey F5\nkey Backspace 2\nkey Enter");
  SearchCatalog(false);
  // The two Backspaces remove "ab", so Enter accepts an empty field.
  EXPECT_TRUE(SearchText.empty());
}

TEST_F(SearchBoxesTest, NoMatchAndNoCatalog) {
  struct Case {
    bool english;
    std::string notFound;
  };
  testcat::WriteCatalog({{"GAMES", "", "1", {"DOOM.EXE"}}});
  for (const Case& c : {Case{true, "Search string not found"},
                        Case{false, ArabicText("نص البحث غير موجود").str()}}) {
    support::WidgetScreen::SetEnglish(c.english);
    // The first Enter accepts the prompt, the second answers the not-found box.
    Script("type zzz\nkey Enter\nkey Enter");
    SearchCatalog(false);
    EXPECT_EQ(SearchText, "zzz");
    EXPECT_EQ(MsgText, c.notFound);
    EXPECT_EQ(DiskList.Head, nullptr);
    // The next round must get its "zzz" from the typed keys, not from this round.
    SearchText.clear();
  }
  support::WidgetScreen::SetEnglish(true);
  std::filesystem::remove("Quorvel.idx");
  Script("key Enter");
  SearchText = "games";
  // Searching again skips the prompt, so the single scripted Enter is left for the error box.
  SearchCatalog(true);
  EXPECT_EQ(MsgText, "File not found");
}

TEST_F(SearchBoxesTest, PromptInArabic) {
  support::WidgetScreen::SetEnglish(false);
  SearchText = "old";
  Script("type new\nkey Esc\nkey Enter");
  SearchCatalog(false);
  EXPECT_EQ(SearchText, "old") << "Esc keeps the previous text, which is searched";
  EXPECT_TRUE(ArabicMode);
  EXPECT_EQ(MsgText, IoMessage(2)) << "the search ran: no catalog";
}

TEST_F(SearchBoxesTest, UndeleteBoxes) {
  // State 2 marks a superseded record, which is not offered for undeletion; only state 1 is.
  testcat::WriteCatalog({{"OLD", "", "1", {"A.TXT"}, 2}});
  for (bool english : {true, false}) {
    support::WidgetScreen::SetEnglish(english);
    Script("key Enter");
    UndeleteDisk();
    EXPECT_EQ(MsgText,
              english ? " No disk has been deleted " : ArabicText(" لم يتم حذف أي قرص ").str());
    EXPECT_EQ(MsgTitle, english ? " Warning " : ArabicText(" تحذير ").str());
  }
  // No catalog: the I/O error, then nothing deleted.
  support::WidgetScreen::SetEnglish(true);
  std::filesystem::remove("Quorvel.idx");
  // One Enter per box; MsgText keeps only the later one.
  Script("key Enter\nkey Enter");
  UndeleteDisk();
  EXPECT_EQ(MsgText, " No disk has been deleted ");

  // Out of memory is said as such.
  testcat::WriteCatalog({{"GONE", "", "1", {"A.TXT"}, 1}});
  // Leaves just 30 bytes beyond what is already in use.
  platform::TheHeap().SetBudget(platform::TheHeap().Used() + 30);
  Script("key Enter");
  UndeleteDisk();
  EXPECT_EQ(MsgText, "There is not enough memory,to complete this task");
  // The deleted byte of the only record is still 1, so the failed undelete changed nothing there.
  EXPECT_EQ(testcat::Bytes("Quorvel.idx")[66], 1);
}

}  // namespace
