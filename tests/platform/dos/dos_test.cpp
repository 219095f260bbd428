// The DOS and BIOS disk services on diskette images made with mkfs.fat and mtools, checked
// against what mtools lists for the same images; host directories as drives; damaged images.
#include "platform/dos/dos.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/disk/drives.h"
#include "platform/disk/fat.h"
#include "platform/disk/host_dir.h"
#include "tests/support/fat_images.h"

namespace platform {
namespace {

using fatimg::HostFile;
using fatimg::Mtools;
using fatimg::Quote;

// Runs a whole search and returns the entries in the order they are found. The record s carries
// the search from FindFirst to FindNext, so each result is copied out before the next call
// overwrites it. The error handed back is that of FindFirst alone; the code that ends the loop
// after some entries were found is not reported.
std::vector<SearchRec> Find(const std::string& pattern, uint8_t attr, uint16_t* error = nullptr) {
  std::vector<SearchRec> out;
  SearchRec s;
  uint16_t e = FindFirst(pattern, attr, s);
  if (error) *error = e;
  while (e == 0) {
    out.push_back(s);
    e = FindNext(s);
  }
  return out;
}

std::vector<std::string> Names(const std::vector<SearchRec>& found) {
  std::vector<std::string> names;
  for (const SearchRec& s : found) names.push_back(s.name);
  return names;
}

// Builds a time as a directory entry holds it: years since 1980 from bit 25, month from 21, day
// from 16, hour from 11, minute from 5, and below that the seconds halved. An odd second is
// therefore lost: 31 is stored as 15 and reads back as 30.
uint32_t Packed(int year, int month, int day, int hour, int minute, int second) {
  return static_cast<uint32_t>(((year - 1980) << 25) | (month << 21) | (day << 16) | (hour << 11) |
                               (minute << 5) | (second / 2));
}

// The drive table and the current directories outlive a test, so they are reset on both sides of
// it. TearDown runs before tmp is destroyed, so no drive still refers to an image when the
// directory holding it is deleted. After the reset C: is the current drive.
class DosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TheDiskettes() = DisketteSlots{};
    ResetDosDrives();
  }
  void TearDown() override {
    TheDiskettes() = DisketteSlots{};
    ResetDosDrives();
  }
  static void Insert(char drive, const std::string& source) {
    TheDiskettes().Insert(drive, ParseDisketteSource(source));
  }
  // An image with every kind of entry: label, long names, a deleted file, hidden, system and
  // read-only files, nested directories, a directory with the archive bit.
  std::string RichImage(const std::string& format, unsigned kib) {
    const std::string img = tmp / "rich.img";
    // The label fills its 11 characters exactly, so a search has to show it split as a file name,
    // 8 characters and 3.
    fatimg::MakeFat(img, format + " -i 12345678 -n 'MY LABEL123'", kib);
    // The odd second cannot be stored in a FAT entry; the listing test expects 30 for it. The -m
    // given to mcopy below keeps these host times instead of the time of copying.
    HostFile(tmp / "hello.txt", "hello\n", "2001-05-06 07:08:31");
    HostFile(tmp / "longfilename.text", "x", "1999-12-31 23:59:58");
    HostFile(tmp / "big.bin", std::string(123456, 'b'), "2010-01-02 03:04:06");
    HostFile(tmp / "gone.txt", "gone");
    Mtools("mcopy", img,
           "-m " + Quote(tmp / "hello.txt") + " " + Quote(tmp / "longfilename.text") + " " +
               Quote(tmp / "gone.txt") + " " + Quote(tmp / "big.bin") + " ::");
    Mtools("mmd", img, "::SUB ::SUB/INNER ::EMPTY");
    // Deleted after the directories are made, so that no later entry of the root can take its
    // slot: the deleted entry stays between two live ones and the search has to step over it.
    Mtools("mdel", img, "::GONE.TXT");
    Mtools("mcopy", img, "-m " + Quote(tmp / "hello.txt") + " ::SUB/H2.TXT");
    Mtools("mcopy", img, "-m " + Quote(tmp / "hello.txt") + " ::SUB/INNER/DEEP.TXT");
    Mtools("mattrib", img, "+s +r ::BIG.BIN");
    Mtools("mattrib", img, "+h ::SUB/H2.TXT");
    Mtools("mattrib", img, "+a ::SUB/INNER");
    return img;
  }
  fatimg::TempDir tmp;
};

