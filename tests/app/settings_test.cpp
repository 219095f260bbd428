/*
 * Checks how the menu style and language settings are parsed from text and carried between the
 * globals and Quorvel.INI. One test feeds strings straight to ParseSettings; the fixture tests
 * call ReadSettings and WriteSettings inside a scratch working directory. MenuStyle and
 * EnglishMode hold what is in effect, while SavedMenuStyle and SavedLanguage hold what was read,
 * so the two pairs can differ.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/globals.h"
#include "ui/globals.h"
#include "util/language.h"

namespace {

TEST(SettingsTest, NumbersAreReadAsATextFileReadsThem) {
  struct Case {
    const char* text;
    uint8_t code, style, language;
  };
  // Blank lines are skipped, text after a number and a space is ignored, and 256 wraps to 0 in a
  // byte. A bad number gives 106 and ends the parse: "x", "1" leaves language at 0.
  const Case cases[] = {
      {"2\r\n1\r\n", 0, 2, 1},
      {"", 0, 0, 0},
      {"1\r\n", 0, 1, 0},
      {"1", 0, 1, 0},
      {"\r\n\r\n 2 x\r\n1", 0, 2, 1},
      {"256\r\n1\r\n", 0, 0, 1},
      {"x\r\n1\r\n", 106, 0, 0},
      {"1\r\nyes\r\n", 106, 1, 0},
      {"1.5\r\n1\r\n", 106, 0, 0},
      {"+2\n1\n", 0, 2, 1},
      {"-\r\n", 106, 0, 0},
  };
  for (const Case& c : cases) {
    // No case expects 9, so an output left unwritten fails the checks.
    uint8_t style = 9, language = 9;
    EXPECT_EQ(ParseSettings(c.text, style, language), c.code) << c.text;
    EXPECT_EQ(style, c.style) << c.text;
    EXPECT_EQ(language, c.language) << c.text;
  }
}

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    // One directory per test: ctest runs the tests of this file in parallel processes.
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("quorvel-settings-") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
    MenuStyle = 0;
    EnglishMode = false;
  }
  void TearDown() override {
    // Leave the directory first, since some systems refuse to delete the current one.
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
    MenuStyle = 0;
    EnglishMode = true;
  }
  static std::string Read(const char* name) {
    // Binary mode keeps the carriage returns for exact comparison.
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path old_, dir_;
};

TEST_F(SettingsFileTest, MissingFileKeepsTheDefaults) {
  EXPECT_EQ(ReadSettings(), 2);
  EXPECT_EQ(MenuStyle, 0);
  EXPECT_FALSE(EnglishMode);
  EXPECT_EQ(SavedMenuStyle, 0);
  EXPECT_EQ(SavedLanguage, 0);
}

TEST_F(SettingsFileTest, WrittenValuesAreReadBackWhateverTheNameCase) {
  MenuStyle = 2;
  EnglishMode = true;
  WriteSettings();
  EXPECT_EQ(IoStatus, 0);
  EXPECT_EQ(Read("Quorvel.INI"), "2\r\n1\r\n");
  // Cleared so that the values checked below must come from the file.
  MenuStyle = 0;
  EnglishMode = false;
  std::filesystem::rename("Quorvel.INI", "QUORVEL.INI");  // copied from a DOS diskette
  EXPECT_EQ(ReadSettings(), 0);
  EXPECT_EQ(MenuStyle, 2);
  EXPECT_TRUE(EnglishMode);
  WriteSettings();  // replaces the file of that name instead of adding a second one
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);
}

TEST_F(SettingsFileTest, BadOrOutOfRangeValuesAreNotApplied) {
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // read.
  std::ofstream("Quorvel.INI") << "1\r\nx\r\n";
  EXPECT_EQ(ReadSettings(), 106);
  EXPECT_EQ(MenuStyle, 0);
  // The first line parsed before the second failed, so only the saved copy holds 1.
  EXPECT_EQ(SavedMenuStyle, 1);
  std::ofstream("Quorvel.INI") << "7\r\n5\r\n";
  EXPECT_EQ(ReadSettings(), 0);
  EXPECT_EQ(MenuStyle, 0);  // out of range: the defaults stay
  EXPECT_FALSE(EnglishMode);
  EXPECT_EQ(SavedMenuStyle, 7);  // so the file is rewritten at exit
  EXPECT_EQ(SavedLanguage, 5);
}

}  // namespace
