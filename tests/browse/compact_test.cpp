#include "browse/compact.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "browse/query.h"
#include "catalog/catalog.h"
#include "platform/dos/dosfile.h"
#include "tests/browse/catalog_files.h"
#include "tests/support/widget_screen.h"
#include "util/globals.h"

namespace {

namespace fs = std::filesystem;

DiskRecord Disk(uint8_t id, int32_t first, int32_t afterLast, uint8_t deleted = 0) {
  DiskRecord d;
  d.bytes[0] = d.bytes[1] = d.bytes[2] = id;
  d.bytes[3] = 0x40;
  d.setLabel("DISK" + std::to_string(id));
  d.setDescription("Disk number " + std::to_string(id));
  d.setLocation("B" + std::to_string(id) + "/1");
  d.setFirst(first);
  d.setAfterLast(afterLast);
  d.setSize(1457664);
  d.setFree(1000 + id);
  d.setLastCheck(0x2A432000 + id);
  d.setDeleted(deleted);
  return d;
}

// File record i: a name and size of its own, so a misplaced record shows.
FileRecord File(int i) {
  FileRecord f;
  f.setName("F" + std::to_string(i) + ".TXT");
  f.setSize(100 + i);
  f.setTime(0x2A432000 + i);
  f.setAttributes(i % 7 == 0 ? kAttrDirectory : kAttrArchive);
  return f;
}

template <typename R>
std::string Join(const std::vector<R>& records) {
  std::string out;
  for (const R& r : records) out.append(reinterpret_cast<const char*>(r.bytes.data()), R::kSize);
  return out;
}

std::string Files(int from, int to) {  // records from..to-1
  std::vector<FileRecord> f;
  for (int i = from; i < to; ++i) f.push_back(File(i));
  return Join(f);
}

using testcat::Bytes;
using testcat::Write;

std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

const std::vector<std::string> kCatalogOnly = {"Quorvel.dat", "Quorvel.idx"};

class CompactTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CatalogChanged = false;
    IoStatus = 0;
    MsgText = "(no box)";
    DiskList.Init(DiskRecord::kSize);
    DiskList.AllowDuplicates = 0;
  }
  void TearDown() override {
    CloseCatalogFiles();
    for (auto kind :
         {platform::FileFault::Read, platform::FileFault::Write, platform::FileFault::Sync})
      platform::InjectFileFailure(kind, 0);
  }
  // Three diskettes A (0-9), B (10-14, deleted), C (15-21).
  static void WriteExample() {
    Write(kIndexFileName, Join(std::vector{Disk(1, 0, 10), Disk(2, 10, 15, 1), Disk(3, 15, 22)}));
    Write(kDataFileName, Files(0, 22));
  }
  support::WidgetScreen screen_;
  support::ScratchStartDirectory dir_{"compact"};
};

TEST_F(CompactTest, Example) {
  WriteExample();
  EXPECT_EQ(CompactCatalog(), 0);
  EXPECT_EQ(Bytes(kIndexFileName), Join(std::vector{Disk(1, 0, 10), Disk(3, 10, 17)}));
  EXPECT_EQ(Bytes(kDataFileName), Files(0, 10) + Files(15, 22));
  EXPECT_EQ(Names(), kCatalogOnly);
  EXPECT_TRUE(CatalogChanged);
  EXPECT_EQ(MsgText, "(no box)");
  EXPECT_FALSE(IndexFile.IsOpen() || DataFile.IsOpen());
}

// Superseded and deleted records and the records of no diskette are dropped; empty and
// damaged runs of survivors come out empty at their new place.
TEST_F(CompactTest, Renumbering) {
  Write(kIndexFileName, Join(std::vector{Disk(1, 2, 2), Disk(2, 0, 4, 2), Disk(3, 6, 9),
                                         Disk(4, 9, 12, 1), Disk(5, 500, 3), Disk(6, 12, 14)}));
  Write(kDataFileName, Files(0, 16));
  EXPECT_EQ(CompactCatalog(), 0);
  EXPECT_EQ(Bytes(kIndexFileName),
            Join(std::vector{Disk(1, 0, 0), Disk(3, 0, 3), Disk(5, 3, 3), Disk(6, 3, 5)}));
  EXPECT_EQ(Bytes(kDataFileName), Files(6, 9) + Files(12, 14));

  // Only marked records: both files end empty.
  Write(kIndexFileName, Join(std::vector{Disk(1, 0, 3, 2), Disk(2, 3, 5, 1)}));
  Write(kDataFileName, Files(0, 5));
  EXPECT_EQ(CompactCatalog(), 0);
  EXPECT_EQ(Bytes(kIndexFileName), "");
  EXPECT_EQ(Bytes(kDataFileName), "");
  EXPECT_EQ(Names(), kCatalogOnly);
}

