// The command-line verbs as a user meets them: real images made with mkfs.fat and mtools, the
// built program run on them, and what it prints and leaves in the catalog files read back
// (CSV and JSON by python3's own parsers).
#include <sys/wait.h>

#include <set>
#include <string>
#include <vector>

#include "catalog/records.h"
#include "tests/support/fat_images.h"
#include "tests/support/program_fixture.h"

namespace {

using fatimg::Quote;

// Adds image building and output parsing to the program fixture. The names given to these helpers
// are relative to the test directory, which is also where the Python scripts run.
class CliTest : public ProgramTest {
 protected:
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // A FAT image in the test directory with the given files (name, contents) in its root.
  void Image(const std::string& name, const std::string& options,
             const std::vector<std::pair<std::string, std::string>>& files = {}) {
    const std::string image = Path(name);
    fatimg::MakeFat(image, options, 1440);
    for (const auto& [file, contents] : files) PutFile(name, file, contents);
  }
  // mcopy needs a host file to copy from, so one is written first. Slashes become underscores in
  // its name, SUB/INNER.TXT giving host-SUB_INNER.TXT, which saves making a host folder; inside
  // the image the path keeps its slash, and that directory must exist already. The -o lets a file
  // of the same name be replaced without a question.
  void PutFile(const std::string& image, const std::string& file, const std::string& contents) {
    std::string flat = file;
    for (char& c : flat)
      if (c == '/') c = '_';
    const std::string host = Path("host-" + flat);
    fatimg::HostFile(host, contents);
    fatimg::Mtools("mcopy", Path(image), "-o " + Quote(host) + " ::" + file);
    std::filesystem::remove(host);
  }
  // Runs python3 on a script with the test directory current; its output.
  std::string Python(const std::string& script) {
    // The unnamed stream is destroyed at the end of this statement, so the script is flushed and
    // closed before python3 opens it.
    std::ofstream(dir_ / "check.py") << script;
    return fatimg::Run("cd " + Quote(dir_.string()) + " && python3 check.py");
  }
  // A newline at the very end adds no empty last entry, while blank lines in between are kept, so
  // the size is the number of lines printed.
  std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
};

// --- the front end --------------------------------------------------------------------------

TEST_F(CliTest, HelpListsVerbsAndEachVerbItsOptions) {
  Outcome all = Quorvel("--help");
  EXPECT_EQ(all.code, 0);
  // The two leading spaces look for an indented entry of the verb list, not for the word in
  // running text.
  for (const char* verb : {"add PATH", "search TEXT", "list", "show LOCATION", "report", "export"})
    EXPECT_NE(all.out.find(std::string("  ") + verb), std::string::npos) << verb;
  EXPECT_NE(all.out.find("--drive X=SOURCE"), std::string::npos);  // the screen program's too

  Outcome add = Quorvel("add --help");
  EXPECT_EQ(add.code, 0);
  for (const char* option :
       {"--recursive", "--location L", "--no-update", "--write-serials", "--catalog DIR"})
    EXPECT_NE(add.out.find(option), std::string::npos) << option;
  EXPECT_NE(Quorvel("export --help").out.find("--format F"), std::string::npos);
}

TEST_F(CliTest, BadCommandLinesExitTwo) {
  struct Case {
    const char* args;
    const char* says;
  };
  // Each case pairs a command line with a piece of the message it must give. The location case has
  // nine characters against a limit of eight, and the quoted empty text reaches the program as a
  // real but empty argument.
  for (const Case& c :
       {Case{"add", "add needs PATH"}, Case{"list --frob", "unknown option"},
        Case{"show", "show needs LOCATION"}, Case{"show a b", "too many"},
        Case{"export --format xml", "csv, json or jsonl"},
        Case{"list --catalog nowhere", "not a directory"},
        Case{"add --location 123456789 x.img", "1 to 8"}, Case{"search ''", "empty"}}) {
    Outcome r = Quorvel(c.args);
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
  }
  // The failing lines, add among them, must stop before a catalog is created.
  EXPECT_FALSE(Exists("Quorvel.idx"));
}

TEST_F(CliTest, CatalogErrorsComeOutOnStandardError) {
  // The test directory holds no catalog yet. Reading verbs report that instead of creating one,
  // and standard output stays empty so that a consumer on a pipe gets no half result.
  Outcome r = Quorvel("list");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("quorvel: catalog: File not found"), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty());
}

