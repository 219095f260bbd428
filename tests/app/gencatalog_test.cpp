// The catalog generator that benchmarks and tests build their large catalogs with: the same
// seed gives the same bytes, and what it writes is a catalog the program can read.
#include "tools/gencatalog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "catalog/catalog.h"
#include "catalog/records.h"
#include "tests/support/program_fixture.h"

namespace {

namespace fs = std::filesystem;

class GenCatalogTest : public ProgramTest {
 protected:
  CatalogSummary Make(const std::string& sub, uint64_t seed) {
    CatalogOptions o;
    o.disks = 500;
    o.filesPerDisk = 30;
    o.seed = seed;
    CatalogSummary s;
    std::string error;
    EXPECT_TRUE(GenerateCatalog((dir_ / sub).string(), o, s, error)) << error;
    return s;
  }
};

TEST_F(GenCatalogTest, SeedAndShape) {
  const CatalogSummary s = Make("a", 7);
  Make("b", 7);
  Make("c", 8);
  const std::string index = File("a/Quorvel.idx"), data = File("a/Quorvel.dat");
  EXPECT_EQ(index, File("b/Quorvel.idx"));
  EXPECT_EQ(data, File("b/Quorvel.dat"));
  EXPECT_NE(index, File("c/Quorvel.idx"));

  EXPECT_EQ(s.live + s.deleted + s.superseded, s.indexRecords);
  EXPECT_EQ(s.live + s.deleted, 500u);
  EXPECT_GT(s.deleted, 0u);
  EXPECT_GT(s.superseded, 0u);
  ASSERT_EQ(index.size(), s.indexRecords * DiskRecord::kSize);
  ASSERT_EQ(data.size(), s.fileRecords * FileRecord::kSize);
  // The runs follow one another through the whole data file; every name is an 8.3 name, and
  // a directory has no size.
  int32_t next = 0;
  for (size_t at = 0; at < index.size(); at += DiskRecord::kSize) {
    DiskRecord d;
    std::copy_n(index.begin() + static_cast<std::ptrdiff_t>(at), d.kSize, d.bytes.begin());
    EXPECT_EQ(d.first(), next);
    EXPECT_GE(d.afterLast(), d.first());
    EXPECT_LE(d.location().size(), 8u);
    EXPECT_TRUE(HasUsableSerial(d) || !d.label().empty());
    next = d.afterLast();
  }
  EXPECT_EQ(static_cast<uint64_t>(next), s.fileRecords);
  for (size_t at = 0; at < data.size(); at += FileRecord::kSize) {
    FileRecord f;
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(at), f.kSize, f.bytes.begin());
    const std::string name = f.name();
    const size_t dot = name.find('.');
    EXPECT_LE(dot == std::string::npos ? name.size() : dot, 8u) << name;
    EXPECT_TRUE(dot == std::string::npos || name.size() - dot - 1 <= 3) << name;
    if (f.attributes() & kAttrDirectory) {
      EXPECT_EQ(f.size(), 0) << name;
    }
  }
}

}  // namespace
