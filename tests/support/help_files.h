// Help files for tests: written with the help stamp (or any other time), and a kind of file
// whose page shows where it stands. Each line is a heading, an emphasised or a plain line
// in a fixed pseudo-random order, so the colours of the thirteen rows of the viewer's panel
// tell which line is at the top.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "help/stamp.h"
#include "tests/support/png_reader.h"

namespace support {

// The local time of the help stamp plus some seconds, as a file time.
inline std::filesystem::file_time_type HelpStampFileTime(int plusSeconds = 0) {
  const std::time_t s = HelpStampLocalTime() + plusSeconds;
  return std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(s));
}

// Writes a help file of these lines (CR LF after each) stamped plusSeconds after the stamp.
inline void WriteHelpFile(const std::filesystem::path& path, const std::vector<std::string>& lines,
                          int plusSeconds = 0) {
  {
    std::ofstream out(path, std::ios::binary);
    for (const auto& l : lines) out << l << "\r\n";
  }
  std::filesystem::last_write_time(path, HelpStampFileTime(plusSeconds));
}

// The colour of each line of the pattern file: 10 heading, 14 emphasised, 4 plain.
inline int PatternColour(int line) {
  uint32_t h = static_cast<uint32_t>(line) * 0x9E3779B9u;
  h = (h ^ (h >> 16)) * 0x85EBCA6Bu;
  h = (h ^ (h >> 13)) * 0xC2B2AE35u;
  h ^= h >> 16;
  return std::array<int, 3>{4, 10, 14}[h % 3];
}

// count lines of the pattern; word is the visible text of each line (ASCII in English, an
// Arabic text in the program's character set in Arabic).
inline std::vector<std::string> PatternLines(int count, const std::string& word) {
  std::vector<std::string> lines;
  for (int n = 1; n <= count; ++n) {
    const int c = PatternColour(n);
    lines.push_back(c == 10 ? "\xDC" + word : c == 14 ? "<" + word : word);
  }
  return lines;
}

// The colour of the text on row k (0..12) of the panel: 0 when the row is empty, -1 when it
// holds text of more than one colour.
inline int RowColour(const Picture& p, int k) {
  std::set<int> seen;
  const int y0 = 110 + 20 * k;
  for (int y = y0 + 4; y <= y0 + 15; ++y)
    for (int x = 30; x <= 614; ++x)
      if (int c = p.At(x, y); c == 4 || c == 10 || c == 14) seen.insert(c);
  if (seen.empty()) return 0;
  return seen.size() == 1 ? *seen.begin() : -1;
}

// The top line a page of the pattern file of count lines shows: 0 for an empty panel (a
// top line beyond the end), -1 when no line or more than one fits what the rows show.
inline int TopShown(const Picture& p, int count) {
  std::array<int, 13> rows{};
  bool empty = true;
  for (int k = 0; k < 13; ++k) {
    rows[k] = RowColour(p, k);
    empty = empty && rows[k] == 0;
  }
  if (empty) return 0;
  int found = -1;
  for (int top = 1; top <= count; ++top) {
    bool fits = true;
    for (int k = 0; k < 13 && fits; ++k)
      fits = rows[k] == (top + k <= count ? PatternColour(top + k) : 0);
    if (fits) {
      if (found != -1) return -1;
      found = top;
    }
  }
  return found;
}

}  // namespace support
