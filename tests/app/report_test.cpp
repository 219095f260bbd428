// The Report menu as a user meets it: a catalog made by Add/Check of images built with
// mkfs.fat and mtools, the report on the screen in both languages, printed and saved, checked
// byte by byte and at the pixels that matter.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/fat_images.h"
#include "tests/support/program_fixture.h"

namespace {

constexpr const char* kEnglish = "0\r\n1\r\n";
constexpr const char* kArabic = "0\r\n0\r\n";

// Add/Check of the diskette in A: as a new one, stored as offered, no other diskette.
constexpr const char* kAddNew =
    "type fa\nkey Enter\ntype o\nkey Esc\nkey Enter\nkey Enter\ntype n\n";
// Add/Check of a catalogued diskette that changed, stored anew.
constexpr const char* kCheckChanged =
    "type fa\nkey Enter\ntype o\ntype y\ntype y\nkey Esc\nkey Enter\nkey Enter\ntype n\n";
// File/Delete by location.
std::string DeleteAt(const std::string& location) {
  return "type fd\ntype " + location + "\nkey Enter\n";
}
// Report/Save report with the name typed over the one offered.
std::string SaveAs(const std::string& name) {
  return "type rs\nkey Backspace 20\n" + (name.empty() ? "" : "type " + name + "\n") +
         "key Enter\n";
}

std::string Grouped(int64_t v) {
  std::string s = std::to_string(v);
  for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3) s.insert(static_cast<size_t>(i), ",");
  return s;
}

struct Expected {
  int64_t disks = 0, totalK = 0, freeK = 0, files = 0, archive = 0, system = 0, readOnly = 0,
          hidden = 0, directories = 0, library = 0;
  std::string date = "Sat 3 February 2001  4:5";
};

// The report text as it is saved: 17 lines with three blanks in front, CR LF.
std::string ReportText(const Expected& e) {
  const std::string dashes(69, '-');
  const std::vector<std::string> lines = {
      "",
      "           Quorvel version 1.00",
      "              Report created on " + e.date,
      dashes,
      "    Disk number        :  " + Grouped(e.disks),
      "    Total disks size   :  " + Grouped(e.totalK) + " K byte",
      "    Used disks size    :  " + Grouped(e.totalK - e.freeK) + " K byte",
      "    Free disks size    :  " + Grouped(e.freeK) + " K byte",
      "    Total files number :  " + Grouped(e.files),
      "    Archive files      :  " + Grouped(e.archive),
      "    System files       :  " + Grouped(e.system),
      "    Read only files    :  " + Grouped(e.readOnly),
      "    Hidden files       :  " + Grouped(e.hidden),
      "    Directories        :  " + Grouped(e.directories),
      "    Library data size  :  " + Grouped(e.library) + " Byte",
      dashes,
      ""};
  std::string text;
  for (const std::string& line : lines) text += "   " + line + "\r\n";
  return text;
}

// Pixels of colour c inside a rectangle.
int Ink(const Picture& p, int c, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += p.At(x, y) == c;
  return n;
}

class ReportTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteFile("Quorvel.INI", kEnglish);
    image_ = (dir_ / "work.img").string();
    fatimg::MakeFat(image_, "-i 1234ABCD -n WORK", 1440);
    for (const char* name : {"readme.txt", "ro.txt", "hid.txt", "sys.txt"}) Put(name, "::");
    fatimg::Mtools("mattrib", image_, "+r ::/RO.TXT");
    fatimg::Mtools("mattrib", image_, "+h ::/HID.TXT");
    fatimg::Mtools("mattrib", image_, "+s ::/SYS.TXT");
    fatimg::Mtools("mmd", image_, "::/SUB");
    Put("big.dat", "::/SUB", std::string(3000, 'x'));
  }
  void Put(const std::string& name, const std::string& where, const std::string& text = "text") {
    fatimg::HostFile((dir_ / name).string(), text);
    fatimg::Mtools("mcopy", image_, fatimg::Quote((dir_ / name).string()) + " " + where);
  }
  Outcome Run(const std::string& script, const std::string& args = "") {
    return Script(script + "key Alt+X\n",
                  "--drive A=" + fatimg::Quote(image_) + " --printer prn.txt " + args);
  }
  // The catalog of the user's story: WORK added, then changed and checked again (its first
  // record superseded), and OTHER added and deleted.
  Expected BuildCatalog() {
    EXPECT_EQ(Run(kAddNew).code, 0);
    Put("new.txt", "::");
    EXPECT_EQ(Run(kCheckChanged).code, 0);
    const std::string other = (dir_ / "other.img").string();
    fatimg::MakeFat(other, "-i 0BADF00D -n OTHER", 720);
    fatimg::HostFile((dir_ / "a.txt").string(), "a");
    fatimg::Mtools("mcopy", other, fatimg::Quote((dir_ / "a.txt").string()) + " ::");
    EXPECT_EQ(Script(std::string(kAddNew) + DeleteAt("2") + "key Alt+X\n",
                     "--drive A=" + fatimg::Quote(other))
                  .code,
              0);
    Expected e;
    e.disks = 1;
    e.totalK = 1457664 / 1000;
    e.freeK = fatimg::MtoolsBytesFree(image_) / 1000;
    // README, RO, HID, SYS, NEW (each with the archive bit), SUB, SUB\BIG.DAT.
    e.files = 7;
    e.archive = 6;
    e.system = e.readOnly = e.hidden = e.directories = 1;
    // Runs of 6 + 7 + 1 records, three index records.
    e.library = 14 * 22 + 3 * 67;
    EXPECT_EQ(File("Quorvel.dat").size(), 14u * 22);
    EXPECT_EQ(File("Quorvel.idx").size(), 3u * 67);
    return e;
  }
  std::string image_;
};

