/*
 * Drives the location search, and the change and delete commands that begin with one, using
 * scripted keys against a small index file on disk. SetUp writes the records; a test queues keys,
 * calls the function and checks CurrentDisk or the bytes of the file. Keys must be queued before
 * the call that reads them, and one script can serve several calls in a row. The text of the last
 * search stays in LocationSearch and is offered by the next one, so later scripts in a test start
 * from a filled field.
 */
#include "intake/location.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "intake/form.h"
#include "platform/dos/paths.h"
#include "platform/machine.h"
#include "tests/support/widget_screen.h"
#include "ui/globals.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "util/globals.h"
#include "util/language.h"

namespace {

namespace fs = std::filesystem;

// The label serves as the description too, which is why the change test edits LAST into LASt.
DiskRecord Disk(std::string_view label, std::string_view location, uint8_t deleted = 0) {
  DiskRecord d;
  d.bytes[0] = 0x11;
  d.bytes[1] = 0x22;
  d.bytes[2] = static_cast<uint8_t>(label.size() + 1);
  d.setLabel(label);
  d.setDescription(label);
  d.setLocation(location);
  d.setDeleted(deleted);
  return d;
}

// A scratch start directory holding an index of five diskettes.
class LocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LocationSearch.clear();
    CatalogChanged = false;
    // Order matters: a search returns the position counted from 1, so GAMES is 1 and LAST is 6.
    // The two C3 records before LAST carry the marks 1 and 2 and must be passed over.
    disks_ = {Disk("GAMES", "a1"),   Disk("TOOLS", "B2 "), Disk("OLD", "C3", 1),
              Disk("GONE", "C3", 2), Disk("SECOND", "A1"), Disk("LAST", "C3")};
    // The stream closes at the end of SetUp, so the records are on disk before a test reads them.
    std::ofstream out(kIndexFileName, std::ios::binary);
    for (const auto& d : disks_)
      out.write(reinterpret_cast<const char*>(d.bytes.data()), DiskRecord::kSize);
  }
  void TearDown() override { CloseCatalogFiles(); }
  static void Script(const std::string& text) { support::WidgetScreen::Script(text); }
  static std::string IndexBytes() {
    std::ifstream in(kIndexFileName, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  support::ScratchStartDirectory dir_{"location"};
  support::WidgetScreen screen_;
  std::vector<DiskRecord> disks_;
};

struct SearchCase {
  const char* name;
  const char* script;
  int32_t found;
};

// The second Enter in two of the scripts closes the not-found message. Typed blanks are trimmed
// but stored ones are not, so a typed B2 does not equal the stored "B2 ".
const SearchCase kSearches[] = {
    {"CaseIgnoredFirstOfTwoWins", "type A1\nkey Enter\n", 1},
    {"DeletedAndSupersededSkipped", "type c3\nkey Enter\n", 6},
    {"TrailingBlankNeverFound", "type B2\nkey Enter\nkey Enter\n", 0},
    {"TypedBlanksAreTrimmed", "type  c3 \nkey Tab\n", 6},
    {"UnknownLocationIsAnnounced", "type Z9\nkey Enter\nkey Enter\n", 0},
    {"EmptyFieldEndsSilently", "key Enter\n", 0},
    {"EscCancels", "type a1\nkey Esc\n", 0},
    {"AClickRestartsTheField", "type a\nclick 5 5\ntype 1\nkey Down\n", 1},
};

class LocationSearches : public LocationTest, public ::testing::WithParamInterface<SearchCase> {};

// Finds the first live record.
TEST_P(LocationSearches, Finds) {
  Script(GetParam().script);
  EXPECT_EQ(FindByLocation(), GetParam().found);
  if (GetParam().found > 0) {
    EXPECT_EQ(CurrentDisk, disks_[GetParam().found - 1]);
  }
  EXPECT_EQ(SavedAreaCount(), 0);
  EXPECT_FALSE(IndexFile.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Typed, LocationSearches, ::testing::ValuesIn(kSearches),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(LocationTest, MissingIndexShowsTheErrorAndFindsNothing) {
  fs::remove(kIndexFileName);
  Script("type a1\nkey Enter\nkey Enter\n");
  EXPECT_EQ(FindByLocation(), 0);
  EXPECT_EQ(IoStatus, 0);
}

TEST_F(LocationTest, LastSearchIsOfferedAgain) {
  // The second call gets only the last Enter, which accepts the c3 left by the first.
  Script("type c3\nkey Enter\nkey Enter\n");
  EXPECT_EQ(FindByLocation(), 6);
  EXPECT_EQ(FindByLocation(), 6);
}

TEST_F(LocationTest, ChangeWritesOnlyWhenATextChanged) {
  const std::string before = IndexBytes();
  // The form is left unchanged: nothing is written.
  Script("type C3\nkey Enter\nkey Enter\nkey Enter\n");
  ChangeDescriptor();
  EXPECT_EQ(IndexBytes(), before);
  EXPECT_FALSE(CatalogChanged);

  // Only the case of one letter changes: that is a change, and only that record is rewritten.
  Script("key Enter\nkey Backspace\ntype t\nkey Enter\nkey Enter\n");
  // Enter accepts the offered C3, Backspace takes the T off LAST, and the last two Enters leave
  // the two form fields.
  ChangeDescriptor();
  EXPECT_TRUE(CatalogChanged);
  const std::string after = IndexBytes();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(0, 5 * DiskRecord::kSize), before.substr(0, 5 * DiskRecord::kSize));
  DiskRecord changed;
  // The size check above keeps this copy to one record: six records less five.
  std::copy(after.begin() + 5 * DiskRecord::kSize, after.end(), changed.bytes.begin());
  EXPECT_EQ(changed.description(), "LASt");
  EXPECT_EQ(changed.location(), "C3");
  EXPECT_EQ(changed.deleted(), 0);
}

TEST_F(LocationTest, DeleteMarksTheRecordAndItIsNotFoundAgain) {
  const std::string before = IndexBytes();
  Script("type b2 \nkey Enter\nkey Enter\n");
  DeleteDisk();  // the trailing blank keeps B2 out of reach
  EXPECT_FALSE(CatalogChanged);
  // Two Backspaces clear the offered b2 before A1 is typed.
  Script("key Backspace 2\ntype A1\nkey Enter\n");
  DeleteDisk();
  const std::string after = IndexBytes();
  EXPECT_EQ(static_cast<uint8_t>(after[DiskRecord::kDeleted]), 1);
  EXPECT_EQ(after.substr(0, DiskRecord::kDeleted), before.substr(0, DiskRecord::kDeleted));
  EXPECT_EQ(after.substr(DiskRecord::kSize), before.substr(DiskRecord::kSize));
  Script("key Enter\n");
  EXPECT_EQ(FindByLocation(), 5);
}

}  // namespace
