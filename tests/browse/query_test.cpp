#include "browse/query.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "platform/dosfile.h"
#include "platform/heap.h"
#include "tests/browse/catalog_files.h"
#include "tests/support/widget_screen.h"
#include "util/globals.h"

namespace {

using testcat::Disk;

std::vector<std::string> Labels(const RecordList& list) {
  std::vector<std::string> out;
  for (const ListNode* n = list.Head; n; n = n->NextNode) {
    DiskRecord r;
    list.CopyOut(n, r.bytes);
    out.push_back(r.label());
  }
  return out;
}

std::vector<std::string> Names(const RecordList& list) {
  std::vector<std::string> out;
  for (const ListNode* n = list.Head; n; n = n->NextNode) {
    FileRecord r;
    list.CopyOut(n, r.bytes);
    out.push_back(r.name());
  }
  return out;
}

// A catalog of every kind of diskette a query tells apart.
const std::vector<Disk> kCatalog = {
    {"GAMES", "Arcade", "A1", {"DOOM.EXE", "README.TXT", "SAVE"}},
    {"TOOLS", "Utilities", "Bread 1", {"PKZIP.EXE"}},
    {"README", "Readme too", "A3", {"README.1ST", "README.2ND"}},
    {"OLDREAD", "Deleted", "A4", {"README.TXT"}, 1},
    {"OLDREAD2", "Superseded", "A5", {"README.TXT"}, 2},
    {"EMPTY", "Letters", "A6", {}},
    {"LAST", "", "", {"X.COM", "LASTREAD.ME"}},
};

class QueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DiskList.Init(DiskRecord::kSize);
    DiskList.AllowDuplicates = 0;
    FileList.Init(FileRecord::kSize);
    FileList.AllowDuplicates = 1;
    SearchText.clear();
    MsgText = "(no box)";
    IoStatus = 0;
  }
  void TearDown() override {
    CloseCatalogFiles();
    platform::InjectFileFailure(platform::FileFault::Read, 0);
    platform::TheHeap().SetBudget(platform::kDefaultHeapBudget);
    DiskList.Clear();
    FileList.Clear();
    SearchText.clear();
  }
  static void AnswerBox() { support::WidgetScreen::Script("key Enter\n"); }

  support::ScratchStartDirectory dir_{"query"};
  support::WidgetScreen screen_;
};

