#include "intake/form.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos/paths.h"
#include "platform/machine.h"
#include "platform/video/graph.h"
#include "tests/support/widget_screen.h"
#include "ui/globals.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "util/language.h"

namespace {

class DescriptorFormTest : public ::testing::Test {
 protected:
  static bool Run(const std::string& script, bool english = true) {
    support::WidgetScreen::SetEnglish(english);
    support::WidgetScreen::Script(script);
    return DescriptorForm();
  }
  support::WidgetScreen screen_;
};

struct FormCase {
  const char* name;
  const char* script;
  bool esc;
  const char* description;
  const char* location;
};

// Fields start as "WORK" and "7".
const FormCase kCases[] = {
    {"EnterEnterKeepsBoth", "key Enter\nkey Enter\n", false, "WORK", "7"},
    {"EscInDescriptionCloses", "type xyz\nkey Esc\n", true, "WORK", "7"},
    {"BlanksAroundAreTrimmed", "key End\ntype   games  \nkey Enter\nkey Enter\n", false,
     "WORK  games", "7"},
    {"EscInLocationKeepsDescription", "key Backspace 4\ntype Tools\nkey Tab\ntype 9\nkey Esc\n",
     true, "Tools", "7"},
    {"TabCyclesBack",
     "key Tab\nkey Backspace\ntype 12\nkey Tab\nkey Backspace 4\ntype Old\nkey Down\nkey Enter\n",
     false, "Old", "12"},
    {"FunctionKeyRestarts", "type A\nkey F1\ntype B\nkey Enter\nkey Enter\n", false, "WORKAB", "7"},
    // A click ends the description field like Enter, and in the location field it closes the form.
    {"ClickMovesOnThenCloses", "type !\nclick 5 5\ntype 8\nclick 5 5\n", false, "WORK!", "78"},
};

class DescriptorFormCases : public DescriptorFormTest,
                            public ::testing::WithParamInterface<FormCase> {};

// Fields and result.
TEST_P(DescriptorFormCases, Fields) {
  const FormCase& c = GetParam();
  // Assigned as strings: GCC 12 at -O3 warns falsely about assigning the literals.
  DescriptionEdit = std::string("WORK");
  LocationEdit = std::string("7");
  EXPECT_EQ(Run(c.script), c.esc);
  EXPECT_EQ(DescriptionEdit, c.description);
  EXPECT_EQ(LocationEdit, c.location);
  EXPECT_EQ(SavedAreaCount(), 0);
  EXPECT_TRUE(EnglishMode ? !ArabicMode : ArabicMode);
}

INSTANTIATE_TEST_SUITE_P(Keys, DescriptorFormCases, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Screen under the form comes back and Arabic mode returns.
TEST_F(DescriptorFormTest, ScreenAndModeComeBack) {
  SetFillStyle(platform::HatchFill, 4);
  Bar(0, 0, 639, 479);
  std::vector<uint8_t> before;
  for (int y = 190; y <= 310; ++y)
    for (int x = 60; x <= 580; ++x) before.push_back(static_cast<uint8_t>(GetPixel(x, y)));
  DescriptionEdit = std::string("A");
  LocationEdit = std::string("B");
  // Latin text is typed in the Arabic interface too: the fields take it unmapped.
  EXPECT_FALSE(Run("type q\nkey Enter\nkey Enter\n", false));
  EXPECT_EQ(DescriptionEdit, "Aq");
  EXPECT_TRUE(ArabicMode);
  size_t i = 0;
  int changed = 0;
  for (int y = 190; y <= 310; ++y)
    for (int x = 60; x <= 580; ++x)
      if (before[i++] != GetPixel(x, y)) {
        if (changed++ < 5) ADD_FAILURE() << "pixel " << x << "," << y << " changed";
      }
  EXPECT_EQ(changed, 0);
}

}  // namespace
