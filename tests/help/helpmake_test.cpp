// The help file builder: a sound source becomes a stamped DOS text file, and each kind of
// fault in a source (a topic off its line, a line too long, too many lines, a missing or
// doubled topic, a topic that is no heading, a character outside the set) fails the build
// and leaves no file behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell.h"
#include "tests/support/help_files.h"
#include "tests/support/widget_screen.h"
#include "util/arabic_charset.h"

namespace {

namespace fs = std::filesystem;

// A sound source: every topic announced before a heading on its line, filler lines between.
std::vector<std::string> SoundSource(bool english) {
  const auto& topics = HelpTopics[english ? 1 : 0];
  const std::string word = english ? "text" : "نص";
  std::vector<std::string> lines;
  int helpLine = 0;
  for (size_t slot = 1; slot <= topics.size(); ++slot) {
    while (helpLine + 1 < topics[slot - 1]) {
      lines.push_back(word + " " + std::to_string(++helpLine));
    }
    lines.push_back("@topic " + std::to_string(slot) + " a note");
    lines.push_back("▄ " + word + " {F12}");
    ++helpLine;
  }
  return lines;
}

struct Fault {
  const char* name;
  bool english;
  std::function<void(std::vector<std::string>&)> spoil;
};

// The index of the source line that announces a slot.
size_t Announce(const std::vector<std::string>& s, int slot) {
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i].starts_with("@topic " + std::to_string(slot) + " ")) return i;
  return s.size();
}

class HelpMake : public ::testing::Test {
 protected:
  // Runs the builder on the source; answers its exit code.
  int Make(bool english, const std::vector<std::string>& source) {
    {
      std::ofstream out(dir_.path() / "src.txt", std::ios::binary);
      for (const auto& l : source) out << l << "\n";
    }
    const std::string cmd = std::string("'" QUORVEL_HELPMAKE "' ") +
                            (english ? "english" : "arabic") +
                            " src.txt out.hlp 2>err.txt; echo $? >code.txt";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream code(dir_.path() / "code.txt");
    int result = -1;
    code >> result;
    return result;
  }
  std::string Output() const {
    std::ifstream in(dir_.path() / "out.hlp", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  support::ScratchStartDirectory dir_{"helpmake"};
};

TEST_F(HelpMake, SoundSource) {
  // English keeps braces as they are; in Arabic the phrase in braces is stored the way the
  // right-to-left drawing shows it as written: "F12" as "12F".
  const std::string english = "text 1\r\n", englishTopic = "\xDC text {F12}\r\n";
  const std::string arabic = ArabicText("نص 1").str() + "\r\n";
  const std::string arabicTopic = "\xDC " + ArabicText("نص").str() + " 12F\r\n";
  for (bool inEnglish : {true, false}) {
    ASSERT_EQ(Make(inEnglish, SoundSource(inEnglish)), 0);
    const std::string out = Output();
    EXPECT_TRUE(out.starts_with(inEnglish ? english : arabic));
    EXPECT_NE(out.find(inEnglish ? englishTopic : arabicTopic), std::string::npos);
    EXPECT_EQ(fs::last_write_time(dir_.path() / "out.hlp"), support::HelpStampFileTime());
  }
}

TEST_F(HelpMake, Faults) {
  const std::vector<Fault> faults = {
      {"topic off its line", true, [](auto& s) { s.insert(s.begin() + Announce(s, 5), "x"); }},
      {"line of 51", true, [](auto& s) { s[0] = std::string(51, 'x'); }},
      {"Arabic line of 51", false, [](auto& s) { s[0] = "{" + std::string(51, 'x') + "}"; }},
      {"131 lines", true, [](auto& s) { s.insert(s.end(), 6, "x"); }},
      {"missing topic", true, [](auto& s) { s.erase(s.begin() + Announce(s, 20)); }},
      {"topic twice", true, [](auto& s) { s.insert(s.begin() + Announce(s, 3), "@topic 3"); }},
      {"topic no heading", true, [](auto& s) { s[Announce(s, 7) + 1] = "plain"; }},
      {"unknown directive", true,
       [](auto& s) {
         std::vector<std::string> t{"@include x"};  // put in front of the source
         t.insert(t.end(), s.begin(), s.end());
         s = std::move(t);
       }},
      {"not ASCII", true, [](auto& s) { s[0] = "caf\xC3\xA9"; }},
      {"not in the set", false, [](auto& s) { s[0] = "caf\xC3\xA9"; }},
      {"open brace", false, [](auto& s) { s[0] = "{F1"; }},
      {"brace beside a letter", false, [](auto& s) { s[0] = "a{F1}"; }},
  };
  for (const auto& f : faults) {
    SCOPED_TRACE(f.name);
    fs::remove(dir_.path() / "out.hlp");
    auto source = SoundSource(f.english);
    f.spoil(source);
    EXPECT_EQ(Make(f.english, source), 1);
    EXPECT_FALSE(fs::exists(dir_.path() / "out.hlp"));
  }
}

}  // namespace
