// Image files and the drives they go in: FAT volumes with large sectors read by the program's
// own reader and checked against mtools, how an image finds its reader, special files and
// crafted images given as diskettes, and the libdsk helper's limits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/disk/drives.h"
#include "platform/disk/dsk_device.h"
#include "platform/disk/image_device.h"
#include "platform/dos/dos.h"
#include "tests/fuzz/read_diskette.h"
#include "tests/support/fat_images.h"

namespace platform {
namespace {

using fatimg::Mtools;
using fatimg::Quote;

class ImageTest : public ::testing::Test {
 protected:
  void SetUp() override { Clear(); }
  void TearDown() override {
    Clear();
    SetDskHelperLimits(DskHelperLimits{});
  }
  static void Clear() {
    TheDiskettes() = DisketteSlots{};
    ResetDosDrives();
  }
  static void Insert(char drive, const std::string& source) {
    TheDiskettes().Insert(drive, ParseDisketteSource(source));
  }
  static uint16_t FindError(const std::string& pattern) {
    SearchRec s;
    return FindFirst(pattern, 0x3F, s);
  }
  fatimg::TempDir tmp;
};

std::vector<SearchRec> Find(const std::string& pattern, uint8_t attr) {
  std::vector<SearchRec> out;
  SearchRec s;
  for (uint16_t e = FindFirst(pattern, attr, s); e == 0; e = FindNext(s)) out.push_back(s);
  return out;
}

class SectorSizeTest : public ImageTest, public ::testing::WithParamInterface<int> {};

// A volume of 1024-, 2048- or 4096-byte sectors lists as mtools lists it, has the size and
// free space mtools reports, and takes a new serial number in its boot sector while the rest
// of its first sector stays as it was.
TEST_P(SectorSizeTest, ReadsAsMtoolsDoes) {
  const int bps = GetParam();
  const std::string img = tmp / "big.img";
  // A root of whole sectors: mtools and the FAT rules disagree on a partial last one.
  fatimg::MakeFat(img, "-S " + std::to_string(bps) + " -r 512 -i 0BAD5EC7 -n SECTORS", 1440);
  fatimg::HostFile(tmp / "one.txt", "one\n", "2001-05-06 07:08:10");
  fatimg::HostFile(tmp / "two.bin", std::string(5000, 't'), "2011-02-03 04:05:06");
  Mtools("mcopy", img, "-m " + Quote(tmp / "one.txt") + " " + Quote(tmp / "two.bin") + " ::");
  Mtools("mmd", img, "::SUB ::SUB/INNER");
  Mtools("mcopy", img, "-m " + Quote(tmp / "two.bin") + " ::SUB/INNER/DEEP.BIN");
  Insert('A', img);
  for (const auto& [mdir, dos] : {std::pair{"::/", "A:\\"}, std::pair{"::/SUB", "A:\\SUB\\"},
                                  std::pair{"::/SUB/INNER", "A:\\SUB\\INNER\\"}}) {
    SCOPED_TRACE(dos);
    const std::vector<fatimg::Listed> listed = fatimg::Mdir(img, mdir);
    const std::vector<SearchRec> found = Find(std::string(dos) + "*.*", 0x37);
    ASSERT_EQ(found.size(), listed.size());
    for (size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].name, listed[i].name);
      EXPECT_EQ(found[i].size, listed[i].size) << listed[i].name;
      EXPECT_EQ(found[i].attr & 0x10, listed[i].attr & 0x10) << listed[i].name;
    }
  }
  EXPECT_EQ(DiskFree(1), fatimg::MtoolsBytesFree(img));
  ASSERT_GT(DiskSize(1), DiskFree(1));
  EXPECT_EQ(Find("A:\\*.*", 8).at(0).name, "SECTORS");

