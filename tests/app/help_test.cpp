// The help as a user meets it: Help/Help and F1 on every menu entry open the help file of the
// language in force at the line of the entry's topic; F1 in a command's last box opens that
// command's topic. A pattern file in the start directory shows where the viewer opened
// (help_files.h); the shipped files are pictured for the documentation.
#include <ostream>
#include <string>

#include "app/shell.h"
#include "tests/support/help_files.h"
#include "tests/support/program_fixture.h"
#include "util/arabic_charset.h"

namespace {

constexpr const char* kEnglish = "0\r\n1\r\n";
constexpr const char* kArabic = "0\r\n0\r\n";
constexpr int kLines = 130;

struct Language {
  const char* name;
  bool english;
};
void PrintTo(const Language& l, std::ostream* os) { *os << l.name; }

class TopicWalk : public ProgramTest, public ::testing::WithParamInterface<Language> {};

// Every menu entry in menu order: F1 on the title (its list opened and closed again), then
// on each item of the list. The bar is moved with the arrow that points to the next title.
TEST_P(TopicWalk, F1OnEveryEntry) {
  const bool english = GetParam().english;
  WriteFile("Quorvel.INI", english ? kEnglish : kArabic);
  const std::string name = english ? "Qvrl_E.hlp" : "Qvrl_A.hlp";
  support::WriteHelpFile(dir_ / name,
                         support::PatternLines(kLines, english ? "LINE" : ArabicText("سطر").str()));
  constexpr int kItems[] = {6, 2, 3, 2, 2};
  std::string script;
  struct Entry {
    int menu, item;
  };
  std::vector<Entry> entries;
  for (int menu = 1; menu <= 5; ++menu) {
    if (menu > 1) script += english ? "key Right\n" : "key Left\n";
    for (int item = 0; item <= kItems[menu - 1]; ++item) {
      script += item == 0 ? "key Enter\nkey Esc\n" : "key Enter\n";
      if (item > 1) script += "key Down " + std::to_string(item - 1) + "\n";
      script += "key F1\nshot f" + std::to_string(entries.size()) + ".png\nkey Esc\n";
      entries.push_back({menu, item});
    }
  }
  Outcome r = Script(script + "key Alt+X\n");
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(entries.size(), 20u);
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto [menu, item] = entries[i];
    const uint8_t slot = MenuSlot(static_cast<uint8_t>(menu), static_cast<uint8_t>(item));
    EXPECT_EQ(support::TopShown(Shot("f" + std::to_string(i) + ".png"), kLines),
              HelpTopics[english ? 1 : 0][slot - 1])
        << "menu " << menu << ", item " << item;
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, TopicWalk,
                         ::testing::Values(Language{"English", true}, Language{"Arabic", false}),
                         [](const auto& p) { return std::string(p.param.name); });

using HelpMenuTest = ProgramTest;

TEST_F(HelpMenuTest, OpensAtLineOne) {
  WriteFile("Quorvel.INI", kEnglish);
  support::WriteHelpFile(dir_ / "Qvrl_E.hlp", support::PatternLines(kLines, "LINE"));
  Outcome r = Script("type hh\nshot help.png\nkey PgDn\nkey Esc\nshot back.png\nkey Alt+X\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(support::TopShown(Shot("help.png"), kLines), 1);
  EXPECT_EQ(support::TopShown(Shot("back.png"), kLines), 0);  // the start screen again
}

TEST_F(HelpMenuTest, F1InACommandsLastBox) {
  // Delete with no catalog yet: F1 in the "File not found" box opens the help at Delete.
  WriteFile("Quorvel.INI", kEnglish);
  support::WriteHelpFile(dir_ / "Qvrl_E.hlp", support::PatternLines(kLines, "LINE"));
  Outcome r = Script("type fd\ntype 7\nkey Enter\nkey F1\nshot help.png\nkey Esc\nkey Alt+X\n");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(support::TopShown(Shot("help.png"), kLines), HelpTopics[1][MenuSlot(1, 3) - 1]);
}

// The shipped files from the data directory: the first page and a topic open on a heading.
TEST_F(HelpMenuTest, ShippedPages) {
  struct Case {
    const char* settings;
    const char* open;  // Help/Help, then F1 on File/Add-Check
    const char* picture;
  };
  const Case cases[] = {
      {kEnglish, "type hh\nshot p1.png\nkey Esc\ntype f\nkey F1\nshot p2.png\nkey Esc\n",
       "help-english"},
      {kArabic,
       "key Right\nkey Enter\nkey Enter\nshot p1.png\nkey Esc\nkey Left\nkey Enter\nkey F1\n"
       "shot p2.png\nkey Esc\n",
       "help-arabic"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    WriteFile("Quorvel.INI", c.settings);
    Outcome r = Script(std::string(c.open) + "key Alt+X\n");
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* shot : {"p1.png", "p2.png"}) {
      const Picture p = Shot(shot);
      EXPECT_EQ(support::RowColour(p, 0), 10) << shot << ": a heading on top";
      int rows = 0;
      for (int k = 0; k < 13; ++k) rows += support::RowColour(p, k) != 0;
      EXPECT_GE(rows, 10) << shot << ": a full page";
    }
    KeepShot("p1.png", std::string(c.picture) + ".png");
    KeepShot("p2.png", std::string(c.picture) + "-addcheck.png");
  }
}

}  // namespace