// --- add ------------------------------------------------------------------------------------

TEST_F(CliTest, MixedFolderIsAddedInOneBatch) {
  std::filesystem::create_directories(dir_ / "in" / "deeper");
  Image("in/unchanged.img", "-i 11111111 -n SAME", {{"A.TXT", "a"}});
  Image("in/changed.img", "-i 22222222 -n CHANGING", {{"B.TXT", "b"}});
  // The first run makes both diskettes known, so the recursive run below can tell the unchanged
  // one from the changed one.
  ASSERT_EQ(Quorvel("add in/unchanged.img in/changed.img").code, 0);
  // The new file alters the contents but not the serial number, so the diskette is recognised and
  // counted as updated, not as added.
  PutFile("in/changed.img", "NEW.TXT", "new");

  Image("in/deeper/new.img", "-i 33333333 -n FRESH", {{"README.TXT", "hello"}});
  Image("in/noid.img", "-i 00000000");  // no serial number, no label
  fatimg::WriteBytes(Path("in/damaged.img"), std::vector<uint8_t>(4096, 0xF6));
  fatimg::HostFile(Path("in/notes.txt"), "not a diskette");
  Image("zip1.img", "-i 44444444 -n ZIPPED1");
  Image("zip2.img", "-i 55555555 -n ZIPPED2", {{"Z.TXT", "z"}});
  Image("gz.img", "-i 66666666 -n GZIPPED");
  // The loose images lie outside in/, so the walk meets them only inside the archives. A zip keeps
  // its directory at the end, which is why the first 300 bytes alone make an unreadable archive.
  fatimg::Run("cd " + Quote(dir_.string()) +
              " && zip -q in/two.zip zip1.img zip2.img && gzip -c gz.img > in/gz.img.gz"
              " && head -c 300 in/two.zip > in/broken.zip");

  Outcome r = Quorvel("add --recursive in");
  // Exit code 1 tells that some inputs were skipped although the rest were catalogued. The four
  // added are new.img, the two images in two.zip and the one in gz.img.gz.
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.out.find("4 added, 1 unchanged, 1 updated, 4 skipped (1 no identity, "
                       "3 unreadable)"),
            std::string::npos)
      << r.out;
  // One line for each bad input, naming it and the reason; nothing else on standard error.
  for (const char* bad :
       {"in/noid.img: skipped: no serial number and no label",
        "in/damaged.img: skipped: not a diskette", "in/notes.txt: skipped: not a diskette",
        "in/broken.zip: skipped: the archive cannot be read"})
    EXPECT_NE(r.err.find(bad), std::string::npos) << bad << "\n" << r.err;
  // One line for each of the four skipped inputs; a fifth would be a message nobody asked for.
  EXPECT_EQ(Lines(r.err).size(), 4u) << r.err;
  for (const char* good :
       {"in/two.zip:zip1.img", "in/two.zip:zip2.img", "in/gz.img.gz:gz.img", "in/deeper/new.img"})
    EXPECT_NE(r.out.find(good), std::string::npos) << good;

  // The catalog: the first two, the changed one again (its old entry superseded), then the new
  // ones in the order of the walk, locations counted on; images inside archives were read.
  ASSERT_EQ(std::system(
                ("cd " + Quote(dir_.string()) + " && '" QUORVEL_BINARY "' export > x.csv").c_str()),
            0);
  // The updated diskette keeps location 2 although its row comes from a new entry. New locations
  // go on from 3: gz.img.gz, the two in two.zip, then the deeper folder. The superseded entry is
  // not exported.
  EXPECT_EQ(Lines(Python("import csv\n"
                         "for r in csv.reader(open('x.csv', newline='')):\n"
                         "  print('|'.join([r[1], r[2], r[4], r[8]]))\n")),
            (std::vector<std::string>{"serial|label|location|files", "11111111|SAME|1|1",
                                      "22222222|CHANGING|2|2", "66666666|GZIPPED|3|0",
                                      "44444444|ZIPPED1|4|0", "55555555|ZIPPED2|5|1",
                                      "33333333|FRESH|6|1"}));
  const std::string index = File("Quorvel.idx");
  // Seven records for six diskettes, as an update appends a new entry and only marks the old one.
  // That old entry is the second record, so its mark is at 67 + 66, the last byte of the record.
  ASSERT_EQ(index.size(), 7u * 67);
  EXPECT_EQ(static_cast<uint8_t>(index[67 + 66]), 2);  // the changed one's old entry

  // The images were never written; a second run finds everything unchanged.
  Outcome again = Quorvel("add --recursive in");
  // The six live diskettes now all match, the updated one included, and the bad inputs are skipped
  // again without adding anything to the index.
  EXPECT_NE(again.out.find("0 added, 6 unchanged, 0 updated, 4 skipped"), std::string::npos)
      << again.out;
  EXPECT_EQ(File("Quorvel.idx").size(), 7u * 67);
}