TEST_F(ReportTest, SavedReportCountsTheLiveDiskOnly) {
  const Expected e = BuildCatalog();
  Outcome r = Run("type rs\nkey End\nshot prompt.png\nkey Enter\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(File("Report.Txt"), ReportText(e));
  KeepShot("prompt.png", "report-save-english.png");
}

TEST_F(ReportTest, PrintedReportEndsWithAFormFeed) {
  const Expected e = BuildCatalog();
  Outcome r = Run("type rp\n", "--clock 2003-10-01T12:30:00");
  ASSERT_EQ(r.code, 0) << r.err;
  Expected printed = e;
  printed.date = "Wen 1 Octobder 2003  12:30";
  EXPECT_EQ(File("prn.txt"), ReportText(printed) + "\f");
}

// A diskette added after a report is in the next one.
TEST_F(ReportTest, ReportAfterAddCheckCountsAgain) {
  WriteFile("Quorvel.idx", "");
  WriteFile("Quorvel.dat", "");
  Outcome r = Run(SaveAs("before.txt") + kAddNew + SaveAs("after.txt"));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(File("before.txt"), ReportText(Expected{}));
  EXPECT_NE(File("after.txt").find("Disk number        :  1\r\n"), std::string::npos);
}

// K are thousands of bytes, truncated: 999 bytes free are 0 K, and the used space is the
// total less the free space after both are truncated.
TEST_F(ReportTest, NineHundredNinetyNineBytesFreeAreNoK) {
  std::string disk(67, '\0');
  auto put = [&disk](size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) disk[at + i] = static_cast<char>(v >> (8 * i));
  };
  put(54, 1457664);  // size
  put(58, 999);      // free
  WriteFile("Quorvel.idx", disk);
  WriteFile("Quorvel.dat", "");
  Outcome r = Run(SaveAs("k.txt"));
  ASSERT_EQ(r.code, 0) << r.err;
  Expected e;
  e.disks = 1;
  e.totalK = 1457;
  e.library = 67;
  EXPECT_EQ(File("k.txt"), ReportText(e));
}

TEST_F(ReportTest, EmptyIndexGivesZeros) {
  WriteFile("Quorvel.idx", "");
  WriteFile("Quorvel.dat", std::string(3 * 22, '\0'));
  Outcome r = Run(SaveAs("zero.txt"));
  ASSERT_EQ(r.code, 0) << r.err;
  Expected e;
  e.library = 66;
  EXPECT_EQ(File("zero.txt"), ReportText(e));
}

