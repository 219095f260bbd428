// Finding diskettes again as a user does it: catalogs made by Add/Check of images built with
// mkfs.fat and mtools, and catalogs written directly, searched with F3, F4 and the Search
// menu; the disk list and the contents are checked on the screen and in their printouts, the
// catalog files byte by byte after Undelete.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/browse/catalog_files.h"
#include "tests/support/fat_images.h"
#include "tests/support/program_fixture.h"

namespace {

constexpr const char* kEnglish = "0\r\n1\r\n";

// Add/Check of the diskette in A:, accepted as it is, then no other diskette.
constexpr const char* kAddDisk =
    "type fa\nkey Enter\ntype o\nkey Esc\nkey Enter\nkey Enter\ntype n\n";

// The label of every record line of the disk list printouts, one list per printout.
std::vector<std::vector<std::string>> PrintedLists(const std::string& printed) {
  std::vector<std::vector<std::string>> lists;
  size_t start = 0;
  for (size_t ff; (ff = printed.find('\f', start)) != std::string::npos; start = ff + 1) {
    std::vector<std::string> labels;
    const std::string job = printed.substr(start, ff - start);
    size_t at = 0;
    for (size_t end; (end = job.find("\r\n", at)) != std::string::npos; at = end + 2) {
      const std::string line = job.substr(at, end - at);
      const size_t dash = line.find(" -");
      if (line.size() > 11 && line.compare(0, 3, "   ") == 0 && dash != std::string::npos &&
          dash < 10 && std::isdigit(static_cast<unsigned char>(line[3]))) {
        std::string label = line.substr(11, 15);
        while (!label.empty() && label.back() == ' ') label.pop_back();
        labels.push_back(label);
      }
    }
    lists.push_back(labels);
  }
  return lists;
}

// Pixels of a colour in a rectangle of a picture.
int Ink(const Picture& p, int x1, int y1, int x2, int y2, int colour) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += p.At(x, y) == colour;
  return n;
}

class SearchTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteFile("Quorvel.INI", kEnglish);
  }
  // Runs the script with the printer going into prn.txt.
  Outcome Run(const std::string& script, const std::string& args = "") {
    return Script(script + "key Alt+X\n", "--printer prn.txt " + args);
  }
  // Writes the catalog directly into the test's directory.
  std::vector<DiskRecord> Catalog(const std::vector<testcat::Disk>& disks) {
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    auto records = testcat::WriteCatalog(disks);
    std::filesystem::current_path(old);
    return records;
  }
  void Index(const std::vector<DiskRecord>& records) {
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    testcat::WriteIndex(records);
    std::filesystem::current_path(old);
  }
};

