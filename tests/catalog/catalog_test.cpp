#include "catalog/catalog.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/dosfile.h"
#include "platform/dos/paths.h"
#include "platform/machine.h"
#include "ui/screen.h"
#include "util/globals.h"
#include "util/language.h"

namespace {

namespace fs = std::filesystem;

DiskRecord Disk(std::array<uint8_t, 4> serial, std::string_view label, uint8_t deleted = 0,
                std::string_view description = "", std::string_view location = "") {
  DiskRecord d;
  std::copy(serial.begin(), serial.end(), d.bytes.begin());
  d.setLabel(label);
  d.setDescription(description);
  d.setLocation(location);
  d.setDeleted(deleted);
  return d;
}

// A scratch start directory with the screen up (the read and write errors show a box).
class CatalogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    std::random_device random;
    dir_ = fs::temp_directory_path() /
           ("quorvel-catalog-" + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(dir_);
    fs::current_path(dir_);
    platform::SetDataDirectory(QUORVEL_DATA_DIR);
    ASSERT_FALSE(InitScreen(""));
    EnglishMode = true;
    ArabicMode = false;
    CurrentDisk = DiskRecord{};
    CatalogChanged = false;
    IoStatus = 0;
    MsgText = "(no box)";
  }
  void TearDown() override {
    CloseCatalogFiles();
    platform::InjectFileFailure(platform::FileFault::Read, 0);
    platform::InjectFileFailure(platform::FileFault::Write, 0);
    platform::InjectFileFailure(platform::FileFault::Sync, 0);
    fs::current_path(old_);
    std::system(("chattr -R -i " + dir_.string() + " 2>/dev/null").c_str());
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Answers the next box with Enter (a box that does not come leaves MsgText alone).
  static void AnswerBox() {
    std::string error;
    ASSERT_TRUE(platform::UseScriptText("key Enter\n", error)) << error;
  }
  static void WriteIndex(const std::vector<DiskRecord>& disks,
                         const std::string& name = "Quorvel.idx", const std::string& tail = "") {
    std::ofstream out(name, std::ios::binary);
    for (const auto& d : disks)
      out.write(reinterpret_cast<const char*>(d.bytes.data()), DiskRecord::kSize);
    out << tail;
  }
  static std::string Bytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static std::string Bytes(const DiskRecord& d) {
    return std::string(reinterpret_cast<const char*>(d.bytes.data()), DiskRecord::kSize);
  }
  fs::path dir_, old_;
};

TEST(SameDisk, IdentityBySerialOrLabel) {
  struct Case {
    std::array<uint8_t, 4> keySerial;
    std::string keyLabel;
    std::array<uint8_t, 4> serial;
    std::string label;
    uint8_t want;
  };
  const std::vector<Case> cases = {
      // A 0 in byte 0, 1 or 2: the label decides, whatever the serial numbers are.
      {{0x00, 0x12, 0x34, 0x56}, "BACKUP", {0x77, 0x12, 0x34, 0x56}, "BACKUP", 0},
      {{0x00, 0x12, 0x34, 0x56}, "BACKUP", {0x00, 0x12, 0x34, 0x56}, "BACKUP2", 1},
      {{0x12, 0x00, 0x34, 0x56}, "A", {0x99, 0x98, 0x97, 0x96}, "A", 0},
      {{0x12, 0x34, 0x00, 0x56}, "A", {0x12, 0x34, 0x00, 0x56}, "B", 1},
      {{0x00, 0x00, 0x00, 0x00}, "", {0x00, 0x00, 0x00, 0x00}, "", 0},  // empty only to empty
      {{0x00, 0x00, 0x00, 0x00}, "", {0x00, 0x00, 0x00, 0x00}, "X", 1},
      {{0x00, 0x00, 0x00, 0x00}, "DISK", {0x00, 0x00, 0x00, 0x00}, "disk", 1},  // case matters
      {{0x00, 0x00, 0x00, 0x00}, "DISK", {0x00, 0x00, 0x00, 0x00}, "DISK ", 1},
      // Only byte 3 zero: the serial number decides.
      {{0x12, 0x34, 0x56, 0x00}, "A", {0x12, 0x34, 0x56, 0x00}, "B", 0},
      {{0x12, 0x34, 0x56, 0x00}, "A", {0x12, 0x34, 0x56, 0x01}, "A", 1},
      {{0xDE, 0xAD, 0xBE, 0xEF}, "", {0xDE, 0xAD, 0xBE, 0xEF}, "OTHER", 0},
      // The no-serial marker is no serial number: two marked diskettes are told apart by
      // their labels.
      {{0x12, 0x02, 0x08, 0x0F}, "GAMES", {0x12, 0x02, 0x08, 0x0F}, "TOOLS", 1},
      {{0x12, 0x02, 0x08, 0x0F}, "GAMES", {0x00, 0x00, 0x00, 0x00}, "GAMES", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SameDisk(Disk(c.keySerial, c.keyLabel), Disk(c.serial, c.label)), c.want)
        << c.keyLabel << " / " << c.label;
  EXPECT_TRUE(HasUsableSerial(Disk({0x12, 0x34, 0x56, 0x00}, "")));
  EXPECT_FALSE(HasUsableSerial(Disk({0x12, 0x02, 0x08, 0x0F}, "")));
  EXPECT_FALSE(HasUsableSerial(Disk({0x12, 0x34, 0x00, 0x56}, "")));

  // Bytes after a label's length play no part; a damaged length byte reads no further than
  // the label field.
  DiskRecord key = Disk({0, 0, 0, 0}, "AB");
  DiskRecord record = Disk({0, 0, 0, 0}, "AB");
  record.bytes[DiskRecord::kLabel + 5] = 'z';
  record.setDescription("different");
  EXPECT_EQ(SameDisk(key, record), 0);
  key.bytes[DiskRecord::kLabel] = 200;
  record.bytes[DiskRecord::kLabel] = 200;
  EXPECT_EQ(SameDisk(key, record), 1);  // all 11 characters count now
  record.bytes[DiskRecord::kLabel + 5] = 0;
  EXPECT_EQ(SameDisk(key, record), 0);  // the description after the field does not
}

// FindDisk on a missing index answers nothing and shows nothing.
TEST_F(CatalogTest, FindDiskOnMissingIndex) {
  CurrentDisk.setDescription("kept");
  EXPECT_EQ(FindDisk(Disk({1, 2, 3, 4}, "A"), false), 0);
  EXPECT_EQ(FindDisk(Disk({1, 2, 3, 4}, "A"), true), 0);
  EXPECT_EQ(MsgText, "(no box)");
  EXPECT_EQ(CurrentDisk.description(), "kept");
  EXPECT_FALSE(IndexFile.IsOpen());
}

TEST_F(CatalogTest, FindDiskByDeletedState) {
  WriteIndex({
      Disk({1, 1, 1, 1}, "ONE", 0, "first", "L1"),
      Disk({2, 2, 2, 2}, "TWO", 1, "two gone", "L2"),
      Disk({3, 3, 3, 3}, "THREE", 2, "superseded", "L3"),
      Disk({2, 2, 2, 2}, "TWO", 0, "two again", "L4"),
      Disk({4, 4, 4, 4}, "FOUR", 1, "four gone", "L5"),
      Disk({0, 0, 0, 9}, "LABEL", 2, "old", "L6"),
      Disk({0, 0, 0, 8}, "LABEL", 0, "by label", "L7"),
  });
  struct Case {
    DiskRecord key;
    bool wantDeleted;
    int32_t want;
  };
  const std::vector<Case> cases = {
      {Disk({1, 1, 1, 1}, ""), false, 1},      {Disk({1, 1, 1, 1}, ""), true, 0},
      {Disk({2, 2, 2, 2}, ""), false, 4},      {Disk({2, 2, 2, 2}, ""), true, 2},
      {Disk({3, 3, 3, 3}, ""), false, 0},      {Disk({3, 3, 3, 3}, ""), true, 0},  // 2: never
      {Disk({4, 4, 4, 4}, ""), true, 5},       {Disk({4, 4, 4, 4}, ""), false, 0},
      {Disk({0, 5, 5, 5}, "LABEL"), false, 7}, {Disk({0, 5, 5, 5}, "label"), false, 0},
      {Disk({9, 9, 9, 9}, "ONE"), false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindDisk(c.key, c.wantDeleted), c.want) << c.key.label() << " " << c.wantDeleted;
    EXPECT_FALSE(IndexFile.IsOpen());
  }
  EXPECT_EQ(MsgText, "(no box)");
  EXPECT_EQ(IoStatus, 0);
}

TEST_F(CatalogTest, FindDiskLeavesTheRecordsItReadInCurrentDisk) {
  DiskRecord a = Disk({1, 1, 1, 1}, "ALPHA", 0, "Alpha disk", "A1");
  a.setFirst(0);
  a.setAfterLast(5);
  DiskRecord b = Disk({2, 2, 2, 2}, "BETA", 0, "Beta disk", "B7");
  b.setFirst(5);
  b.setAfterLast(9);
  DiskRecord c = Disk({3, 3, 3, 3}, "GAMMA", 1, "Gamma disk", "C3");
  c.setFirst(9);
  c.setAfterLast(12);
  WriteIndex({a, b, c});

  // CurrentDisk is the key itself, as Add/Check passes it.
  CurrentDisk = Disk({2, 2, 2, 2}, "NEWLABEL");
  CurrentDisk.setSize(1457664);
  CurrentDisk.setFree(1000);
  CurrentDisk.setLastCheck(0x2B2A0000);
  CurrentDisk.setDeleted(0);
  const DiskRecord before = CurrentDisk;
  EXPECT_EQ(FindDisk(CurrentDisk, false), 2);
  EXPECT_EQ(CurrentDisk.label(), "BETA");
  EXPECT_EQ(CurrentDisk.description(), "Beta disk");
  EXPECT_EQ(CurrentDisk.location(), "B7");
  EXPECT_EQ(CurrentDisk.first(), 5);
  EXPECT_EQ(CurrentDisk.afterLast(), 9);
  for (size_t i : {0u, 1u, 2u, 3u}) EXPECT_EQ(CurrentDisk.bytes[i], before.bytes[i]);
  EXPECT_EQ(CurrentDisk.size(), 1457664);
  EXPECT_EQ(CurrentDisk.free(), 1000);
  EXPECT_EQ(CurrentDisk.lastCheck(), 0x2B2A0000);
  EXPECT_EQ(CurrentDisk.deleted(), 0);

  // No match: the texts and run of the last record, the label untouched.
  CurrentDisk = Disk({7, 7, 7, 7}, "NEW");
  EXPECT_EQ(FindDisk(CurrentDisk, false), 0);
  EXPECT_EQ(CurrentDisk.label(), "NEW");
  EXPECT_EQ(CurrentDisk.description(), "Gamma disk");
  EXPECT_EQ(CurrentDisk.location(), "C3");
  EXPECT_EQ(CurrentDisk.first(), 9);
  EXPECT_EQ(CurrentDisk.afterLast(), 12);
  EXPECT_EQ(Bytes(CurrentDisk).substr(0, 4), std::string(4, '\7'));
}

TEST_F(CatalogTest, FindDiskInADamagedOrUpperCaseIndex) {
  DiskRecord a = Disk({1, 1, 1, 1}, "A", 0, "one", "L1");
  DiskRecord b = Disk({0, 0, 0, 0}, "B", 0, "two", "L2");
  b.bytes[DiskRecord::kLabel] = 250;  // a length byte past the capacity
  b.bytes[DiskRecord::kDescription] = 99;
  WriteIndex({a, b}, "QUORVEL.IDX", std::string(30, '\x05'));  // and a short last record

  DiskRecord key = Disk({1, 1, 1, 1}, "");
  EXPECT_EQ(FindDisk(key, false), 1);
  CurrentDisk = Disk({5, 5, 5, 5}, "X");
  EXPECT_EQ(FindDisk(CurrentDisk, false), 0);  // the cut record is not read
  EXPECT_EQ(CurrentDisk.description().size(), DiskRecord::kDescriptionCap);
  EXPECT_EQ(CurrentDisk.location(), "L2");
  key = Disk({0, 0, 0, 0}, "");
  key.bytes[DiskRecord::kLabel] = 250;
  for (size_t i = 1; i <= DiskRecord::kLabelCap; ++i)
    key.bytes[DiskRecord::kLabel + i] = b.bytes[DiskRecord::kLabel + i];
  EXPECT_EQ(FindDisk(key, false), 2);
  EXPECT_EQ(MsgText, "(no box)");
}

TEST_F(CatalogTest, FindDiskFailures) {
  WriteIndex({Disk({1, 1, 1, 1}, "A"), Disk({2, 2, 2, 2}, "B")});
  DataFile.Create(kDataFileName);  // the handles are closed on every way out

  // A read error is shown at once and answered negated.
  platform::InjectFileFailure(platform::FileFault::Read, EIO);
  AnswerBox();
  EXPECT_EQ(FindDisk(Disk({2, 2, 2, 2}, ""), false), -100);
  EXPECT_EQ(MsgText, "Disk read error");
  EXPECT_EQ(MsgTitle, " Error ");
  EXPECT_EQ(IoStatus, 0);
  EXPECT_FALSE(IndexFile.IsOpen());
  EXPECT_FALSE(DataFile.IsOpen());

  // An open failure other than a missing file is answered but not shown.
  fs::remove("Quorvel.idx");
  fs::create_directory("Quorvel.idx");
  MsgText = "(no box)";
  EXPECT_EQ(FindDisk(Disk({2, 2, 2, 2}, ""), false), -5);
  EXPECT_EQ(IoStatus, 5);
  EXPECT_EQ(MsgText, "(no box)");
}

// WriteDiskRecord creates, appends and replaces exactly one record.
TEST_F(CatalogTest, WriteDiskRecordOneRecord) {
  CurrentDisk = Disk({1, 1, 1, 1}, "ONE", 0, "first");
  WriteDiskRecord(0);
  EXPECT_TRUE(CatalogChanged);
  EXPECT_EQ(IoStatus, 0);
  ASSERT_TRUE(fs::exists(kIndexFileName));
  EXPECT_EQ(Bytes(kIndexFileName), Bytes(CurrentDisk));

  const DiskRecord one = CurrentDisk;
  const DiskRecord two = Disk({2, 2, 2, 2}, "TWO", 1);
  const DiskRecord three = Disk({3, 3, 3, 3}, "THREE");
  CurrentDisk = two;
  WriteDiskRecord(0);
  CurrentDisk = three;
  WriteDiskRecord(0);
  EXPECT_EQ(Bytes(kIndexFileName), Bytes(one) + Bytes(two) + Bytes(three));

  DiskRecord changed = two;
  changed.setDeleted(2);  // the deleted byte is written too
  changed.setDescription("replaced");
  CurrentDisk = changed;
  CatalogChanged = false;
  WriteDiskRecord(2);
  EXPECT_TRUE(CatalogChanged);
  EXPECT_EQ(Bytes(kIndexFileName), Bytes(one) + Bytes(changed) + Bytes(three));
  CurrentDisk = one;
  WriteDiskRecord(4);  // the record just after the last appends
  EXPECT_EQ(Bytes(kIndexFileName).size(), 4 * DiskRecord::kSize);
  EXPECT_EQ(MsgText, "(no box)");
}

// WriteDiskRecord uses an index of any case and keeps the data file open.
TEST_F(CatalogTest, WriteDiskRecordAnyCaseIndex) {
  WriteIndex({Disk({1, 1, 1, 1}, "A")}, "QUORVEL.IDX");
  ASSERT_EQ(DataFile.Create(kDataFileName), 0);
  CurrentDisk = Disk({2, 2, 2, 2}, "B");
  WriteDiskRecord(0);
  EXPECT_EQ(fs::file_size("QUORVEL.IDX"), 2 * DiskRecord::kSize);
  EXPECT_FALSE(fs::exists(kIndexFileName));
  EXPECT_FALSE(IndexFile.IsOpen());
  EXPECT_TRUE(DataFile.IsOpen());  // a caller writing a run goes on with it
  CloseCatalogFiles();
  EXPECT_EQ(IoStatus, 0);
  EXPECT_FALSE(DataFile.IsOpen());
  CloseCatalogFiles();  // handles not open are no error
  EXPECT_EQ(IoStatus, 0);
}

TEST_F(CatalogTest, WriteDiskRecordFailuresAreShownAndChangeNothing) {
  const std::vector<DiskRecord> disks = {Disk({1, 1, 1, 1}, "A"), Disk({2, 2, 2, 2}, "B")};
  WriteIndex(disks);
  const std::string before = Bytes(kIndexFileName);
  struct Case {
    int32_t n;
    platform::FileFault fault;
    int error;
    std::string message;
  };
  const std::vector<Case> cases = {
      {4, platform::FileFault::Read, 0, "Disk read error"},  // past the end: no gap
      {-1, platform::FileFault::Read, 0, "Disk read error"},
      {0, platform::FileFault::Write, ENOSPC, "Disk write error"},
      {1, platform::FileFault::Write, EIO, "Disk write error"},
      {0, platform::FileFault::Sync, EIO, "Disk write error"},
  };
  for (const auto& c : cases) {
    WriteIndex(disks);
    CurrentDisk = Disk({9, 9, 9, 9}, "NEW");
    CatalogChanged = false;
    MsgText = "(no box)";
    platform::InjectFileFailure(c.fault, c.error);
    AnswerBox();
    WriteDiskRecord(c.n);
    EXPECT_EQ(MsgText, c.message) << c.n;
    EXPECT_EQ(IoStatus, 0);
    EXPECT_TRUE(CatalogChanged);
    EXPECT_FALSE(IndexFile.IsOpen());
    if (c.fault != platform::FileFault::Sync) {
      EXPECT_EQ(Bytes(kIndexFileName), before) << c.n;
    }
  }
}

TEST_F(CatalogTest, WriteDiskRecordOnAnImmutableIndex) {
  WriteIndex({Disk({1, 1, 1, 1}, "A")});
  if (std::system("chattr +i Quorvel.idx 2>/dev/null") != 0)
    GTEST_SKIP() << "chattr +i does not work here";
  const std::string before = Bytes(kIndexFileName);
  CurrentDisk = Disk({2, 2, 2, 2}, "B");
  AnswerBox();
  WriteDiskRecord(0);
  EXPECT_EQ(MsgText, "File acces denied");
  EXPECT_TRUE(CatalogChanged);
  EXPECT_EQ(Bytes(kIndexFileName), before);
  EXPECT_EQ(FindDisk(Disk({1, 1, 1, 1}, ""), false), 1);  // reading still works
}

// Crafted index files of any length and content: the look-up ends, answers a record that
// exists, and shows nothing.
TEST_F(CatalogTest, FindDiskOnRandomIndexFiles) {
  std::mt19937 rng(5);
  for (int round = 0; round < 60; ++round) {
    std::string bytes(rng() % 700, '\0');
    for (auto& c : bytes) c = static_cast<char>(rng() % 4 == 0 ? 0 : rng());
    {
      std::ofstream out(kIndexFileName, std::ios::binary);
      out << bytes;
    }
    DiskRecord key = Disk({static_cast<uint8_t>(rng() % 2), 1, 1, 1}, "");
    key.bytes[DiskRecord::kLabel] = static_cast<uint8_t>(rng());
    const int32_t found = FindDisk(key, round % 2 == 1);
    EXPECT_GE(found, 0);
    EXPECT_LE(found, static_cast<int32_t>(bytes.size() / DiskRecord::kSize));
    EXPECT_LE(CurrentDisk.description().size(), DiskRecord::kDescriptionCap);
  }
  EXPECT_EQ(MsgText, "(no box)");
}

// How the readers of runs see a damaged index: a run that starts or ends outside the data
// file ends the reading with the read error, never with a crash.
TEST_F(CatalogTest, RunsOutsideTheDataFileEndInAReadError) {
  ASSERT_EQ(DataFile.Create(kDataFileName), 0);
  FileBuffer.setName("A.TXT");
  for (int i = 0; i < 3; ++i) ASSERT_EQ(DataFile.Write(FileBuffer.bytes), 0);
  ASSERT_EQ(DataFile.Open(kDataFileName, platform::FileAccess::Read), 0);
  struct Case {
    int32_t first, afterLast;
    int read;
    uint16_t code;
  };
  const std::vector<Case> cases = {
      {0, 3, 3, 0},
      {1, 1, 0, 0},
      {2, 1, 0, 0},    // whole, empty, reversed: nothing read
      {1, 7, 2, 100},  // ends past the end of the file
      {5, 9, 0, 100},
      {-3, 2, 0, 100},  // starts outside
      {2147483647, -2147483647 - 1, 0, 100},
  };
  for (const auto& c : cases) {
    uint16_t code = DataFile.Seek(c.first);
    int read = 0;
    while (code == 0 && DataFile.Position() < c.afterLast) {
      code = DataFile.Read(FileBuffer.bytes);
      if (code == 0) ++read;
    }
    EXPECT_EQ(read, c.read) << c.first << ".." << c.afterLast;
    EXPECT_EQ(code, c.code) << c.first << ".." << c.afterLast;
  }
  CloseCatalogFiles();
}

}  // namespace

namespace {

DiskRecord WithRun(DiskRecord d, int32_t first, int32_t afterLast) {
  d.setFirst(first);
  d.setAfterLast(afterLast);
  return d;
}

// One pass answers the live look-up and, without a live record, the deleted one; the later
// live records of an interrupted update make the last of them the entry.
TEST_F(CatalogTest, LookUpDiskInOnePass) {
  const std::array<uint8_t, 4> x = {1, 1, 1, 1}, noSerial = {0, 0, 0, 0};
  struct Case {
    const char* name;
    std::vector<DiskRecord> index;
    DiskRecord key;
    int32_t live, deleted;
    std::vector<int32_t> stale;
    std::string location;  // what CurrentDisk holds afterwards
  };
  const std::vector<Case> cases = {
      {"live",
       {Disk({2, 2, 2, 2}, "B", 0, "", "b"), Disk(x, "A", 0, "", "x1"), Disk({3, 3, 3, 3}, "C")},
       Disk(x, "A"),
       2,
       0,
       {},
       "x1"},
      {"interrupted update",
       {Disk(x, "A", 0, "", "x1"), Disk({2, 2, 2, 2}, "B"), Disk(x, "A2", 0, "", "x2")},
       Disk(x, "A"),
       3,
       0,
       {1},
       "x2"},
      {"three live",
       {Disk(x, "A", 0, "", "x1"), Disk(x, "A", 2), Disk(x, "A", 0, "", "x2"),
        Disk(x, "A", 0, "", "x3")},
       Disk(x, "A"),
       4,
       0,
       {1, 3},
       "x3"},
      // A label shared with a diskette that has a serial number is no interrupted update.
      {"label only",
       {Disk(noSerial, "WORK", 0, "", "n1"), Disk({2, 2, 2, 2}, "WORK", 0, "", "y1")},
       Disk(noSerial, "WORK"),
       1,
       0,
       {},
       "n1"},
      {"deleted",
       {Disk(x, "A", 2, "", "old"), Disk(x, "A", 1, "", "del1"), Disk(x, "A", 1, "", "del2"),
        Disk({2, 2, 2, 2}, "B", 0, "", "last")},
       Disk(x, "A"),
       0,
       2,
       {},
       "del1"},
      {"none",
       {Disk({2, 2, 2, 2}, "B", 0, "", "b"), Disk(x, "A", 2, "", "last")},
       Disk(x, "A"),
       0,
       0,
       {},
       "last"},
  };
  for (const auto& c : cases) {
    WriteIndex(c.index);
    CurrentDisk = c.key;
    platform::ResetFileOperations();
    const DiskLookUp found = LookUpDisk(CurrentDisk);
    EXPECT_EQ(found.live, c.live) << c.name;
    EXPECT_EQ(found.deleted, c.deleted) << c.name;
    std::vector<int32_t> stale;
    for (const auto& s : found.stale) stale.push_back(s.first);
    EXPECT_EQ(stale, c.stale) << c.name;
    EXPECT_EQ(CurrentDisk.location(), c.location) << c.name;
    EXPECT_EQ(platform::FileOperations(platform::FileFault::Read), 1u) << c.name;
    EXPECT_FALSE(IndexFile.IsOpen());
  }
  // The stale records are marked superseded, their other bytes kept.
  const std::vector<DiskRecord> pair = {WithRun(Disk(x, "A"), 0, 5), Disk({2, 2, 2, 2}, "B"),
                                        WithRun(Disk(x, "A2"), 9, 12)};
  WriteIndex(pair);
  CurrentDisk = Disk(x, "A");
  const DiskLookUp found = LookUpDisk(CurrentDisk);
  EXPECT_EQ(CurrentDisk.first(), 9);  // the run and label of the last live record
  EXPECT_EQ(CurrentDisk.label(), "A2");
  SupersedeStale(found);
  DiskRecord dead = pair[0];
  dead.setDeleted(2);
  EXPECT_EQ(Bytes(kIndexFileName), Bytes(dead) + Bytes(pair[1]) + Bytes(pair[2]));
  EXPECT_EQ(LookUpDisk(CurrentDisk).stale.size(), 0u);
}

TEST_F(CatalogTest, LookUpDiskErrors) {
  EXPECT_EQ(LookUpDisk(Disk({1, 1, 1, 1}, "A")).live, 0);  // no index: nothing, no box
  EXPECT_EQ(MsgText, "(no box)");
  WriteIndex({Disk({1, 1, 1, 1}, "A")});
  platform::InjectFileFailure(platform::FileFault::Open, EACCES);
  EXPECT_EQ(LookUpDisk(Disk({1, 1, 1, 1}, "A")).live, -5);  // shown by the caller
  platform::InjectFileFailure(platform::FileFault::Read, EIO);
  AnswerBox();
  EXPECT_EQ(LookUpDisk(Disk({1, 1, 1, 1}, "A")).live, -100);
  EXPECT_EQ(MsgText, "Disk read error");
  EXPECT_FALSE(IndexFile.IsOpen());
}

TEST(DiskRecordRun, AfterLastBelowFirstIsEmpty) {
  DiskRecord d;
  for (const auto& [first, afterLast, length] : std::vector<std::array<int32_t, 3>>{
           {0, 3, 3}, {3, 3, 0}, {5, 3, 0}, {-2, 1, 3}, {INT32_MIN, INT32_MAX, INT32_MAX}}) {
    d.setFirst(first);
    d.setAfterLast(afterLast);
    EXPECT_EQ(d.runLength(), length) << first << "," << afterLast;
    EXPECT_EQ(d.first(), first);  // the bytes stay as they are
  }
}

}  // namespace