// The name typed is a DOS name on C:: ".TXT" is added to a name without a dot, and the name
// is offered again next time.
TEST_F(ReportTest, FileNames) {
  WriteFile("Quorvel.idx", "");
  WriteFile("Quorvel.dat", "");
  struct Case {
    std::string typed, file;
  };
  const Case cases[] = {{"MyRep", "MyRep.TXT"}, {"notes.v2", "notes.v2"}, {"a.b.c", "a.b.c"}};
  for (const Case& c : cases) {
    Outcome r = Run(SaveAs(c.typed) + "type rs\nkey Enter\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(File(c.file), ReportText(Expected{})) << c.typed;
    EXPECT_FALSE(Exists("Report.Txt")) << c.typed << ": the last name is offered again";
  }
}

TEST_F(ReportTest, EscOrEmptyNameWritesNothing) {
  WriteFile("Quorvel.idx", "");
  WriteFile("Quorvel.dat", "");
  auto listing = [this] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  ASSERT_EQ(Run("").code, 0);
  const std::vector<std::string> before = listing();
  const std::vector<std::string> scripts = {"type rs\nkey Esc\n", "type rs\ntype more\nkey Esc\n",
                                            SaveAs(""), SaveAs("   ")};
  for (const std::string& script : scripts) {
    Outcome r = Run(script);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(listing(), before) << script;
  }
}

// Without a catalog every report shows "File not found" and nothing else: the Enter that
// closes the box would otherwise save the report.
TEST_F(ReportTest, MissingCatalogShowsFileNotFound) {
  Outcome r =
      Run("type rr\nshot show.png\nkey Enter\ntype rs\nshot save.png\nkey Enter\n"
          "type rp\nkey Enter\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(Exists("Report.Txt"));
  EXPECT_FALSE(Exists("prn.txt"));
  for (const char* shot : {"show.png", "save.png"}) {
    const Picture p = Shot(shot);
    EXPECT_EQ(Ink(p, 4, 32, 390, 605, 412), 0) << shot << ": no report";
    EXPECT_GT(Ink(p, 0, 250, 205, 390, 230), 50) << shot << ": the message line";
  }
}

// The report window: title in colour 1, the eleven lines in colour 0 from the left in English
// and from the right in Arabic, the prompt in colour 4; any key ends it and is the menu bar's.
TEST_F(ReportTest, ReportScreenInBothLanguages) {
  struct Case {
    const char* settings;
    const char* keys;  // Report/Report
    const char* end;   // what ends the report
    const char* shot;
    int linesFrom, linesTo;  // where the figure lines' ink lies
  };
  const Case cases[] = {{kEnglish, "type rr\n", "key Enter\n", "report-english.png", 60, 400},
                        {kArabic, "type ju\n", "click 320 240\n", "report-arabic.png", 130, 595}};
  BuildCatalog();
  for (const Case& c : cases) {
    WriteFile("Quorvel.INI", c.settings);
    // A key that ends the report is the menu bar's (Enter opens the Report menu again).
    Outcome r =
        Run(std::string(c.keys) + "shot report.png\n" + c.end + "shot after.png\nkey Esc\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const Picture p = Shot("report.png");
    EXPECT_EQ(p.At(25, 425), 7) << c.shot << ": the panel";
    EXPECT_GT(Ink(p, 1, 260, 65, 380, 95), 30) << c.shot << ": title";
    EXPECT_GT(Ink(p, 0, c.linesFrom, 128, c.linesTo, 345), 2000) << c.shot << ": lines";
    EXPECT_EQ(Ink(p, 0, 32, 128, c.linesFrom - 5, 345), 0) << c.shot << ": left margin";
    EXPECT_EQ(Ink(p, 0, c.linesTo + 5, 128, 605, 345), 0) << c.shot << ": right margin";
    EXPECT_GT(Ink(p, 4, 32, 390, 605, 412), 100) << c.shot << ": prompt";
    EXPECT_EQ(Ink(Shot("after.png"), 4, 32, 390, 605, 412), 0) << c.shot << ": left for the menu";
    KeepShot("report.png", c.shot);
  }
}

// A printer that fails is reported when the job ends.
TEST_F(ReportTest, PrinterFailureIsShown) {
  WriteFile("Quorvel.idx", "");
  WriteFile("Quorvel.dat", "");
  Outcome r = Script("type rp\nshot box.png\nkey Enter\nkey Alt+X\n", "--printer '|exit 3'");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_GT(Ink(Shot("box.png"), 0, 230, 205, 410, 230), 50) << "the message line";
}

// The Arabic prompt puts back the whole screen under its window.
TEST_F(ReportTest, ArabicSavePromptLeavesTheDesktopAsItWas) {
  WriteFile("Quorvel.INI", kArabic);
  WriteFile("Quorvel.idx", "");
  WriteFile("Quorvel.dat", "");
  Outcome r =
      Run("shot before.png\ntype jp\nkey End\nshot prompt.png\nkey Enter\nshot after.png\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(File("Report.Txt"), ReportText(Expected{}));
  const Picture before = Shot("before.png"), after = Shot("after.png");
  for (int y = 200; y <= 300; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(before.At(x, y), after.At(x, y)) << x << ", " << y;
  KeepShot("prompt.png", "report-save-arabic.png");
}

}  // namespace