// Every directory of the image lists as mtools lists it: names, sizes, dates, attributes.
void ExpectListingsMatch(const std::string& img) {
  // Mask 0x37 asks for read-only, hidden, system, directory and archive entries but leaves out 8,
  // the volume label. Entries are compared by position, so their order on the diskette counts as
  // well as their contents.
  for (const auto& [mdir, dos] :
       {std::pair{"::/", "A:\\"}, std::pair{"::/SUB", "A:\\SUB\\"},
        std::pair{"::/SUB/INNER", "A:\\SUB\\INNER\\"}, std::pair{"::/EMPTY", "A:\\EMPTY\\"}}) {
    SCOPED_TRACE(dos);
    const std::vector<fatimg::Listed> listed = fatimg::Mdir(img, mdir);
    const std::vector<SearchRec> found = Find(std::string(dos) + "*.*", 0x37);
    // The loop below indexes both lists with one counter, so unequal lengths must end the check
    // here. It leaves this function only; the calling test goes on.
    ASSERT_EQ(found.size(), listed.size());
    for (size_t i = 0; i < found.size(); ++i) {
      const SearchRec& f = found[i];
      const fatimg::Listed& l = listed[i];
      EXPECT_EQ(f.name, l.name);
      EXPECT_EQ(f.size, l.size) << l.name;
      EXPECT_EQ(f.attr & 0x37, l.attr) << l.name;
      EXPECT_EQ(static_cast<int>(f.time >> 25) + 1980, l.year) << l.name;
      EXPECT_EQ(static_cast<int>(f.time >> 21 & 15), l.month) << l.name;
      EXPECT_EQ(static_cast<int>(f.time >> 16 & 31), l.day) << l.name;
      EXPECT_EQ(static_cast<int>(f.time >> 11 & 31), l.hour) << l.name;
      EXPECT_EQ(static_cast<int>(f.time >> 5 & 63), l.minute) << l.name;
    }
  }
}

TEST_F(DosTest, ListsFat12Fat16AndFat32AsMtoolsDoes) {
  // The number of clusters decides the kind of FAT: below 4085 it is FAT12, below 65525 FAT16, and
  // FAT32 from there. With one sector to a cluster, 8192 KiB are 16384 sectors and 34000 KiB are
  // 68000, enough for the second and third kind after the FATs are taken off.
  for (const auto& [format, kib] :
       {std::pair{"", 1440u}, std::pair{"-F 16 -s 1", 8192u}, std::pair{"-F 32 -s 1", 34000u}}) {
    SCOPED_TRACE(format);
    const std::string img = RichImage(format, kib);
    Insert('A', img);
    ExpectListingsMatch(img);
    // Names as DOS gives them, the long name's short form, the deleted file gone.
    EXPECT_EQ(Names(Find("A:\\*.*", 0x37)),
              (std::vector<std::string>{"HELLO.TXT", "LONGFI~1.TEX", "BIG.BIN", "SUB", "EMPTY"}));
    // The seconds mdir does not show.
    EXPECT_EQ(Find("A:\\HELLO.TXT", 0).at(0).time, Packed(2001, 5, 6, 7, 8, 30));
    EXPECT_EQ(DiskFree(1), fatimg::MtoolsBytesFree(img));
    // Mask 8 by itself finds the label and no files, while in the search above, without that bit,
    // the label is missing.
    EXPECT_EQ(Names(Find("A:\\*.*", 8)), std::vector<std::string>{"MY LABEL.123"});
    EXPECT_EQ(fatimg::MtoolsLabel(img), "MY LABEL123");
    Insert('A', "");
  }
}

