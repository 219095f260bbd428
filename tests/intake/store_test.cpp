/*
 * Checks how a fresh scan is compared with the stored copy of a diskette and how it is written to
 * the catalog. FileList holds the scan, the data file holds file records back to back, and each
 * index record gives its run in the data file by first and after-last number. A test writes the
 * files, fills FileList, sets CurrentDisk and CurrentDiskNo, arms a fault if it needs one, and
 * then makes the call. Storing a changed diskette appends its new index record before marking the
 * old one, so a failure in between leaves the old entry live.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "intake/addcheck.h"
#include "platform/dos/dosfile.h"
#include "platform/dos/paths.h"
#include "platform/machine.h"
#include "tests/support/widget_screen.h"
#include "ui/screen.h"
#include "util/globals.h"
#include "util/language.h"

namespace {

FileRecord File(std::string_view name, int32_t size, uint8_t attributes = 0x20) {
  FileRecord f;
  f.setName(name);
  f.setSize(size);
  f.setTime(0x2A432000);
  f.setAttributes(attributes);
  return f;
}

// A missing file reads as an empty string, just like an empty one.
std::string Bytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The temporary stream closes at the end of the statement, so the code under test sees the whole
// file.
void Write(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

template <typename R>
std::string Join(const std::vector<R>& records) {
  std::string out;
  for (const R& r : records) out.append(reinterpret_cast<const char*>(r.bytes.data()), R::kSize);
  return out;
}

// A scratch start directory; FileList holds the fresh scan.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FileList.Init(FileRecord::kSize);
    FileList.AllowDuplicates = 1;
    CurrentDisk = DiskRecord{};
    CurrentDisk.bytes[0] = 0x12;
    CurrentDisk.bytes[1] = 0x34;
    CurrentDisk.bytes[2] = 0x56;
    CurrentDisk.setLabel("WORK");
    CurrentDiskNo = 0;
  }
  // Open files and armed faults outlive the fixture, so both are reset here; otherwise an unused
  // fault could hit the next test.
  void TearDown() override {
    CloseCatalogFiles();
    platform::InjectFileFailure(platform::FileFault::Write, 0, 0);
    platform::InjectFileFailure(platform::FileFault::Open, 0, 0);
    platform::InjectFileFailure(platform::FileFault::Any, 0, 0);
    FileList.Clear();
  }
  // A failed ASSERT here leaves only Fill, not the test that called it.
  static void Fill(const std::vector<FileRecord>& files) {
    FileList.Clear();
    for (const FileRecord& f : files) ASSERT_EQ(FileList.Insert(f.bytes), 0);
  }
  static void AnswerBox() { support::WidgetScreen::Script("key Enter\n"); }
  support::ScratchStartDirectory dir_{"store"};
  support::WidgetScreen screen_;
};

// Must stay above kCompares, whose initializer copies it: these objects are set up in order of
// definition.
const std::vector<FileRecord> kStored = {File("A.TXT", 1), File("DIR", 0, 0x10), File("B.TXT", 2)};

struct CompareCase {
  const char* name;
  std::vector<FileRecord> fresh;
  // Record numbers count from 0 and afterLast is exclusive: 1 and 2 cover just the DIR record of
  // kStored.
  int32_t first, afterLast;
  // 1 is equal, 2 is different, and from 3 up it is 3 plus the I/O error: 3 + 100 = 103 for a read
  // past the end, 3 + 2 = 5 for a missing data file.
  uint8_t result;
};

const CompareCase kCompares[] = {
    {"Equal", kStored, 0, 3, 1},
    {"FreshListShorter", {File("A.TXT", 1), File("DIR", 0, 0x10)}, 0, 3, 2},
    {"FreshListLonger",
     {File("A.TXT", 1), File("DIR", 0, 0x10), File("B.TXT", 2), File("C", 0)},
     0,
     3,
     2},
    {"AttributeDiffers", {File("A.TXT", 1), File("DIR", 0, 0x10), File("B.TXT", 2, 0x21)}, 0, 3, 2},
    {"SameRecordsInAnotherOrder",
     {File("A.TXT", 1), File("B.TXT", 2), File("DIR", 0, 0x10)},
     0,
     3,
     2},
    {"PartOfTheDataFile", {File("DIR", 0, 0x10)}, 1, 2, 1},
    {"EmptyRunAndEmptyList", {}, 3, 3, 1},
    {"EmptyRunButFilesNow", {File("A.TXT", 1)}, 3, 3, 2},
    {"RunPastEndIsReadError",
     {File("A.TXT", 1), File("DIR", 0, 0x10), File("B.TXT", 2), File("C", 0), File("D", 0)},
     0,
     5,
     3 + 100},
    {"RunStartPastEndIsReadError", kStored, 9, 12, 3 + 100},
    // A superseded record's run: the new first with the old after-last reads as empty.
    {"AfterLastBelowFirstIsEmpty", {}, 9, 2, 1},
    {"AfterLastBelowFirstFilesNow", kStored, 9, 2, 2},
};

class CompareCases : public StoreTest, public ::testing::WithParamInterface<CompareCase> {};

// Compares the stored run record by record.
TEST_P(CompareCases, RecordByRecord) {
  Write(kDataFileName, Join(kStored));
  Fill(GetParam().fresh);
  CurrentDisk.setFirst(GetParam().first);
  CurrentDisk.setAfterLast(GetParam().afterLast);
  EXPECT_EQ(CompareFileList(), GetParam().result);
  EXPECT_FALSE(DataFile.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Runs, CompareCases, ::testing::ValuesIn(kCompares),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(StoreTest, MissingDataFileIsAnOpenError) {
  Fill(kStored);
  EXPECT_EQ(CompareFileList(), 3 + 2);
}

TEST_F(StoreTest, NewCatalogKeepsAnIndexThatIsStillThere) {
  DiskRecord older = CurrentDisk;
  older.setLabel("OLDER");
  Write(kIndexFileName, Join(std::vector<DiskRecord>{older}));
  Fill(kStored);
  StoreDisk(kStoreNew);
  EXPECT_EQ(Bytes(kDataFileName), Join(kStored));
  const std::string index = Bytes(kIndexFileName);
  ASSERT_EQ(index.size(), 2 * DiskRecord::kSize);
  EXPECT_EQ(index.substr(0, DiskRecord::kSize), Join(std::vector<DiskRecord>{older}));
}

TEST_F(StoreTest, LeftOverTemporaryDataFileBecomesTheDataFile) {
  Write(kTempDataFileName, Join(kStored));
  Fill({File("NEW.TXT", 5)});
  StoreDisk(kStoreNew);
  EXPECT_FALSE(platform::FileExists(kTempDataFileName));
  EXPECT_EQ(Bytes(kDataFileName),
            Join(kStored) + Join(std::vector<FileRecord>{File("NEW.TXT", 5)}));
  // The three left-over records keep the numbers 0 to 2, so the new one is 3 and its run ends
  // before 4.
  EXPECT_EQ(CurrentDisk.first(), 3);
  EXPECT_EQ(CurrentDisk.afterLast(), 4);
}

TEST_F(StoreTest, ChangedDiskWhoseNewRecordCannotBeAppendedStaysLive) {
  DiskRecord live = CurrentDisk;
  live.setFirst(0);
  live.setAfterLast(0);
  Write(kIndexFileName, Join(std::vector<DiskRecord>{live}));
  Write(kDataFileName, "");
  FileList.Clear();  // no data records: the first write is the index append
  CurrentDiskNo = 1;
  // The one failing write is the index append, so storing must stop before the old entry is
  // marked; a mark would show in the byte comparison below.
  platform::InjectFileFailure(platform::FileFault::Write, ENOSPC, 1);
  AnswerBox();
  StoreDisk(kStoreChanged);
  EXPECT_EQ(Bytes(kIndexFileName), Join(std::vector<DiskRecord>{live}));
}

// The old entry of a changed diskette that cannot be marked: the failure is shown, both
// entries stay live, and the next look-up takes the new one and marks the old one.
TEST_F(StoreTest, UnmarkableOldEntryHealsAtTheNextLookUp) {
  DiskRecord live = CurrentDisk;
  live.setFirst(0);
  live.setAfterLast(3);
  Write(kIndexFileName, Join(std::vector<DiskRecord>{live}));
  Write(kDataFileName, Join(kStored));
  Fill({File("A.TXT", 1)});
  CurrentDiskNo = 1;
  // Opens: the data file, the index for the append, the index for the mark.
  platform::InjectFileFailureAt(platform::FileFault::Open, 3, EACCES);
  // A text left by an earlier box could pass for this one, so MsgText starts from a value that
  // cannot match.
  MsgText = "(no box)";
  AnswerBox();
  StoreDisk(kStoreChanged);
  EXPECT_EQ(MsgText, "File acces denied");
  const std::string index = Bytes(kIndexFileName);
  ASSERT_EQ(index.size(), 2 * DiskRecord::kSize);
  EXPECT_EQ(index[DiskRecord::kDeleted], 0);

  // Both entries have the same serial number and label, so both match; the later one wins, with
  // the run from 3 to 4.
  const DiskLookUp found = LookUpDisk(CurrentDisk);
  EXPECT_EQ(found.live, 2);
  EXPECT_EQ(CurrentDisk.first(), 3);
  EXPECT_EQ(CurrentDisk.afterLast(), 4);
  SupersedeStale(found);
  // The mark 2 stands for a superseded entry.
  EXPECT_EQ(Bytes(kIndexFileName)[DiskRecord::kDeleted], 2);
  EXPECT_EQ(LookUpDisk(CurrentDisk).live, 2);
}

}  // namespace