TEST_F(QueryTest, Modes) {
  testcat::WriteCatalog(kCatalog);
  struct Case {
    uint8_t mode;
    std::string text;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases = {
      // A file name, a location, a label whose files match too (listed once), never a deleted
      // or superseded diskette, and the last file of the last diskette.
      {QueryMatches, "read", {"GAMES", "TOOLS", "README", "LAST"}},
      {QueryMatches, "*", {"GAMES", "TOOLS", "README", "EMPTY", "LAST"}},
      {QueryMatches, "LETTERS", {"EMPTY"}},
      {QueryMatches, "save", {"GAMES"}},
      {QueryMatches, ".me", {"LAST"}},
      {QueryMatches, "zzz", {}},
      {QueryMatches, "", {}},
      {QueryDeleted, "", {"OLDREAD"}},
      {QueryAnyDeleted, "", {"OLDREAD", "OLDREAD2"}},
  };
  for (const Case& c : cases) {
    SearchText = c.text;
    EXPECT_EQ(QueryDisks(c.mode), 0);
    EXPECT_EQ(Labels(DiskList), c.want) << int{c.mode} << " " << c.text;
    EXPECT_EQ(DiskListCount, c.want.size());
    EXPECT_FALSE(IndexFile.IsOpen() || DataFile.IsOpen());
  }
  EXPECT_EQ(MsgText, "(no box)");
}

TEST_F(QueryTest, LimitStopsAtTheFirstDisksAdded) {
  testcat::WriteCatalog(kCatalog);
  EXPECT_EQ(QueryDisks(QueryAnyDeleted, 1), 0);
  EXPECT_EQ(Labels(DiskList), std::vector<std::string>{"OLDREAD"});
  SearchText = "*";
  EXPECT_EQ(QueryDisks(QueryMatches, 2), 0);
  EXPECT_EQ(Labels(DiskList), (std::vector<std::string>{"GAMES", "TOOLS"}));
  EXPECT_EQ(DiskListCount, 2u);
}

TEST_F(QueryTest, EmptyAndDamagedRuns) {
  // "*" and the texts never read the data file, which here is empty: a run beyond its end is
  // only an error when a search must read it. A run whose after-last is below its first is
  // empty.
  auto records = testcat::WriteCatalog({{"A", "", "", {}}, {"B", "", "", {}}});
  records[0].setFirst(50);
  records[0].setAfterLast(60);
  records[1].setFirst(70);
  records[1].setAfterLast(5);
  testcat::WriteIndex(records);
  SearchText = "*";
  EXPECT_EQ(QueryDisks(QueryMatches), 0);
  EXPECT_EQ(DiskListCount, 2u);

  SearchText = "Q";
  AnswerBox();
  EXPECT_EQ(QueryDisks(QueryMatches), 100);
  EXPECT_EQ(MsgText, "Disk read error");
  EXPECT_FALSE(IndexFile.IsOpen() || DataFile.IsOpen());

  records.erase(records.begin());
  testcat::WriteIndex(records);
  MsgText = "(no box)";
  EXPECT_EQ(QueryDisks(QueryMatches), 0);
  EXPECT_EQ(DiskListCount, 0u);
  LoadDiskFiles(records[0]);
  EXPECT_EQ(FileList.Head, nullptr);
  EXPECT_EQ(MsgText, "(no box)");
}

TEST_F(QueryTest, IdenticalIndexRecordsAreListedOnce) {
  auto records = testcat::WriteCatalog({{"TWIN", "", "", {}}});
  records.push_back(records[0]);
  testcat::WriteIndex(records);
  EXPECT_EQ(QueryDisks(QueryMatches), 0);  // empty search text: nothing
  SearchText = "twin";
  EXPECT_EQ(QueryDisks(QueryMatches), 0);
  EXPECT_EQ(DiskListCount, 1u);
  EXPECT_EQ(DiskList.Count(), 1u);
}

TEST_F(QueryTest, Failures) {
  // No catalog yet: the open error is shown and answered.
  SearchText = "*";
  AnswerBox();
  EXPECT_EQ(QueryDisks(QueryMatches), 2);
  EXPECT_EQ(MsgText, "File not found");
  EXPECT_EQ(IoStatus, 0);

  // A read error while searching the files ends the query; the disks added before it stay.
  testcat::WriteCatalog(kCatalog);
  SearchText = "pkzip";
  platform::InjectFileFailure(platform::FileFault::Read, EIO, 2);
  AnswerBox();
  EXPECT_EQ(QueryDisks(QueryMatches), 100);
  EXPECT_FALSE(IndexFile.IsOpen() || DataFile.IsOpen());
  platform::InjectFileFailure(platform::FileFault::Read, 0);

  // Out of memory: result 1, the list and the count empty.
  const size_t used = platform::TheHeap().Used();
  platform::TheHeap().SetBudget(used + 100);
  SearchText = "*";
  EXPECT_EQ(QueryDisks(QueryMatches), 1);
  EXPECT_EQ(DiskList.Head, nullptr);
  EXPECT_EQ(DiskListCount, 0u);
  EXPECT_FALSE(IndexFile.IsOpen() || DataFile.IsOpen());
}

TEST_F(QueryTest, EmptyIndex) {
  testcat::WriteCatalog({});
  SearchText = "*";
  for (uint8_t mode : {QueryMatches, QueryDeleted, QueryAnyDeleted}) {
    EXPECT_EQ(QueryDisks(mode), 0);
    EXPECT_EQ(DiskListCount, 0u);
  }
}

TEST_F(QueryTest, LoadDiskFiles) {
  const auto records = testcat::WriteCatalog(kCatalog);
  LoadDiskFiles(records[2]);
  EXPECT_EQ(Names(FileList), (std::vector<std::string>{"README.1ST", "README.2ND"}));
  EXPECT_EQ(FileBuffer.name(), "README.2ND");
  LoadDiskFiles(records[5]);
  EXPECT_EQ(FileList.Head, nullptr);
  EXPECT_FALSE(DataFile.IsOpen());

  // A run that goes past the end of the data file keeps what could be read.
  DiskRecord beyond = records[6];
  beyond.setAfterLast(beyond.afterLast() + 3);
  AnswerBox();
  LoadDiskFiles(beyond);
  EXPECT_EQ(MsgText, "Disk read error");
  EXPECT_EQ(Names(FileList), (std::vector<std::string>{"X.COM", "LASTREAD.ME"}));
  EXPECT_FALSE(DataFile.IsOpen());

  // Out of memory: the box, and the records read so far (room for one record).
  FileList.Clear();
  platform::TheHeap().SetBudget(platform::TheHeap().Used() + 50);
  AnswerBox();
  LoadDiskFiles(records[0]);
  EXPECT_EQ(MsgText, "There is not enough memory,to complete this task");
  EXPECT_EQ(Names(FileList).size(), 1u);
}

TEST(ContainsUpper, PlainSubstringAfterUpperCasing) {
  struct Case {
    const char* text;
    const char* pattern;
    bool want;
  };
  const Case cases[] = {
      {"readme.txt", "READ", true},
      {"Bread 1", "READ", true},
      {"READ", "READ", true},
      {"REA", "READ", false},
      {"", "A", false},
      {"ABC", "", false},
      {"a*b", "*", true},
      {"\x81\x82", "\x81\x82", true},
      {"aab", "AB", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ContainsUpper(c.text, c.pattern), c.want) << c.text << " / " << c.pattern;
}

}  // namespace
