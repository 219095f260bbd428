// Every catalog-writing command cut short at each of its file operations: the built program
// runs the command once with the operations traced, then once for every operation on a
// catalog file with that operation failing (EIO) and once with the process killed just
// before it. After each, the catalog must read back whole, and the next Add/Check of the same
// diskette must work and leave each diskette in the catalog once, with its files.
//
// The commands are rows of a table; a new catalog-writing command is one more row.
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/fat_images.h"
#include "tests/support/program_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kEnglish = "0\r\n1\r\n";
constexpr const char* kSerialX = "1111AAAA";
constexpr const char* kSerialY = "2222BBBB";

std::string AddDisk(char drive) {
  return std::string("type fa\nkey Backspace 2\ntype ") + drive + ":\nkey Enter\n";
}
// Ready, the viewer, the form, no other diskette.
std::string NewDisk(char drive) {
  return AddDisk(drive) + "type o\nkey Esc\nkey Enter\nkey Enter\ntype n\n";
}
// Ready, check it (Yes), the changed or unchanged box answered, the viewer, the form.
std::string CheckDisk(char drive, bool changed) {
  return AddDisk(drive) + "type o\ntype y\n" + (changed ? "type y" : "type o") +
         "\nkey Esc\nkey Enter\nkey Enter\ntype n\n";
}

int32_t Long(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + i]);
  return static_cast<int32_t>(v);
}

struct Entry {
  std::string serial;
  int32_t first = 0, afterLast = 0;
  int deleted = 0;
};

struct Catalog {
  std::string index, data;
  bool hasData = false;

  std::vector<Entry> Entries() const {
    std::vector<Entry> out;
    for (size_t at = 0; at + 67 <= index.size(); at += 67) {
      char hex[9];
      std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", static_cast<uint8_t>(index[at]),
                    static_cast<uint8_t>(index[at + 1]), static_cast<uint8_t>(index[at + 2]),
                    static_cast<uint8_t>(index[at + 3]));
      out.push_back(
          {hex, Long(index, at + 46), Long(index, at + 50), static_cast<uint8_t>(index[at + 66])});
    }
    return out;
  }
  std::vector<Entry> Live(const std::string& serial) const {
    std::vector<Entry> out;
    for (const Entry& e : Entries())
      if (e.serial == serial && e.deleted == 0) out.push_back(e);
    return out;
  }
  // The file names of a run (after-last below first: empty).
  std::vector<std::string> Names(const Entry& e) const {
    std::vector<std::string> out;
    for (int32_t i = e.first; i < e.afterLast; ++i) {
      const size_t at = static_cast<size_t>(i) * 22;
      if (at + 22 > data.size()) return {"(past the end)"};
      out.push_back(data.substr(at + 1, std::min<size_t>(static_cast<uint8_t>(data[at]), 12)));
    }
    return out;
  }
  // Whole: both files end at a record, every mark is known, every run lies in the data file
  // (while there is one: without it, the next store empties the runs).
  std::string Damage() const {
    if (index.size() % 67 != 0) return "index ends inside a record";
    if (data.size() % 22 != 0) return "data file ends inside a record";
    const int32_t records = static_cast<int32_t>(data.size() / 22);
    for (const Entry& e : Entries()) {
      if (e.deleted > 2) return "unknown mark " + std::to_string(e.deleted);
      if (hasData && e.deleted == 0 && e.afterLast > e.first &&
          (e.first < 0 || e.afterLast > records))
        return "run [" + std::to_string(e.first) + "," + std::to_string(e.afterLast) +
               ") outside the data file";
    }
    return "";
  }
};

struct Op {
  unsigned number;
  std::string kind, path;
};

// The catalog-file operations of a traced run.
std::vector<Op> CatalogOps(const std::string& err) {
  std::vector<Op> out;
  std::istringstream in(err);
  std::string line;
  const std::string prefix = "quorvel: file operation ";
  while (std::getline(in, line)) {
    if (line.rfind(prefix, 0) != 0) continue;
    std::istringstream fields(line.substr(prefix.size()));
    Op op;
    char colon;
    fields >> op.number >> colon >> op.kind >> op.path;
    std::string name = fs::path(op.path).filename().string();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name.rfind("quorvel.", 0) == 0 && name != "quorvel.ini" && name != "quorvel.ini.new")
      out.push_back(op);
  }
  return out;
}

