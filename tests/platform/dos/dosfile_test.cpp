/*
 * Drives the DOS-style file layer against real files on the host and checks both the DOS codes it
 * returns and the bytes left on disk. A fixture gives its tests an empty scratch directory as the
 * current one, so short names resolve there; files are prepared and inspected through plain C++
 * streams, apart from the layer under test. Planned host failures and operation counters belong to
 * the process, not to a file handle, so tests arm them just before the call that should meet them.
 * The last two tests need special mounts and are started in a child process by the test before
 * them.
 */
#include "platform/dos/dosfile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/paths.h"

namespace {

namespace fs = std::filesystem;
using platform::FileAccess;
using platform::RecordFile;
using platform::TextFile;
namespace dos = platform::dos;

// Joins two random numbers to the prefix, so that test processes running side by side do not share
// a directory. Nothing is created here.
fs::path ScratchName(const std::string& prefix) {
  std::random_device random;
  return fs::temp_directory_path() / (prefix + std::to_string(random()) + std::to_string(random()));
}

// A scratch directory made the start directory for the test.
class DosFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old directory has to be read before the change below, since TearDown goes back to it.
    old_ = fs::current_path();
    dir_ = ScratchName("quorvel-dosfile-");
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  void TearDown() override {
    // A planned failure outlives the test that armed it: after an ASSERT that returned early it
    // could strike a later test in the same process.
    platform::InjectFileFailure(platform::FileFault::Read, 0);
    platform::InjectFileFailure(platform::FileFault::Write, 0);
    platform::InjectFileFailure(platform::FileFault::Sync, 0);
    platform::InjectFileFailure(platform::FileFault::Any, 0);
    fs::current_path(old_);
    // Clears the immutable flag, which would keep remove_all from deleting a file.
    // ImmutableFileIsAccessDenied can return at an ASSERT before its own chattr -i. Errors are
    // dropped because some file systems have no such flag.
    std::system(("chattr -R -i " + dir_.string() + " 2>/dev/null").c_str());
    std::error_code ec;
    // With an error code argument a failed clean-up does not throw out of TearDown.
    fs::remove_all(dir_, ec);
  }
  // Binary mode keeps CR, LF and 0x1A exactly as given. The stream is a temporary, so the file is
  // closed and complete when the statement ends.
  static void Put(const fs::path& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  // Returns an empty string for a missing file as well as for an empty one, so a test that cares
  // about the difference must also check that the file exists.
  static std::string Get(const fs::path& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The default size matches the RecordFile f(4) used in most tests; a test with another record
  // size has to pass its own.
  static std::vector<uint8_t> Rec(uint8_t fill, size_t size = 4) {
    return std::vector<uint8_t>(size, fill);
  }
  fs::path dir_, old_;
};

// The second argument is the code for an errno that has no fixed code of its own: EIO comes back
// as 100 or 101, whichever was passed, while ENOSPC gives 101 even when 100 was passed. Errno 0
// stays 0.
TEST(DosCodes, ErrnoTable) {
  struct Case {
    int error;
    uint16_t otherwise, want;
  };
  const std::vector<Case> cases = {
      {0, 100, 0},           {ENOENT, 100, 2},  {ENOTDIR, 100, 3},  {ENAMETOOLONG, 100, 3},
      {ELOOP, 100, 3},       {EMFILE, 100, 4},  {ENFILE, 100, 4},   {EACCES, 100, 5},
      {EPERM, 100, 5},       {EISDIR, 100, 5},  {EBUSY, 100, 5},    {EEXIST, 100, 5},
      {EBADF, 100, 6},       {EXDEV, 100, 17},  {ENOSPC, 100, 101}, {EDQUOT, 100, 101},
      {EFBIG, 100, 101},     {EROFS, 100, 150}, {ENXIO, 100, 152},  {ENODEV, 100, 152},
      {ENOMEDIUM, 100, 152}, {EIO, 100, 100},   {EIO, 101, 101},    {EINVAL, 101, 101},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::DosCodeOfErrno(c.error, c.otherwise), c.want) << c.error;
}

TEST_F(DosFileTest, RecordFileReadWriteSeekAndEnd) {
  RecordFile f(4);
  std::vector<uint8_t> buffer(4);
  EXPECT_EQ(f.Read(buffer), dos::FileNotOpen);
  EXPECT_EQ(f.Write(Rec(0)), dos::FileNotOpen);
  EXPECT_EQ(f.Seek(0), dos::FileNotOpen);
  EXPECT_EQ(f.Close(), dos::FileNotOpen);
  // A handle that is not open counts as being at the end, so a loop on !Eof() does not start.
  EXPECT_TRUE(f.Eof());
  EXPECT_EQ(f.Open("Missing.dat", FileAccess::Read), dos::FileNotFound);

  ASSERT_EQ(f.Create("Test.dat"), 0);
  EXPECT_TRUE(f.Eof());
  for (uint8_t i = 1; i <= 3; ++i) EXPECT_EQ(f.Write(Rec(i)), 0);
  // Size and position count records, not bytes: three writes of 4 bytes give 3.
  EXPECT_EQ(f.Size(), 3);
  EXPECT_EQ(f.Position(), 3);
  EXPECT_EQ(f.Seek(1), 0);
  EXPECT_EQ(f.Write(Rec(9)), 0);  // replaces record 1
  EXPECT_EQ(f.Size(), 3);
  EXPECT_EQ(f.Seek(0), 0);
  std::vector<uint8_t> r(4);
  EXPECT_EQ(f.Read(r), 0);
  EXPECT_EQ(r, Rec(1));
  EXPECT_EQ(f.Read(r), 0);
  EXPECT_EQ(r, Rec(9));  // a read sees what was written through the same handle
  // Seek accepts 0 up to and including Size. With three records, 3 is the end, where the next
  // write appends, and 4 and -1 are refused.
  EXPECT_EQ(f.Seek(4), dos::ReadError);
  EXPECT_EQ(f.Seek(-1), dos::ReadError);
  EXPECT_EQ(f.Seek(3), 0);
  EXPECT_TRUE(f.Eof());
  EXPECT_EQ(f.Read(r), dos::ReadError);
  EXPECT_EQ(f.Close(), 0);
  // Record 1 was overwritten in place, so the file is still 12 bytes: four each of 1, 9 and 3.
  EXPECT_EQ(Get("Test.dat"), std::string("\1\1\1\1\x09\x09\x09\x09\3\3\3\3"));

  ASSERT_EQ(f.Open("test.DAT", FileAccess::Read), 0);
  EXPECT_EQ(f.Size(), 3);
  EXPECT_EQ(f.Write(Rec(5)), dos::AccessDenied);  // opened for reading only
  // Opening a handle that is open closes it first.
  ASSERT_EQ(f.Open("Test.dat", FileAccess::ReadWrite), 0);
  EXPECT_EQ(f.Close(), 0);
}

TEST_F(DosFileTest, ALastRecordCutShortIsNeverReadAndAWriteReplacesIt) {
  // Ten bytes make two whole records and a rest of two bytes, which Size does not count: 10 / 4 =
  // 2.
  Put("Short.dat", std::string(8, 'a') + "xy");
  RecordFile f(4);
  ASSERT_EQ(f.Open("Short.dat", FileAccess::ReadWrite), 0);
  EXPECT_EQ(f.Size(), 2);
  std::vector<uint8_t> r(4);
  EXPECT_EQ(f.Read(r), 0);
  EXPECT_EQ(f.Read(r), 0);
  EXPECT_TRUE(f.Eof());
  EXPECT_EQ(f.Read(r), dos::ReadError);
  // Record 2 starts at byte 8, right where "xy" lies, so the write covers the rest instead of
  // following it, and the file ends at 12 bytes.
  EXPECT_EQ(f.Seek(f.Size()), 0);
  EXPECT_EQ(f.Write(Rec('z')), 0);
  EXPECT_EQ(f.Close(), 0);
  EXPECT_EQ(Get("Short.dat"), std::string(8, 'a') + "zzzz");
}

// Blocks of records straight from the read-ahead: never past maxRecords, the read-ahead or
// the last whole record, and they see what was written through the same handle.
TEST_F(DosFileTest, ReadBlockViewsWholeRecords) {
  constexpr int kRecords = 40000;  // more than one read-ahead of 4-byte records
  std::string bytes;
  // 251 shares no factor with a power of two, so a skipped or repeated stretch shows up: a jump of
  // 16384 records, for example, would shift the expected value by 69.
  for (int i = 0; i < kRecords; ++i) bytes.append(4, static_cast<char>(i % 251));
  Put("Block.dat", bytes + "xy");
  RecordFile f(4);
  std::span<const uint8_t> block;
  EXPECT_EQ(f.ReadBlock(5, block), dos::FileNotOpen);
  ASSERT_EQ(f.Open("Block.dat", FileAccess::ReadWrite), 0);
  // Asking for no records is an error and does not move the position: the next block of three ends
  // at position 3.
  EXPECT_EQ(f.ReadBlock(0, block), dos::ReadError);
  ASSERT_EQ(f.ReadBlock(3, block), 0);
  EXPECT_EQ(block.size(), 12u);
  EXPECT_EQ(f.Position(), 3);

  // Starts at 3 because the block above already took records 0 to 2.
  int32_t seen = 3;
  size_t blocks = 0;
  bool inOrder = true;
  while (!f.Eof()) {
    // Asks for more than is left on each pass. The call may return fewer records than asked, so
    // the loop goes by the block size and not by the request.
    ASSERT_EQ(f.ReadBlock(kRecords, block), 0);
    ASSERT_EQ(block.size() % 4, 0u);
    for (size_t at = 0; at < block.size(); at += 4, ++seen)
      inOrder &= block[at] == static_cast<uint8_t>(seen % 251);
    ++blocks;
  }
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(seen, kRecords) << "the cut record at the end is never read";
  // The first pass asked for everything, so a second block proves that the read-ahead limits how
  // much one call returns.
  EXPECT_GT(blocks, 1u);
  EXPECT_EQ(f.ReadBlock(1, block), dos::ReadError);

  ASSERT_EQ(f.Seek(7), 0);
  ASSERT_EQ(f.Write(Rec(0xEE)), 0);
  ASSERT_EQ(f.Seek(6), 0);
  ASSERT_EQ(f.ReadBlock(2, block), 0);
  // The block holds records 6 and 7, so the record just written starts at byte 4.
  EXPECT_EQ(std::vector<uint8_t>(block.begin() + 4, block.end()), Rec(0xEE));
  EXPECT_EQ(f.Close(), 0);
}

TEST_F(DosFileTest, NamesMatchWithoutRegardToCaseInTheStartDirectory) {
  Put("QUORVEL.IDX", "abcd");
  fs::create_directories("Docs/Old");
  Put("Docs/Old/NOTE.TXT", "hi\r\n");
  fs::create_directories("Folder.dat");

  struct Case {
    std::string name;
    uint16_t want;
  };
  // Drive C:, a leading backslash and a bare name lead to the same start directory; another drive
  // is an unknown path. A ".." may be used as long as the name stays inside: "docs/old/../old" is
  // accepted, while "docs\..\.." climbs one level too far. The name with a NUL is built with its
  // length, 12, because a plain literal would end at the NUL.
  const std::vector<Case> cases = {
      {"Quorvel.idx", 0},
      {"quorvel.IDX", 0},
      {"C:Quorvel.idx", 0},
      {"c:\\QUORVEL.IDX", 0},
      {"\\quorvel.idx", 0},
      {"docs\\old\\note.txt", 0},
      {"C:\\DOCS\\OLD\\NOTE.TXT", 0},
      {"docs/old/../old/note.txt", 0},
      {"docs\\.\\old\\note.txt", 0},
      {"Nothing.idx", dos::FileNotFound},
      {"", dos::FileNotFound},
      {"Nowhere\\Quorvel.idx", dos::PathNotFound},
      {"..\\Quorvel.idx", dos::PathNotFound},
      {"docs\\..\\..\\Quorvel.idx", dos::PathNotFound},
      {"A:Quorvel.idx", dos::PathNotFound},
      {"Quorvel.*", dos::PathNotFound},
      {std::string("Quor\0vel.idx", 12), dos::PathNotFound},
      {"docs\\", dos::PathNotFound},
      {"Folder.dat", dos::AccessDenied},
  };
  for (const auto& c : cases) {
    RecordFile f(4);
    EXPECT_EQ(f.Open(c.name, FileAccess::Read), c.want) << c.name;
  }

  // A new file takes the name as given; an existing one in another case is replaced.
  RecordFile f(4);
  ASSERT_EQ(f.Create("Quorvel.idx"), 0);
  EXPECT_EQ(f.Close(), 0);
  // The host tells the two spellings apart, so this pair shows that Create emptied the existing
  // file and did not add a second one beside it.
  EXPECT_TRUE(fs::exists("QUORVEL.IDX"));
  EXPECT_FALSE(fs::exists("Quorvel.idx"));
  EXPECT_EQ(fs::file_size("QUORVEL.IDX"), 0u);
  ASSERT_EQ(f.Create("Quorvel.dat"), 0);
  EXPECT_EQ(f.Close(), 0);
  EXPECT_TRUE(fs::exists("Quorvel.dat"));
  EXPECT_TRUE(platform::FileExists("QUORVEL.DAT"));
  // The name exists, but as a directory, which does not count as a file.
  EXPECT_FALSE(platform::FileExists("Folder.dat"));
}

TEST_F(DosFileTest, RenameAndDelete) {
  Put("Quorvel.Tmp", "x");
  Put("OTHER.DAT", "y");
  fs::create_directories("Sub");
  struct Case {
    std::string from, to;
    uint16_t want;
  };
  // The order matters, as the rows work on the same file. The refused renames must leave
  // Quorvel.Tmp where it is, and each later row starts from the name the row before it produced:
  // Quorvel.dat, then QUORVEL.DAT, then Sub/Moved.dat.
  const std::vector<Case> cases = {
      {"Missing.Tmp", "New.dat", dos::FileNotFound},
      {"Quorvel.Tmp", "other.dat", dos::AccessDenied},  // the new name is taken
      {"Quorvel.Tmp", "A:Quorvel.dat", dos::NotSameDevice},
      {"Quorvel.Tmp", "Nowhere\\Quorvel.dat", dos::PathNotFound},
      {"QUORVEL.TMP", "Quorvel.dat", 0},
      {"quorvel.dat", "QUORVEL.DAT", 0},  // a change of spelling
      {"Quorvel.DAT", "sub\\Moved.dat", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::RenameFile(c.from, c.to), c.want) << c.from << " -> " << c.to;
  EXPECT_EQ(Get("Sub/Moved.dat"), "x");
  // The rename to a taken name must not have touched the file that holds it.
  EXPECT_EQ(Get("OTHER.DAT"), "y");

  EXPECT_EQ(platform::DeleteFile("Missing.dat"), dos::FileNotFound);
  EXPECT_EQ(platform::DeleteFile("Sub"), dos::AccessDenied);
  EXPECT_EQ(platform::DeleteFile("other.dat"), 0);
  EXPECT_FALSE(fs::exists("OTHER.DAT"));
  EXPECT_EQ(platform::DeleteFile("SUB\\MOVED.DAT"), 0);
  EXPECT_TRUE(fs::is_empty("Sub"));
}

TEST_F(DosFileTest, TextLinesAndLineEnds) {
  TextFile t;
  ASSERT_EQ(t.Create("Report.Txt"), 0);
  EXPECT_EQ(t.WriteLine("first"), 0);
  // Write adds no line end, so "sec" and "ond" become one line; WriteLine ends it with CR LF.
  EXPECT_EQ(t.Write("sec"), 0);
  EXPECT_EQ(t.WriteLine("ond"), 0);
  std::string line;
  // A text file opened by Create is for output and cannot be read through the same handle.
  EXPECT_EQ(t.ReadLine(line), dos::NotOpenForInput);
  EXPECT_EQ(t.Close(), 0);
  EXPECT_EQ(Get("Report.Txt"), "first\r\nsecond\r\n");

  Put("Mixed.txt",
      std::string("a\r\nb\nc\rd\r\n") + std::string(300, 'x') + "\r\nlast\x1A" + "after");
  // The text mixes CR LF, a lone LF and a lone CR, and each ends a line. The 300 x's come back cut
  // to 255, and the other 45 are dropped instead of becoming a line of their own. Byte 0x1A ends
  // the text, so "after" is not seen. That literal is split in two because the "a" would otherwise
  // be read as part of the hex escape.
  ASSERT_EQ(t.Open("MIXED.TXT"), 0);
  EXPECT_EQ(t.Write("no"), dos::NotOpenForOutput);
  std::vector<std::string> lines;
  while (!t.Eof()) {
    ASSERT_EQ(t.ReadLine(line), 0);
    lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d", std::string(255, 'x'), "last"}));
  EXPECT_EQ(t.ReadLine(line), 0);  // reading on at the end: the empty text
  EXPECT_EQ(line, "");
  EXPECT_TRUE(t.Eoln());
  EXPECT_EQ(t.Close(), 0);
  EXPECT_EQ(t.Close(), dos::FileNotOpen);
  // The scratch directory is new for each test, and this one made no "Folder", so the name is
  // simply missing.
  EXPECT_EQ(t.Open("Folder"), dos::FileNotFound);
}

// Numbers are read as the settings file reads them: blanks and line ends before a number
// are skipped, a token ends at a blank or line end.
TEST_F(DosFileTest, TextNumbers) {
  struct Case {
    std::string text;
    std::vector<int32_t> values;
    std::vector<uint16_t> codes;
  };
  // Values and codes run in parallel, one pair per ReadNumber call on the same open file. A bad
  // token gives 0 with code 106 and is used up, so "abc 3" goes on to deliver 3. The limits are
  // those of int32_t: 2147483648 fails but -2147483648 is read. The lowest value is written as
  // -2147483647 - 1 because 2147483648 does not fit an int before the minus is applied.
  const std::vector<Case> cases = {
      {"2\r\n1\r\n", {2, 1}, {0, 0}},
      {"  \r\n  12   \r\n\r\n 7", {12, 7}, {0, 0}},
      {"256\r\n", {256, 0}, {0, 0}},  // the end of the file: 0, no error
      {"", {0}, {0}},
      {"-5 +6\r\n", {-5, 6}, {0, 0}},
      {"abc 3", {0, 3}, {106, 0}},
      {"1x\r\n", {0}, {106}},
      {"+\r\n", {0}, {106}},
      {"$1F", {0}, {106}},
      {"2147483647 2147483648 -2147483648", {2147483647, 0, -2147483647 - 1}, {0, 106, 0}},
      {"99999999999999999999999999999999999999", {0}, {106}},
      {"4\x1A"
       "5",
       {4, 0},
       {0, 0}},
      {"\t9\t", {9}, {0}},
  };
  for (const auto& c : cases) {
    Put("Quorvel.INI", c.text);
    TextFile t;
    ASSERT_EQ(t.Open("Quorvel.ini"), 0);
    for (size_t i = 0; i < c.values.size(); ++i) {
      // Starts from a value found in no row, so a call that leaves the variable untouched on an
      // error or at the end of the file is caught.
      int32_t v = -99;
      EXPECT_EQ(t.ReadNumber(v), c.codes[i]) << c.text << " #" << i;
      EXPECT_EQ(v, c.values[i]) << c.text << " #" << i;
    }
  }
  // A number then the rest of its line skipped, as the settings file is read.
  Put("Quorvel.INI", "1 junk\r\n0\r\n");
  TextFile t;
  ASSERT_EQ(t.Open("Quorvel.INI"), 0);
  int32_t a = 0, b = 0;
  EXPECT_EQ(t.ReadNumber(a), 0);
  // ReadNumber stops after "1". Without the skip the next call would meet "junk" and return 106
  // instead of the number on the second line.
  EXPECT_EQ(t.SkipLine(), 0);
  EXPECT_EQ(t.ReadNumber(b), 0);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
}

TEST_F(DosFileTest, DataFilesFallBackToTheDataDirectory) {
  const fs::path shipped = dir_ / "share";
  fs::create_directories(shipped);
  Put(shipped / "Quorvel.hlp", "shipped\r\n");
  // The data directory is a setting of the whole process, so it is put back at the end for the
  // tests that follow.
  const std::string before = platform::DataDirectory();
  platform::SetDataDirectory(shipped.string());
  TextFile t;
  std::string line;
  EXPECT_EQ(t.Open("Quorvel.hlp"), dos::FileNotFound);  // plain opens stay in the start directory
  ASSERT_EQ(t.OpenData("QUORVEL.HLP"), 0);
  EXPECT_EQ(t.ReadLine(line), 0);
  EXPECT_EQ(line, "shipped");
  Put("quorvel.HLP", "own\r\n");  // a file beside the catalog comes first
  // Both directories now hold a match; the text read below tells which one was opened.
  ASSERT_EQ(t.OpenData("Quorvel.hlp"), 0);
  EXPECT_EQ(t.ReadLine(line), 0);
  EXPECT_EQ(line, "own");
  RecordFile r(2);
  EXPECT_EQ(r.OpenData("Missing.hlp"), dos::FileNotFound);
  platform::SetDataDirectory(before);
}

TEST_F(DosFileTest, InjectedHostFailures) {
  RecordFile f(4);
  ASSERT_EQ(f.Create("Test.dat"), 0);
  // A failure set this way strikes the next host operation of its kind and is then used up, as the
  // calls that succeed after it show.
  platform::InjectFileFailure(platform::FileFault::Write, EIO);
  EXPECT_EQ(f.Write(Rec(1)), 0);  // buffered: the failure comes with the flush
  EXPECT_EQ(f.Flush(), dos::WriteError);
  // The record in the failed flush is given up, and Size falls back to what the file really holds.
  EXPECT_EQ(f.Size(), 0);
  EXPECT_EQ(f.Write(Rec(1)), 0);
  platform::InjectFileFailure(platform::FileFault::Sync, EIO);
  EXPECT_EQ(f.Close(), dos::WriteError);  // the flush to the disk failed: not reported as done

  // Close reported an error, yet the record had already been written before the sync failed, so
  // there is one record to read below.
  ASSERT_EQ(f.Open("Test.dat", FileAccess::Read), 0);
  platform::InjectFileFailure(platform::FileFault::Read, EIO);
  std::vector<uint8_t> r(4);
  EXPECT_EQ(f.Read(r), dos::ReadError);
  // The file has a single record, so this succeeds only if the failed read left the position at 0.
  EXPECT_EQ(f.Read(r), 0);
  EXPECT_EQ(f.Close(), 0);  // nothing written: nothing to flush

  Put("Text.txt", "line\r\n");
  TextFile t;
  ASSERT_EQ(t.Open("Text.txt"), 0);
  platform::InjectFileFailure(platform::FileFault::Read, EIO);
  std::string line = "x";
  EXPECT_EQ(t.ReadLine(line), dos::ReadError);
  EXPECT_TRUE(t.Eof());  // the text ends at a read error
  ASSERT_EQ(t.Create("Out.txt"), 0);
  platform::InjectFileFailure(platform::FileFault::Write, ENOSPC);
  // Unlike RecordFile::Write above, a text line reports the host failure in the same call.
  EXPECT_EQ(t.WriteLine("full"), dos::WriteError);
  EXPECT_EQ(t.WriteLine("room again"), 0);
  EXPECT_EQ(t.Close(), 0);
}

// Every kind of host operation is counted, and the nth one of a kind (or of all) can fail.
TEST_F(DosFileTest, CountedOperationsAndPlannedFailures) {
  using platform::FileFault;
  platform::ResetFileOperations();
  RecordFile f(4);
  ASSERT_EQ(f.Create("A.dat"), 0);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(f.Write(Rec(1)), 0);
  ASSERT_EQ(f.Close(), 0);
  ASSERT_EQ(platform::RenameFile("A.dat", "B.dat"), 0);
  ASSERT_EQ(f.Open("B.dat", FileAccess::Read), 0);
  std::vector<uint8_t> r(4);
  ASSERT_EQ(f.Read(r), 0);
  ASSERT_EQ(f.Close(), 0);
  ASSERT_EQ(platform::DeleteFile("B.dat"), 0);
  // Create is counted apart from Open, so A.dat adds to the first and B.dat to the second. The two
  // closes are one for each of them.
  const std::vector<std::pair<FileFault, unsigned>> counts = {
      {FileFault::Create, 1}, {FileFault::Write, 1},  // three records, one host write
      {FileFault::Sync, 1},   {FileFault::Close, 2}, {FileFault::Rename, 1},
      {FileFault::Open, 1},   {FileFault::Read, 1},  {FileFault::Delete, 1},
  };
  for (const auto& [kind, n] : counts)
    EXPECT_EQ(platform::FileOperations(kind), n) << platform::FileFaultName(kind);
  // A lower bound only. Create, rename and delete each changed a directory entry.
  EXPECT_GE(platform::FileOperations(FileFault::SyncDirectory), 3u);

  // The third operation from now (the open, the read, then the write that Close sends out)
  // fails; the others go on.
  Put("C.dat", "abcdefgh");
  platform::InjectFileFailureAt(FileFault::Any, 3, EIO);
  ASSERT_EQ(f.Open("C.dat", FileAccess::ReadWrite), 0);
  ASSERT_EQ(f.Read(r), 0);
  ASSERT_EQ(f.Write(Rec(2)), 0);
  EXPECT_EQ(f.Close(), dos::WriteError);  // the buffered write was the third operation
  // The lost write was aimed at record 1, "efgh", as the read had moved the position past record
  // 0.
  EXPECT_EQ(Get("C.dat"), "abcdefgh");
  // Takes back the plan for any kind, so that the rename plan below is the one in force.
  platform::InjectFileFailureAt(FileFault::Any, 0, 0);
  platform::InjectFileFailureAt(FileFault::Rename, 1, EACCES);
  EXPECT_EQ(platform::RenameFile("C.dat", "D.dat"), dos::AccessDenied);
  // The failed rename left C.dat in place and used up the plan, so trying again works.
  EXPECT_EQ(platform::RenameFile("C.dat", "D.dat"), 0);
}

// Writes are buffered: one host write per 64 KiB, whole records only after a failed append.
TEST_F(DosFileTest, BufferedWritesGoOutIn64KiBPieces) {
  using platform::FileFault;
  RecordFile f(22);
  ASSERT_EQ(f.Create("Quorvel.dat"), 0);
  platform::ResetFileOperations();
  const std::vector<uint8_t> rec(22, 7);
  for (int i = 0; i < 10000; ++i) ASSERT_EQ(f.Write(rec), 0);  // 220,000 bytes
  // 220,000 bytes hold three full pieces of 65,536; the remaining 23 KB or so still waits in the
  // buffer. Size, checked next, counts the waiting records too.
  EXPECT_EQ(platform::FileOperations(FileFault::Write), 3u);
  EXPECT_EQ(f.Size(), 10000);
  ASSERT_EQ(f.Seek(5), 0);
  std::vector<uint8_t> back(22);
  EXPECT_EQ(f.Read(back), 0);  // a read sends the rest out first
  EXPECT_EQ(back, rec);
  EXPECT_EQ(platform::FileOperations(FileFault::Write), 4u);
  ASSERT_EQ(f.Seek(f.Size()), 0);
  ASSERT_EQ(f.Write(Rec(9, 22)), 0);
  platform::InjectFileFailure(FileFault::Write, ENOSPC);
  EXPECT_EQ(f.Flush(), dos::WriteError);
  // The append of record 10000 is dropped as a whole. Close then has nothing left to send and
  // succeeds, and the file keeps 10000 * 22 bytes.
  EXPECT_EQ(f.Size(), 10000);
  EXPECT_EQ(f.Close(), 0);
  EXPECT_EQ(fs::file_size("Quorvel.dat"), 220000u);
}

// FIFOs, devices and directories are refused with "access denied", and nothing waits on them.
TEST_F(DosFileTest, SpecialFilesAreRefusedWithoutWaiting) {
  // Nobody opens the other end of these FIFOs, so an ordinary blocking open would wait forever: if
  // the refusal breaks, expect this test to hang and not to fail.
  ASSERT_EQ(std::system("mkfifo Quorvel.idx Quorvel.INI"), 0);
  fs::create_directory("Quorvel.dat");
  RecordFile f(67);
  EXPECT_EQ(f.Open("Quorvel.idx", FileAccess::Read), dos::AccessDenied);
  EXPECT_EQ(f.Open("Quorvel.idx", FileAccess::ReadWrite), dos::AccessDenied);
  EXPECT_EQ(f.Create("Quorvel.idx"), dos::AccessDenied);
  EXPECT_EQ(f.Open("Quorvel.dat", FileAccess::Read), dos::AccessDenied);
  TextFile t;
  EXPECT_EQ(t.Open("Quorvel.idx"), dos::AccessDenied);
  EXPECT_EQ(t.Create("Quorvel.idx"), dos::AccessDenied);
  platform::ReadOnlyFile in;
  EXPECT_EQ(in.Open("./Quorvel.idx"), dos::AccessDenied);
  EXPECT_EQ(in.Open("/dev/zero"), dos::AccessDenied);
  EXPECT_EQ(platform::WriteStartFile("Quorvel.INI", "1\r\n"), dos::AccessDenied);
  // A source that is not a regular file is reported as not found here, not as access denied.
  EXPECT_EQ(platform::ReplaceFile("Quorvel.idx", "X.idx"), dos::FileNotFound);
  // Neither Create nor WriteStartFile may have put a regular file in the place of a FIFO.
  EXPECT_TRUE(fs::is_fifo("Quorvel.idx"));
  EXPECT_TRUE(fs::is_fifo("Quorvel.INI"));
}

// The settings file is written beside and renamed over: a failure at any step leaves the old
// file whole, and no temporary file behind.
TEST_F(DosFileTest, StartFileIsReplacedWholeOrNotAtAll) {
  using platform::FileFault;
  Put("QUORVEL.INI", "old\r\n");
  for (FileFault kind : {FileFault::Create, FileFault::Write, FileFault::Sync, FileFault::Close,
                         FileFault::Rename}) {
    // Arms the first operation of this kind, so each pass breaks the replacement at a different
    // step.
    platform::InjectFileFailureAt(kind, 1, EIO);
    EXPECT_NE(platform::WriteStartFile("Quorvel.INI", "new\r\n"), 0)
        << platform::FileFaultName(kind);
    // Clears the plan in case the step was not reached, so that it cannot spill into the next
    // pass.
    platform::InjectFileFailureAt(kind, 0, 0);
    EXPECT_EQ(Get("QUORVEL.INI"), "old\r\n") << platform::FileFaultName(kind);
  }
  // One entry is left, QUORVEL.INI itself: five failed attempts left nothing beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
  EXPECT_EQ(platform::WriteStartFile("Quorvel.INI", "new\r\n"), 0);
  EXPECT_EQ(Get("QUORVEL.INI"), "new\r\n");  // the name as found, in its own letter case
  EXPECT_FALSE(fs::exists("Quorvel.INI"));
}

TEST_F(DosFileTest, ReplaceFileTakesTheOldName) {
  Put("Quorvel.Tmx", "new");
  Put("QUORVEL.IDX", "old");
  // Unlike RenameFile, this accepts a target that exists. The new contents appear under the
  // spelling already on disk, QUORVEL.IDX.
  EXPECT_EQ(platform::ReplaceFile("Quorvel.Tmx", "Quorvel.idx"), 0);
  EXPECT_EQ(Get("QUORVEL.IDX"), "new");
  EXPECT_FALSE(fs::exists("Quorvel.Tmx"));
  EXPECT_EQ(platform::ReplaceFile("Quorvel.Tmx", "Quorvel.idx"), dos::FileNotFound);
}

// Root passes every permission check; an immutable file still refuses to change.
TEST_F(DosFileTest, ImmutableFileIsAccessDenied) {
  Put("Quorvel.idx", "abcdabcd");
  // Setting the flag needs privileges and a file system that supports it, so the test is skipped
  // where the command fails.
  if (std::system("chattr +i Quorvel.idx 2>/dev/null") != 0)
    GTEST_SKIP() << "chattr +i does not work here";
  RecordFile f(4);
  EXPECT_EQ(f.Open("QUORVEL.IDX", FileAccess::ReadWrite), dos::AccessDenied);
  EXPECT_EQ(f.Create("Quorvel.idx"), dos::AccessDenied);
  EXPECT_EQ(platform::DeleteFile("Quorvel.idx"), dos::AccessDenied);
  EXPECT_EQ(platform::RenameFile("Quorvel.idx", "Quorvel.old"), dos::AccessDenied);
  ASSERT_EQ(f.Open("Quorvel.idx", FileAccess::Read), 0);
  EXPECT_EQ(f.Size(), 2);
  EXPECT_EQ(f.Close(), 0);
  std::system("chattr -i Quorvel.idx");
  // The refused Create must not have emptied the file first.
  EXPECT_EQ(Get("Quorvel.idx"), "abcdabcd");
}

// A full disk and a write-protected one are real file systems in a private mount namespace:
// the test runs itself again under unshare with a tiny tmpfs and a read-only one mounted.
TEST_F(DosFileTest, FullAndWriteProtectedDisks) {
  // Tries out whether a private mount namespace can be made at all, which usually takes root
  // rights.
  if (std::system("unshare -m true >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no private mount namespaces here";
  // Resolved here because inside the shell started below /proc/self/exe would name the shell.
  const fs::path self = fs::read_symlink("/proc/self/exe");
  fs::create_directories(dir_ / "full");
  fs::create_directories(dir_ / "ro");
  const std::string full = (dir_ / "full").string(), ro = (dir_ / "ro").string();
  // QUORVEL.IDX has to be written before the remount makes its disk read-only. The && chain stops
  // with an error if a mount fails, and exec makes the exit code that of the inner test run. The
  // filter selects only the two inner tests, so this one does not start itself again. The log lies
  // outside both mounts, where the outer process can read it, and the mounts vanish with the
  // namespace.
  const std::string script =
      "mount -t tmpfs -o size=64k tmpfs " + full + " && mount -t tmpfs tmpfs " + ro +
      " && printf abcdabcd > " + ro + "/QUORVEL.IDX && mount -o remount,ro " + ro +
      " && QUORVEL_FULL_DIR=" + full + " QUORVEL_RO_DIR=" + ro + " exec " + self.string() +
      " --gtest_also_run_disabled_tests --gtest_filter=DosFileInNamespace.* >" +
      (dir_ / "inner.log").string() + " 2>&1";
  const int rc = std::system(("unshare -m sh -c '" + script + "'").c_str());
  EXPECT_EQ(rc, 0) << Get(dir_ / "inner.log");
}

// Run only by FullAndWriteProtectedDisks, inside its mount namespace.
TEST(DosFileInNamespace, DISABLED_FullDisk) {
  const char* dir = std::getenv("QUORVEL_FULL_DIR");
  // Without the variable the test stops here, before it can fill up an ordinary disk.
  ASSERT_NE(dir, nullptr);
  fs::current_path(dir);
  RecordFile f(22);
  ASSERT_EQ(f.Create("Quorvel.dat"), 0);
  const std::vector<uint8_t> r(22, 7);
  uint16_t code = 0;
  int32_t written = 0;
  while ((code = f.Write(r)) == 0) ++written;
  // Writes are buffered, so the full disk is noticed when a piece is sent out and not at the first
  // record that lacks room. That is why more records can be accepted than are kept.
  EXPECT_EQ(code, dos::WriteError);
  EXPECT_GT(written, 100);
  const int32_t kept = f.Size();  // the records that reached the disk before it was full
  EXPECT_LE(kept, written);
  EXPECT_EQ(f.Close(), 0);
  // Only whole records stay behind a failed append.
  EXPECT_EQ(fs::file_size("Quorvel.dat"), static_cast<uintmax_t>(kept) * 22);

  TextFile t;
  // Creating an empty file still works on the full disk; the line that follows needs room for data
  // and fails.
  ASSERT_EQ(t.Create("Report.txt"), 0);
  EXPECT_EQ(t.WriteLine("no room"), dos::WriteError);
  t.Close();
}

TEST(DosFileInNamespace, DISABLED_WriteProtectedDisk) {
  const char* dir = std::getenv("QUORVEL_RO_DIR");
  ASSERT_NE(dir, nullptr);
  fs::current_path(dir);
  RecordFile f(4);
  // A read-only file system has a code of its own, apart from the access denied that an immutable
  // file gives. It must come back from opening for writing, creating, deleting and renaming alike.
  EXPECT_EQ(f.Open("Quorvel.idx", FileAccess::ReadWrite), dos::WriteProtected);
  EXPECT_EQ(f.Create("Quorvel.dat"), dos::WriteProtected);
  EXPECT_EQ(platform::DeleteFile("Quorvel.idx"), dos::WriteProtected);
  EXPECT_EQ(platform::RenameFile("Quorvel.idx", "Quorvel.old"), dos::WriteProtected);
  TextFile t;
  EXPECT_EQ(t.Create("Report.txt"), dos::WriteProtected);
  // Reading is still allowed: the 8 bytes the script wrote are two records of 4.
  ASSERT_EQ(f.Open("Quorvel.idx", FileAccess::Read), 0);
  EXPECT_EQ(f.Size(), 2);
  EXPECT_EQ(f.Close(), 0);
}

}  // namespace