// Two diskettes catalogued by the program: WORK, where README.TXT is the second file, and
// ARCHIVE, whose last file LASTREAD.ME is the only match. A search for "read" lists both;
// each opens with its matching file as the top row in colour 10; number 1 after an
// ascending sort by label opens ARCHIVE.
TEST_F(SearchTest, FindsFilesOfCataloguedDisks) {
  const std::string work = (dir_ / "work.img").string(), archive = (dir_ / "archive.img").string();
  fatimg::MakeFat(work, "-i 1234ABCD -n WORK", 1440);
  fatimg::MakeFat(archive, "-i 5678CDEF -n ARCHIVE", 1440);
  for (const char* name : {"alpha.txt", "readme.txt", "a.txt", "b.txt", "lastread.me"})
    fatimg::HostFile((dir_ / name).string(), name);
  for (const char* name : {"alpha.txt", "readme.txt"})
    fatimg::Mtools("mcopy", work, fatimg::Quote((dir_ / name).string()) + " ::");
  fatimg::Mtools("mmd", work, "::/SUB");
  for (const char* name : {"a.txt", "b.txt", "lastread.me"})
    fatimg::Mtools("mcopy", archive, fatimg::Quote((dir_ / name).string()) + " ::");

  const Outcome r = Run(std::string(kAddDisk) + "insert A " + archive + "\n" + kAddDisk +
                            "key F3\ntype read\nkey Enter\nkey Home\nshot list.png\nkey F6\n"
                            "type 1\nkey Enter\nshot work.png\nkey Esc\n"
                            "type 2\nkey Enter\nshot archive.png\nkey Esc\n"
                            "key F2\ntype a\ntype 1\nkey Enter\nkey F6\nkey Esc\n"
                            "key Esc\n",
                        "--drive A=" + fatimg::Quote(work));
  ASSERT_EQ(r.code, 0) << r.err;
  const auto lists = PrintedLists(File("prn.txt"));
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0], (std::vector<std::string>{"WORK", "ARCHIVE"}));
  EXPECT_NE(File("prn.txt").find(" Disk Label  : ARCHIVE"), std::string::npos)
      << "number 1 after the sort is ARCHIVE";

  // The list: labels do not contain "read", so no colour 10 there.
  const Picture list = Shot("list.png");
  ASSERT_TRUE(list.ok());
  EXPECT_EQ(Ink(list, 80, 140, 200, 189, 10), 0);
  EXPECT_GT(Ink(list, 80, 140, 200, 189, 0), 0);
  KeepShot("list.png", "disk-list.png");

  // WORK opens on README.TXT (colour 10), followed by SUB (colour 0).
  const Picture w = Shot("work.png");
  ASSERT_TRUE(w.ok());
  EXPECT_GT(Ink(w, 30, 180, 135, 202, 10), 0);
  EXPECT_EQ(Ink(w, 30, 205, 135, 227, 10), 0);
  EXPECT_GT(Ink(w, 30, 205, 135, 227, 0), 0);
  KeepShot("work.png", "search-contents.png");

  // ARCHIVE opens on its last file, alone on the page.
  const Picture a = Shot("archive.png");
  ASSERT_TRUE(a.ok());
  EXPECT_GT(Ink(a, 30, 180, 135, 202, 10), 0);
  EXPECT_EQ(Ink(a, 30, 205, 575, 425, 0), 0);
}

// A generated catalog: every way a diskette can match "read", a deleted one that never does.
const std::vector<testcat::Disk> kCatalog = {
    {"READY", "Label", "A1", {"X.EXE"}},
    {"DESCR", "Already done", "A2", {"Y.EXE"}},
    {"BREAD", "Location", "Bread 1", {}},
    {"FILES", "Name", "A4", {"ONE.COM", "README.TXT"}},
    {"GONE", "Deleted read", "A5", {"README.TXT"}, 1},
    {"OTHER", "Nothing", "A6", {"Z.BAT"}},
};