// Every failure before the commit point is shown and leaves the catalog as it was, without
// temporary files (stale ones of an earlier stop are replaced and removed too).
TEST_F(CompactTest, FailureBeforeCommit) {
  struct Case {
    const char* what;
    platform::FileFault fault;
    int error;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"read", platform::FileFault::Read, EIO, "Disk read error"},
      {"write", platform::FileFault::Write, ENOSPC, "Disk write error"},
      {"flush", platform::FileFault::Sync, EIO, "Disk write error"},
  };
  for (const auto& c : cases) {
    WriteExample();
    Write(kTempIndexFileName, "stale");
    Write(kTempDataFileName, "stale");
    const std::string index = Bytes(kIndexFileName), data = Bytes(kDataFileName);
    MsgText = "(no box)";
    platform::InjectFileFailure(c.fault, c.error);
    support::WidgetScreen::Script("key Enter\n");
    EXPECT_NE(CompactCatalog(), 0) << c.what;
    EXPECT_EQ(MsgText, c.message) << c.what;
    EXPECT_EQ(Bytes(kIndexFileName), index) << c.what;
    EXPECT_EQ(Bytes(kDataFileName), data) << c.what;
    EXPECT_EQ(Names(), kCatalogOnly) << c.what;
    EXPECT_FALSE(IndexFile.IsOpen() || DataFile.IsOpen());
  }

  // A run past the end of the data file stops the copy the same way.
  Write(kIndexFileName, Join(std::vector{Disk(1, 0, 10), Disk(3, 15, 40)}));
  Write(kDataFileName, Files(0, 22));
  support::WidgetScreen::Script("key Enter\n");
  EXPECT_EQ(CompactCatalog(), 100);
  EXPECT_EQ(Names(), kCatalogOnly);

  // No data file: nothing is created.
  fs::remove(kDataFileName);
  support::WidgetScreen::Script("key Enter\n");
  EXPECT_EQ(CompactCatalog(), 2);
  EXPECT_EQ(MsgText, "File not found");
  EXPECT_EQ(Names(), std::vector<std::string>{"Quorvel.idx"});
}

// The states a compaction can be stopped in after its commit point, and the ones before it:
// RecoverCatalog leaves the catalog whole, as before or as after.
TEST_F(CompactTest, Recover) {
  const std::string oldIndex = "old index", oldData = "old data";
  const std::string newIndex = "new index", newData = "new data";
  struct Case {
    const char* state;
    std::vector<std::pair<std::string, std::string>> files;
    std::string index, data;  // expected afterwards
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {"before commit",
       {{kIndexFileName, oldIndex},
        {kDataFileName, oldData},
        {kTempIndexFileName, newIndex},
        {kTempDataFileName, newData}},
       oldIndex,
       oldData,
       {"Quorvel.Tmp", "Quorvel.Tmx", "Quorvel.dat", "Quorvel.idx"}},
      {"data deleted",
       {{kIndexFileName, oldIndex}, {kTempIndexFileName, newIndex}, {kTempDataFileName, newData}},
       newIndex,
       newData,
       kCatalogOnly},
      {"index replaced",
       {{kIndexFileName, newIndex}, {kTempDataFileName, newData}},
       newIndex,
       newData,
       kCatalogOnly},
      {"data deleted, capitals",
       {{"QUORVEL.IDX", oldIndex}, {kTempIndexFileName, newIndex}, {"QUORVEL.TMP", newData}},
       newIndex,
       newData,
       {"QUORVEL.IDX", "Quorvel.dat"}},
      {"done",
       {{kIndexFileName, newIndex}, {kDataFileName, newData}},
       newIndex,
       newData,
       kCatalogOnly},
      {"no temporary data",
       {{kIndexFileName, oldIndex}, {kTempIndexFileName, newIndex}},
       oldIndex,
       "",
       {"Quorvel.Tmx", "Quorvel.idx"}},
  };
  for (const auto& c : cases) {
    for (const auto& n : Names()) fs::remove(n);
    for (const auto& [name, bytes] : c.files) Write(name, bytes);
    EXPECT_EQ(RecoverCatalog(), 0) << c.state;
    EXPECT_EQ(Names(), c.names) << c.state;
    std::string index = "QUORVEL.IDX";
    if (!fs::exists(index)) index = kIndexFileName;
    EXPECT_EQ(Bytes(index), c.index) << c.state;
    EXPECT_EQ(Bytes(kDataFileName), c.data) << c.state;
  }
}

