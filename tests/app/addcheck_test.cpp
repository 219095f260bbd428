// Add/Check as a user meets it: diskette images made with mkfs.fat and mtools go into the
// drives, the program is driven through scripts, and the catalog files it leaves are read
// back byte by byte.
#include <string>
#include <vector>

#include "tests/support/fat_images.h"
#include "tests/support/program_fixture.h"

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
constexpr const char* kNewDiskAccepted = "type o\nkey Esc\nkey Enter\nkey Enter\ntype n\n";
// The same for a catalogued diskette: checked (Yes), then the answer to the changed or
// unchanged box.
std::string CheckAccepted(const std::string& answer) {
  return "type o\ntype y\n" + answer + "\nkey Esc\nkey Enter\nkey Enter\ntype n\n";
}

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
  void AddFile(const std::string& name, const std::string& contents) {
    fatimg::HostFile((dir_ / name).string(), contents);
    fatimg::Mtools("mcopy", image_, fatimg::Quote((dir_ / name).string()) + " ::");
  }
  // Zeroes the serial number of an image (boot-sector bytes 39..42).
  static void ClearSerial(const std::string& image) {
    auto bytes = fatimg::ReadBytes(image);
    for (int i = 39; i <= 42; ++i) bytes[i] = 0;
    fatimg::WriteBytes(image, bytes);
  }
  std::string image_;
};