  const std::vector<uint8_t> before = fatimg::ReadBytes(img);
  std::array<uint8_t, 512> boot{};
  ASSERT_EQ(BiosDiskRead(0, boot), 0);
  EXPECT_TRUE(std::equal(boot.begin(), boot.end(), before.begin()));
  boot[39] = 0x44, boot[40] = 0x33, boot[41] = 0x22, boot[42] = 0x11;
  ASSERT_EQ(BiosDiskWrite(0, boot), 0);
  std::vector<uint8_t> expected = before;
  std::copy(boot.begin(), boot.end(), expected.begin());
  EXPECT_EQ(fatimg::ReadBytes(img), expected);
  EXPECT_NE(Mtools("minfo", img, "::").find("serial number: 11223344"), std::string::npos);
  EXPECT_EQ(Find("A:\\SUB\\INNER\\*.*", 0x37).size(), 3u);  // read afresh after the write
}

INSTANTIATE_TEST_SUITE_P(Bytes, SectorSizeTest, ::testing::Values(1024, 2048, 4096),
                         [](const ::testing::TestParamInfo<int>& p) {
                           return std::to_string(p.param);
                         });

TEST(ClassifyImage, FindsTheReaderOfAFile) {
  std::vector<uint8_t> fat(512);
  fat[0] = 0xEB, fat[1] = 0x3C, fat[2] = 0x90;
  const uint8_t bpb[] = {0x00, 0x02, 1, 1, 0, 2, 0xE0, 0, 0x40, 0x0B, 0xF0, 9, 0, 18, 0, 2, 0};
  std::copy(std::begin(bpb), std::end(bpb), fat.begin() + 11);
  auto bytes = [](std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  const std::vector<uint8_t> zero(512), edsk = bytes("EXTENDED CPC DSK File\r\nDisk-Info\r\n");
  struct Case {
    const char* name;
    std::vector<uint8_t> head;
    bool block;
    ImageKind kind;
  };
  const Case cases[] = {
      {"disk.dsk", fat, false, ImageKind::Raw},   // a FAT boot sector, whatever the name
      {"disk.IMG", zero, false, ImageKind::Raw},  // a plain image by its name
      {"disk.ima", {}, false, ImageKind::Raw},    // an empty one too
      {"disk.dsk", zero, false, ImageKind::Dsk},  // anything else: libdsk
      {"disk.img", edsk, false, ImageKind::Dsk},  // a libdsk signature beats the name
      {"disk.img", bytes("IMD 1.18"), false, ImageKind::Dsk},
      {"img", zero, false, ImageKind::Dsk},  // no extension
      {"dir.img/disk", zero, false, ImageKind::Dsk},
      {"/dev/sdz", edsk, true, ImageKind::Raw},  // a block device is read as it is
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyImage(c.name, c.head, c.block), c.kind) << c.name;
}

// A FIFO, a character device or a socket given as a diskette is refused at once ("access
// denied") and never opened for reading, so nothing waits for a writer.
TEST_F(ImageTest, SpecialFilesAreRefusedWithoutWaiting) {
  const std::string fifo = tmp / "fifo.img";
  fatimg::Run("mkfifo " + fatimg::Quote(fifo));
  for (const std::string& path : {fifo, std::string("/dev/null"), std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    Insert('A', path);
    EXPECT_EQ(DiskSize(1), -1);
    EXPECT_EQ(FindError("A:\\*.*"), kDosAccessDenied);
    std::array<uint8_t, 512> boot{};
    EXPECT_EQ(BiosDiskRead(0, boot), kBiosTimeout);
    uint16_t error = 0;
    EXPECT_EQ(OpenImageDevice(path, false, error), nullptr);
    EXPECT_EQ(error, kDosAccessDenied);
  }
  uint16_t error = 0;
  EXPECT_EQ(OpenImageDevice(tmp / "missing.img", false, error), nullptr);
  EXPECT_EQ(error, kDosNotReady);
}

// A helper that does not answer in time is stopped: the diskette cannot be read, and the
// next try with the usual limits reads it.
TEST_F(ImageTest, HelperOutOfTimeIsAnUnreadableDiskette) {
  const std::string raw = tmp / "raw.img", edsk = tmp / "disk.edsk";
  fatimg::MakeFat(raw, "-n SLOW", 720);
  fatimg::Run("dsktrans -otype edsk " + Quote(raw) + " " + Quote(edsk) + " >/dev/null");
  SetDskHelperLimits(DskHelperLimits{0, 1, uint64_t{512} << 20});
  Insert('A', edsk);
  EXPECT_EQ(DiskSize(1), -1);
  SetDskHelperLimits(DskHelperLimits{});
  Insert('A', "");
  Insert('A', edsk);
  EXPECT_EQ(DiskSize(1), 730112);
  EXPECT_EQ(Find("A:\\*.*", 8).at(0).name, "SLOW");
}

class CompressedTest : public ImageTest, public ::testing::WithParamInterface<const char*> {};

// A compressed image is unpacked in the helper's memory: it reads, it cannot be written, and
// nothing else is written on the host.
TEST_P(CompressedTest, ReadOnly) {
  const std::string tool = GetParam();
  const std::string raw = tmp / "raw.img", edsk = tmp / "disk.edsk";
  const std::string packed = edsk + (tool == "gzip" ? ".gz" : ".bz2");
  fatimg::MakeFat(raw, "-n ZIPPED", 720);
  fatimg::Run("dsktrans -otype edsk " + Quote(raw) + " " + Quote(edsk) + " >/dev/null && " + tool +
              " " + Quote(edsk) + " && rm " + Quote(raw));
  const std::vector<uint8_t> before = fatimg::ReadBytes(packed);
  // Where libdsk would put its unpacked copy.
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string saved = tmpdir ? tmpdir : "";
  ::setenv("TMPDIR", tmp.path().c_str(), 1);
  Insert('A', packed);
  EXPECT_EQ(DiskSize(1), 730112);
  EXPECT_EQ(Find("A:\\*.*", 8).at(0).name, "ZIPPED");
  std::array<uint8_t, 512> boot{};
  ASSERT_EQ(BiosDiskRead(0, boot), kBiosOk);
  boot[42] ^= 0xFF;
  EXPECT_EQ(BiosDiskWrite(0, boot), kBiosWriteProtected);
  EXPECT_EQ(fatimg::ReadBytes(packed), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 1);
  if (tmpdir)
    ::setenv("TMPDIR", saved.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
}

INSTANTIATE_TEST_SUITE_P(Tool, CompressedTest, ::testing::Values("gzip", "bzip2"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                           return std::string(p.param);
                         });

// What a helper answers is checked before it is used: a cut, padded or inconsistent answer
// is a drive that is not ready.
TEST(DskHelperReply, MalformedAnswersAreRefused) {
  // Tag, "loaded", boot status, boot sector, sector size, count, statuses, sectors.
  auto loaded = [](uint16_t size, uint32_t count, size_t dataBytes, bool statuses = true) {
    const size_t header = 6 + 512 + 6, sectors = statuses ? count : 0;
    std::vector<uint8_t> r(header + sectors + dataBytes, 0xDA);
    const uint8_t tag[] = {'Q', 'V', 'D', 'K', 1, 0};
    std::copy(std::begin(tag), std::end(tag), r.begin());
    std::fill_n(r.begin() + 6, 512, 0xB0);
    r[518] = static_cast<uint8_t>(size);
    r[519] = static_cast<uint8_t>(size >> 8);
    for (size_t i = 0; i < 4; ++i) r[520 + i] = static_cast<uint8_t>(count >> (8 * i));
    std::fill_n(r.begin() + static_cast<std::ptrdiff_t>(header), sectors, 0);  // all read
    return r;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> reply;
    uint16_t error;
  };
  std::vector<uint8_t> badTag = loaded(512, 2, 1024);
  badTag[0] = 'X';
  std::vector<uint8_t> cut = loaded(512, 2, 1024);
  cut.pop_back();
  std::vector<uint8_t> padded = loaded(512, 2, 1024);
  padded.push_back(0);
  const Case cases[] = {
      {"two sectors", loaded(512, 2, 1024), kDosOk},
      {"boot sector only", loaded(0, 0, 0), kDosOk},
      {"empty", {}, kDosNotReady},
      {"tag only", {'Q', 'V', 'D', 'K'}, kDosNotReady},
      {"wrong tag", badTag, kDosNotReady},
      {"cut short", cut, kDosNotReady},
      {"padded", padded, kDosNotReady},
      {"no sector size", loaded(0, 2, 0), kDosNotReady},
      {"sector size 8192", loaded(8192, 1, 8192), kDosNotReady},
      {"count beyond any diskette", loaded(512, 0x7FFFFFFF, 0, false), kDosNotReady},
      {"cannot open", {'Q', 'V', 'D', 'K', 2, 26, 0}, kDosUnknownMedia},
      {"unknown answer", {'Q', 'V', 'D', 'K', 9, 0, 0}, kDosNotReady},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint16_t error = 0xFFFF;
    const auto device = DskDeviceOfReply(c.reply, error);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(device != nullptr, c.error == kDosOk);
  }
  uint16_t error = 0;
  const auto device = DskDeviceOfReply(loaded(512, 2, 1024), error);
  ASSERT_NE(device, nullptr);
  std::array<uint8_t, 512> boot{};
  EXPECT_EQ(device->ReadBootSector(boot), kBiosOk);
  EXPECT_EQ(boot[0], 0xB0);
  EXPECT_EQ(device->WriteBootSector(boot), kBiosWriteProtected);
  std::vector<uint8_t> sector(512);
  device->UseGeometry(SectorGeometry{1024, 0, 0, 0});  // not the size it was read with
  EXPECT_NE(device->ReadSector(0, sector), kBiosOk);
  device->UseGeometry(SectorGeometry{512, 0, 0, 2});
  EXPECT_EQ(device->ReadSector(1, sector), kBiosOk);
  EXPECT_EQ(sector[511], 0xDA);
  EXPECT_EQ(device->ReadSector(2, sector), kBiosSectorNotFound);
}

// An image that cannot be read is not read again for every service, but is as soon as the
// file changes.
TEST_F(ImageTest, UnreadableImageIsTriedAgainOnceItChanges) {
  const std::string img = tmp / "later.dsk";
  fatimg::WriteBytes(img, std::vector<uint8_t>(100, 0xE5));
  Insert('A', img);
  EXPECT_EQ(DiskSize(1), -1);
  EXPECT_NE(FindError("A:\\*.*"), kDosOk);
  const std::string good = tmp / "good.img";
  fatimg::MakeFat(good, "-n LATER", 720);
  std::filesystem::copy_file(good, img, std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(DiskSize(1), 730112);
  EXPECT_EQ(Find("A:\\*.*", 8).at(0).name, "LATER");
}

// Files of 2 GiB and more in a host directory show the largest size the catalog holds, and
// so do the directory's size and free space.
TEST_F(ImageTest, HostFilesOf2GiBAndMoreShowTheLargestSize) {
  const std::string dir = tmp / "host";
  std::filesystem::create_directory(dir);
  for (const auto& [name, size] :
       {std::pair{"three.bin", 3ull << 30}, std::pair{"five.bin", 5ull << 30},
        std::pair{"edge.bin", (2ull << 30) - 1}}) {
    std::filesystem::path p = std::filesystem::path(dir) / name;
    std::ofstream(p).close();
    std::filesystem::resize_file(p, size);  // sparse: no blocks taken
  }
  Insert('A', dir);
  std::map<std::string, uint32_t> sizes;
  for (const SearchRec& s : Find("A:\\*.*", 0x37)) sizes[s.name] = s.size;
  EXPECT_EQ(sizes["THREE.BIN"], 2147483647u);
  EXPECT_EQ(sizes["FIVE.BIN"], 2147483647u);
  EXPECT_EQ(sizes["EDGE.BIN"], 2147483647u);
  EXPECT_GE(DiskSize(1), 0);
  EXPECT_GE(DiskFree(1), 0);
}

}  // namespace
}  // namespace platform
