// qv_helpmake: builds a help file (Qvrl_E.hlp, Qvrl_A.hlp) from its editable UTF-8 source,
// checks it, and gives it the help files' stamp.
//
//   qv_helpmake english|arabic SOURCE.txt OUTPUT.hlp
//   qv_helpmake --stamp FILE...        (gives installed copies the stamp again)
//
// Every line of the source is one line of the help file, except the directive lines that
// start with "@": "@topic N ..." says that the next line begins the help topic of menu slot
// N (1..20; the rest of the directive is a note for the writer), "@ ..." is a comment. The
// character U+2584 (lower half block) stands for the heading mark, the byte 0xDC. English
// text is printable ASCII; Arabic text is written in Arabic letters and converted into the
// program's character set, with every Latin phrase (a key, a file name) in braces, written
// as it is to show: "{F12}", "{Quorvel.idx}". The tool fails, naming the line, and writes nothing
// when a line holds another character or is longer than 50 characters, the file has more than 130
// lines, or a topic is missing, given twice, or does not begin on the line that the topic
// table gives it.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell.h"
#include "help/help.h"
#include "help/stamp.h"
#include "util/arabic_charset.h"

namespace {

constexpr std::string_view kHeadingUtf8 = "\xE2\x96\x84";  // U+2584
constexpr std::streamoff kMaxInputBytes = std::streamoff{1} << 20;

bool Fail(const std::string& where, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", where.c_str(), message.c_str());
  return false;
}

bool IsLatinLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '.'; }

// Reverses every run of two or more characters of one class in place.
void ReverseRuns(std::string& s, bool (*inRun)(char)) {
  for (size_t i = 0; i < s.size();) {
    size_t j = i;
    while (j < s.size() && inRun(s[j])) ++j;
    if (j - i >= 2)
      std::reverse(s.begin() + static_cast<long>(i), s.begin() + static_cast<long>(j));
    i = j == i ? i + 1 : j;
  }
}

// The logical order of a Latin phrase inside Arabic text. The Arabic drawing lays a text out
// right to left and turns each run of letters and each run of digits back to left to right,
// so a phrase is stored reversed with those runs turned once more: it then shows as written.
std::string LatinInArabic(std::string_view shown) {
  std::string s(shown.rbegin(), shown.rend());
  ReverseRuns(s, IsNumberChar);
  ReverseRuns(s, IsLatinLetter);
  return s;
}

// An Arabic line: Latin phrases stand in braces ("{F12}") and are written as they show.
bool ConvertArabic(std::string_view utf8, std::string& out, std::string& why) {
  out.clear();
  for (size_t at = 0; at < utf8.size();) {
    const size_t open = utf8.find('{', at);
    std::string coded;
    if (!ArabicFromUtf8(utf8.substr(at, open == utf8.npos ? utf8.npos : open - at), coded)) {
      why = "a character outside the Arabic character set";
      return false;
    }
    out += coded;
    if (open == utf8.npos) break;
    const size_t close = utf8.find('}', open);
    const std::string_view latin = utf8.substr(open + 1, close == utf8.npos ? 0 : close - open - 1);
    if (close == utf8.npos || latin.find('{') != latin.npos || latin.empty()) {
      why = "a \"{\" without its \"}\"";
      return false;
    }
    for (char c : latin)
      if (static_cast<unsigned char>(c) >= 0x80) {
        why = "a character in braces that is not ASCII";
        return false;
      }
    // A run may not go on across a brace: it would be turned with the text beside it.
    const auto joins = [](char a, char b) {
      return (IsLatinLetter(a) && IsLatinLetter(b)) || (IsNumberChar(a) && IsNumberChar(b));
    };
    if ((!out.empty() && joins(out.back(), latin.front())) ||
        (close + 1 < utf8.size() && joins(latin.back(), utf8[close + 1]))) {
      why = "a Latin phrase in braces touching a letter or digit outside them";
      return false;
    }
    out += LatinInArabic(latin);
    at = close + 1;
  }
  if (out.find('}') != std::string::npos) {
    why = "a \"}\" without its \"{\"";
    return false;
  }
  return true;
}

// The bytes of one content line; false (with the reason) on a character outside the set.
bool Convert(std::string_view utf8, bool arabic, std::string& out, std::string& why) {
  out.clear();
  size_t from = 0;
  for (;;) {
    const size_t mark = utf8.find(kHeadingUtf8, from);
    const std::string_view piece = utf8.substr(from, mark == utf8.npos ? utf8.npos : mark - from);
    std::string coded;
    if (arabic) {
      if (!ConvertArabic(piece, coded, why)) return false;
    } else {
      coded = std::string(piece);
    }
    for (char c : coded) {
      const auto b = static_cast<unsigned char>(c);
      if (b < 0x20 || b == 0x7F || (!arabic && b >= 0x80)) {
        why = arabic ? "a control character" : "a character that is not printable ASCII";
        return false;
      }
    }
    out += coded;
    if (mark == utf8.npos) return true;
    out += '\xDC';
    from = mark + kHeadingUtf8.size();
  }
}