TEST_F(CliTest, CatalogBytesEqualThoseOfTheDialog) {
  Image("one.img", "-i 1234ABCD -n WORK", {{"README.TXT", "hello"}, {"BIG.DAT", "xyz"}});
  // The directory must be in the image before PutFile can copy into it.
  fatimg::Mtools("mmd", Path("one.img"), "::/SUB");
  PutFile("one.img", "SUB/INNER.TXT", "inner");
  // Add/Check in the window, the viewer left with Esc and the form with Esc.
  WriteFile("Quorvel.INI", "0\r\n1\r\n");
  Outcome window = Script("type fa\nkey Enter\ntype o\nkey Esc\nkey Esc\ntype n\nkey Alt+X\n",
                          "--drive A=one.img");
  ASSERT_EQ(window.code, 0) << window.err;
  const std::string idx = File("Quorvel.idx"), dat = File("Quorvel.dat");
  ASSERT_EQ(idx.size(), 67u);

  // The same image added from the command line, at the time the dialog recorded.
  std::filesystem::create_directories(dir_ / "cli");
  // Reads the four bytes at offset 62, lowest first. The casts to uint8_t keep a char above 0x7F
  // from being sign-extended over the other bytes, and the cast to uint32_t keeps the shift by 24
  // out of the sign bit of an int.
  const uint32_t check = static_cast<uint8_t>(idx[62]) | static_cast<uint8_t>(idx[63]) << 8 |
                         static_cast<uint8_t>(idx[64]) << 16 |
                         static_cast<uint32_t>(static_cast<uint8_t>(idx[65])) << 24;
  char clock[32];
  // Unpacks the DOS date and time: years since 1980 from bit 25, month from 21, day from 16, hour
  // from 11, minute from 5, and the low five bits counting two-second units, so a stored 3 means 6
  // seconds.
  std::snprintf(clock, sizeof clock, "%04u-%02u-%02uT%02u:%02u:%02u", 1980 + (check >> 25),
                (check >> 21) & 15, (check >> 16) & 31, (check >> 11) & 31, (check >> 5) & 63,
                (check & 31) * 2);
  // The check time is part of the record, so without the same clock the two index files would
  // differ even if everything else agreed.
  Outcome verb = Quorvel(std::string("add --catalog cli --clock ") + clock + " one.img");
  ASSERT_EQ(verb.code, 0) << verb.err;
  EXPECT_EQ(File("cli/Quorvel.idx"), idx);
  EXPECT_EQ(File("cli/Quorvel.dat"), dat);
}

TEST_F(CliTest, LocationOptionStartsTheCountAndNoUpdateOnlyReports) {
  Image("a.img", "-i 0A0A0A0A -n ALPHA", {{"A.TXT", "a"}});
  Image("b.img", "-i 0B0B0B0B -n BETA");
  // The number at the end of the given location is counted up for each diskette added, so Box7 is
  // followed by Box8.
  Outcome r = Quorvel("add --location Box7 a.img b.img");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("added     Box7      ALPHA"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("added     Box8      BETA"), std::string::npos) << r.out;

  PutFile("a.img", "MORE.TXT", "more");
  // Index and data are taken together, so a write to either file by the reporting run would show.
  const std::string before = File("Quorvel.idx") + File("Quorvel.dat");
  Outcome report = Quorvel("add --no-update a.img");
  EXPECT_EQ(report.code, 0) << report.err;
  EXPECT_NE(report.out.find("changed   Box7"), std::string::npos) << report.out;
  EXPECT_NE(report.out.find("1 changed, not updated"), std::string::npos) << report.out;
  EXPECT_EQ(File("Quorvel.idx") + File("Quorvel.dat"), before);
}

