// File/Erase deleted disks as a user meets it: the program is driven through scripts on
// catalogs written byte by byte (or generated), and the catalog files it leaves are compared
// byte for byte.
#include <algorithm>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/records.h"
#include "tests/support/fat_images.h"
#include "tests/support/program_fixture.h"
#include "tools/gencatalog.h"

namespace {

namespace fs = std::filesystem;

DiskRecord Disk(uint8_t id, int32_t first, int32_t afterLast, uint8_t deleted = 0) {
  DiskRecord d;
  d.bytes[0] = d.bytes[1] = d.bytes[2] = id;
  d.setLabel("DISK" + std::to_string(id));
  d.setDescription("Disk " + std::to_string(id));
  d.setLocation("A" + std::to_string(id));
  d.setFirst(first);
  d.setAfterLast(afterLast);
  d.setSize(1457664);
  d.setFree(4096);
  d.setDeleted(deleted);
  return d;
}

std::string Index(const std::vector<DiskRecord>& disks) {
  std::string out;
  for (const auto& d : disks) out.append(reinterpret_cast<const char*>(d.bytes.data()), d.kSize);
  return out;
}

std::string Files(int from, int to) {
  std::string out;
  for (int i = from; i < to; ++i) {
    FileRecord f;
    f.setName("FILE" + std::to_string(i) + ".TXT");
    f.setSize(i * 10);
    f.setTime(0x2A432000 + i);
    f.setAttributes(kAttrArchive);
    out.append(reinterpret_cast<const char*>(f.bytes.data()), f.kSize);
  }
  return out;
}

// File, Erase deleted disks.
constexpr const char* kErase = "type fe\n";

class EraseTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteFile("Quorvel.INI", "0\r\n1\r\n");
  }
  Outcome Run(const std::string& script) { return Script(script + "key Alt+X\n"); }
  // Three diskettes A (records 0 to 9), B (10 to 14, deleted), C (15 to 21).
  void WriteExample() {
    WriteFile(kIndexFileName, Index({Disk(1, 0, 10), Disk(2, 10, 15, 1), Disk(3, 15, 22)}));
    WriteFile(kDataFileName, Files(0, 22));
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string n = e.path().filename().string();
      if (n.rfind("Quorvel.", 0) == 0 && n != "Quorvel.INI") names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

const std::vector<std::string> kCatalogOnly = {"Quorvel.dat", "Quorvel.idx"};

TEST_F(EraseTest, Example) {
  WriteExample();
  Outcome r = Run(std::string(kErase) + "shot sure.png\ntype y\nshot done.png\ntype o\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(File(kIndexFileName), Index({Disk(1, 0, 10), Disk(3, 10, 17)}));
  EXPECT_EQ(File(kDataFileName), Files(0, 10) + Files(15, 22));
  EXPECT_EQ(Names(), kCatalogOnly);
  KeepShot("sure.png", "erase-sure.png");
  KeepShot("done.png", "erase-done.png");
}

TEST_F(EraseTest, Arabic) {
  WriteFile("Quorvel.INI", "0\r\n0\r\n");
  WriteExample();
  // The File menu, down to its fifth item, Yes (the first button), Ok.
  Outcome r =
      Run("key Enter\nkey Down 4\nkey Enter\nshot sure.png\nkey Enter\nshot done.png\n"
          "key Enter\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(File(kIndexFileName), Index({Disk(1, 0, 10), Disk(3, 10, 17)}));
  EXPECT_EQ(File(kDataFileName), Files(0, 10) + Files(15, 22));
  KeepShot("sure.png", "erase-sure-arabic.png");
  KeepShot("done.png", "erase-done-arabic.png");
}

// Nothing is written when the user says No or Esc, when no record is marked, and when the
// catalog was just erased.
TEST_F(EraseTest, NothingChanges) {
  struct Case {
    const char* name;
    std::string index, script;
  };
  const std::string marked = Index({Disk(1, 0, 10), Disk(2, 10, 15, 1), Disk(3, 15, 22)});
  const std::string clean = Index({Disk(1, 0, 10), Disk(3, 10, 22)});
  const std::vector<Case> cases = {
      {"no", marked, std::string(kErase) + "type n\n"},
      {"esc", marked, std::string(kErase) + "key Esc\n"},
      {"none marked", clean, std::string(kErase) + "type y\nshot none.png\nkey Enter\n"},
  };
  for (const auto& c : cases) {
    WriteFile(kIndexFileName, c.index);
    WriteFile(kDataFileName, Files(0, 22));
    Outcome r = Run(c.script);
    ASSERT_EQ(r.code, 0) << c.name << r.err;
    EXPECT_EQ(File(kIndexFileName), c.index) << c.name;
    EXPECT_EQ(File(kDataFileName), Files(0, 22)) << c.name;
    EXPECT_EQ(Names(), kCatalogOnly) << c.name;
  }
  KeepShot("none.png", "erase-none.png");

  // Erasing twice: the second time finds nothing to do.
  WriteExample();
  ASSERT_EQ(Run(std::string(kErase) + "type y\ntype o\n").code, 0);
  const std::string index = File(kIndexFileName), data = File(kDataFileName);
  ASSERT_EQ(Run(std::string(kErase) + "type y\nkey Enter\n").code, 0);
  EXPECT_EQ(File(kIndexFileName), index);
  EXPECT_EQ(File(kDataFileName), data);
}

// Older versions left by re-checks are erased like deleted diskettes.
TEST_F(EraseTest, OnlySuperseded) {
  WriteFile(kIndexFileName, Index({Disk(1, 0, 4, 2), Disk(2, 4, 9), Disk(1, 9, 12)}));
  WriteFile(kDataFileName, Files(0, 12));
  ASSERT_EQ(Run(std::string(kErase) + "type y\ntype o\n").code, 0);
  EXPECT_EQ(File(kIndexFileName), Index({Disk(2, 0, 5), Disk(1, 5, 8)}));
  EXPECT_EQ(File(kDataFileName), Files(4, 12));
}

// A generated catalog: the live diskettes and their files are all that is left.
TEST_F(EraseTest, Generated) {
  CatalogOptions options;
  options.disks = 300;
  options.filesPerDisk = 20;
  options.deletedPerMille = 100;
  options.supersededPerMille = 100;
  CatalogSummary s;
  std::string error;
  ASSERT_TRUE(GenerateCatalog(dir_.string(), options, s, error)) << error;
  ASSERT_GT(s.deleted, 0u);
  ASSERT_GT(s.superseded, 0u);
  const std::string index = File(kIndexFileName), data = File(kDataFileName);
  ASSERT_EQ(Run(std::string(kErase) + "type y\ntype o\n").code, 0);
  const std::string after = File(kIndexFileName), afterData = File(kDataFileName);
  ASSERT_EQ(after.size(), s.live * DiskRecord::kSize);
  ASSERT_EQ(afterData.size(), s.liveFileRecords * FileRecord::kSize);
  // Each survivor, in its old order, holds its old records at its new place.
  size_t at = 0;
  int32_t next = 0;
  for (size_t old = 0; old < index.size(); old += DiskRecord::kSize) {
    DiskRecord d, n;
    std::copy_n(index.begin() + static_cast<std::ptrdiff_t>(old), d.kSize, d.bytes.begin());
    if (d.deleted() != 0) continue;
    std::copy_n(after.begin() + static_cast<std::ptrdiff_t>(at), n.kSize, n.bytes.begin());
    at += n.kSize;
    const int32_t count = d.afterLast() - d.first();
    EXPECT_EQ(n.first(), next);
    EXPECT_EQ(n.afterLast(), next + count);
    EXPECT_EQ(afterData.substr(size_t(next) * 22, size_t(count) * 22),
              data.substr(size_t(d.first()) * 22, size_t(count) * 22));
    d.setFirst(n.first());
    d.setAfterLast(n.afterLast());
    EXPECT_EQ(n, d);
    next += count;
  }
}

// After an erase nothing is left to undelete: the box says so and Enter changes nothing.
TEST_F(EraseTest, ThenUndeleteFindsNone) {
  WriteExample();
  ASSERT_EQ(Run(std::string(kErase) + "type y\ntype o\n").code, 0);
  const std::string index = File(kIndexFileName);
  ASSERT_EQ(Run("type fu\nkey Enter\n").code, 0);
  EXPECT_EQ(File(kIndexFileName), index);
}

// The program killed at each file operation of an erase, one run each: what it leaves is the
// old catalog, the new one, or a replacement stopped after its commit point that the next
// command finishes; the next erase then ends with the compacted catalog alone.
TEST_F(EraseTest, KilledAtEveryStep) {
  const std::string oldIndex = Index({Disk(1, 0, 10), Disk(2, 10, 15, 1), Disk(3, 15, 22)});
  const std::string oldData = Files(0, 22);
  const std::string newIndex = Index({Disk(1, 0, 10), Disk(3, 10, 17)});
  const std::string newData = Files(0, 10) + Files(15, 22);
  const std::string erase = std::string(kErase) + "type y\ntype o\nkey Alt+X\n";
  WriteExample();
  WriteScript(erase);
  const Outcome traced = Quorvel("--script s.txt", "QUORVEL_FAULT=trace");
  ASSERT_EQ(traced.code, 0) << traced.err;
  unsigned total = 0;
  for (size_t at = 0; (at = traced.err.find("file operation ", at)) != std::string::npos; ++at)
    ++total;
  ASSERT_GT(total, 10u);
  for (unsigned n = 1; n <= total; ++n) {
    for (const auto& name : Names()) fs::remove(dir_ / name);
    WriteExample();
    WriteScript(erase);
    const Outcome killed = Quorvel("--script s.txt", "QUORVEL_FAULT=kill:" + std::to_string(n));
    ASSERT_EQ(killed.code, 137) << n << killed.err;
    const std::string index = File(kIndexFileName), data = File(kDataFileName);
    const std::string tmx = File(kTempIndexFileName), tmp = File(kTempDataFileName);
    if (Exists(kDataFileName)) {
      EXPECT_TRUE((index == oldIndex && data == oldData) || (index == newIndex && data == newData))
          << "killed at operation " << n;
    } else {
      EXPECT_EQ(tmp, newData) << n;
      EXPECT_TRUE(Exists(kTempIndexFileName) ? tmx == newIndex && index == oldIndex
                                             : index == newIndex)
          << "killed at operation " << n;
    }
    const Outcome next = Run(std::string(kErase) + "type y\nkey Enter\n");
    ASSERT_EQ(next.code, 0) << n << next.err;
    EXPECT_EQ(File(kIndexFileName), newIndex) << n;
    EXPECT_EQ(File(kDataFileName), newData) << n;
    EXPECT_EQ(Names(), kCatalogOnly) << n;
  }
}

// A catalog made by the program: two diskettes added, the first changed and checked again,
// the second deleted; the erase leaves the first one's new entry and run alone.
TEST_F(EraseTest, AfterAddCheckAndDelete) {
  const std::string one = (dir_ / "one.img").string(), two = (dir_ / "two.img").string();
  fatimg::MakeFat(one, "-i 1234ABCD -n WORK", 1440);
  fatimg::MakeFat(two, "-i 5678ABCD -n GAMES", 1440);
  for (const char* name : {"a.txt", "b.txt"}) {
    fatimg::HostFile((dir_ / name).string(), name);
    fatimg::Mtools("mcopy", one, fatimg::Quote((dir_ / name).string()) + " ::");
    fatimg::Mtools("mcopy", two, fatimg::Quote((dir_ / name).string()) + " ::");
  }
  const std::string add = "type fa\nkey Enter\ntype o\nkey Esc\nkey Enter\nkey Enter\ntype n\n";
  const std::string check =
      "type fa\nkey Enter\ntype o\ntype y\ntype y\nkey Esc\nkey Enter\nkey Enter\ntype n\n";
  ASSERT_EQ(Script(add + "key Alt+X\n", "--drive A=" + fatimg::Quote(one)).code, 0);
  ASSERT_EQ(Script(add + "key Alt+X\n", "--drive A=" + fatimg::Quote(two)).code, 0);
  fatimg::HostFile((dir_ / "c.txt").string(), "new");
  fatimg::Mtools("mcopy", one, fatimg::Quote((dir_ / "c.txt").string()) + " ::");
  ASSERT_EQ(Script(check + "key Alt+X\n", "--drive A=" + fatimg::Quote(one)).code, 0);
  ASSERT_EQ(Run("type fd\ntype 2\nkey Enter\n").code, 0);
  const std::string index = File(kIndexFileName), data = File(kDataFileName);
  ASSERT_EQ(index.size(), 3 * DiskRecord::kSize);  // WORK superseded, GAMES deleted, WORK
  ASSERT_EQ(data.size(), 7 * FileRecord::kSize);

  ASSERT_EQ(Run(std::string(kErase) + "type y\ntype o\n").code, 0);
  DiskRecord work;
  std::copy_n(index.begin() + 2 * DiskRecord::kSize, work.kSize, work.bytes.begin());
  ASSERT_EQ(work.label(), "WORK");
  ASSERT_EQ(work.first(), 4);
  work.setFirst(0);
  work.setAfterLast(3);
  EXPECT_EQ(File(kIndexFileName), Index({work}));
  EXPECT_EQ(File(kDataFileName), data.substr(4 * FileRecord::kSize));
}

// The next start finishes a compaction that was stopped after it deleted the data file.
TEST_F(EraseTest, NextStartRecovers) {
  WriteFile(kIndexFileName, Index({Disk(1, 0, 10), Disk(2, 10, 15, 1), Disk(3, 15, 22)}));
  WriteFile(kTempIndexFileName, Index({Disk(1, 0, 10), Disk(3, 10, 17)}));
  WriteFile(kTempDataFileName, Files(0, 10) + Files(15, 22));
  ASSERT_EQ(Run(std::string(kErase) + "type y\nkey Enter\n").code, 0);
  EXPECT_EQ(File(kIndexFileName), Index({Disk(1, 0, 10), Disk(3, 10, 17)}));
  EXPECT_EQ(File(kDataFileName), Files(0, 10) + Files(15, 22));
  EXPECT_EQ(Names(), kCatalogOnly);
}

}  // namespace
