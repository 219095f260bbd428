// The help files the build ships: every topic of the topic table begins on its line with the
// heading written for its menu entry, in both languages, and the files keep the viewer's
// limits and carry the help stamp.
#include "tests/support/help_files.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell.h"
#include "help/help.h"
#include "util/arabic_charset.h"

namespace {

namespace fs = std::filesystem;

// Checks the two shipped help files against the program's topic table and the viewer's limits.
// Each parameter pairs a file name with its row in HelpTopics, and that row also selects the
// expected headings and the permitted bytes: 1 for English, 0 for Arabic. Both tests split the
// file with Lines, which itself records a failure for bad line ends, and then compare stored bytes
// rather than decoded text.
struct Shipped {
  const char* name;
  int row;  // of HelpTopics
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Shipped;
// without it a failure would show the parameter as raw bytes.
void PrintTo(const Shipped& s, std::ostream* os) { *os << s.name; }

std::vector<std::string> Lines(const fs::path& path) {
  // Binary mode keeps CR LF pairs intact on every platform, since the split below depends on them.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string bytes = s.str();
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(bytes.substr(at, end - at));
  // After the loop, at is the start of whatever follows the last CR LF; it equals the size only
  // when nothing does.
  EXPECT_EQ(at, bytes.size()) << "the last line ends with CR LF";
  // Compares the first LF with the first CR LF: in "ab\r\n" they stand at 3 and 2, and 2 + 1 = 3.
  // A lone LF further on stays inside its line and fails the byte check of LimitsAndStamp.
  EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1) << "no line ends without CR";
  return lines;
}

std::string Heading(std::string_view text) { return "\xDC " + std::string(text); }

// The heading of each menu slot, and of line 1. Arabic texts are stored for the
// right-to-left drawing: a Latin key name such as F3 is stored as "3F".
const std::array<std::string, 21>& EnglishHeadings() {
  static const std::array<std::string, 21> h = {Heading("Quorvel help"),
                                                Heading("The File menu"),
                                                Heading("Add/Check Deskette"),
                                                Heading("Change Lable/Location"),
                                                Heading("Delete"),
                                                Heading("Undelete"),
                                                Heading("Erase deleted disks"),
                                                Heading("Exit"),
                                                Heading("The Search menu"),
                                                Heading("Find   F3"),
                                                Heading("Search again   F4"),
                                                Heading("The Report menu"),
                                                Heading("Report"),
                                                Heading("Print report"),
                                                Heading("Save report"),
                                                Heading("The Config menu"),
                                                Heading("Menu style"),
                                                Heading("Arabic   Alt+S"),
                                                Heading("The Help menu"),
                                                Heading("Help"),
                                                Heading("About")};
  return h;
}
const std::array<std::string, 21>& ArabicHeadings() {
  // Keeps the slot order of EnglishHeadings, because TopicLines uses the same index for either
  // language.
  static const std::array<std::string, 21> h = {Heading(ArabicText("مساعدة كورفل")),
                                                Heading(ArabicText("قائمة ملف")),
                                                Heading(ArabicText("إضافة/فحص قرص")),
                                                Heading(ArabicText("تغيير الاسم/الموقع")),
                                                Heading(ArabicText("حذف")),
                                                Heading(ArabicText("استرجاع")),
                                                Heading(ArabicText("مسح المحذوفة")),
                                                Heading(ArabicText("خروج")),
                                                Heading(ArabicText("قائمة بحث")),
                                                Heading(ArabicText("بحث   3F")),
                                                Heading(ArabicText("تكرار البحث   4F")),
                                                Heading(ArabicText("قائمة تقرير")),
                                                Heading(ArabicText("عرض التقرير")),
                                                Heading(ArabicText("طباعة التقرير")),
                                                Heading(ArabicText("حفظ التقرير")),
                                                Heading(ArabicText("قائمة إعداد")),
                                                Heading(ArabicText("شكل القوائم")),
                                                Heading(ArabicText("إنجليزي   S+Alt")),
                                                Heading(ArabicText("قائمة مساعدة")),
                                                Heading(ArabicText("مساعدة")),
                                                Heading(ArabicText("حول البرنامج"))};
  return h;
}

class ShippedHelp : public ::testing::TestWithParam<Shipped> {};

TEST_P(ShippedHelp, TopicLines) {
  const auto lines = Lines(fs::path(QUORVEL_DATA_DIR) / GetParam().name);
  const auto& headings = GetParam().row == 1 ? EnglishHeadings() : ArabicHeadings();
  // Stops the test here, as lines[0] must not be read from an empty file.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], headings[0]);
  for (size_t slot = 1; slot <= 20; ++slot) {
    const size_t line = HelpTopics[GetParam().row][slot - 1];
    // An assertion rather than an expectation, because the next statement indexes with this value.
    ASSERT_LE(line, lines.size());
    EXPECT_EQ(lines[line - 1], headings[slot]) << "slot " << slot << ", line " << line;
  }
}

TEST_P(ShippedHelp, LimitsAndStamp) {
  const fs::path path = fs::path(QUORVEL_DATA_DIR) / GetParam().name;
  const auto lines = Lines(path);
  EXPECT_LE(lines.size(), static_cast<size_t>(kHelpMaxLines));
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), kHelpLineWidth) << "line " << i + 1;
    for (char c : lines[i]) {
      // Where char is signed, 0xDC would be negative and fail the comparisons below.
      const auto b = static_cast<uint8_t>(c);
      // Printable ASCII and the heading mark 0xDC are allowed in both files; codes from 0x80 up
      // only in the Arabic one, and only if the character set maps them. Tabs and other control
      // bytes fail.
      const bool ok = (b >= 0x20 && b < 0x7F) || b == 0xDC ||
                      (GetParam().row == 0 && b >= 0x80 && UnicodeOfArabicCode(b) != 0);
      EXPECT_TRUE(ok) << "line " << i + 1 << " holds byte " << int{b};
    }
  }
  // Exact equality, stricter than the viewer, which still accepts a file 59 seconds later. Copying
  // the file without keeping its modification time fails here.
  EXPECT_EQ(fs::last_write_time(path), support::HelpStampFileTime());
}

// The lambda supplies the test name suffixes, which must be unique and may not contain the dot of
// a file name.
INSTANTIATE_TEST_SUITE_P(Files, ShippedHelp,
                         ::testing::Values(Shipped{"Qvrl_E.hlp", 1}, Shipped{"Qvrl_A.hlp", 0}),
                         [](const auto& p) { return p.param.row == 1 ? "English" : "Arabic"; });

}  // namespace