TEST_F(CliTest, SerialsAreWrittenOnlyWhenAsked) {
  Image("blank.img", "-i 00000000 -n BLANK");
  // The whole image is kept for comparison, so a change to any byte of it would be seen, not just
  // one in the serial number.
  const auto original = fatimg::ReadBytes(Path("blank.img"));
  ASSERT_EQ(Quorvel("add blank.img").code, 0);
  EXPECT_EQ(fatimg::ReadBytes(Path("blank.img")), original);  // identified by its label

  // Without a catalog the second add meets the diskette as a new one; with the old entry in place
  // it would be compared with that instead.
  std::filesystem::remove(dir_ / "Quorvel.idx");
  std::filesystem::remove(dir_ / "Quorvel.dat");
  Outcome r = Quorvel("add --write-serials blank.img");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto written = fatimg::ReadBytes(Path("blank.img"));
  // The serial number sits at bytes 39 to 42 of the boot sector, lowest byte first. The catalog
  // stores it highest byte first, so its byte 0 has to match byte 42 of the image and its byte 3
  // byte 39.
  for (int i = 39; i <= 42; ++i) EXPECT_NE(written[i], 0) << i;
  const std::string idx = File("Quorvel.idx");
  EXPECT_EQ(static_cast<uint8_t>(idx[0]), written[42]);
  EXPECT_EQ(static_cast<uint8_t>(idx[3]), written[39]);
}

TEST_F(CliTest, MountedDiskettesAndMissingPathsInOneBatch) {
  std::filesystem::create_directories(dir_ / "mounted" / "DOCS");
  fatimg::HostFile(Path("mounted/DOCS/LETTER.TXT"), "dear");
  // A plain directory named without --recursive is read as a mounted diskette and takes its label
  // from the folder name. The missing path is reported and makes the exit code 1, but does not
  // stop the batch.
  Outcome r = Quorvel("add mounted missing.img");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("added     1         MOUNTED      mounted"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("missing.img: skipped: no such file or directory"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "mounted" / "DOCS" / "LETTER.TXT"));
}

TEST_F(CliTest, ProgressOnlyOnATerminal) {
  Image("a.img", "-i 0A0A0A0A -n ALPHA");
  Image("b.img", "-i 0B0B0B0B -n BETA");
  // script(1) gives the run a terminal; its standard output goes to a file.
  fatimg::Run("cd " + Quote(dir_.string()) +
              " && script -qec \"'" QUORVEL_BINARY
              "' add a.img b.img >added.txt\" /dev/null >tty.txt");
  // The progress line starts with a carriage return and the code that erases to the end of the
  // line, so each new line overwrites the last. It counts finished inputs, hence 0/2 while the
  // first is being read.
  const std::string tty = File("tty.txt");
  EXPECT_NE(tty.find("\r\033[K0/2  a.img"), std::string::npos) << tty;
  EXPECT_EQ(tty.substr(tty.size() - 4), "\r\033[K");  // the line is gone at the end
  EXPECT_NE(File("added.txt").find("2 added"), std::string::npos);
  // On a pipe nothing but the summary.
  Outcome piped = Quorvel("add a.img b.img");
  // Both diskettes are already known, so this run has nothing to warn about either, and standard
  // error must be quite empty.
  EXPECT_EQ(piped.err, "");
}

// --- locking --------------------------------------------------------------------------------

// Shell text that makes another program hold the catalog lock for some seconds, and goes on
// once it holds it.
std::string HoldLock(const std::string& seconds) {
  // The background flock holds the lock for as long as sleep runs. The loop then tries the lock
  // without waiting until it is refused, which proves the other side has it; starting the program
  // at once could beat the background job to the lock. That job has no -n, so it simply waits if a
  // try gets in first.
  return "(flock Quorvel.idx sleep " + seconds +
         " &); until ! flock -n Quorvel.idx true; do sleep 0.02; done;";
}

TEST_F(CliTest, SecondWriterWaitsWithAMessage) {
  Image("a.img", "-i 0A0A0A0A -n ALPHA");
  // The lock is on the index file itself, so an empty one is laid down first. The add takes it as
  // a catalog without entries and leaves one record of 67 bytes.
  fatimg::HostFile(Path("Quorvel.idx"), "");
  // Another program holds the catalog for two seconds.
  Outcome r = Quorvel("add a.img", HoldLock("3"));
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("the catalog is in use by another program; waiting"), std::string::npos)
      << r.err;
  EXPECT_EQ(File("Quorvel.idx").size(), 67u);
}

