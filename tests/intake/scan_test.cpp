// Diskette identity and content scan on images made with mkfs.fat and mtools, checked against
// what mtools lists for the same images.
#include "intake/scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "platform/disk/drives.h"
#include "platform/dos/dos.h"
#include "platform/dos/heap.h"
#include "platform/dos/paths.h"
#include "platform/input/mouse.h"
#include "platform/machine.h"
#include "platform/video/graph.h"
#include "tests/support/fat_images.h"
#include "ui/screen.h"
#include "util/globals.h"
#include "util/language.h"

namespace {

using fatimg::HostFile;
using fatimg::Mtools;
using fatimg::Quote;

// What the scan must collect, from mtools' own listings: a directory's files in directory
// order, then each subdirectory whose attribute is exactly "directory", its record followed
// by everything below it.
void ExpectedScan(const std::string& img, const std::string& dir,
                  std::vector<fatimg::Listed>& out) {
  const std::vector<fatimg::Listed> listed = fatimg::Mdir(img, dir);
  for (const fatimg::Listed& e : listed)
    if (!e.dir) out.push_back(e);
  for (const fatimg::Listed& e : listed) {
    if (!e.dir || e.name == "." || e.name == ".." || e.attr != 0x10) continue;
    out.push_back(e);
    ExpectedScan(img, (dir == "::/" ? dir : dir + "/") + e.name, out);
  }
}

std::vector<FileRecord> Collected() {
  std::vector<FileRecord> out;
  FileList.Cursor = FileList.Head;
  while (ListNode* n = FileList.Next()) {
    FileRecord r;
    FileList.CopyOut(n, r.bytes);
    out.push_back(r);
  }
  return out;
}

std::vector<std::string> CollectedNames() {
  std::vector<std::string> names;
  for (const FileRecord& r : Collected()) names.push_back(r.name());
  return names;
}

void ExpectScanMatches(const std::string& img) {
  std::vector<fatimg::Listed> expected;
  ExpectedScan(img, "::/", expected);
  const std::vector<FileRecord> got = Collected();
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    const fatimg::Listed& e = expected[i];
    const FileRecord& r = got[i];
    EXPECT_EQ(r.name(), e.name);
    EXPECT_EQ(r.size(), static_cast<int32_t>(e.size)) << e.name;
    EXPECT_EQ(r.attributes(), e.attr) << e.name;
    const uint32_t t = static_cast<uint32_t>(r.time());
    EXPECT_EQ(std::vector<int>({static_cast<int>(t >> 25) + 1980, static_cast<int>(t >> 21 & 15),
                                static_cast<int>(t >> 16 & 31), static_cast<int>(t >> 11 & 31),
                                static_cast<int>(t >> 5 & 63)}),
              std::vector<int>({e.year, e.month, e.day, e.hour, e.minute}))
        << e.name;
    // Nothing after the name's text: the scan zeroes the whole field.
    for (size_t k = 1 + r.name().size(); k < 13; ++k) EXPECT_EQ(r.bytes[k], 0) << e.name;
  }
}

class ScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetDataDirectory(QUORVEL_DATA_DIR);
    ASSERT_FALSE(InitScreen(""));
    platform::TheMouseHardware().present = false;
    MouseStartUp();
    EnglishMode = true;
    ArabicMode = false;
    platform::TheDiskettes() = platform::DisketteSlots{};
    platform::ResetDosDrives();
    FileList.Init(FileRecord::kSize);
    FileList.AllowDuplicates = 1;
    StartDirectory = "C:\\";
    CurrentDisk = DiskRecord{};
    BootSector.fill(0);
  }
  void TearDown() override {
    FileList.Clear();
    platform::TheHeap().SetBudget(platform::kDefaultHeapBudget);
    platform::TheDiskettes() = platform::DisketteSlots{};
    platform::ResetDosDrives();
    CloseGraph();
  }
  static void Insert(char drive, const std::string& source) {
    platform::TheDiskettes().Insert(drive, platform::ParseDisketteSource(source));
  }
  static void Script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(platform::UseScriptText(text, error)) << error;
  }
  // A diskette with files at every level, hidden and system files, and directories that the
  // scan skips: one with the archive bit, one hidden, each with files and a subdirectory.
  std::string TreeImage(const std::string& label = "'MY LABEL123'") {
    const std::string img = tmp / "tree.img";
    fatimg::MakeFat(img, "-i 12345678 -n " + label, 1440);
    HostFile(tmp / "readme.txt", "read me\n", "2001-05-06 07:08:10");
    HostFile(tmp / "a long name.text", "long", "1999-12-31 23:59:58");
    HostFile(tmp / "data.bin", std::string(70000, 'd'), "2010-10-10 10:10:10");
    Mtools("mcopy", img,
           "-m " + Quote(tmp / "readme.txt") + " " + Quote(tmp / "a long name.text") + " ::");
    Mtools("mmd", img, "::A ::A/B ::ARCH ::ARCH/UNDER ::HIDE ::EMPTY");
    Mtools("mcopy", img, "-m " + Quote(tmp / "data.bin") + " ::HIDDEN.SYS");
    Mtools("mcopy", img, "-m " + Quote(tmp / "readme.txt") + " ::SYSTEM.SYS");
    for (const char* to : {"::A/A1.TXT", "::A/A2.TXT", "::A/B/B1.TXT", "::ARCH/SKIP.TXT",
                           "::ARCH/UNDER/SKIP2.TXT", "::HIDE/SKIP3.TXT"})
      Mtools("mcopy", img, "-m " + Quote(tmp / "readme.txt") + " " + to);
    Mtools("mcopy", img, "-m " + Quote(tmp / "readme.txt") + " ::A/LAST.TXT");
    Mtools("mattrib", img, "+h ::HIDDEN.SYS");
    Mtools("mattrib", img, "+s +r ::SYSTEM.SYS");
    Mtools("mattrib", img, "+a ::ARCH");
    Mtools("mattrib", img, "+h ::HIDE");
    return img;
  }
  // An image without serial number (boot-sector bytes 39..42 zero, or the marker).
  std::string NoSerialImage(const std::string& name, const std::string& label,
                            std::array<uint8_t, 4> serial = {0, 0, 0, 0}) {
    const std::string img = tmp / name;
    fatimg::MakeFat(img, label.empty() ? "" : "-n " + label, 1440);
    std::vector<uint8_t> bytes = fatimg::ReadBytes(img);
    std::copy(serial.begin(), serial.end(), bytes.begin() + 39);
    fatimg::WriteBytes(img, bytes);
    return img;
  }
  fatimg::TempDir tmp;
};

TEST_F(ScanTest, CollectsTheTreeAsMtoolsListsIt) {
  const std::string img = TreeImage();
  Insert('B', img);
  DriveIndex = 1;
  EXPECT_EQ(ReadDiskContents(), 0);
  ExpectScanMatches(img);
  // Files before subdirectories at every level; ARCH and HIDE skipped with all below them.
  EXPECT_EQ(CollectedNames(),
            (std::vector<std::string>{"README.TXT", "ALONGN~1.TEX", "HIDDEN.SYS", "SYSTEM.SYS", "A",
                                      "A1.TXT", "A2.TXT", "LAST.TXT", "B", "B1.TXT", "EMPTY"}));
  EXPECT_EQ(Collected()[2].attributes(), 0x22);
  EXPECT_EQ(Collected()[3].attributes(), 0x25);
  EXPECT_EQ(Collected()[4].attributes(), 0x10);
  // The program's own drive and directory are current again.
  EXPECT_EQ(GetCurrentDrive(), 2);
  EXPECT_EQ(GetDir(2), "B:\\");
  EXPECT_EQ(GetDir(0), "C:\\");
  EXPECT_EQ(IoStatus, 0);
}

TEST_F(ScanTest, EmptyRootGivesAnEmptyList) {
  const std::string img = tmp / "empty.img";
  fatimg::MakeFat(img, "-n EMPTY", 720);
  Insert('A', img);
  DriveIndex = 0;
  FileBuffer.setName("STALE.TXT");
  ASSERT_EQ(FileList.Insert(FileBuffer.bytes), 0);
  EXPECT_EQ(ReadDiskContents(), 0);
  EXPECT_EQ(FileList.Head, nullptr);
}

TEST_F(ScanTest, IdentityOfADisketteWithSerialAndLabel) {
  const std::string img = TreeImage();
  const std::vector<uint8_t> before = fatimg::ReadBytes(img);
  Insert('A', img);
  DriveIndex = 0;
  ASSERT_TRUE(ReadDiskIdentity());
  EXPECT_EQ(CurrentDisk.size(), 1457664);
  EXPECT_EQ(CurrentDisk.free(), fatimg::MtoolsBytesFree(img));
  // DiskRecord order: most significant byte first.
  EXPECT_EQ(std::vector<uint8_t>(CurrentDisk.serial().begin(), CurrentDisk.serial().end()),
            (std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78}));
  // DOS gives the label as "MY LABEL.123"; the dot goes.
  EXPECT_EQ(VolumeLabel, "MY LABEL123");
  EXPECT_EQ(VolumeLabel, fatimg::MtoolsLabel(img));
  ASSERT_TRUE(CompleteDiskIdentity());
  EXPECT_EQ(CurrentDisk.label(), "MY LABEL123");
  EXPECT_EQ(fatimg::ReadBytes(img), before);  // a diskette with a serial number is not written
}

