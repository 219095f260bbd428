// Diskette images inside archives: kinds by name, members read whole into memory, damaged
// archives and members too large for a diskette.
#include "platform/disk/archive.h"

#include <gtest/gtest.h>

#include "tests/support/fat_images.h"

namespace {

using platform::ArchiveKind;

// Only the name is passed, and the test creates none of these files. The last suffix is not
// enough: .tar.gz is an archive, while .img.gz is one compressed file. Case is ignored, a bare zip
// has no suffix, and the directory part gz.d does not count.
TEST(Archive, KindsByName) {
  struct Case {
    const char* name;
    ArchiveKind kind;
  };
  for (const Case& c :
       {Case{"a.zip", ArchiveKind::Archive}, Case{"dir/B.ZIP", ArchiveKind::Archive},
        Case{"a.7z", ArchiveKind::Archive}, Case{"a.tar", ArchiveKind::Archive},
        Case{"a.tar.gz", ArchiveKind::Archive}, Case{"a.tgz", ArchiveKind::Archive},
        Case{"a.tar.xz", ArchiveKind::Archive}, Case{"a.img.gz", ArchiveKind::Compressed},
        Case{"a.ima.bz2", ArchiveKind::Compressed}, Case{"a.img", ArchiveKind::None},
        Case{"zip", ArchiveKind::None}, Case{"gz.d/a.img", ArchiveKind::None}})
    EXPECT_EQ(platform::ArchiveKindOfName(c.name), c.kind) << c.name;
}

// The error is overwritten on each call, so one string can serve several archives.
std::vector<platform::ArchiveMember> Members(const std::string& path, std::string& error) {
  std::vector<platform::ArchiveMember> out;
  error = platform::ReadArchive(path, platform::ArchiveKindOfName(path),
                                [&](platform::ArchiveMember&& m) { out.push_back(std::move(m)); });
  return out;
}

TEST(Archive, MembersComeWholeInArchiveOrder) {
  fatimg::TempDir dir;
  fatimg::HostFile(dir / "one.img", std::string(3000, '1'));
  fatimg::HostFile(dir / "two.img", "2");
  // zip gets two.img first, so the order checked below is not the alphabetical one; without -r the
  // directory is stored as a bare entry.
  fatimg::Run("cd " + fatimg::Quote(dir.path()) +
              " && mkdir sub && zip -q a.zip two.img one.img sub && tar czf b.tar.gz one.img"
              " && gzip -k one.img");
  std::string error;
  auto zip = Members(dir / "a.zip", error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(zip.size(), 2u);  // the directory is no member
  EXPECT_EQ(zip[0].name, "two.img");
  EXPECT_EQ(zip[1].bytes, std::vector<uint8_t>(3000, '1'));
  auto tar = Members(dir / "b.tar.gz", error);
  ASSERT_EQ(tar.size(), 1u);
  EXPECT_EQ(tar[0].bytes.size(), 3000u);
  auto gz = Members(dir / "one.img.gz", error);
  ASSERT_EQ(gz.size(), 1u);
  // A compressed single file gives one member, named like the file without .gz.
  EXPECT_EQ(gz[0].name, "one.img");
  EXPECT_EQ(gz[0].bytes.size(), 3000u);
}

TEST(Archive, DamagedArchivesAndHugeMembersAreReportedNotRead) {
  fatimg::TempDir dir;
  // The cut file is taken from big.img.gz, so it is made last; its 20 bytes end long before the
  // data does.
  fatimg::Run(
      "cd " + fatimg::Quote(dir.path()) +
      " && head -c 70000000 /dev/zero > big.img && gzip big.img"
      " && printf 'PK\\003\\004 not really' > bad.zip && head -c 20 big.img.gz > cut.img.gz");
  std::string error;
  auto big = Members(dir / "big.img.gz", error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(big.size(), 1u);
  // Size is the member's own error: the archive as a whole reads without one, and the member comes
  // with no bytes.
  EXPECT_EQ(big[0].error, "larger than any diskette image");
  EXPECT_TRUE(big[0].bytes.empty());
  EXPECT_TRUE(Members(dir / "bad.zip", error).empty());
  EXPECT_NE(error, "");
  Members(dir / "cut.img.gz", error);
  EXPECT_NE(error, "");
  Members(dir / "missing.zip", error);
  EXPECT_NE(error, "");
}

}  // namespace
