// The statistics over crafted catalog files, their caching, and the report's failure paths.
#include "report/report.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "arabic/text.h"
#include "catalog/catalog.h"
#include "platform/dos/clock.h"
#include "platform/dos/dosfile.h"
#include "report/statistics.h"
#include "tests/support/widget_screen.h"
#include "ui/globals.h"
#include "ui/panels.h"
#include "util/globals.h"

namespace {

DiskRecord Disk(int32_t first, int32_t afterLast, int32_t size, int32_t free, uint8_t deleted = 0) {
  DiskRecord d;
  d.setFirst(first);
  d.setAfterLast(afterLast);
  d.setSize(size);
  d.setFree(free);
  d.setDeleted(deleted);
  return d;
}

FileRecord File(uint8_t attributes) {
  FileRecord f;
  f.setName("F.TXT");
  f.setAttributes(attributes);
  return f;
}

struct Catalog {
  std::vector<DiskRecord> disks;
  std::vector<FileRecord> files;
};

void WriteCatalog(const Catalog& c) {
  std::ofstream index(kIndexFileName, std::ios::binary), data(kDataFileName, std::ios::binary);
  for (const DiskRecord& d : c.disks)
    index.write(reinterpret_cast<const char*>(d.bytes.data()), DiskRecord::kSize);
  for (const FileRecord& f : c.files)
    data.write(reinterpret_cast<const char*>(f.bytes.data()), FileRecord::kSize);
}

struct Figures {
  uint32_t disks;
  int32_t totalK, usedK, freeK, files, archive, system, readOnly, hidden, directories, library;
  friend bool operator==(const Figures&, const Figures&) = default;
};

Figures Current() {
  return {DiskCount,   TotalK,        UsedK,       FreeK,          FileCount,      ArchiveCount,
          SystemCount, ReadOnlyCount, HiddenCount, DirectoryCount, LibraryDataSize};
}

std::ostream& operator<<(std::ostream& o, const Figures& f) {
  return o << f.disks << " disks, K " << f.totalK << "/" << f.usedK << "/" << f.freeK << ", files "
           << f.files << " A" << f.archive << " S" << f.system << " R" << f.readOnly << " H"
           << f.hidden << " D" << f.directories << ", " << f.library << " bytes";
}

struct StatisticsCase {
  const char* name;
  Catalog (*make)();
  Figures want;
};

// Named after the case, so the test list stays readable.
void PrintTo(const StatisticsCase& c, std::ostream* os) { *os << c.name; }

const StatisticsCase kCases[] = {
    // Deleted (1) and superseded (2) diskettes count only in the library size; a record
    // counts under each of its bits, a directory as a file too.
    {"LiveOnly",
     [] {
       Catalog c;
       c.disks = {Disk(0, 2, 730000, 1000, 2), Disk(2, 6, 1457664, 5000), Disk(6, 8, 1000, 0, 1)};
       c.files = {File(0x20), File(0x20), File(0x20),        File(0x23),
                  File(0x10), File(0x24), File(0x20 | 0x02), File(0x01)};
       return c;
     },
     {1, 1457, 1452, 5, 4, 3, 1, 1, 1, 1, 8 * 22 + 3 * 67}},
    {"EmptyIndex",
     [] {
       Catalog c;
       c.files = {File(0x20), File(0x10), File(0x02)};
       return c;
     },
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3 * 22}},
    // Thousands of bytes, truncated: 999 bytes free are 0 K.
    {"Free999",
     [] {
       return Catalog{{Disk(0, 0, 1457664, 999)}, {}};
     },
     {1, 1457, 1457, 0, 0, 0, 0, 0, 0, 0, 67}},
    // Sums beyond 32 bits still give the right thousands.
    {"Beyond32Bits",
     [] {
       Catalog c;
       for (int i = 0; i < 3; ++i) c.disks.push_back(Disk(0, 0, 2000000000, 1500000999));
       return c;
     },
     {3, 6000000, 1499998, 4500002, 0, 0, 0, 0, 0, 0, 3 * 67}},
    // A run that ends before it starts is empty, even when it starts beyond the data file.
    {"BackwardRun",
     [] {
       return Catalog{{Disk(50, 2, 1000, 0), Disk(0, 1, 0, 0)}, {File(0x20)}};
     },
     {2, 1, 1, 0, 1, 1, 0, 0, 0, 0, 22 + 2 * 67}},
    // More live diskettes than 16 bits can count.
    {"Disks70000",
     [] {
       Catalog c;
       c.disks.assign(70000, Disk(0, 0, 0, 0));
       return c;
     },
     {70000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 70000 * 67}},
};

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::TheClock() = platform::Clock::Virtual({2001, 2, 3, 4, 5, 6});
    CatalogChanged = true;
    LastKey = 0;
    IoStatus = 0;
  }
  void TearDown() override {
    platform::InjectFileFailure(platform::FileFault::Read, 0);
    platform::InjectFileFailure(platform::FileFault::Write, 0);
    platform::InjectFileFailure(platform::FileFault::Sync, 0);
    EXPECT_EQ(SavedAreaCount(), 0);
    FreeArea("");
  }
  support::WidgetScreen screen_;
  support::ScratchStartDirectory dir_{"report"};
};