// Hidden (2), system (4) and directory (0x10) entries are found when the mask holds those bits,
// and a hidden directory needs both of its bits, 0x12. Read-only does not limit a search, so
// RO.TXT shows even with mask 0. Plain files come along with any of these masks except 8 alone.
TEST_F(DosTest, AttributeMaskSelectsEntriesAsDos) {
  const std::string img = tmp / "attr.img";
  fatimg::MakeFat(img, "-n VOL", 1440);
  for (const char* name : {"normal.txt", "hidden.txt", "system.sys", "ro.txt"})
    HostFile(tmp / name, name);
  Mtools("mcopy", img,
         Quote(tmp / "normal.txt") + " " + Quote(tmp / "hidden.txt") + " " +
             Quote(tmp / "system.sys") + " " + Quote(tmp / "ro.txt") + " ::");
  Mtools("mmd", img, "::DIR ::HIDDIR");
  Mtools("mattrib", img, "+h ::HIDDEN.TXT");
  Mtools("mattrib", img, "+s ::SYSTEM.SYS");
  Mtools("mattrib", img, "+r ::RO.TXT");
  Mtools("mattrib", img, "+h ::HIDDIR");
  Insert('A', img);
  const struct {
    uint8_t mask;
    std::vector<std::string> names;
  } cases[] = {
      {0x00, {"NORMAL.TXT", "RO.TXT"}},
      {0x01, {"NORMAL.TXT", "RO.TXT"}},
      {0x02, {"NORMAL.TXT", "HIDDEN.TXT", "RO.TXT"}},
      {0x07, {"NORMAL.TXT", "HIDDEN.TXT", "SYSTEM.SYS", "RO.TXT"}},
      {0x10, {"NORMAL.TXT", "RO.TXT", "DIR"}},
      {0x12, {"NORMAL.TXT", "HIDDEN.TXT", "RO.TXT", "DIR", "HIDDIR"}},
      {0x08, {"VOL"}},
      {0x3F, {"VOL", "NORMAL.TXT", "HIDDEN.TXT", "SYSTEM.SYS", "RO.TXT", "DIR", "HIDDIR"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Names(Find("A:\\*.*", c.mask)), c.names) << int{c.mask};

  const struct {
    const char* pattern;
    std::vector<std::string> names;
  } patterns[] = {
      {"A:\\*.TXT", {"NORMAL.TXT", "HIDDEN.TXT", "RO.TXT"}},
      {"A:\\?O.*", {"RO.TXT"}},
      {"A:\\normal.txt", {"NORMAL.TXT"}},
      {"A:\\*", {"DIR", "HIDDIR"}},
      {"A:\\S*.S?S", {"SYSTEM.SYS"}},
  };
  // A pattern has to cover the whole name: ?O.* finds RO.TXT but not NORMAL.TXT, which has more
  // letters after its O. A * without a dot stands for names without an extension, here the two
  // directories. Letter case does not matter.
  for (const auto& p : patterns) EXPECT_EQ(Names(Find(p.pattern, 0x17)), p.names) << p.pattern;
  uint16_t error = 0;
  EXPECT_TRUE(Find("A:\\*.DOC", 0x3F, &error).empty());
  // 18 means the directory was searched and nothing fitted; 3, below, means the directory itself
  // does not exist.
  EXPECT_EQ(error, 18);
  EXPECT_TRUE(Find("A:\\NOPE\\*.*", 0x3F, &error).empty());
  EXPECT_EQ(error, 3);
}

TEST_F(DosTest, SizeAndFreeSpaceFollowTheImage) {
  const std::string img = tmp / "a.img";
  fatimg::MakeFat(img, "", 1440);
  Insert('A', img);
  // DiskSize and DiskFree count drives from 1 for A:, while the BIOS calls and GetCurrentDrive
  // count from 0.
  EXPECT_EQ(DiskSize(1), 1457664);  // 2847 clusters of 512 bytes
  EXPECT_EQ(DiskFree(1), 1457664);
  // A file copied onto the image on the host is seen at the next call.
  HostFile(tmp / "f.bin", std::string(5000, 'f'));
  Mtools("mcopy", img, Quote(tmp / "f.bin") + " ::");
  EXPECT_EQ(DiskFree(1), fatimg::MtoolsBytesFree(img));
  // 5000 bytes need 10 clusters of 512, since 9 hold just 4608.
  EXPECT_EQ(DiskFree(1), 1457664 - 10 * 512);
  EXPECT_EQ(Names(Find("A:\\*.*", 0)), std::vector<std::string>{"F.BIN"});

  // Drives that cannot be read.
  EXPECT_EQ(DiskSize(2), -1);   // B: holds no diskette
  EXPECT_EQ(DiskSize(27), -1);  // no such drive
  fatimg::WriteBytes(tmp / "garbage.img", std::vector<uint8_t>(1474560, 0x4E));
  Insert('D', tmp / "garbage.img");
  // The size is -1 for whatever reason a drive cannot be read; the search tells them apart: 26 for
  // a diskette without a FAT volume, 21 for a drive with no readable diskette, as with the missing
  // file.
  EXPECT_EQ(DiskSize(4), -1);
  EXPECT_EQ(DiskFree(4), -1);
  uint16_t error = 0;
  Find("D:\\*.*", 0x3F, &error);
  EXPECT_EQ(error, 26);
  Insert('E', tmp / "missing.img");
  EXPECT_EQ(DiskSize(5), -1);
  Find("E:\\*.*", 0x3F, &error);
  EXPECT_EQ(error, 21);
  EXPECT_EQ(ChDir("B:\\"), 21);
}

TEST_F(DosTest, ChangesDirectoriesAsDos) {
  const std::string img = tmp / "dirs.img";
  fatimg::MakeFat(img, "", 1440);
  Mtools("mmd", img, "::SUB ::SUB/INNER");
  HostFile(tmp / "f.txt", "f");
  Mtools("mcopy", img, Quote(tmp / "f.txt") + " ::");
  Insert('A', img);

  EXPECT_EQ(GetCurrentDrive(), 2);
  EXPECT_EQ(GetDir(0), "C:\\");
  // ChDir with a drive letter also makes that drive the current one, which the relative names
  // below rely on.
  EXPECT_EQ(ChDir("A:\\"), 0);
  EXPECT_EQ(GetCurrentDrive(), 0);
  EXPECT_EQ(ChDir("SUB"), 0);
  // The dot entries are real slots of a subdirectory and are listed like others; the root has
  // none.
  EXPECT_EQ(Names(Find("*.*", 0x10)), (std::vector<std::string>{".", "..", "INNER"}));
  EXPECT_EQ(ChDir("inner"), 0);
  EXPECT_EQ(GetDir(0), "A:\\SUB\\INNER");
  EXPECT_EQ(ChDir(".."), 0);
  EXPECT_EQ(GetDir(1), "A:\\SUB");
  // A failed change leaves the current directory as it was, as the GetDir after these two shows.
  EXPECT_EQ(ChDir("NOPE"), 3);
  EXPECT_EQ(ChDir("..\\F.TXT"), 3);  // a file is no directory
  EXPECT_EQ(GetDir(0), "A:\\SUB");
  EXPECT_EQ(ChDir(".."), 0);
  EXPECT_EQ(ChDir(".."), 0);  // the root has no parent
  EXPECT_EQ(GetDir(0), "A:\\");
  EXPECT_EQ(ChDir("A:\\SUB\\INNER"), 0);
  // Each drive keeps its own current directory.
  EXPECT_EQ(ChDir("C:\\"), 0);
  EXPECT_EQ(GetCurrentDrive(), 2);
  // GetDir takes 0 for the current drive and 1 for A:, so A: can be asked about while C: is
  // current.
  EXPECT_EQ(GetDir(1), "A:\\SUB\\INNER");
  EXPECT_EQ(ChDir("1:\\"), 15);
  EXPECT_EQ(ChDir(""), 3);
}

TEST_F(DosTest, PathsLongerThanDosAllowsDoNotExist) {
  const std::string img = tmp / "deep.img";
  fatimg::MakeFat(img, "", 1440);
  std::string path = "::";
  for (int i = 1; i <= 8; ++i) {
    path += "/DIRNAME" + std::to_string(i);
    Mtools("mmd", img, path);
  }
  Insert('A', img);
  // Seven names of 8 make 62 characters after "A:\", the eighth 71.
  EXPECT_EQ(ChDir("A:\\DIRNAME1\\DIRNAME2\\DIRNAME3\\DIRNAME4\\DIRNAME5\\DIRNAME6\\DIRNAME7"), 0);
  // The name given is short, but the limit applies to the full path it would lead to. The refusal
  // leaves the seventh directory current: 3 characters of "A:\" and 62 of names and separators are
  // the 65 checked next.
  EXPECT_EQ(ChDir("DIRNAME8"), 3);
  EXPECT_EQ(GetDir(1).size(), 65u);
}

TEST_F(DosTest, BiosReadsAndWritesTheBootSector) {
  const std::string img = tmp / "a.img";
  fatimg::MakeFat(img, "-i 12345678", 1440);
  const std::vector<uint8_t> before = fatimg::ReadBytes(img);
  Insert('A', img);
  std::array<uint8_t, 512> sector{};
  EXPECT_EQ(BiosDiskReset(0), 0);
  EXPECT_EQ(BiosDiskRead(0, sector), 0);
  EXPECT_TRUE(std::equal(sector.begin(), sector.end(), before.begin()));
  // The serial number is stored low byte first from offset 39, so 12345678 appears as 78 56 34 12.
  // The bytes A1 B2 C3 D4 written below therefore read as D4C3B2A1.
  EXPECT_EQ(sector[39], 0x78);
  EXPECT_EQ(sector[42], 0x12);

  sector[39] = 0xA1, sector[40] = 0xB2, sector[41] = 0xC3, sector[42] = 0xD4;
  EXPECT_EQ(BiosDiskWrite(0, sector), 0);
  // On the host at once, and mtools reads the new serial number.
  EXPECT_EQ(fatimg::ReadBytes(img)[42], 0xD4);
  EXPECT_NE(Mtools("minfo", img, "::").find("serial number: D4C3B2A1"), std::string::npos);
  std::array<uint8_t, 512> again{};
  EXPECT_EQ(BiosDiskRead(0, again), 0);
  EXPECT_EQ(again, sector);
  EXPECT_EQ(DiskSize(1), 1457664);  // still the same volume

  // A write-protected diskette keeps its bytes.
  const std::vector<uint8_t> written = fatimg::ReadBytes(img);
  Insert('B', "ro:" + img);
  // Changed so that a write getting through would alter the file; with the old bytes a refused and
  // a completed write would look the same.
  sector[39] = 0;
  EXPECT_EQ(BiosDiskWrite(1, sector), 3);
  EXPECT_EQ(fatimg::ReadBytes(img), written);
  EXPECT_EQ(BiosDiskRead(1, again), 0);
  EXPECT_EQ(again[39], 0xA1);

  // So does an image file that cannot be written (immutable: root may write any other).
  const std::string locked = tmp / "locked.img";
  fatimg::WriteBytes(locked, written);
  // Setting the flag needs rights and a file system that knows it, so this part is skipped where
  // chattr fails. The flag has to be cleared again, or the temporary directory could not be
  // deleted.
  if (std::system(("chattr +i " + Quote(locked) + " 2>/dev/null").c_str()) == 0) {
    Insert('E', locked);
    EXPECT_EQ(BiosDiskWrite(4, sector), 3);
    Insert('E', "");
    std::system(("chattr -i " + Quote(locked)).c_str());
    EXPECT_EQ(fatimg::ReadBytes(locked), written);
  }

  // Drives 0 to 3 are A: to D:. An empty drive answers 0x80, as a drive that does not respond; a
  // write-protected one answers 3.
  EXPECT_EQ(BiosDiskRead(3, sector), 0x80);  // D: holds no diskette
  EXPECT_EQ(BiosDiskReset(3), 0x80);
  EXPECT_EQ(BiosDiskRead(0x80, sector), 0x01);  // no hard disks
}

TEST_F(DosTest, DiskettesChangeWithTheDriveTable) {
  const std::string one = tmp / "one.img", two = tmp / "two.img";
  fatimg::MakeFat(one, "-n ONE", 1440);
  fatimg::MakeFat(two, "-n TWO", 720);
  Mtools("mmd", one, "::SUB");
  // The first diskette stacked is the one in the drive, and Next brings up the other. Inserting
  // nullopt takes the current one out: first TWO, which leaves ONE, then ONE, which leaves the
  // drive empty.
  TheDiskettes().Stack('A', *ParseDisketteSource(one));
  TheDiskettes().Stack('A', *ParseDisketteSource(two));
  EXPECT_EQ(Names(Find("A:\\*.*", 8)), std::vector<std::string>{"ONE"});
  EXPECT_EQ(ChDir("A:\\SUB"), 0);
  TheDiskettes().Next('A');
  EXPECT_EQ(Names(Find("A:\\*.*", 8)), std::vector<std::string>{"TWO"});
  // The current directory belonged to ONE and must not carry over, as TWO has no SUB.
  EXPECT_EQ(GetDir(1), "A:\\");  // another diskette: its root
  EXPECT_EQ(DiskSize(1), 730112);
  TheDiskettes().Insert('A', std::nullopt);  // ONE is in the drive again
  EXPECT_EQ(DiskSize(1), 1457664);
  TheDiskettes().Insert('A', std::nullopt);
  EXPECT_EQ(DiskSize(1), -1);
}

TEST_F(DosTest, ReadsAndWritesTheImageFormatsOfLibdsk) {
  const std::string raw = tmp / "raw.img";
  fatimg::MakeFat(raw, "-i 12345678 -n FORMATS", 720);
  Mtools("mmd", raw, "::SUB");
  // Each format goes through a whole round: convert, read, change one byte of the serial number,
  // write, and read again. Taking the diskette out in between makes the second read come from the
  // image file and not from what the drive still held.
  for (const char* type : {"edsk", "imd", "tele"}) {
    SCOPED_TRACE(type);
    const std::string img = tmp / (std::string("disk.") + type);
    fatimg::Run("dsktrans -otype " + std::string(type) + " " + Quote(raw) + " " + Quote(img) +
                " >/dev/null");
    Insert('A', img);
    EXPECT_EQ(Names(Find("A:\\*.*", 0x18)), (std::vector<std::string>{"FORMATS", "SUB"}));
    EXPECT_EQ(DiskSize(1), 730112);
    std::array<uint8_t, 512> sector{};
    ASSERT_EQ(BiosDiskRead(0, sector), 0);
    EXPECT_EQ(sector[42], 0x12);
    sector[42] = 0x21;
    EXPECT_EQ(BiosDiskWrite(0, sector), 0);
    Insert('A', "");  // out and in again: the new serial number is in the image file
    Insert('A', img);
    ASSERT_EQ(BiosDiskRead(0, sector), 0);
    EXPECT_EQ(sector[42], 0x21);
  }
}

// Boot sector, directory and FAT positions of a 1.44 MB image made by mkfs.fat.
constexpr size_t kRoot = 19 * 512, kFat = 512, kData = 33 * 512;

// Clusters are numbered from 2, so cluster 2 is the first sector of the data area and cluster 3
// lies 512 bytes on. The area starts at sector 33: one boot sector, two FATs of 9 sectors and 14
// sectors of root directory come before it.
size_t ClusterAt(uint32_t cluster) { return kData + (cluster - 2) * 512; }

// Fills a 32-byte directory slot: 11 characters of name, the attribute at 11 and the first cluster
// at 26, low byte first. The array type of name makes the compiler refuse a literal that is not
// exactly 11 characters long, so names must be padded with spaces. The other bytes of the slot are
// left alone.
void SetEntry(std::vector<uint8_t>& img, size_t at, const char (&name)[12], uint8_t attr,
              uint16_t cluster) {
  std::copy(name, name + 11, img.begin() + static_cast<std::ptrdiff_t>(at));
  img[at + 11] = attr;
  img[at + 26] = static_cast<uint8_t>(cluster);
  img[at + 27] = static_cast<uint8_t>(cluster >> 8);
}

// Two 12-bit entries share three bytes, so one byte holds half of each and the neighbour's half
// must be kept. Cluster 2 starts at byte 3 of the FAT and takes that byte and the low half of byte
// 4; cluster 3 takes the high half of byte 4 and byte 5. Only the first copy of the FAT is
// changed.
void SetFat12(std::vector<uint8_t>& img, uint32_t cluster, uint16_t value) {
  const size_t at = kFat + cluster * 3 / 2;
  if (cluster & 1) {
    img[at] = static_cast<uint8_t>((img[at] & 0x0F) | (value << 4));
    img[at + 1] = static_cast<uint8_t>(value >> 4);
  } else {
    img[at] = static_cast<uint8_t>(value);
    img[at + 1] = static_cast<uint8_t>((img[at + 1] & 0xF0) | (value >> 8 & 0x0F));
  }
}

TEST_F(DosTest, DamagedImagesNeitherLoopNorLeaveTheirDirectory) {
  const std::string path = tmp / "base.img";
  fatimg::MakeFat(path, "", 1440);
  Mtools("mmd", path, "::SUB");  // SUB is cluster 2, its "." and ".." fill two slots
  std::vector<uint8_t> img = fatimg::ReadBytes(path);
  // The positions below assume that SUB has the root's first slot and cluster 2; if it had not,
  // the entries would be written into the wrong place.
  ASSERT_EQ(img[kRoot + 26], 2);
  // In SUB: LOOP leads back to SUB itself; in the root: CROSS leads into SUB as well, and a
  // name holding a separator and a drive colon.
  SetEntry(img, ClusterAt(2) + 64, "LOOP       ", 0x10, 2);
  SetEntry(img, kRoot + 32, "CROSS      ", 0x10, 2);
  SetEntry(img, kRoot + 64, "A\\..C:     ", 0x10, 2);
  SetEntry(img, kRoot + 96, "ROOT       ", 0x10, 0);
  InsertMemoryDiskette('A', img);
  // The damaged entries are still listed, with the separator and the colon turned into underscores
  // so that the name cannot be taken for a path. Entering them is what fails: SUB keeps cluster 2,
  // and LOOP, CROSS and the third entry, which claim it again, give 3, as does ROOT, whose cluster
  // 0 stands for the root directory.
  EXPECT_EQ(Names(Find("A:\\*.*", 0x10)),
            (std::vector<std::string>{"SUB", "CROSS", "A_..C_", "ROOT"}));
  EXPECT_EQ(ChDir("A:\\SUB"), 0);
  EXPECT_EQ(ChDir("LOOP"), 3);
  EXPECT_EQ(ChDir("A:\\CROSS"), 3);
  EXPECT_EQ(ChDir("A:\\A_..C_"), 3);
  EXPECT_EQ(ChDir("A:\\ROOT"), 3);
  EXPECT_EQ(GetDir(1), "A:\\SUB");

  // A directory whose cluster chain comes back to itself is read once round.
  SetFat12(img, 2, 2);
  InsertMemoryDiskette('B', img);
  // Cluster 2 now names itself as its successor. Its 16 slots are read once, so the three names
  // appear once instead of repeating without end.
  EXPECT_EQ(Names(Find("B:\\SUB\\*.*", 0x10)), (std::vector<std::string>{".", "..", "LOOP"}));

  // A boot sector that describes no FAT volume: unknown media, while the BIOS still reads.
  std::vector<uint8_t> bad = img;
  bad.at(11) = 0;  // 0 bytes per sector
  bad.at(12) = 0;
  InsertMemoryDiskette('D', bad);
  EXPECT_EQ(DiskSize(4), -1);
  uint16_t error = 0;
  Find("D:\\*.*", 0x3F, &error);
  EXPECT_EQ(error, 26);
  std::array<uint8_t, 512> sector{};
  // Reading a sector through the BIOS does not depend on the volume being understood, so the same
  // diskette that gives 26 above still gives its boot sector.
  EXPECT_EQ(BiosDiskRead(3, sector), 0);

  // An image cut short inside its root directory.
  img.resize(kRoot);
  // The file now ends where the root directory begins, so a listing fails with 27. The FAT lies
  // before that point, and counting free space needs no more: one cluster, that of SUB, is in use.
  InsertMemoryDiskette('E', img);
  Find("E:\\*.*", 0x3F, &error);
  EXPECT_EQ(error, 27);
  EXPECT_EQ(DiskFree(5), 1457664 - 512);
}

TEST_F(DosTest, HostDirectoryIsADisketteWithShortNames) {
  const std::string dir = tmp / "My Disk.files";
  std::filesystem::create_directories(dir + "/sub");
  HostFile(dir + "/README.TXT", "1", "2003-04-05 06:07:08");
  HostFile(dir + "/readme.txt", "22");
  HostFile(dir + "/A long file name.text", "333");
  HostFile(dir + "/.profile", "4444");
  HostFile(dir + "/sub/inner.dat", "55555");
  HostFile(tmp / "outside.txt", "secret");
  // Both links lead out of the directory, one to a file and one to its parent. Neither is listed,
  // and UPLINK cannot be entered, so the drive shows nothing from outside.
  std::filesystem::create_symlink(tmp / "outside.txt", dir + "/link.txt");
  std::filesystem::create_directory_symlink(tmp.path(), dir + "/uplink");
  Insert('A', dir);

  const std::vector<SearchRec> root = Find("A:\\*.*", 0x3F);
  // The label comes first, made from the directory's name, then the entries in byte order of their
  // host names: the dot, then capitals, then small letters. README.TXT precedes readme.txt and so
  // keeps its name, while the second gets a number.
  EXPECT_EQ(Names(root), (std::vector<std::string>{"MY DISK_.FIL", "PROFIL~1", "ALONGF~1.TEX",
                                                   "README.TXT", "README~1.TXT", "SUB"}));
  EXPECT_EQ(root[0].attr, 0x08);
  EXPECT_EQ(root[1].attr, 0x22);  // a dot file is hidden
  EXPECT_EQ(root[1].size, 4u);
  EXPECT_EQ(root[3].time, Packed(2003, 4, 5, 6, 7, 8));
  EXPECT_EQ(root[5].attr, 0x10);
  EXPECT_EQ(Names(Find("A:\\*.*", 0x3F)), Names(root));  // the same names every time
  EXPECT_EQ(ChDir("A:\\UPLINK"), 3);
  EXPECT_EQ(ChDir("A:\\SUB"), 0);
  EXPECT_EQ(Names(Find("*.*", 0x3F)), (std::vector<std::string>{".", "..", "INNER.DAT"}));
  EXPECT_GT(DiskSize(1), 0);
  EXPECT_GE(DiskSize(1), DiskFree(1));

  // No boot sector: no serial number, and nothing can be written.
  std::array<uint8_t, 512> sector;
  // Filled with another value first, so that the zeros checked below must come from the read.
  sector.fill(0xAA);
  EXPECT_EQ(BiosDiskRead(0, sector), 0);
  EXPECT_TRUE(std::all_of(sector.begin(), sector.end(), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(BiosDiskWrite(0, sector), 3);
}

TEST_F(DosTest, DriveCIsTheStartDirectory) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::create_directories(tmp / "catalog");
  // Has to come before the file is made, whose name is relative, and before the drives are reset:
  // SetUp has already reset them while another directory was current.
  std::filesystem::current_path(tmp / "catalog");
  HostFile("QUORVEL.IDX", "");
  ResetDosDrives();
  EXPECT_EQ(Names(Find("C:\\*.*", 0x3F)), (std::vector<std::string>{"CATALOG", "QUORVEL.IDX"}));
  EXPECT_GT(DiskSize(3), 0);
  // Put back before tmp is deleted, since later tests would otherwise start in a directory that is
  // gone.
  std::filesystem::current_path(before);
}

// A name that fits 8 and 3 characters is just put in capitals. One that has to be cut or altered
// gets a number, and so does one already taken, as the second autoexec.bat. Numbers follow the
// order of the list: the three long names become ~1, ~2 and ~3. Spaces and extra dots are dropped,
// a plus becomes an underscore, and the four bytes of the two non-Latin letters give two
// underscores, one for each letter.
TEST(ShortNames, AreDosNamesUniqueInTheirDirectory) {
  const std::vector<std::string> host = {
      "AUTOEXEC.BAT",  "Makefile",      "a.b.c",         "abc",      "autoexec.bat",
      "long name.txt", "longname1.txt", "longname2.txt", "x.html",   "\xd9\x85\xd9\x84.txt",
      ".git",          "...",           "name.toolong",  "UPPER.TX", "has+plus.c"};
  const std::vector<std::string> expected = {
      "AUTOEXEC.BAT", "MAKEFILE",     "AB~1.C",       "ABC",      "AUTOEX~1.BAT",
      "LONGNA~1.TXT", "LONGNA~2.TXT", "LONGNA~3.TXT", "X~1.HTM",  "__~1.TXT",
      "GIT~1",        "_~1",          "NAME~1.TOO",   "UPPER.TX", "HAS_PL~1.C"};
  EXPECT_EQ(MakeShortNames(host), expected);
}

TEST(HostIdentity, LabelsSerialsAndUdevNames) {
  EXPECT_EQ(HostDirectoryLabel("games"), "GAMES");
  EXPECT_EQ(HostDirectoryLabel("a much longer name"), "A MUCH LONG");
  EXPECT_EQ(HostDirectoryLabel("x.y*z"), "X_Y_Z");
  // The text has the high half first and the result is in boot sector order, low byte first, so
  // ABCD-1234 gives 34 12 CD AB. Anything but four hexadecimal digits, a hyphen and four more
  // gives nothing, even at the same length.
  EXPECT_EQ(SerialOfFatUuid("ABCD-1234"), (std::array<uint8_t, 4>{0x34, 0x12, 0xCD, 0xAB}));
  EXPECT_EQ(SerialOfFatUuid("abcd-12ef"), (std::array<uint8_t, 4>{0xEF, 0x12, 0xCD, 0xAB}));
  EXPECT_EQ(SerialOfFatUuid("3f2504e0-4f89-11d3-9a0c-0305e82c3301"), std::nullopt);
  EXPECT_EQ(SerialOfFatUuid("ABCD1234-"), std::nullopt);
  EXPECT_EQ(DecodeUdevName("MY\\x20DISK"), "MY DISK");
  // An escape without its two digits is not decoded and stays as text.
  EXPECT_EQ(DecodeUdevName("A\\x2fB\\x"), "A/B\\x");
}

TEST(DosErrors, CodesOfTheHostAndTheRunTime) {
  const std::pair<int, uint16_t> errnos[] = {{ENOENT, 3}, {ENOTDIR, 3}, {EACCES, 5}, {EPERM, 5},
                                             {EMFILE, 4}, {EROFS, 19},  {ENXIO, 21}, {EIO, 30}};
  for (auto [e, code] : errnos) EXPECT_EQ(DosErrorOfErrno(e), code) << e;
  // Codes 2, 3 and 18 pass unchanged, while the device errors from 19 to 30 tried here move up by
  // 131: 21 becomes 152.
  const std::pair<uint16_t, uint16_t> results[] = {{2, 2},    {3, 3},    {18, 18},  {19, 150},
                                                   {21, 152}, {26, 157}, {27, 158}, {30, 161}};
  for (auto [dos, io] : results) EXPECT_EQ(IoResultOfDosError(dos), io) << dos;
}

}  // namespace
}  // namespace platform