TEST_F(ScanTest, LabelsWithAndWithoutADot) {
  const struct {
    const char* label;
    const char* expected;
  } cases[] = {{"SHORT", "SHORT"}, {"ABCDEFGH", "ABCDEFGH"}, {"ABCDEFGHIJK", "ABCDEFGHIJK"}};
  for (const auto& c : cases) {
    const std::string img = tmp / (std::string(c.label) + ".img");
    fatimg::MakeFat(img, std::string("-n ") + c.label, 720);
    Insert('A', img);
    std::string label = "junk";
    EXPECT_EQ(ReadVolumeLabel(label, 0), 0);
    EXPECT_EQ(label, c.expected);
  }
  const std::string img = tmp / "nolabel.img";
  fatimg::MakeFat(img, "", 720);
  Insert('A', img);
  std::string label = "junk";
  EXPECT_EQ(ReadVolumeLabel(label, 0), 0);
  EXPECT_EQ(label, "");
}

TEST_F(ScanTest, ANewSerialNumberIsWrittenAndReadBack) {
  const std::string img = NoSerialImage("noserial.img", "");
  const std::vector<uint8_t> before = fatimg::ReadBytes(img);
  Insert('A', img);
  DriveIndex = 0;
  ASSERT_TRUE(ReadDiskIdentity());
  EXPECT_EQ(std::vector<uint8_t>(CurrentDisk.serial().begin(), CurrentDisk.serial().end()),
            (std::vector<uint8_t>{0, 0, 0, 0}));
  ASSERT_TRUE(CompleteDiskIdentity());
  const auto serial = CurrentDisk.serial();
  for (uint8_t b : serial) EXPECT_NE(b, 0);
  // In the image least significant byte first, the rest of it as it was; mtools reads the
  // same number.
  std::vector<uint8_t> expected = before;
  for (size_t i = 0; i < 4; ++i) expected[39 + i] = serial[3 - i];
  EXPECT_EQ(fatimg::ReadBytes(img), expected);
  char hex[9];
  std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", serial[0], serial[1], serial[2], serial[3]);
  EXPECT_NE(Mtools("minfo", img, "::").find(std::string("serial number: ") + hex),
            std::string::npos);
}