bool Build(bool arabic, const std::string& sourcePath, std::string& bytes) {
  std::ifstream in(sourcePath, std::ios::binary);
  if (!in) return Fail(sourcePath, "cannot be read");
  in.seekg(0, std::ios::end);
  if (in.tellg() > kMaxInputBytes) return Fail(sourcePath, "is far too large for a help file");
  in.seekg(0);
  const auto& topics = HelpTopics[arabic ? 0 : 1];
  std::vector<int> topicLine(topics.size() + 1, 0);
  std::vector<int> pending;  // slots announced for the next content line
  std::string text;
  int sourceLine = 0, helpLine = 0;
  bool ok = true;
  while (std::getline(in, text)) {
    ++sourceLine;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const std::string where = sourcePath + ":" + std::to_string(sourceLine);
    if (text.starts_with("@")) {
      if (text == "@" || text.starts_with("@ ")) continue;
      int slot = 0;
      if (std::sscanf(text.c_str(), "@topic %d", &slot) != 1 || slot < 1 ||
          slot > static_cast<int>(topics.size())) {
        ok = Fail(where, "expected \"@topic N\" with N from 1 to 20, or a comment \"@ ...\"");
        continue;
      }
      if (topicLine[slot] != 0) ok = Fail(where, "topic " + std::to_string(slot) + " given twice");
      pending.push_back(slot);
      topicLine[slot] = -1;
      continue;
    }
    ++helpLine;
    std::string coded, why;
    if (!Convert(text, arabic, coded, why)) {
      ok = Fail(where, "holds " + why);
      continue;
    }
    if (coded.size() > kHelpLineWidth)
      ok = Fail(where, "is " + std::to_string(coded.size()) + " characters long, more than " +
                           std::to_string(kHelpLineWidth));
    for (int slot : pending) {
      topicLine[slot] = helpLine;
      if (helpLine != topics[slot - 1])
        ok =
            Fail(where, "topic " + std::to_string(slot) + " must begin on help line " +
                            std::to_string(topics[slot - 1]) + ", not " + std::to_string(helpLine));
      if (coded.find('\xDC') == std::string::npos)
        ok = Fail(where, "topic " + std::to_string(slot) + " must begin with a heading line");
    }
    pending.clear();
    bytes += coded + "\r\n";
  }
  if (!pending.empty()) ok = Fail(sourcePath, "a topic is announced after the last line");
  if (helpLine > kHelpMaxLines)
    ok = Fail(sourcePath,
              std::to_string(helpLine) + " lines, more than " + std::to_string(kHelpMaxLines));
  for (size_t slot = 1; slot < topicLine.size(); ++slot)
    if (topicLine[slot] == 0)
      ok = Fail(sourcePath, "topic " + std::to_string(slot) + " is missing");
  return ok;
}

// Gives a file the help stamp, in local time as DOS stamps are.
bool Stamp(const std::string& path) {
  const std::time_t seconds = HelpStampLocalTime();
  if (seconds == static_cast<std::time_t>(-1)) return Fail(path, "the stamp is not a local time");
  std::error_code error;
  std::filesystem::last_write_time(
      path, std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(seconds)),
      error);
  if (error) return Fail(path, "cannot be stamped: " + error.message());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--stamp") {
    bool ok = true;
    for (size_t i = 1; i < args.size(); ++i) ok = Stamp(args[i]) && ok;
    return ok ? 0 : 1;
  }
  if (args.size() != 3 || (args[0] != "english" && args[0] != "arabic")) {
    std::fprintf(stderr,
                 "usage: qv_helpmake english|arabic SOURCE.txt OUTPUT.hlp\n"
                 "       qv_helpmake --stamp FILE...\n");
    return 2;
  }
  std::string bytes;
  if (!Build(args[0] == "arabic", args[1], bytes)) return 1;
  const std::string temporary = args[2] + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (!out) {
      Fail(temporary, "cannot be written");
      return 1;
    }
  }
  if (!Stamp(temporary)) return 1;
  std::error_code error;
  std::filesystem::rename(temporary, args[2], error);
  if (error) {
    Fail(args[2], "cannot be written: " + error.message());
    return 1;
  }
  return 0;
}