TEST_F(AddCheckTest, FirstDiskEverCreatesBothFilesWithLocationOne) {
  Outcome r =
      Run(AddDisk() +
          "type o\nshot viewer.png\nkey Esc\nshot form.png\nkey Enter\nkey Enter\ntype n\n");
  ASSERT_EQ(r.code, 0) << r.err;
  KeepShot("viewer.png", "contents-viewer.png");
  KeepShot("form.png", "descriptor-form.png");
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

TEST_F(AddCheckTest, SameDiskTwiceRewritesItsRecordInPlace) {
  ASSERT_EQ(Run(AddDisk() + kNewDiskAccepted).code, 0);
  const std::string data = File("Quorvel.dat");
  Outcome r = Run(AddDisk() + CheckAccepted("type o"), "--clock 2003-04-05T06:07:08");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(File("Quorvel.dat"), data);  // unchanged: no new run
  const auto index = ReadIndex(File("Quorvel.idx"));
  ASSERT_EQ(index.size(), 1u);
  EXPECT_EQ(index[0].lastCheck >> 16, ((2003 - 1980) << 9) | (4 << 5) | 5);
  EXPECT_EQ(index[0].location, "1");
  EXPECT_EQ(index[0].deleted, 0);
}

// Changed disk gets a new run and record and the old one is superseded.
TEST_F(AddCheckTest, ChangedDiskGetsANewRun) {
  ASSERT_EQ(Run(AddDisk() + kNewDiskAccepted).code, 0);
  AddFile("new.txt", "more");
  Outcome r = Run(AddDisk() + CheckAccepted("type y"), "--clock 2003-04-05T06:07:08");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto index = ReadIndex(File("Quorvel.idx"));
  ASSERT_EQ(index.size(), 2u);
  EXPECT_EQ(index[0].deleted, 2);
  EXPECT_EQ(index[0].first, 3);  // the old record as it was written over: new first
  EXPECT_EQ(index[0].afterLast, 3);
  EXPECT_EQ(index[1].deleted, 0);
  EXPECT_EQ(index[1].first, 3);
  EXPECT_EQ(index[1].afterLast, 7);
  EXPECT_EQ(index[1].location, "1");
  EXPECT_EQ(index[1].lastCheck >> 16, ((2003 - 1980) << 9) | (4 << 5) | 5);
  EXPECT_EQ(DataNames(File("Quorvel.dat")),
            (std::vector<std::string>{"README.TXT", "SUB", "BIG.DAT", "README.TXT", "NEW.TXT",
                                      "SUB", "BIG.DAT"}));
}

TEST_F(AddCheckTest, ChangedDiskNotUpdatedWritesNothing) {
  ASSERT_EQ(Run(AddDisk() + kNewDiskAccepted).code, 0);
  const std::string index = File("Quorvel.idx"), data = File("Quorvel.dat");
  AddFile("new.txt", "more");
  Outcome r = Run(AddDisk() + "type o\ntype y\ntype n\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(File("Quorvel.idx"), index);
  EXPECT_EQ(File("Quorvel.dat"), data);
}

// Deleted disk added again supersedes its old entry and counts its location on.
TEST_F(AddCheckTest, DeletedDiskAddedAgain) {
  ASSERT_EQ(Run(AddDisk() + kNewDiskAccepted).code, 0);
  // File/Delete by location 1.
  ASSERT_EQ(Run("type fd\ntype 1\nkey Enter\n").code, 0);
  ASSERT_EQ(ReadIndex(File("Quorvel.idx"))[0].deleted, 1);
  Outcome r = Run(AddDisk() + kNewDiskAccepted);
  ASSERT_EQ(r.code, 0) << r.err;
  const auto index = ReadIndex(File("Quorvel.idx"));
  ASSERT_EQ(index.size(), 2u);
  EXPECT_EQ(index[0].deleted, 2);
  EXPECT_EQ(index[1].deleted, 0);
  EXPECT_EQ(index[1].location, "2");
  EXPECT_EQ(index[1].first, 3);
}

// Esc in the form still stores the label and the proposed location.
TEST_F(AddCheckTest, EscInFormStoresTheOffer) {
  Outcome r = Run(AddDisk() + "type o\nkey Esc\ntype Games\nkey Esc\ntype n\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto index = ReadIndex(File("Quorvel.idx"));
  ASSERT_EQ(index.size(), 1u);
  EXPECT_EQ(index[0].description, "WORK");
  EXPECT_EQ(index[0].location, "1");
}

// Typed description and location are stored and the next location counts on.
TEST_F(AddCheckTest, TypedTextsStoredNextCountsOn) {
  Outcome r = Run(AddDisk() +
                  "type o\nkey Esc\nkey Backspace 4\ntype  Letters \nkey Enter\n"
                  "key Backspace\ntype B9\nkey Enter\ntype n\n");
  ASSERT_EQ(r.code, 0) << r.err;
  fatimg::MakeFat(image_, "-i 0BADF00D -n OTHER", 1440);
  ASSERT_EQ(Run(AddDisk() + kNewDiskAccepted).code, 0);
  const auto index = ReadIndex(File("Quorvel.idx"));
  ASSERT_EQ(index.size(), 2u);
  EXPECT_EQ(index[0].description, "Letters");
  EXPECT_EQ(index[0].location, "B9");
  EXPECT_EQ(index[1].description, "OTHER");
  EXPECT_EQ(index[1].location, "B10");
  EXPECT_EQ(index[1].first, index[1].afterLast);  // an empty root
}

// Disk without serial gets a new one written into its boot sector.
TEST_F(AddCheckTest, NoSerialGetsOneWritten) {
  ClearSerial(image_);
  Outcome r = Run(AddDisk() + kNewDiskAccepted);
  ASSERT_EQ(r.code, 0) << r.err;
  const auto index = ReadIndex(File("Quorvel.idx"));
  ASSERT_EQ(index.size(), 1u);
  const auto boot = fatimg::ReadBytes(image_);
  char hex[9];
  std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", boot[42], boot[41], boot[40], boot[39]);
  EXPECT_EQ(index[0].serial, hex);
  for (int i = 39; i <= 42; ++i) EXPECT_NE(boot[i], 0) << i;
}

TEST_F(AddCheckTest, WriteProtectedDiskWithoutSerialAndLabelIsRefused) {
  fatimg::MakeFat(image_, "-i 00000000", 1440);
  ClearSerial(image_);
  const auto before = fatimg::ReadBytes(image_);
  // The warning box is answered; nothing is stored.
  Outcome r = Script("type fa\nkey Enter\ntype o\nshot warning.png\ntype o\nkey Alt+X\n",
                     "--drive A=ro:" + fatimg::Quote(image_));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(fatimg::ReadBytes(image_), before);
  EXPECT_FALSE(Exists("Quorvel.idx"));
  EXPECT_FALSE(Exists("Quorvel.dat"));
  KeepShot("warning.png", "addcheck-no-identity.png");
}

// Write-protected diskettes that carry the no-serial marker are told apart by their labels;
// one without a label has no identity.
TEST_F(AddCheckTest, MarkerDisksAreToldApartByTheirLabels) {
  const std::string second = (dir_ / "two.img").string(), third = (dir_ / "three.img").string();
  fatimg::MakeFat(image_, "-i 1202080F -n FIRST", 1440);
  fatimg::MakeFat(second, "-i 1202080F -n SECOND", 1440);
  fatimg::MakeFat(third, "-i 1202080F", 1440);
  const std::string next = "type o\nkey Esc\nkey Enter\nkey Enter\ntype y\n";
  Outcome r = Script(AddDisk() + next + "insert A ro:" + second + "\n" + next +
                         "insert A ro:" + third + "\ntype o\nshot refused.png\ntype o\nkey Alt+X\n",
                     "--drive A=ro:" + fatimg::Quote(image_));
  ASSERT_EQ(r.code, 0) << r.err;
  const auto index = ReadIndex(File("Quorvel.idx"));
  ASSERT_EQ(index.size(), 2u);
  EXPECT_EQ(index[0].serial, "1202080F");
  EXPECT_EQ(index[0].label, "FIRST");
  EXPECT_EQ(index[1].label, "SECOND");
  EXPECT_EQ(index[1].location, "2");
}

TEST_F(AddCheckTest, DriveBIsTakenFromThePrompt) {
  Outcome r = Script(AddDisk("b:") + kNewDiskAccepted + "key Alt+X\n",
                     "--drive B=" + fatimg::Quote(image_));
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(ReadIndex(File("Quorvel.idx")).size(), 1u);
}

TEST_F(AddCheckTest, EmptyDriveShowsTheErrorBoxAndStoresNothing) {
  Outcome r = Script(AddDisk("d") + "type o\nshot error.png\nkey Enter\nkey Alt+X\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(Exists("Quorvel.idx"));
  KeepShot("error.png", "addcheck-drive-error.png");
}

TEST_F(AddCheckTest, AResortedDiskIsReportedChangedAtItsNextCheck) {
  // F2 in the viewer sorts by name (the direction menu answered with Enter).
  ASSERT_EQ(
      Run(AddDisk() + "type o\nkey F2\nkey Enter\nkey Esc\nkey Enter\nkey Enter\ntype n\n").code,
      0);
  EXPECT_EQ(DataNames(File("Quorvel.dat")),
            (std::vector<std::string>{"BIG.DAT", "README.TXT", "SUB"}));
  // The changed box offers the update: Yes appends a new record.
  Outcome r = Run(AddDisk() + CheckAccepted("type y"));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadIndex(File("Quorvel.idx")).size(), 2u);
}

TEST_F(AddCheckTest, AnotherDiskGoesOnInTheSameDrive) {
  const std::string second = (dir_ / "two.img").string();
  fatimg::MakeFat(second, "-i 22223333 -n SECOND", 1440);
  Outcome r = Script(AddDisk() + "type o\nkey Esc\nkey Enter\nkey Enter\ntype y\n" + "insert A " +
                         second + "\n" + kNewDiskAccepted + "key Alt+X\n",
                     "--drive A=" + fatimg::Quote(image_));
  ASSERT_EQ(r.code, 0) << r.err;
  const auto index = ReadIndex(File("Quorvel.idx"));
  ASSERT_EQ(index.size(), 2u);
  EXPECT_EQ(index[1].label, "SECOND");
  EXPECT_EQ(index[1].location, "2");
}

// The viewer during Add/Check shows a diskette's own last check: none for a new diskette, the
// stored one for a catalogued diskette, whatever diskette was stored before it.
TEST_F(AddCheckTest, ViewerShowsTheDisksOwnLastCheck) {
  const std::string second = (dir_ / "two.img").string();
  fatimg::MakeFat(second, "-i 22223333 -n SECOND", 1440);
  const std::string addFirst = AddDisk() + "type o\nkey Esc\nkey Enter\nkey Enter\n";
  const std::string checkFirst = "insert A " + image_ +
                                 "\ntype y\ntype o\ntype y\ntype o\nshot checked.png\nkey Esc\n" +
                                 "key Enter\nkey Enter\ntype n\n";
  // The reference: the first diskette checked right after it was stored.
  ASSERT_EQ(Run(addFirst + checkFirst).code, 0);
  const Picture reference = Shot("checked.png");
  std::filesystem::remove(dir_ / "Quorvel.idx");
  std::filesystem::remove(dir_ / "Quorvel.dat");
  // Minutes later another diskette is added, and then the first one checked.
  Outcome r = Run(addFirst + "wait 180000\ntype y\ninsert A " + second +
                  "\ntype o\nshot new.png\nkey Esc\nkey Enter\nkey Enter\n" + checkFirst);
  ASSERT_EQ(r.code, 0) << r.err;
  const Picture fresh = Shot("new.png"), checked = Shot("checked.png");
  ASSERT_TRUE(reference.ok() && fresh.ok() && checked.ok());
  bool shown = false;
  for (int y = 80; y < 125; ++y) {
    for (int x = 365; x < 600; ++x) {
      ASSERT_EQ(fresh.At(x, y), 7) << "new diskette, at " << x << "," << y;
      ASSERT_EQ(checked.At(x, y), reference.At(x, y)) << "at " << x << "," << y;
      shown = shown || checked.At(x, y) != 7;
    }
  }
  EXPECT_TRUE(shown);
  // What is stored does not change: the check's own time.
  const auto index = ReadIndex(File("Quorvel.idx"));
  ASSERT_EQ(index.size(), 2u);
  EXPECT_EQ(index[0].lastCheck >> 16, kScriptDate);
}

// A user's first session with the demo diskettes: all four added one after the other, one
// checked again, one changed and one deleted by its location.
TEST_F(AddCheckTest, DemoDiskettesSession) {
  const std::vector<std::string> demo = {"games", "letters", "backup", "nolabel"};
  for (const auto& d : demo)
    std::filesystem::copy_file(std::string(QUORVEL_DATA_DIR) + "/demo/" + d + ".img",
                               dir_ / (d + ".img"));
  std::string s = AddDisk();
  for (size_t i = 0; i < demo.size(); ++i) {
    if (i > 0) s += "type y\ninsert A " + (dir_ / (demo[i] + ".img")).string() + "\n";
    s += "type o\nkey PgDn\nkey Esc\nkey Enter\nkey Enter\n";
  }
  s += "type n\n";
  // GAMES again: unchanged.
  s += "insert A " + (dir_ / "games.img").string() + "\n" + AddDisk() + CheckAccepted("type o");
  // Location 2 becomes SHELF-2 with a new description; location 3 is deleted.
  s += "type fl\ntype 2\nkey Enter\nkey Backspace 20\ntype My letters\nkey Enter\n"
       "key Backspace\ntype SHELF-2\nkey Enter\n";
  s += "type fd\nkey Backspace\ntype 3\nkey Enter\n";
  Outcome r = Script(s + "key Alt+X\n", "--drive A=" + (dir_ / "games.img").string());
  ASSERT_EQ(r.code, 0) << r.err;
  const auto index = ReadIndex(File("Quorvel.idx"));
  ASSERT_EQ(index.size(), 4u);
  EXPECT_EQ(index[0].label, "GAMES");
  EXPECT_EQ(index[1].label, "LETTERS1995");
  EXPECT_EQ(index[1].description, "My letters");
  EXPECT_EQ(index[1].location, "SHELF-2");
  EXPECT_EQ(index[2].label, "BACKUP");
  EXPECT_EQ(index[2].deleted, 1);
  EXPECT_EQ(index[3].label, "");
  EXPECT_EQ(index[3].location, "4");
  for (const Disk& d : index) EXPECT_NE(d.serial, "00000000") << d.label;
}

TEST_F(AddCheckTest, ArabicInterfaceAddsADiskToo) {
  WriteFile("Quorvel.INI", "0\r\n0\r\n");
  // File, its first item, the drive as offered, Ok, the viewer, the form, no other diskette.
  Outcome r =
      Run("key Enter\nkey Enter\nkey Enter\nshot ready.png\nkey Enter\nkey Esc\n"
          "shot form.png\nkey Enter\nkey Enter\nshot another.png\nkey Esc\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto index = ReadIndex(File("Quorvel.idx"));
  ASSERT_EQ(index.size(), 1u);
  EXPECT_EQ(index[0].location, "1");
  KeepShot("ready.png", "addcheck-ready-arabic.png");
  KeepShot("form.png", "descriptor-form-arabic.png");
  KeepShot("another.png", "addcheck-another-arabic.png");
}

// A data file lost under a kept index: the kept diskettes lose their runs (with a box), so
// that none of them can claim the files of the next diskette stored.
TEST_F(AddCheckTest, KeptIndexLosesItsRunsWhenANewDataFileStarts) {
  ASSERT_EQ(Run(AddDisk() + kNewDiskAccepted).code, 0);
  std::filesystem::remove(dir_ / "Quorvel.dat");
  const std::string other = (dir_ / "y.img").string();
  fatimg::MakeFat(other, "-i 22223333 -n YDISK", 1440);
  fatimg::HostFile((dir_ / "y.txt").string(), "y");
  fatimg::Mtools("mcopy", other, fatimg::Quote((dir_ / "y.txt").string()) + " ::");
  // The viewer, the form, the box about the emptied runs, no other diskette.
  Outcome r =
      Script(AddDisk() + "type o\nkey Esc\nkey Enter\nkey Enter\nshot box.png\nkey Enter\n" +
                 "type n\nkey Alt+X\n",
             "--drive A=" + fatimg::Quote(other));
  ASSERT_EQ(r.code, 0) << r.err;
  KeepShot("box.png", "addcheck-runs-emptied.png");
  auto index = ReadIndex(File("Quorvel.idx"));
  ASSERT_EQ(index.size(), 2u);
  EXPECT_EQ(index[0].label, "WORK");
  EXPECT_EQ(index[0].first, 0);
  EXPECT_EQ(index[0].afterLast, 0);
  EXPECT_EQ(index[1].label, "YDISK");
  EXPECT_EQ(index[1].first, 0);
  EXPECT_EQ(index[1].afterLast, 1);
  EXPECT_FALSE(Exists("Quorvel.Tmx"));
  // WORK is checked again: its files are not YDISK's, so it is changed and stored anew.
  r = Run(AddDisk() + CheckAccepted("type y"));
  ASSERT_EQ(r.code, 0) << r.err;
  index = ReadIndex(File("Quorvel.idx"));
  ASSERT_EQ(index.size(), 3u);
  EXPECT_EQ(index[2].label, "WORK");
  EXPECT_EQ(index[2].afterLast - index[2].first, 3);
}

// A catalog file that is a FIFO is refused at once with the box of a directory in its place
// ("File acces denied"), not waited on.
TEST_F(AddCheckTest, FifoIndexIsRefusedWithoutHanging) {
  const auto index = dir_ / "Quorvel.idx";
  const std::string script = AddDisk() + "type o\nshot denied.png\nkey Enter\nkey Alt+X\n";
  std::filesystem::create_directory(index);
  WriteScript(script);
  ASSERT_EQ(Quorvel("--script s.txt --drive A=" + fatimg::Quote(image_)).code, 0);
  const Picture directory = Shot("denied.png");
  std::filesystem::remove(index);
  ASSERT_EQ(std::system(("mkfifo " + fatimg::Quote(index.string())).c_str()), 0);
  const Outcome r = Quorvel("--script s.txt --drive A=" + fatimg::Quote(image_), "timeout 60");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(std::filesystem::is_fifo(index));
  EXPECT_FALSE(Exists("Quorvel.dat"));
  ASSERT_TRUE(directory.ok());
  EXPECT_EQ(Shot("denied.png").index, directory.index);
}

}  // namespace