class FaultSweep;

struct Row {
  const char* name;
  // The catalog before the command, built by running the program.
  void (*prepare)(FaultSweep&);
  std::string command;
  char subject;  // the drive of the diskette the command works on
  // The other diskette's files may be emptied by the command (a kept index).
  bool otherMayEmpty = false;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

std::string SubjectSerial(const Row& row) { return row.subject == 'A' ? kSerialX : kSerialY; }
std::string OtherSerial(const Row& row) { return row.subject == 'A' ? kSerialY : kSerialX; }

class FaultSweep : public ProgramTest, public ::testing::WithParamInterface<Row> {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteFile("Quorvel.INI", kEnglish);
    MakeImage("x.img", "-i 1111AAAA -n XDISK", {"one.txt", "two.txt"});
    MakeImage("y.img", "-i 2222BBBB -n YDISK", {"three.txt"});
  }
  void MakeImage(const std::string& name, const std::string& options,
                 const std::vector<std::string>& files) {
    const std::string image = (dir_ / name).string();
    fatimg::MakeFat(image, options, 360);
    for (const auto& f : files) AddToImage(name, f);
  }

 public:
  void AddToImage(const std::string& image, const std::string& file) {
    fatimg::HostFile((dir_ / file).string(), "contents of " + file);
    fatimg::Mtools("mcopy", (dir_ / image).string(), fatimg::Quote((dir_ / file).string()) + " ::");
  }
  // Runs a script with X in A: and Y in B:.
  Outcome Run(const std::string& script, const std::string& env = "") {
    WriteScript(script + "key Alt+X\n");
    return Quorvel("--script s.txt --drive A=x.img --drive B=y.img", env);
  }
  void RunClean(const std::string& script) {
    const Outcome r = Run(script);
    ASSERT_EQ(r.code, 0) << script << r.err;
  }
  void Remove(const std::string& name) { fs::remove(dir_ / name); }

 protected:
  Catalog Read() const {
    Catalog c;
    c.index = File("Quorvel.idx");
    c.hasData = Exists("Quorvel.dat");
    c.data = File("Quorvel.dat");
    return c;
  }
  // The catalog as the next command finds it: an erase stopped after it deleted the data file
  // is finished first (the temporary files become the catalog).
  Catalog Seen() const {
    Catalog c = Read();
    if (!c.hasData && Exists("Quorvel.Tmp")) {
      if (Exists("Quorvel.Tmx")) c.index = File("Quorvel.Tmx");
      c.data = File("Quorvel.Tmp");
      c.hasData = true;
    }
    return c;
  }
  // The files of the start directory (catalog, images, settings) as they are now.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.is_regular_file()) files[e.path().filename().string()] = ReadAll(e.path());
    return files;
  }
  void Restore(const std::map<std::string, std::string>& files) {
    for (const auto& e : fs::directory_iterator(dir_))
      if (!files.count(e.path().filename().string())) fs::remove(e.path());
    for (const auto& [name, bytes] : files) WriteFile(name, bytes);
  }
  // The next Add/Check of the subject, as the catalog now stands: checked when it has a live
  // entry (the last one is its entry), added when it has none.
  Outcome FollowUp(const Row& row, const std::vector<std::string>& names) {
    const Catalog c = Seen();
    const auto live = c.Live(SubjectSerial(row));
    if (!live.empty()) return Run(CheckDisk(row.subject, c.Names(live.back()) != names));
    // A new data file under an index whose runs are not all empty yet: the box about it.
    bool runs = false;
    for (const Entry& e : c.Entries()) runs = runs || e.first != 0 || e.afterLast != 0;
    if (!c.hasData && !Exists("Quorvel.Tmp") && runs)
      return Run(AddDisk(row.subject) +
                 "type o\nkey Esc\nkey Enter\nkey Enter\nkey Enter\ntype n\n");
    return Run(NewDisk(row.subject));
  }
  // After the follow-up: each diskette once, the subject with its files, the other as it was.
  void ExpectSettled(const Row& row, const std::vector<std::string>& subjectNames,
                     const std::vector<std::string>& otherNames, const std::string& what) {
    const Catalog c = Read();
    ASSERT_EQ(c.Damage(), "") << what;
    const auto mine = c.Live(SubjectSerial(row)), others = c.Live(OtherSerial(row));
    ASSERT_EQ(mine.size(), 1u) << what;
    EXPECT_EQ(c.Names(mine[0]), subjectNames) << what;
    ASSERT_EQ(others.size(), 1u) << what;
    const auto names = c.Names(others[0]);
    if (!(row.otherMayEmpty && names.empty())) {
      EXPECT_EQ(names, otherNames) << what;
    }
  }
};