// Damaged catalogs: runs anywhere (negative, past the end, reversed), unknown marks, an index
// cut inside a record. The compaction either writes the survivors with the records their
// runs name, or stops with the catalog as it was.
TEST_F(CompactTest, Damaged) {
  std::mt19937 random(11);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  for (int round = 0; round < 80; ++round) {
    const int records = pick(0, 12);
    std::vector<DiskRecord> disks;
    for (int n = pick(0, 6); n > 0; --n)
      disks.push_back(Disk(static_cast<uint8_t>(n), pick(-2, 14), pick(-2, 14),
                           static_cast<uint8_t>(pick(0, 4) == 0 ? pick(0, 255) : pick(0, 2))));
    std::string index = Join(disks);
    if (pick(0, 3) == 0) index += std::string(static_cast<size_t>(pick(1, 66)), '\x7F');
    const std::string data = Files(0, records);
    Write(kIndexFileName, index);
    Write(kDataFileName, data);

    bool fits = true;
    std::vector<DiskRecord> survivors;
    std::string copied;
    for (DiskRecord d : disks) {
      if (d.deleted() != 0) continue;
      const int32_t first = d.first(), afterLast = d.afterLast();
      const auto at = static_cast<int32_t>(copied.size() / FileRecord::kSize);
      if (afterLast > first) {
        if (first < 0 || afterLast > records) fits = false;
        if (fits) copied += Files(first, afterLast);
      }
      d.setFirst(at);
      d.setAfterLast(static_cast<int32_t>(copied.size() / FileRecord::kSize));
      survivors.push_back(d);
    }
    support::WidgetScreen::Script("key Enter\n");
    const uint8_t code = CompactCatalog();
    EXPECT_EQ(code == 0, fits) << round;
    EXPECT_EQ(Bytes(kIndexFileName), fits ? Join(survivors) : index) << round;
    EXPECT_EQ(Bytes(kDataFileName), fits ? copied : data) << round;
    EXPECT_EQ(Names(), kCatalogOnly) << round;
  }
}

// A failure at every single file operation of a compaction, one at a time: afterwards (and
// after the recovery of the next command) the catalog is whole, as before or as after, with
// no temporary file left, and a query reads it.
TEST_F(CompactTest, FaultSweep) {
  // Runs long enough for several read-aheads and write buffers.
  const std::string index = Join(std::vector{Disk(1, 0, 3000), Disk(2, 3000, 6000, 1),
                                             Disk(3, 6000, 9000), Disk(4, 9000, 9100, 2)});
  const std::string data = Files(0, 9100);
  const std::string newIndex = Join(std::vector{Disk(1, 0, 3000), Disk(3, 3000, 6000)});
  const std::string newData = Files(0, 3000) + Files(6000, 9000);
  auto reset = [&] {
    for (const auto& n : Names()) fs::remove(n);
    Write(kIndexFileName, index);
    Write(kDataFileName, data);
  };
  reset();
  platform::ResetFileOperations();
  ASSERT_EQ(CompactCatalog(), 0);
  const unsigned total = platform::FileOperations();
  ASSERT_GT(total, 20u);
  unsigned before = 0, after = 0;
  for (unsigned n = 1; n <= total; ++n) {
    reset();
    MsgText = "(no box)";
    support::WidgetScreen::Script("key Enter\n");
    platform::InjectFileFailureAt(platform::FileFault::Any, n, EIO);
    const uint8_t code = CompactCatalog();
    platform::InjectFileFailureAt(platform::FileFault::Any, 0, 0);
    EXPECT_EQ(code != 0, MsgText != "(no box)") << n;
    ASSERT_EQ(RecoverCatalog(), 0) << n;
    EXPECT_EQ(Names(), kCatalogOnly) << n;
    const std::string i = Bytes(kIndexFileName), d = Bytes(kDataFileName);
    const bool old = i == index && d == data, compacted = i == newIndex && d == newData;
    EXPECT_TRUE(old || compacted) << "failure at operation " << n;
    EXPECT_TRUE(code != 0 || compacted) << n;
    before += old;
    after += compacted;
    SearchText = "*";
    EXPECT_EQ(QueryDisks(QueryMatches), 0) << n;
    EXPECT_EQ(DiskListCount, 2u) << n;
    DiskList.Clear();
  }
  EXPECT_GT(before, 0u);
  EXPECT_GT(after, 0u);
}

}  // namespace