TEST_F(ScanTest, SerialNumbersAreWrittenOnlyWhereTheyCan) {
  const std::array<uint8_t, 4> kMarker = {0x0F, 0x08, 0x02, 0x12};  // bytes 39..42
  const struct {
    const char* name;
    char drive;
    bool readOnly;
    std::array<uint8_t, 4> bytes;  // boot-sector bytes 39..42
    const char* label;
    bool written;
    bool identity;
  } cases[] = {
      {"marker-a", 'A', false, kMarker, "", true, true},
      {"zero-b", 'B', false, {0, 0, 0, 0}, "", true, true},
      {"ro-labelled", 'A', true, {0, 0, 0, 0}, "KEEP", false, true},
      {"ro-bare", 'A', true, {0, 0, 0, 0}, "", false, false},
      // The marker tells no diskettes apart: without a label there is no identity.
      {"ro-marker", 'B', true, kMarker, "", false, false},
      {"ro-marker-labelled", 'B', true, kMarker, "MARKED", false, true},
      {"drive-d", 'D', false, {0, 0, 0, 0}, "DLABEL", false, true},
      {"drive-d-bare", 'D', false, {0, 0, 0, 0}, "", false, false},
      {"byte3-zero", 'A', false, {0, 0x56, 0x34, 0x12}, "", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string img = NoSerialImage(std::string(c.name) + ".img", c.label, c.bytes);
    const std::vector<uint8_t> before = fatimg::ReadBytes(img);
    Insert(c.drive, (c.readOnly ? "ro:" : "") + img);
    DriveIndex = static_cast<uint8_t>(c.drive - 'A');
    CurrentDisk = DiskRecord{};
    ASSERT_TRUE(ReadDiskIdentity());
    EXPECT_EQ(CompleteDiskIdentity(), c.identity);
    EXPECT_EQ(fatimg::ReadBytes(img) != before, c.written);
    if (c.identity) {
      EXPECT_EQ(CurrentDisk.label(), c.label);
    }
  }
}

TEST_F(ScanTest, UnreadableAndEmptyDrives) {
  DriveIndex = 0;  // A: holds no diskette
  EXPECT_FALSE(ReadDiskIdentity());
  EXPECT_EQ(CurrentDisk.size(), -1);
  fatimg::WriteBytes(tmp / "garbage.img", std::vector<uint8_t>(1474560, 0xF6));
  Insert('B', tmp / "garbage.img");
  DriveIndex = 1;
  EXPECT_FALSE(ReadDiskIdentity());
  std::string label;
  EXPECT_EQ(ReadVolumeLabel(label, 1), 26);
  EXPECT_EQ(BootSectorIO(BootSector, 1, false), 1);

  // A failed read shows no sector of the diskette read before.
  const std::string img = TreeImage();
  Insert('A', img);
  std::array<uint8_t, 4> serial{};
  EXPECT_EQ(ReadSerial(serial, 0), 0);
  EXPECT_EQ(serial[0], 0x12);
  EXPECT_EQ(ReadSerial(serial, 3), 1);  // D: holds no diskette
  EXPECT_EQ(serial, (std::array<uint8_t, 4>{0, 0, 0, 0}));

  // The scan of an empty drive ends in "Drive not ready", back on the program's drive.
  Script("key Enter\n");
  DriveIndex = 3;
  FileBuffer.setName("STALE.TXT");
  ASSERT_EQ(FileList.Insert(FileBuffer.bytes), 0);
  EXPECT_EQ(ReadDiskContents(), 152);
  EXPECT_EQ(MsgText, "Drive not ready");
  EXPECT_EQ(FileList.Head, nullptr);
  EXPECT_EQ(GetCurrentDrive(), 2);
}

TEST_F(ScanTest, OutOfMemoryEmptiesTheList) {
  Insert('A', TreeImage());
  DriveIndex = 0;
  // Room for the wait window's saved screen and a few records.
  platform::TheHeap().SetBudget(platform::TheHeap().Used() + ImageSize(160, 200, 480, 300) + 200);
  Script("key Enter\n");
  EXPECT_EQ(ReadDiskContents(), 1);
  EXPECT_EQ(MsgText, "There is not enough memory,to complete this task");
  EXPECT_EQ(FileList.Head, nullptr);
  EXPECT_EQ(GetCurrentDrive(), 2);
  EXPECT_EQ(GetDir(0), "C:\\");
}

TEST_F(ScanTest, ADirectoryThatCannotBeEnteredEndsTheScan) {
  const std::string path = tmp / "cross.img";
  fatimg::MakeFat(path, "", 1440);
  Mtools("mmd", path, "::SUB");
  std::vector<uint8_t> img = fatimg::ReadBytes(path);
  // A second root entry CROSS leading to SUB's cluster: the diskette is damaged.
  std::copy_n(img.begin() + 19 * 512, 32, img.begin() + 19 * 512 + 32);
  std::copy_n("CROSS      ", 11, img.begin() + 19 * 512 + 32);
  fatimg::WriteBytes(path, img);
  Insert('A', path);
  DriveIndex = 0;
  Script("key Enter\n");
  EXPECT_EQ(ReadDiskContents(), 3);
  EXPECT_EQ(MsgText, "Path not found");
  EXPECT_EQ(FileList.Head, nullptr);
  EXPECT_EQ(GetDir(0), "C:\\");
}

// The demo diskettes of `make run` are what the README promises.
TEST_F(ScanTest, DemoDisketteStackReadsAsDescribed) {
  const std::string demo = std::string(QUORVEL_DATA_DIR) + "/demo/";
  const struct {
    const char* disk;
    const char* label;
    bool serial;
    std::vector<std::string> firstNames;
  } cases[] = {
      {"games", "GAMES", true, {"README.TXT", "ARCADE", "PACMAN.EXE", "TETRIS.EXE", "SAVE.DAT"}},
      {"letters", "LETTERS1995", true, {"JANUARY.TXT", "MARCH.TXT", "BUDGET96.XLS", "WORK"}},
      {"backup", "BACKUP", false, {"CONFIG.SYS", "ARCHIVE.DAT", "PHOTOS", "HOLIDAY.BMP"}},
      {"nolabel", "", true, {"README.TXT", "PHOTO.BMP"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.disk);
    // A copy, since Add/Check would write a serial number into the one without.
    const std::string img = tmp / (std::string(c.disk) + ".img");
    std::filesystem::copy_file(demo + c.disk + ".img", img);
    Insert('D', img);
    DriveIndex = 3;
    ASSERT_TRUE(ReadDiskIdentity());
    EXPECT_EQ(VolumeLabel, c.label);
    EXPECT_EQ(CurrentDisk.serial()[0] != 0, c.serial);
    ASSERT_EQ(ReadDiskContents(), 0);
    std::vector<std::string> names = CollectedNames();
    names.resize(std::min(names.size(), c.firstNames.size()));
    EXPECT_EQ(names, c.firstNames);
  }
}

}  // namespace