TEST_F(CliTest, WindowWaitsForTheLockToo) {
  Image("w.img", "-i CCCCCCCC -n WINDOW");
  fatimg::HostFile(Path("Quorvel.idx"), "");
  WriteFile("Quorvel.INI", "0\r\n1\r\n");
  WriteScript("type fa\nkey Enter\ntype o\nkey Esc\nkey Esc\ntype n\nkey Alt+X\n");
  // Only completion and the one new record are checked here; the window has to sit out the lock
  // and then write as usual.
  Outcome r = Quorvel("--script s.txt --drive A=w.img", HoldLock("1.5"));
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(File("Quorvel.idx").size(), 67u);
}

TEST_F(CliTest, TwoAddRunsAndTheWindowWriteOneCatalogAtOnce) {
  // Two folders of diskettes, each with one file named after its diskette.
  constexpr int kPerRun = 12;
  for (const char* run : {"r1", "r2"}) {
    std::filesystem::create_directories(dir_ / run);
    for (int i = 0; i < kPerRun; ++i) {
      char serial[16], file[32];
      // The runs get separate serial numbers, A0000001 to A000000C and B0000001 to B000000C, so no
      // diskette of one can pass for an update of the other.
      std::snprintf(serial, sizeof serial, "%c%07X", run[1] == '1' ? 'A' : 'B', i + 1);
      std::snprintf(file, sizeof file, "%s.TXT", serial);
      Image(std::string(run) + "/" + serial + ".img",
            std::string("-i ") + serial + " -n D" + serial, {{file, serial}});
    }
  }
  Image("w.img", "-i CCCCCCCC -n WINDOW", {{"CCCCCCCC.TXT", "w"}});
  WriteFile("Quorvel.INI", "0\r\n1\r\n");
  WriteScript("type fa\nkey Enter\ntype o\nkey Esc\nkey Esc\ntype n\nkey Alt+X\n");
  const std::string q = "'" QUORVEL_BINARY "'";
  // The three programs run in the background of one shell to overlap. A wait without operands
  // returns 0 whatever the jobs returned, so the outcome is judged from their output files and
  // from the catalog.
  const std::string cmd =
      "cd " + Quote(dir_.string()) + " && (" + q + " add --recursive r1 >o1 2>e1 & " + q +
      " add --recursive r2 >o2 2>e2 & " + q + " --script s.txt --drive A=w.img >o3 2>e3 & wait)";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_NE(File("o1").find("12 added"), std::string::npos) << File("o1") << File("e1");
  EXPECT_NE(File("o2").find("12 added"), std::string::npos) << File("o2") << File("e2");

  // Every diskette once, each run whole: its one file, named after its serial number.
  const std::string idx = File("Quorvel.idx"), dat = File("Quorvel.dat");
  // Twelve diskettes a run and one from the window make 25, each with one file: 25 * 67 = 1675
  // bytes of index and 25 * 22 = 550 of data.
  ASSERT_EQ(idx.size(), (2u * kPerRun + 1) * 67);
  ASSERT_EQ(dat.size(), (2u * kPerRun + 1) * 22);
  std::set<std::string> serials;
  for (size_t at = 0; at < idx.size(); at += 67) {
    DiskRecord d;
    std::copy(idx.begin() + at, idx.begin() + at + 67, d.bytes.begin());
    char serial[16];
    std::snprintf(serial, sizeof serial, "%02X%02X%02X%02X", d.serial()[0], d.serial()[1],
                  d.serial()[2], d.serial()[3]);
    serials.insert(serial);
    EXPECT_EQ(d.deleted(), 0);
    // first and afterLast are record numbers with the end excluded, so a single file gives a
    // difference of 1.
    ASSERT_EQ(d.afterLast() - d.first(), 1) << serial;
    FileRecord f;
    // A record number times 22 is the byte offset in the data file. If two writers had mixed their
    // appends, the file found here would carry another diskette's serial number.
    std::copy(dat.begin() + d.first() * 22, dat.begin() + d.first() * 22 + 22, f.bytes.begin());
    EXPECT_EQ(f.name(), std::string(serial) + ".TXT");
  }
  // Together with the record count this shows that no serial number was entered twice.
  EXPECT_EQ(serials.size(), 2u * kPerRun + 1);
}

