// Add/Check as a user meets it: diskette images made with mkfs.fat and mtools go into the
// drives, the program is driven through scripts, and the catalog files it leaves are read
// back byte by byte.
#include <string>
#include <vector>

#include "tests/app/program_fixture.h"
#include "tests/support/fat_images.h"

namespace {

constexpr const char* kEnglish = "0\r\n1\r\n";

// Add/Check from the File menu with the drive prompt's entry, up to the ready question.
std::string AddDisk(const std::string& drive = "") {
  std::string s = "type fa\n";
  if (!drive.empty()) s += "key Backspace 2\ntype " + drive + "\n";
  return s + "key Enter\n";
}
// The ready question answered, a new diskette's contents viewed and its form left with
// Enter twice, then no other diskette.
constexpr const char* kNewDiskAccepted = "key Enter\nkey Esc\nkey Enter\nkey Enter\ntype n\n";

struct Index {
  std::vector<std::vector<uint8_t>> records;
};

int32_t Long(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[at + i]);
  return static_cast<int32_t>(v);
}
std::string Text(const std::string& bytes, size_t at, size_t cap) {
  const size_t n = std::min<size_t>(static_cast<uint8_t>(bytes[at]), cap);
  return bytes.substr(at + 1, n);
}

struct Disk {
  std::string serial;  // 8 hex digits, most significant byte first
  std::string label, description, location;
  int32_t first = 0, afterLast = 0, size = 0, free = 0, lastCheck = 0;
  int deleted = 0;
};

std::vector<Disk> ReadIndex(const std::string& bytes) {
  std::vector<Disk> out;
  for (size_t at = 0; at + 67 <= bytes.size(); at += 67) {
    Disk d;
    char hex[9];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", static_cast<uint8_t>(bytes[at]),
                  static_cast<uint8_t>(bytes[at + 1]), static_cast<uint8_t>(bytes[at + 2]),
                  static_cast<uint8_t>(bytes[at + 3]));
    d.serial = hex;
    d.label = Text(bytes, at + 4, 11);
    d.description = Text(bytes, at + 16, 20);
    d.location = Text(bytes, at + 37, 8);
    d.first = Long(bytes, at + 46);
    d.afterLast = Long(bytes, at + 50);
    d.size = Long(bytes, at + 54);
    d.free = Long(bytes, at + 58);
    d.lastCheck = Long(bytes, at + 62);
    d.deleted = static_cast<uint8_t>(bytes[at + 66]);
    out.push_back(d);
  }
  return out;
}

std::vector<std::string> DataNames(const std::string& bytes) {
  std::vector<std::string> out;
  for (size_t at = 0; at + 22 <= bytes.size(); at += 22) out.push_back(Text(bytes, at, 12));
  return out;
}

// The packed date of the script clock's day (2001-02-03).
constexpr int32_t kScriptDate = ((2001 - 1980) << 9) | (2 << 5) | 3;

class AddCheckTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteFile("Quorvel.INI", kEnglish);
    image_ = (dir_ / "one.img").string();
    fatimg::MakeFat(image_, "-i 1234ABCD -n WORK", 1440);
    fatimg::HostFile(dir_ / "readme.txt", "hello");
    fatimg::HostFile(dir_ / "big.dat", std::string(3000, 'x'));
    fatimg::Mtools("mcopy", image_, fatimg::Quote((dir_ / "readme.txt").string()) + " ::");
    fatimg::Mtools("mmd", image_, "::/SUB");
    fatimg::Mtools("mcopy", image_, fatimg::Quote((dir_ / "big.dat").string()) + " ::/SUB");
  }
  Outcome Run(const std::string& script, const std::string& args = "") {
    return Script(script + "key Alt+X\n", "--drive A=" + fatimg::Quote(image_) + " " + args);
  }
  std::string image_;
};

TEST_F(AddCheckTest, FirstDiskEverCreatesBothFilesWithLocationOne) {
  Outcome r = Run(AddDisk() + kNewDiskAccepted);
  ASSERT_EQ(r.code, 0) << r.err;
  const auto index = ReadIndex(File("Quorvel.idx"));
  ASSERT_EQ(index.size(), 1u);
  const Disk& d = index[0];
  EXPECT_EQ(d.serial, "1234ABCD");
  EXPECT_EQ(d.label, "WORK");
  EXPECT_EQ(d.description, "WORK");
  EXPECT_EQ(d.location, "1");
  EXPECT_EQ(d.first, 0);
  EXPECT_EQ(d.afterLast, 3);
  EXPECT_EQ(d.size, 1457664);
  EXPECT_EQ(d.free, fatimg::MtoolsBytesFree(image_));
  EXPECT_EQ(d.lastCheck >> 16, kScriptDate);
  EXPECT_EQ(d.deleted, 0);
  EXPECT_EQ(DataNames(File("Quorvel.dat")),
            (std::vector<std::string>{"README.TXT", "SUB", "BIG.DAT"}));
}

}  // namespace