TEST_P(FaultSweep, EveryOperation) {
  const Row& row = GetParam();
  row.prepare(*this);
  if (HasFatalFailure()) return;
  const auto baseline = Snapshot();
  const std::string other = OtherSerial(row);
  std::vector<std::string> otherNames;
  if (const auto o = Read().Live(other); !o.empty()) otherNames = Read().Names(o[0]);

  // The command as it should go, traced, then the follow-up, for the files it stores.
  const Outcome traced = Run(row.command, "QUORVEL_FAULT=trace");
  ASSERT_EQ(traced.code, 0) << traced.err;
  const std::vector<Op> ops = CatalogOps(traced.err);
  ASSERT_FALSE(ops.empty());
  RecordProperty("catalog_operations", static_cast<int>(ops.size()));
  std::vector<std::string> names;
  if (const auto live = Read().Live(SubjectSerial(row)); !live.empty())
    names = Read().Names(live.back());
  ASSERT_EQ(FollowUp(row, names).code, 0);
  {
    const Catalog c = Read();
    const auto live = c.Live(SubjectSerial(row));
    ASSERT_EQ(live.size(), 1u);
    names = c.Names(live[0]);
  }

  for (const Op& op : ops) {
    for (const bool kill : {false, true}) {
      const std::string what = std::string(kill ? "killed before " : "failed ") + op.kind + " " +
                               op.path + " (operation " + std::to_string(op.number) + ")";
      Restore(baseline);
      const std::string plan =
          kill ? "kill:" + std::to_string(op.number) : "fail:" + std::to_string(op.number) + ":EIO";
      const Outcome r = Run(row.command, "QUORVEL_FAULT=" + plan);
      if (kill) {
        EXPECT_EQ(r.code, 137) << what;
      } else {
        EXPECT_TRUE(r.code == 0 || r.code == 3) << what << ": exit " << r.code << "\n" << r.err;
      }
      EXPECT_EQ(Read().Damage(), "") << what;
      // Before the follow-up, an update cut short may leave the subject live twice; never the
      // other diskette.
      EXPECT_LE(Read().Live(SubjectSerial(row)).size(), 2u) << what;
      EXPECT_EQ(Read().Live(other).size(), 1u) << what;
      const Outcome next = FollowUp(row, names);
      EXPECT_EQ(next.code, 0) << what << "\n" << next.err;
      ExpectSettled(row, names, otherNames, what);
    }
  }
}

void XThenY(FaultSweep& t) {
  t.RunClean(NewDisk('A'));
  t.RunClean(NewDisk('B'));
}

// X (location 1) deleted, Y live.
void XDeleted(FaultSweep& t) {
  XThenY(t);
  t.RunClean("type fd\ntype 1\nkey Enter\n");
}

