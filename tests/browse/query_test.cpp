#include "browse/query.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "platform/dos/dosfile.h"
#include "platform/dos/heap.h"
#include "tests/browse/catalog_files.h"
#include "tests/support/widget_screen.h"
#include "util/globals.h"
#include "util/text.h"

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

namespace {

// File names compared where they lie, against the plain upper-cased substring test: every
// place in the field, damaged length bytes, leftovers after the name, bytes from 0x80 on.
TEST_F(QueryTest, FileNamesMatchAsPlainSubstrings) {
  struct Case {
    std::string field;  // length byte and up to 12 characters (then zeros)
    std::string text;
  };
  const std::vector<Case> cases = {
      {"\x0c"
       "ABCDEFGH.IJK",
       "ijk"},
      {"\x0c"
       "ABCDEFGH.IJK",
       "K"},
      {"\x0c"
       "ABCDEFGH.IJK",
       "abcdefgh.ijk"},
      {"\x0c"
       "ABCDEFGH.IJK",
       "H.I"},
      {"\x0c"
       "ABCDEFGH.IJK",
       "JKL"},
      {"\x05"
       "ABCDEFGH.IJK",
       "EF"},
      {"\x05"
       "ABCDE\0\0READ",
       "READ"},
      {"\xc8"
       "ABCDEFGH.IJK",
       "IJK"},
      {"\x03"
       "a\x81\x82",
       "\x81\x82"},
      {"\x04"
       "SSSQ",
       "SSQ"},
      {"\x02"
       "aA",
       "AA"},
      {"\x01"
       "z",
       "Z"},
      {"\x01"
       "{",
       "["},
      {"\x03"
       "x`y",
       "X@Y"},
      {"\x00"
       "READ",
       "READ"},
      {"\x0c"
       "README.TXTTX",
       "txtt"},
  };
  std::vector<testcat::Disk> disks;
  std::vector<FileRecord> files;
  for (size_t i = 0; i < cases.size(); ++i) {
    FileRecord f = testcat::File("");
    for (size_t b = 0; b < cases[i].field.size() && b < 13; ++b)
      f.bytes[b] = static_cast<uint8_t>(cases[i].field[b]);
    files.push_back(f);
    disks.push_back({"D" + std::to_string(i), "", "", {"X"}});
  }
  auto records = testcat::WriteCatalog(disks);
  {
    std::ofstream data("Quorvel.dat", std::ios::binary);
    for (const FileRecord& f : files) testcat::Append(data, f.bytes);
  }
  for (size_t i = 0; i < cases.size(); ++i) {
    SearchText = cases[i].text;
    ASSERT_EQ(QueryDisks(QueryMatches), 0);
    const std::string name = files[i].name();
    const bool want = ContainsUpper(name, UpperText(cases[i].text));
    const std::vector<std::string> found = Labels(DiskList);
    EXPECT_EQ(std::count(found.begin(), found.end(), "D" + std::to_string(i)), want ? 1 : 0)
        << "case " << i << ": " << cases[i].text;
  }
}

}  // namespace

namespace {

// Crafted catalogs: random runs (reversed, negative, past the end of the data file),
// deleted bytes, damaged length bytes and files cut inside a record. Every query ends, lists
// each diskette at most once, counts what it lists and closes both files; every load ends
// with at most the run's records.
TEST_F(QueryTest, CraftedCatalogsEnd) {
  std::mt19937 random(4401);
  std::string enters;
  for (int i = 0; i < 20000; ++i) enters += "key Enter\n";
  support::WidgetScreen::Script(enters);  // answers every error box that comes
  const std::vector<std::string> texts = {"A", "r", "*", "EA", "\x81", "ZZ", "."};
  for (int round = 0; round < 300; ++round) {
    const int records = static_cast<int>(random() % 30);
    {
      std::ofstream data("Quorvel.dat", std::ios::binary);
      for (int i = 0; i < records * 22 + static_cast<int>(random() % 3) * 7; ++i)
        data.put(static_cast<char>("AERr.*Z\x81\x0c\x05"[random() % 10]));
      std::ofstream index("Quorvel.idx", std::ios::binary);
      const int disks = static_cast<int>(random() % 12);
      for (int d = 0; d < disks; ++d) {
        DiskRecord r;
        for (auto& b : r.bytes) b = static_cast<uint8_t>("AEr*\x81\x0c\x03"[random() % 7]);
        r.setFirst(static_cast<int32_t>(random() % 40) - 5);
        r.setAfterLast(random() % 9 == 0 ? INT32_MAX : static_cast<int32_t>(random() % 40) - 5);
        r.setDeleted(static_cast<uint8_t>(random() % 4));
        testcat::Append(index, r.bytes);
      }
      if (random() % 4 == 0) index.write("partial", 7);
    }
    SearchText = texts[random() % texts.size()];
    for (uint8_t mode : {QueryMatches, QueryDeleted, QueryAnyDeleted}) {
      const uint8_t result = QueryDisks(mode);
      ASSERT_TRUE(result == 0 || result == 100) << int{result};
      ASSERT_EQ(DiskListCount, DiskList.Count());
      ASSERT_FALSE(IndexFile.IsOpen() || DataFile.IsOpen());
      for (const ListNode* n = DiskList.Head; n; n = n->NextNode) {
        DiskRecord disk;
        DiskList.CopyOut(n, disk.bytes);
        LoadDiskFiles(disk);
        const int64_t run = int64_t{disk.afterLast()} - disk.first();
        ASSERT_LE(static_cast<int64_t>(FileList.Count()), std::max<int64_t>(run, 0));
        ASSERT_FALSE(DataFile.IsOpen());
      }
    }
  }
}

}  // namespace