class StatisticsTest : public ReportTest, public ::testing::WithParamInterface<StatisticsCase> {};

TEST_P(StatisticsTest, Figures) {
  WriteCatalog(GetParam().make());
  ASSERT_EQ(ComputeStatistics(), 0);
  EXPECT_EQ(Current(), GetParam().want);
  EXPECT_FALSE(CatalogChanged);
  EXPECT_FALSE(IndexFile.IsOpen() || DataFile.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Catalogs, StatisticsTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A failure is shown, leaves the files closed and the figures due again.
TEST_F(ReportTest, ReadFailureIsShownAndTriedAgainNextTime) {
  struct Case {
    const char* what;
    Catalog catalog;
    bool writeIndex;
    uint8_t code;
  };
  const Case cases[] = {
      {"run beyond the data file", {{Disk(0, 3, 0, 0)}, {File(0x20)}}, true, 100},
      {"run before the data file", {{Disk(-5, 1, 0, 0)}, {File(0x20)}}, true, 100},
      {"no catalog", {}, false, 2},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(kIndexFileName);
    std::filesystem::remove(kDataFileName);
    if (c.writeIndex) WriteCatalog(c.catalog);
    CatalogChanged = true;
    support::WidgetScreen::Script("key Enter\n");
    EXPECT_EQ(ComputeStatistics(), c.code) << c.what;
    EXPECT_EQ(LastKey, 13) << c.what << ": the error box took the key";
    EXPECT_TRUE(CatalogChanged) << c.what;
    EXPECT_EQ(IoStatus, 0) << c.what;
    EXPECT_FALSE(IndexFile.IsOpen() || DataFile.IsOpen()) << c.what;
  }
}

// Damaged catalogs of random bytes are counted or refused with a read error, never more.
TEST_F(ReportTest, RandomCatalogsAreCountedOrRefused) {
  std::mt19937 rng(11);
  for (int round = 0; round < 300; ++round) {
    std::string index(rng() % 400, '\0'), data(rng() % 300, '\0');
    for (char& c : index) c = static_cast<char>(rng() % 4 == 0 ? rng() : rng() % 8);
    for (char& c : data) c = static_cast<char>(rng());
    std::ofstream(kIndexFileName, std::ios::binary) << index;
    std::ofstream(kDataFileName, std::ios::binary) << data;
    const uint16_t code = CountStatistics();
    EXPECT_TRUE(code == 0 || code == platform::dos::ReadError) << round << ": " << code;
    EXPECT_LE(DiskCount, index.size() / DiskRecord::kSize);
    if (code == 0) {
      EXPECT_EQ(LibraryDataSize,
                static_cast<int32_t>(index.size() / 67 * 67 + data.size() / 22 * 22));
    }
  }
}

// Two reports in a row read the catalog once: a read failure waiting for the second one is
// still waiting afterwards.
TEST_F(ReportTest, SecondReportReusesTheFigures) {
  WriteCatalog({{Disk(0, 1, 1457664, 1000)}, {File(0x20)}});
  support::WidgetScreen::Script("key Esc\n");
  ShowReport();
  ASSERT_FALSE(CatalogChanged);
  platform::TheKeyBuffer().Clear();
  const Figures first = Current();

  platform::InjectFileFailure(platform::FileFault::Read, EIO, 1);
  support::WidgetScreen::Script("key Esc\n");
  ShowReport();
  EXPECT_EQ(Current(), first);
  platform::RecordFile probe(DiskRecord::kSize);
  ASSERT_EQ(probe.Open(kIndexFileName, platform::FileAccess::Read), 0);
  DiskRecord r;
  EXPECT_EQ(probe.Read(r.bytes), platform::dos::ReadError) << "the report read the files again";
  platform::TheKeyBuffer().Clear();
}

// Every Arabic label takes the same number of cells, so the colons and values line up.
TEST_F(ReportTest, ArabicLinesLineUp) {
  WriteCatalog({{Disk(0, 0, 2000000000, 1999999999)}, {}});
  ASSERT_EQ(ComputeStatistics(), 0);
  const auto lines = ArabicFigureLines();
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 50u);
    const size_t colon = line.find(':');
    ASSERT_NE(colon, std::string::npos);
    EXPECT_EQ(LayoutArabicText(line.substr(0, colon + 2)).positions, 25) << line.substr(colon);
  }
}

// A saved report that does not reach the disk whole is reported, never taken as done.
TEST_F(ReportTest, SaveFailureIsShown) {
  const platform::FileFault faults[] = {platform::FileFault::Write, platform::FileFault::Sync};
  for (platform::FileFault fault : faults) {
    WriteCatalog({{}, {}});
    CatalogChanged = true;
    ReportFileName = "Report.Txt";
    support::WidgetScreen::Script("key Enter\nkey Esc\n");
    platform::InjectFileFailure(fault, ENOSPC, 1);
    OutputReport(kReportToFile);
    EXPECT_EQ(LastKey, 27) << "no error box for fault " << static_cast<int>(fault);
  }
}

}  // namespace