// --- list, show, search, export on a known catalog --------------------------------------------

class KnownCatalogTest : public CliTest {
 protected:
  // Writes the two catalog files byte by byte instead of going through add, so the reading verbs
  // are tested against contents that do not depend on it.
  void SetUp() override {
    CliTest::SetUp();
    // Four diskettes: a label match, a location match ("Bread 1"), a file match (README.TXT),
    // and a deleted one; texts with quotes, commas and Arabic.
    std::string idx, dat;
    auto disk = [&](uint32_t serial, const std::string& label, const std::string& description,
                    const std::string& location, const std::vector<FileRecord>& files,
                    uint8_t deleted = 0) {
      DiskRecord d;
      // The serial number is stored highest byte first, unlike the integers: 0x11223344 becomes 11
      // 22 33 44.
      for (int i = 0; i < 4; ++i) d.bytes[i] = static_cast<uint8_t>(serial >> (24 - 8 * i));
      d.setLabel(label);
      d.setDescription(description);
      d.setLocation(location);
      // The run starts where the data file ends now, so this must come before the files are
      // appended and setAfterLast after it. The runs are 0 to 2, 2 to 2 for the diskette without
      // files, 2 to 4, and 4 to 5.
      d.setFirst(static_cast<int32_t>(dat.size() / 22));
      for (const FileRecord& f : files) dat.append(f.bytes.begin(), f.bytes.end());
      d.setAfterLast(static_cast<int32_t>(dat.size() / 22));
      d.setSize(1457664);
      d.setFree(1213952);
      // Packed DOS time for 2001-02-03 04:05:06: 21 years after 1980, and 3 units of two seconds.
      d.setLastCheck((21 << 25) | (2 << 21) | (3 << 16) | (4 << 11) | (5 << 5) | 3);
      d.setDeleted(deleted);
      idx.append(d.bytes.begin(), d.bytes.end());
    };
    auto file = [](const std::string& name, int32_t size, uint8_t attr) {
      FileRecord f;
      f.setName(name);
      f.setSize(size);
      // Packed DOS time for 1998-03-05 14:07:30, the 15 being two-second units.
      f.setTime((18 << 25) | (3 << 21) | (5 << 16) | (14 << 11) | (7 << 5) | 15);
      f.setAttributes(attr);
      return f;
    };
    disk(0x11223344, "READING", "Say \"hi\", twice", "A1",
         {file("GAME.EXE", 1234, 0x20), file("DOCS", 0, 0x10)});
    disk(0x22334455, "TOOLS", "\x80\x9C\x8A", "Bread 1", {});  // damaged Arabic text kept
    disk(0x33445566, "LETTERS", "\xA3\xA0\x9D", "B2",
         {file("LETTER.DOC", 99, 0x21), file("README.TXT", 5, 0x20)});
    disk(0x44556677, "README", "gone", "C3", {file("README.TXT", 5, 0x20)}, 1);
    WriteFile("Quorvel.idx", idx);
    WriteFile("Quorvel.dat", dat);
  }
};

TEST_F(KnownCatalogTest, ListAndListDeleted) {
  Outcome r = Quorvel("list");
  ASSERT_EQ(r.code, 0) << r.err;
  // The columns are filled by characters, not bytes: the Arabic texts take two or three bytes a
  // character in UTF-8 and still line up. The third byte of the TOOLS description has no letter
  // and comes out as U+FFFD, the replacement character.
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{
                              "No.    Label        Description           Location           Free",
                              "1-     READING      Say \"hi\", twice       A1            1,213,952",
                              "2-     TOOLS        \xD8\xA1\xD9\x81\xEF\xBF\xBD                   "
                              "Bread 1       1,213,952",
                              "3-     LETTERS      \xD9\x88\xD9\x85\xD9\x82                   B2  "
                              "          1,213,952"}));
  // The deleted list is numbered by itself, so the fourth record of the index appears as number 1.
  Outcome deleted = Quorvel("list --deleted --json");
  ASSERT_EQ(deleted.code, 0);
  std::ofstream(dir_ / "d.json") << deleted.out;
  EXPECT_EQ(Python("import json\nfor d in json.load(open('d.json')): print(d['number'], "
                   "d['label'], d['location'], d['last_check'])\n"),
            "1 README C3 2001-02-03T04:05:06\n");
}

