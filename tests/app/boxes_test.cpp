// The shell's standard boxes, shown over the start screen in both languages; their pictures
// go to build/shots for the documentation.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/shell.h"
#include "platform/dos/paths.h"
#include "platform/machine.h"
#include "platform/video/graph.h"
#include "tests/support/png_reader.h"
#include "ui/globals.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "util/globals.h"
#include "util/language.h"

namespace {

class BoxesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetDataDirectory(QUORVEL_DATA_DIR);
    std::filesystem::create_directories(QUORVEL_SHOTS_DIR);
    ASSERT_FALSE(InitScreen(""));
    SetStartupPalette();
    MouseStartUp();
  }
  void TearDown() override {
    EnglishMode = true;
    ArabicMode = false;
  }
  // Runs a box on the start screen of a language and keeps its picture.
  void ShowOnDesktop(bool english, const std::string& shot, void (*box)()) {
    EnglishMode = english;
    ArabicMode = !english;
    DrawStartScreen();
    const auto before = platform::TheScreen().pixels();
    const std::string file = std::string(QUORVEL_SHOTS_DIR) + "/" + shot;
    std::string err;
    ASSERT_TRUE(platform::UseScriptText("shot " + file + "\nkey Enter\n", err)) << err;
    box();
    EXPECT_EQ(LastKey, 13);
    EXPECT_EQ(SavedAreaCount(), 0);
    EXPECT_TRUE(platform::TheScreen().pixels() == before);  // the screen is put back
    Picture p = ReadPicture(file);
    ASSERT_TRUE(p.ok());
    EXPECT_NE(p.At(320, 240), before[240 * 640 + 320]);  // the box was there
  }
};

TEST_F(BoxesTest, IoErrorBoxShowsTheMessageAndClearsIoStatus) {
  for (bool english : {true, false}) {
    IoStatus = 152;
    ShowOnDesktop(english, english ? "error-box-english.png" : "error-box-arabic.png", ShowIoError);
    EXPECT_EQ(IoStatus, 0);
  }
}

TEST_F(BoxesTest, NoMemoryBoxLeavesIoStatus) {
  for (bool english : {true, false}) {
    IoStatus = 5;
    ShowOnDesktop(english, english ? "memory-box-english.png" : "memory-box-arabic.png",
                  ShowNoMemory);
    EXPECT_EQ(IoStatus, 5);
  }
  IoStatus = 0;
}

TEST(HelpTopicsTest, SlotsAndTopics) {
  EXPECT_EQ(MenuSlot(1, 0), 1);
  EXPECT_EQ(MenuSlot(2, 0), 8);
  EXPECT_EQ(MenuSlot(3, 0), 11);
  EXPECT_EQ(MenuSlot(4, 0), 15);
  EXPECT_EQ(MenuSlot(5, 2), 20);
  EXPECT_EQ(MenuSlot(1, 3), 4);
  EXPECT_EQ(HelpTopics[0][MenuSlot(5, 2) - 1], 118);  // Help/About in Arabic
  EXPECT_EQ(HelpTopics[1][MenuSlot(5, 2) - 1], 125);
  EXPECT_EQ(HelpTopics[0][MenuSlot(1, 3) - 1], 33);  // Delete
  EXPECT_EQ(HelpTopics[1][MenuSlot(1, 3) - 1], 34);
}

TEST(MenuDefinitionTest, BothLanguagesHaveTheSameMenusAndItems) {
  // Items per top menu: the parts after the title, an empty last part (a "," before "^" or
  // "#") not counted.
  auto shape = [](std::string_view d) {
    std::vector<int> items;
    d = d.substr(0, d.find('#'));
    while (!d.empty()) {
      std::string_view menu = d.substr(0, d.find('^'));
      d = menu.size() < d.size() ? d.substr(menu.size() + 1) : std::string_view{};
      int parts = 1;
      for (char c : menu) parts += c == ',';
      items.push_back(parts - 1 - (menu.back() == ','));
    }
    return items;
  };
  EXPECT_EQ(shape(EnglishMenu()), (std::vector<int>{6, 2, 3, 2, 2}));
  EXPECT_EQ(shape(ArabicMenu()), shape(EnglishMenu()));
  EXPECT_LE(ArabicMenu().size(), 255u);
}

}  // namespace
