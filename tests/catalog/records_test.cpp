/*
 * Pins the byte layout of the disk and file records, which keep their fields in one byte array
 * behind accessors. The tests write through setters and inspect raw bytes, or plant raw bytes and
 * read through getters, so a wrong offset shared by both is caught where the bytes are checked. A
 * text field is a length byte followed by a fixed capacity, and reads, writes and copies must stay
 * inside it.
 */
#include "catalog/records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace {

TEST(Records, DiskRecordFieldsLieAtTheirOffsetsLittleEndian) {
  DiskRecord d;
  d.serial()[0] = 0x12;
  d.serial()[3] = 0x0F;
  d.setLabel("DISK1");
  d.setDescription("Games");
  d.setLocation("B7");
  d.setFirst(0x01020304);
  d.setAfterLast(-2);
  d.setSize(1457664);
  d.setFree(0x7FFFFFFF);
  d.setLastCheck(0x2A3B4C5D);
  d.setDeleted(2);

  // The length bytes lie at 4, 16 and 37 and the numbers start at 46, lowest byte first; -2 is
  // therefore FE FF FF FF.
  const auto& b = d.bytes;
  EXPECT_EQ(b[0], 0x12);
  EXPECT_EQ(b[3], 0x0F);
  EXPECT_EQ(b[4], 5);
  EXPECT_EQ(std::string(b.begin() + 5, b.begin() + 10), "DISK1");
  EXPECT_EQ(b[16], 5);
  EXPECT_EQ(std::string(b.begin() + 17, b.begin() + 22), "Games");
  EXPECT_EQ(b[37], 2);
  EXPECT_EQ(b[38], 'B');
  EXPECT_EQ((std::vector<uint8_t>(b.begin() + 46, b.begin() + 50)),
            (std::vector<uint8_t>{0x04, 0x03, 0x02, 0x01}));
  EXPECT_EQ((std::vector<uint8_t>(b.begin() + 50, b.begin() + 54)),
            (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(b[62], 0x5D);
  EXPECT_EQ(b[65], 0x2A);
  EXPECT_EQ(b[66], 2);

  EXPECT_EQ(d.label(), "DISK1");
  EXPECT_EQ(d.description(), "Games");
  EXPECT_EQ(d.location(), "B7");
  EXPECT_EQ(d.first(), 0x01020304);
  EXPECT_EQ(d.afterLast(), -2);
  EXPECT_EQ(d.size(), 1457664);
  EXPECT_EQ(d.free(), 0x7FFFFFFF);
  EXPECT_EQ(d.lastCheck(), 0x2A3B4C5D);
  EXPECT_EQ(d.deleted(), 2);
}

TEST(Records, FileRecordFieldsAndNameZeroing) {
  FileRecord f;
  // A non-zero filler makes any byte that setName fails to clear visible: ten letters fill 1 to
  // 10, so 11 and 12 must turn to zero.
  f.bytes.fill(0xEE);
  f.setName("README.TXT");
  f.setSize(-1);
  f.setTime(0x12345678);
  f.setAttributes(kAttrArchive | kAttrReadOnly);
  EXPECT_EQ(f.bytes[0], 10);
  for (size_t i = 11; i < 13; ++i) EXPECT_EQ(f.bytes[i], 0) << i;  // all 13 bytes zeroed first
  EXPECT_EQ(f.bytes[13], 0xFF);
  EXPECT_EQ(f.bytes[17], 0x78);
  EXPECT_EQ(f.bytes[20], 0x12);
  EXPECT_EQ(f.bytes[21], 0x21);
  EXPECT_EQ(f.name(), "README.TXT");
  EXPECT_EQ(f.size(), -1);
  EXPECT_EQ(f.time(), 0x12345678);
}

// A damaged or crafted length byte never reaches past the field; bytes after the length are
// no part of the text; writing cuts to the capacity.
TEST(Records, TextFieldsStayInsideTheirCapacity) {
  struct Case {
    std::vector<uint8_t> field;
    std::string text;
  };
  const std::vector<Case> cases = {
      {{0}, ""},
      {{3, 'a', 'b', 'c', 'X', 'Y'}, "abc"},  // garbage after the length ignored
      {{255, 'a', 'b', 'c'}, "abc"},          // length past capacity: full capacity
      {{4, 'a', 'b', 'c', 'd'}, "abcd"},      // exactly full
      {{5, 0x80, 0xA9, 0x00, 'z', 'q', '!'}, std::string("\x80\xA9\0zq", 5)},  // raw bytes kept
  };
  for (const auto& c : cases) EXPECT_EQ(GetTextField(c.field), c.text);
  // An empty span has not even a length byte to read.
  EXPECT_EQ(GetTextField(std::span<const uint8_t>()), "");

  DiskRecord d;
  d.bytes[DiskRecord::kLabel] = 200;
  EXPECT_EQ(d.label().size(), DiskRecord::kLabelCap);
  // One more than the capacity of 8, and also a marker for the check at the end of this test.
  d.bytes[DiskRecord::kLocation] = 9;
  EXPECT_EQ(d.location().size(), DiskRecord::kLocationCap);
  FileRecord f;
  f.bytes[0] = 0xFF;
  EXPECT_EQ(f.name().size(), FileRecord::kNameCap);

  // Six bytes are one length byte and a capacity of five. The second, shorter write must also
  // clear what the first one left behind.
  std::vector<uint8_t> field(6, 0xAA);
  SetTextField(field, "too long for it");
  EXPECT_EQ(field, (std::vector<uint8_t>{5, 't', 'o', 'o', ' ', 'l'}));
  SetTextField(field, "ab");
  EXPECT_EQ(field, (std::vector<uint8_t>{2, 'a', 'b', 0, 0, 0}));

  d.setDescription(std::string(30, 'x'));
  EXPECT_EQ(d.description(), std::string(20, 'x'));
  EXPECT_EQ(d.bytes[DiskRecord::kLocation], 9);  // the next field is untouched
}

TEST(Records, CopyFieldCopiesLengthAndAllCapacityBytes) {
  DiskRecord from, to;
  // The length says 2, yet all 20 text bytes are filled, so a copy that trusted the length would
  // be noticed.
  from.bytes[DiskRecord::kDescription] = 2;
  for (size_t i = 1; i <= DiskRecord::kDescriptionCap; ++i)
    from.bytes[DiskRecord::kDescription + i] = static_cast<uint8_t>(i);
  to.setLocation("KEEP");
  to.CopyField(from, DiskRecord::kDescription, DiskRecord::kDescriptionCap + 1);
  for (size_t i = 0; i <= DiskRecord::kDescriptionCap; ++i)
    EXPECT_EQ(to.bytes[DiskRecord::kDescription + i], from.bytes[DiskRecord::kDescription + i]);
  EXPECT_EQ(to.location(), "KEEP");
  // 60 + 100 runs past the record's 67 bytes, and 200 even starts beyond them.
  to.CopyField(from, 60, 100);  // clipped at the record's end, no overrun
  to.CopyField(from, 200, 4);
}

}  // namespace