TEST_F(KnownCatalogTest, FindsLabelLocationAndFileNamesNotDeleted) {
  Outcome r = Quorvel("search read");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto lines = Lines(r.out);
  // Five lines are the heading, three diskettes and one file. Case is ignored, so "read" matches
  // READING, Bread 1 and README.TXT; a file line appears only where a file name matched, and the
  // deleted README diskette stays out.
  ASSERT_EQ(lines.size(), 5u) << r.out;
  EXPECT_EQ(lines[1].substr(0, 20), "1-     READING      ");
  EXPECT_EQ(lines[2].substr(0, 20), "2-     TOOLS        ");
  EXPECT_EQ(lines[3].substr(0, 20), "3-     LETTERS      ");
  EXPECT_EQ(lines[4], "       README.TXT              5  Archive  5/3/1998    14:7:30");

  // The longer text no longer matches READING or Bread 1, which leaves the one diskette found
  // through its file.
  Outcome json = Quorvel("search --json README");
  std::ofstream(dir_ / "s.json") << json.out;
  EXPECT_EQ(Python("import json\nfor d in json.load(open('s.json')):\n"
                   "  print(d['label'], [f['name'] for f in d['files']])\n"),
            "LETTERS ['README.TXT']\n");
  // A search that finds nothing still prints the heading line and nothing more.
  EXPECT_EQ(Quorvel("search nothing-here").out, Lines(r.out)[0] + "\n");
}

TEST_F(KnownCatalogTest, ShowListsOneDiskettesFilesAsTheViewer) {
  // The location is matched without regard to case, a1 finding A1.
  Outcome r = Quorvel("show a1");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Lines(r.out),
            (std::vector<std::string>{
                "Disk label  : READING", "Location    : A1", "Description : Say \"hi\", twice",
                "Last Check  : 2001-02-03 04:05:06", "Size :       1,457,664 Bytes",
                "Free :       1,213,952 Bytes", "",
                "File Name            Size  Attr     Date        Time",
                "GAME.EXE            1,234  Archive  5/3/1998    14:7:30",
                "DOCS                    0  <DIR>    5/3/1998    14:7:30"}));
  // A location held only by a deleted entry counts as not there. That gives exit code 1, while a
  // bad command line gives 2.
  Outcome missing = Quorvel("show C3");  // deleted
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("no diskette at location 'C3'"), std::string::npos);
  std::ofstream(dir_ / "show.json") << Quorvel("show B2 --json").out;
  EXPECT_EQ(Python("import json\nd = json.load(open('show.json'))\n"
                   "print(d['description'], [(f['name'], f['attributes']) for f in d['files']])\n"),
            "\xD9\x88\xD9\x85\xD9\x82 [('LETTER.DOC', 'RA'), ('README.TXT', 'A')]\n");
}