const Row kRows[] = {
    {"AddNew", [](FaultSweep& t) { t.RunClean(NewDisk('B')); }, NewDisk('A'), 'A'},
    {"CheckUnchanged", XThenY, CheckDisk('A', false), 'A'},
    {"CheckChanged",
     [](FaultSweep& t) {
       XThenY(t);
       t.AddToImage("x.img", "four.txt");
     },
     CheckDisk('A', true), 'A'},
    {"Change", XThenY,
     "type fl\ntype 1\nkey Enter\nkey Backspace 20\ntype Renamed\nkey Enter\nkey Enter\n", 'A'},
    {"Delete", XThenY, "type fd\ntype 1\nkey Enter\n", 'A'},
    {"AddDeleted", XDeleted, NewDisk('A'), 'A'},
    {"Undelete", XDeleted, "type fu\ntype 1\nkey Enter\n", 'A'},
    {"Erase", XDeleted, "type fe\ntype y\ntype o\n", 'A'},
    // X's older version left by a changed check is erased.
    {"EraseOld",
     [](FaultSweep& t) {
       XThenY(t);
       t.AddToImage("x.img", "four.txt");
       t.RunClean(CheckDisk('A', true));
     },
     "type fe\ntype y\ntype o\n", 'A'},
    // A new data file under a kept index: the box about the emptied runs is answered.
    {"KeptIndex",
     [](FaultSweep& t) {
       t.RunClean(NewDisk('A'));
       t.Remove("Quorvel.dat");
     },
     AddDisk('B') + "type o\nkey Esc\nkey Enter\nkey Enter\nkey Enter\ntype n\n", 'B', true},
};

INSTANTIATE_TEST_SUITE_P(Commands, FaultSweep, ::testing::ValuesIn(kRows),
                         [](const auto& p) { return std::string(p.param.name); });

// The settings written at the end, killed before each of their file operations: the file
// holds the old settings or the new ones, never a part of them.
class FaultHook : public ProgramTest {};

TEST_F(FaultHook, KilledSettingsWriteKeepsOldOrNew) {
  const std::string before = "0\r\n1\r\n", after = "0\r\n0\r\n";  // Alt+S: to Arabic
  WriteFile("Quorvel.INI", before);
  WriteScript("key Alt+S\nkey Alt+X\n");
  const Outcome traced = Quorvel("--script s.txt", "QUORVEL_FAULT=trace");
  ASSERT_EQ(traced.code, 0) << traced.err;
  ASSERT_EQ(File("Quorvel.INI"), after);
  std::vector<unsigned> points;
  std::istringstream in(traced.err);
  for (std::string line; std::getline(in, line);)
    if (line.find("Quorvel.INI") != std::string::npos && line.find(" read ") == std::string::npos)
      points.push_back(
          static_cast<unsigned>(std::stoul(line.substr(line.find("operation ") + 10))));
  ASSERT_GE(points.size(), 4u);  // create, write, flush, close, rename of the new file
  for (const unsigned n : points) {
    WriteFile("Quorvel.INI", before);
    const Outcome r = Quorvel("--script s.txt", "QUORVEL_FAULT=kill:" + std::to_string(n));
    EXPECT_EQ(r.code, 137) << n;
    const std::string now = File("Quorvel.INI");
    EXPECT_TRUE(now == before || now == after) << n << ": " << now;
  }
}

// A plan may count the operations of one kind: the first write of a new diskette (its run)
// fails with a full disk, so nothing of it is stored.
TEST_F(FaultHook, PlanOfOneKind) {
  WriteFile("Quorvel.INI", "0\r\n1\r\n");
  fatimg::MakeFat((dir_ / "x.img").string(), "-i 1111AAAA -n XDISK", 360);
  fatimg::HostFile((dir_ / "a.txt").string(), "a");
  fatimg::Mtools("mcopy", (dir_ / "x.img").string(),
                 fatimg::Quote((dir_ / "a.txt").string()) + " ::");
  // The box of the failure is answered before "Add another disk".
  WriteScript(NewDisk('A') + "key Alt+X\n");
  std::string script = ReadAll(dir_ / "s.txt");
  script.insert(script.find("type n"), "key Enter\n");
  WriteScript(script);
  const Outcome r = Quorvel("--script s.txt --drive A=x.img", "QUORVEL_FAULT=fail:write:1:ENOSPC");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(File("Quorvel.dat"), "");
  EXPECT_EQ(File("Quorvel.idx"), "");
}

}  // namespace
