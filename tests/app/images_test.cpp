// Diskette images a user may meet on a bad day, through Add/Check in the real program:
// images that crashed the image library, a FIFO given as an image, a FAT volume with 1024-byte
// sectors, and a host directory holding files of 3 GiB and more.

#include <filesystem>
#include <string>

#include "tests/support/fat_images.h"
#include "tests/support/program_fixture.h"

namespace {

// File menu, Add/Check, drive A:, the ready question answered Ok.
constexpr const char* kAddAndReady = "type fa\nkey Enter\ntype o\n";
// A new diskette's contents viewed, its form left with Enter twice, then no other diskette.
constexpr const char* kNewDiskAccepted = "key Esc\nkey Enter\nkey Enter\ntype n\n";
// The unreadable-drive box closed.
constexpr const char* kErrorClosed = "key Enter\n";

std::string Text(const std::string& bytes, size_t at, size_t cap) {
  const size_t n = std::min<size_t>(static_cast<uint8_t>(bytes[at]), cap);
  return bytes.substr(at + 1, n);
}
int32_t Long(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[at + i]);
  return static_cast<int32_t>(v);
}

class ImagesTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteFile("Quorvel.INI", "0\r\n1\r\n");
    good_ = (dir_ / "good.img").string();
    fatimg::MakeFat(good_, "-i 600DD15C -n GOOD", 1440);
  }
  // Labels of the index records.
  std::vector<std::string> Labels() const {
    const std::string idx = File("Quorvel.idx");
    std::vector<std::string> out;
    for (size_t at = 0; at + 67 <= idx.size(); at += 67) out.push_back(Text(idx, at + 4, 11));
    return out;
  }
  std::string good_;
};

// Each image that once killed the program is an unreadable drive: the error box, nothing
// stored, and the program goes on to add the next diskette.
TEST_F(ImagesTest, CrashingImagesAreUnreadableDrives) {
  const auto corpus = std::filesystem::path(QUORVEL_TEST_FILES).parent_path() / "fuzz/image-corpus";
  std::string script;
  for (const char* name :
       {"copyqm.cqm", "cpm-disk.dsk", "cpcemu.dsk", "edsk-shifted.dsk", "raw513.dsk", "ydsk.dsk",
        "teledisk-overflow.td", "teledisk-signal.td", "edsk-bigsector.dsk"}) {
    std::filesystem::copy_file(corpus / name, dir_ / name);
    script += "insert A " + std::string(name) + "\n" + kAddAndReady + kErrorClosed;
  }
  const std::string fifo = (dir_ / "pipe.img").string();
  fatimg::Run("mkfifo " + fatimg::Quote(fifo));
  script += "insert A pipe.img\n" + std::string(kAddAndReady) + kErrorClosed;
  script += "insert A good.img\n" + std::string(kAddAndReady) + kNewDiskAccepted + "key Alt+X\n";
  const Outcome r = Script(script);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Labels(), std::vector<std::string>{"GOOD"});
}

// A FIFO given on the command line does not hang the program.
TEST_F(ImagesTest, FifoOnTheCommandLineIsAnUnreadableDrive) {
  fatimg::Run("mkfifo " + fatimg::Quote((dir_ / "pipe.img").string()));
  const Outcome r =
      Script(std::string(kAddAndReady) + kErrorClosed + "key Alt+X\n", "--drive A=pipe.img");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(Exists("Quorvel.idx"));
}

// A FAT volume whose boot sector gives 1024-byte sectors is catalogued with its label and
// files.
TEST_F(ImagesTest, VolumeWith1024ByteSectorsIsAdded) {
  const std::string img = (dir_ / "bps1024.img").string();
  fatimg::MakeFat(img, "-S 1024 -i 0000B1C5 -n BPS", 1440);
  fatimg::HostFile((dir_ / "notes.txt").string(), "notes");
  fatimg::Mtools("mcopy", img, fatimg::Quote((dir_ / "notes.txt").string()) + " ::");
  const Outcome r =
      Script(std::string(kAddAndReady) + kNewDiskAccepted + "key Alt+X\n", "--drive A=bps1024.img");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Labels(), std::vector<std::string>{"BPS"});
  const std::string dat = File("Quorvel.dat");
  ASSERT_EQ(dat.size(), 22u);
  EXPECT_EQ(Text(dat, 0, 12), "NOTES.TXT");
  EXPECT_EQ(Long(dat, 13), 5);
}

// Files of 3 and 5 GiB in a host directory are stored with the largest size the record holds,
// not a negative one.
TEST_F(ImagesTest, HugeHostFilesAreStoredWithTheLargestSize) {
  const auto host = dir_ / "host";
  std::filesystem::create_directory(host);
  for (const auto& [name, size] :
       {std::pair{"three.bin", 3ull << 30}, std::pair{"five.bin", 5ull << 30}}) {
    std::ofstream(host / name).close();
    std::filesystem::resize_file(host / name, size);  // sparse
  }
  const Outcome r = Script(
      std::string(kAddAndReady) + "type y\n" + kNewDiskAccepted + "key Alt+X\n", "--drive A=host");
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string dat = File("Quorvel.dat");
  ASSERT_EQ(dat.size(), 44u);
  for (size_t at = 0; at < dat.size(); at += 22) EXPECT_EQ(Long(dat, at + 13), 2147483647) << at;
  const std::string idx = File("Quorvel.idx");
  ASSERT_EQ(idx.size(), 67u);
  EXPECT_GE(Long(idx, 54), 0);  // size
  EXPECT_GE(Long(idx, 58), 0);  // free
}

}  // namespace