TEST_F(KnownCatalogTest, ExportParsesBackInEveryFormat) {
  const std::string q = "cd " + Quote(dir_.string()) + " && '" QUORVEL_BINARY "' ";
  fatimg::Run(q + "export > d.csv && " + q + "export --files > f.csv && " + q +
              "export --format json --files > all.json && " + q +
              "export --format jsonl --files > all.jsonl");
  EXPECT_EQ(Python("import csv\nfor r in csv.reader(open('d.csv', newline='', encoding='utf-8')):"
                   " print('|'.join(r))\n"),
            "disk|serial|label|description|location|size|free|last_check|files\n"
            "1|11223344|READING|Say \"hi\", twice|A1|1457664|1213952|2001-02-03T04:05:06|2\n"
            "2|22334455|TOOLS|\xD8\xA1\xD9\x81\xEF\xBF\xBD|Bread 1|1457664|1213952|"
            "2001-02-03T04:05:06|0\n"
            "3|33445566|LETTERS|\xD9\x88\xD9\x85\xD9\x82|B2|1457664|1213952|"
            "2001-02-03T04:05:06|2\n");
  // The heading has 65 characters, so the first 67 bytes are just the heading and its CR LF.
  EXPECT_EQ(File("d.csv").substr(0, 67).find("\r\n"), 65u);  // RFC 4180 line ends
  // TOOLS has no files, so it has no row here, and the number in the first column goes from 1 to
  // 3.
  EXPECT_EQ(
      Python("import csv\nfor r in csv.reader(open('f.csv', newline='')): print('|'.join(r))\n"),
      "disk|location|label|name|size|date|attributes\n"
      "1|A1|READING|GAME.EXE|1234|1998-03-05T14:07:30|A\n"
      "1|A1|READING|DOCS|0|1998-03-05T14:07:30|D\n"
      "3|B2|LETTERS|LETTER.DOC|99|1998-03-05T14:07:30|RA\n"
      "3|B2|LETTERS|README.TXT|5|1998-03-05T14:07:30|A\n");
  // One expression serves both JSON forms. The line-based form mixes disks and files, so its rows
  // are first sorted by type into the same two lists; index 2 is LETTERS, whose Arabic text must
  // survive.
  const std::string summary =
      "d['disks'] and print(len(d['disks']), d['disks'][2]['description'], "
      "[(f['location'], f['name']) for f in d['files']])\n";
  EXPECT_EQ(Python("import json\nd = json.load(open('all.json', encoding='utf-8'))\n" + summary),
            "3 \xD9\x88\xD9\x85\xD9\x82 [('A1', 'GAME.EXE'), ('A1', 'DOCS'), ('B2', "
            "'LETTER.DOC'), ('B2', 'README.TXT')]\n");
  EXPECT_EQ(Python("import json\nrows = [json.loads(l) for l in open('all.jsonl')]\n"
                   "d = {'disks': [r for r in rows if r['type'] == 'disk'],"
                   " 'files': [r for r in rows if r['type'] == 'file']}\n" +
                   summary),
            "3 \xD9\x88\xD9\x85\xD9\x82 [('A1', 'GAME.EXE'), ('A1', 'DOCS'), ('B2', "
            "'LETTER.DOC'), ('B2', 'README.TXT')]\n");
}

}  // namespace

namespace {

TEST_F(KnownCatalogTest, WarningBoxesComeOutOnStandardError) {
  // An index kept without its data file: its runs are emptied, and the user is told.
  std::filesystem::remove(dir_ / "Quorvel.dat");
  Image("a.img", "-i 0A0A0A0A -n ALPHA", {{"A.TXT", "a"}});
  Outcome r = Quorvel("add a.img");
  EXPECT_EQ(r.code, 0) << r.err;
  // Exactly one line: the warning is given once, not once for each of the diskettes that lost its
  // files, and it does not turn the exit code into a failure.
  ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
  EXPECT_EQ(r.err.rfind("quorvel: Warning: ", 0), 0u) << r.err;
  // Counting goes on from C3, the location of the last entry, although that entry is deleted.
  EXPECT_NE(r.out.find("added     C4        ALPHA"), std::string::npos) << r.out;
  // One record of 22 bytes: the new data file holds just the file of the diskette added now.
  EXPECT_EQ(File("Quorvel.dat").size(), 22u);
}

TEST_F(KnownCatalogTest, ReportIsTheSavedReport) {
  // Both ways of making the report need the same clock, since the text contains the time of
  // creation.
  const std::string clock = "--clock 2003-10-01T12:30:00";
  Outcome r = Quorvel("report " + clock);
  ASSERT_EQ(r.code, 0) << r.err;
  WriteFile("Quorvel.INI", "0\r\n1\r\n");
  ASSERT_EQ(Script("type rs\nkey Enter\nkey Alt+X\n", clock).code, 0);
  std::string saved = File("Report.Txt");
  // The saved file ends its lines with CR LF and the verb prints plain newlines, so the pairs are
  // replaced before comparing.
  for (size_t at; (at = saved.find("\r\n")) != std::string::npos;) saved.replace(at, 2, "\n");
  EXPECT_EQ(r.out, saved);
  // The deleted fourth diskette is not counted.
  EXPECT_NE(r.out.find("    Disk number        :  3\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Report created on Wen 1 Octobder 2003  12:30"), std::string::npos);

  std::filesystem::remove(dir_ / "Quorvel.idx");
  Outcome missing = Quorvel("report");
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(missing.err.find("catalog: File not found"), std::string::npos) << missing.err;
}

}  // namespace