TEST_F(SearchTest, SearchTextsPromptAndSearchAgain) {
  Catalog(kCatalog);
  const Outcome r = Run(
      // Search again before any search: nothing happens.
      "shot start.png\nkey F4\nshot again.png\n"
      // Find "read" and print the list.
      "key F3\ntype read\nkey Enter\nkey F6\nkey Esc\n"
      // Esc at the prompt searches the previous text again.
      "type sf\ntype zzz\nkey Esc\nkey F6\nkey Esc\n"
      // "*" lists every live diskette; Search again from the menu repeats it.
      "key F3\nkey Backspace 4\ntype *\nkey Enter\nkey F6\nkey Esc\n"
      "type ss\nkey F6\nkey Esc\n"
      // No match: the box.
      "key F3\nkey Backspace\ntype qqq\nkey Enter\nshot none.png\nkey Enter\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> read = {"READY", "DESCR", "BREAD", "FILES"};
  const std::vector<std::string> all = {"READY", "DESCR", "BREAD", "FILES", "OTHER"};
  EXPECT_EQ(PrintedLists(File("prn.txt")),
            (std::vector<std::vector<std::string>>{read, read, all, all}));

  const Picture start = Shot("start.png"), again = Shot("again.png"), none = Shot("none.png");
  ASSERT_TRUE(start.ok() && again.ok() && none.ok());
  EXPECT_TRUE(start.index == again.index) << "Search again without a text shows nothing";
  EXPECT_NE(none.At(320, 240), start.At(320, 240)) << "the box over the start screen";
  KeepShot("none.png", "search-not-found.png");
}

// 70,000 diskettes: the last row is chosen by its number and the printout counts to 70,000.
TEST_F(SearchTest, SeventyThousandDisks) {
  std::vector<testcat::Disk> disks(70000);
  for (size_t i = 0; i < disks.size(); ++i) disks[i].label = "D" + std::to_string(i + 1);
  disks.back().files = {"LAST.TXT"};
  Catalog(disks);
  const Outcome r =
      Run("key F3\ntype *\nkey Enter\nkey Ctrl+End\nkey Home\nshot end.png\nkey F6\n"
          "type 70000\nkey Enter\nkey F6\nkey Esc\nkey Esc\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string printed = File("prn.txt");
  EXPECT_NE(printed.find("\r\n   70000 - D70000 "), std::string::npos);
  EXPECT_NE(printed.find(" Disk Label  : D70000 "), std::string::npos);
  EXPECT_NE(printed.find("   LAST.TXT "), std::string::npos);
  const auto lists = PrintedLists(printed);
  ASSERT_FALSE(lists.empty());
  EXPECT_EQ(lists[0].size(), 70000u);
}

// Undelete among 300 marked diskettes: row 300 brings back the 300th, byte for byte as it was.
TEST_F(SearchTest, UndeleteThreeHundredth) {
  std::vector<testcat::Disk> disks;
  for (int i = 1; i <= 305; ++i) {
    testcat::Disk d{"M" + std::to_string(i), "", std::to_string(i), {"F.TXT"}};
    d.deleted = i <= 300 ? 1 : (i == 301 ? 2 : 0);
    disks.push_back(d);
  }
  const auto before = Catalog(disks);
  const std::string data = File("Quorvel.dat");
  const Outcome r = Run("type fu\ntype 300\nkey Enter\n");
  ASSERT_EQ(r.code, 0) << r.err;
  auto want = before;
  want[299].setDeleted(0);
  std::string bytes;
  for (const DiskRecord& d : want) bytes.append(reinterpret_cast<const char*>(d.bytes.data()), 67);
  EXPECT_TRUE(File("Quorvel.idx") == bytes);
  EXPECT_TRUE(File("Quorvel.dat") == data);
}

// Added, deleted, added again, deleted again: whichever row is chosen, the first record of
// that identity is unmarked, and it keeps its own sizes and date.
TEST_F(SearchTest, UndeleteTwiceDeletedDisk) {
  auto records = Catalog(
      {{"TWICE", "First", "1", {"A.TXT"}, 1, 1000}, {"TWICE", "Second", "2", {"B.TXT"}, 1, 2000}});
  records[1].bytes[3] = records[0].bytes[3];  // the same serial number
  records[1].setLastCheck(0x2A440000);
  Index(records);
  for (const char* row : {"2", "1"}) {
    Index(records);
    const Outcome r = Run(std::string("type fu\ntype ") + row + "\nkey Enter\n");
    ASSERT_EQ(r.code, 0) << r.err;
    auto want = records;
    want[0].setDeleted(0);
    std::string bytes;
    for (const DiskRecord& d : want)
      bytes.append(reinterpret_cast<const char*>(d.bytes.data()), 67);
    EXPECT_TRUE(File("Quorvel.idx") == bytes) << "row " << row;
  }
}

// Only superseded records: nothing to undelete, the box says so and nothing is written.
TEST_F(SearchTest, UndeleteWithOnlySupersededRecords) {
  Catalog({{"OLD", "", "1", {"A.TXT"}, 2}, {"NEW", "", "1", {"A.TXT"}}});
  const std::string index = File("Quorvel.idx");
  const Outcome r = Run("shot start.png\ntype fu\nshot box.png\nkey Enter\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(File("Quorvel.idx") == index);
  const Picture start = Shot("start.png"), box = Shot("box.png");
  ASSERT_TRUE(start.ok() && box.ok());
  EXPECT_NE(box.At(320, 240), start.At(320, 240));
}

// The road of the demo diskettes: add all four, find a file, open its diskette, back to the
// list, sort it, print it; delete a diskette, undelete it, delete it again and erase it.
// The demo diskettes as a new user meets them, in both languages: add them all, find a file,
// open its diskette, go back to the list, sort and print it, delete a diskette, undelete it,
// delete it again and erase it. The Arabic menus are driven by the arrow keys.
TEST_F(SearchTest, DemoDiskettes) {
  struct Language {
    const char *name, *settings, *add, *sortByLabel, *del, *undel, *erase;
  };
  const Language languages[] = {
      {"English", kEnglish, kAddDisk, "key F2\ntype a\n", "type fd\n", "type fu\n",
       "type fe\ntype y\ntype o\n"},
      // File is the first menu; Add/Check, Delete, Undelete and Erase its items 1, 3, 4 and 5.
      // A first button or the first item is taken with Enter; Esc says No to another disk.
      {"Arabic", "0\r\n0\r\n",
       "key Enter\nkey Enter\nkey Enter\nkey Enter\nkey Esc\n"
       "key Enter\nkey Enter\nkey Esc\n",
       "key F2\nkey Enter\n", "key Enter\nkey Down 2\nkey Enter\n",
       "key Enter\nkey Down 3\nkey Enter\n",
       "key Enter\nkey Down 4\nkey Enter\nkey Enter\nkey Enter\n"},
  };
  for (const Language& l : languages) {
    SCOPED_TRACE(l.name);
    for (const char* file : {"Quorvel.idx", "Quorvel.dat", "prn.txt"})
      std::filesystem::remove(dir_ / file);
    WriteFile("Quorvel.INI", l.settings);
    std::string adds;
    for (const char* name : {"games", "letters", "backup", "nolabel"}) {
      const auto image = dir_ / (std::string(name) + ".img");
      std::filesystem::copy_file(
          std::filesystem::path(QUORVEL_DATA_DIR) / "demo" / image.filename(), image,
          std::filesystem::copy_options::overwrite_existing);
      adds += "insert A " + image.string() + "\n" + l.add;
    }
    const std::string printList = "key F6\nkey Esc\n";
    const Outcome r = Run(adds +
                          // Find README: GAMES and the diskette without a label; open the first.
                          "key F3\ntype readme\nkey Enter\ntype 1\nkey Enter\nkey F6\nkey Esc\n" +
                          // Back in the list: sort by label, ascending, and print it.
                          l.sortByLabel + printList +
                          // Delete GAMES (location 1): Search again no longer finds it.
                          l.del + "type 1\nkey Enter\nkey F4\n" + printList +
                          // Undelete it: found again.
                          l.undel + "type 1\nkey Enter\nkey F4\n" + printList +
                          // Delete it again (the field keeps the last location), erase.
                          l.del + "key Enter\n" + l.erase + "key F4\n" + printList);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string printed = File("prn.txt");
    EXPECT_NE(printed.find(" Disk Label  : GAMES "), std::string::npos);
    EXPECT_NE(printed.find("   README.TXT "), std::string::npos);
    std::vector<std::vector<std::string>> lists;
    for (const auto& list : PrintedLists(printed))
      if (!list.empty()) lists.push_back(list);
    // Sorted by label the diskette without one comes first; a new search lists in index order.
    const std::vector<std::string> sorted = {"", "GAMES"}, found = {"GAMES", ""}, rest = {""};
    EXPECT_EQ(lists, (std::vector<std::vector<std::string>>{sorted, rest, found, rest}));

    const auto idx = File("Quorvel.idx");
    ASSERT_EQ(idx.size(), 3u * 67);
    for (size_t at = 0; at < idx.size(); at += 67) EXPECT_EQ(idx[at + 66], 0) << at / 67;
    EXPECT_EQ(idx.find("GAMES"), std::string::npos);
  }
}

}  // namespace
