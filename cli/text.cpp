// Catalog texts and values as the verbs write them: UTF-8, JSON, CSV, dates and attributes.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "cli/internal.h"
#include "util/arabic_charset.h"

namespace cli {
namespace {

// The UTF-8 of each code of the program's character set.
struct Utf8Table {
  std::array<std::string, 256> text;
  Utf8Table() {
    for (int c = 0; c < 256; ++c) {
      char32_t u = UnicodeOfArabicCode(static_cast<uint8_t>(c));
      // A zero for any code but 0 is taken as no character and becomes U+FFFD; code 0 itself stays
      // a real NUL.
      if (u == 0 && c != 0) u = 0xFFFD;
      std::string& s = text[static_cast<size_t>(c)];
      if (u < 0x80) {
        s = std::string(1, static_cast<char>(u));
      } else if (u < 0x800) {
        // U+0643, for example, becomes the bytes D9 83: 0x643 >> 6 is 0x19 and the low six bits
        // are 3.
        s = {static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F))};
      } else {
        s = {static_cast<char>(0xE0 | (u >> 12)), static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
             static_cast<char>(0x80 | (u & 0x3F))};
      }
    }
  }
};

const Utf8Table& Utf8() {
  static const Utf8Table table;
  return table;
}

// The parameter is unsigned so that codes from 0x80 up do not turn negative and pass for control
// codes.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

}  // namespace

void AppendUtf8(std::string& out, std::string_view codes) {
  const auto& t = Utf8().text;
  if (std::all_of(codes.begin(), codes.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    out.append(codes);
    return;
  }
  for (char c : codes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80)
      out += c;
    else
      out += t[b];
  }
}

std::string TerminalText(std::string_view codes) {
  std::string out;
  const auto& t = Utf8().text;
  for (char c : codes) {
    const auto b = static_cast<unsigned char>(c);
    // Each control code becomes one question mark, so a line feed in a label cannot break the
    // line, and there is still one character for each code, which Column relies on.
    if (IsControl(b))
      out += '?';
    else if (b < 0x80)
      out += c;
    else
      out += t[b];
  }
  return out;
}

std::string Column(std::string_view codes, size_t width) {
  std::string out = TerminalText(codes);
  // The padding counts codes, not UTF-8 bytes: three Arabic letters of two bytes each still get
  // two spaces in a width of 5. A longer text is not cut, and the test keeps the unsigned
  // subtraction from wrapping.
  if (codes.size() < width) out.append(width - codes.size(), ' ');
  return out;
}

void AppendJsonString(std::string& out, std::string_view codes) {
  const auto& t = Utf8().text;
  out += '"';
  for (char c : codes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == '"' || b == '\\') {
      out += '\\';
      out += c;
    } else if (IsControl(b)) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", b);
      out += esc;
    } else if (b < 0x80) {
      out += c;
    } else {
      out += t[b];
    }
  }
  out += '"';
}

void AppendCsvField(std::string& out, std::string_view codes) {
  bool quote = false;
  for (char c : codes)
    if (c == '"' || c == ',' || c == '\r' || c == '\n') quote = true;
  if (!quote) {
    AppendUtf8(out, codes);
    return;
  }
  out += '"';
  size_t start = 0;
  for (size_t i = 0; i <= codes.size(); ++i) {
    // The loop runs one step past the last code so that this branch also writes the text after the
    // last quote; the size test comes first to keep codes[i] in range. For a"b it writes a, then
    // two quotes, then b.
    if (i == codes.size() || codes[i] == '"') {
      AppendUtf8(out, codes.substr(start, i - start));
      if (i < codes.size()) out += "\"\"";
      start = i + 1;
    }
  }
  out += '"';
}

void AppendIsoDateTime(std::string& out, int32_t packed) {
  // Two digits at a time from a table: this runs once for every file of an export.
  static constexpr auto kPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
      pairs[2 * i] = static_cast<char>('0' + i / 10);
      pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
  }();
  // Unsigned, because dates from 2044 on set the top bit and a signed shift would smear it into
  // the date.
  const auto v = static_cast<uint32_t>(packed);
  const unsigned date = v >> 16, time = v & 0xFFFF;
  // Seven bits of year cover 1980 to 2107; a date half of 0x5D96 holds 46 and gives 2026.
  const unsigned year = 1980 + (date >> 9);
  const size_t at = out.size();
  // The string grows before p is taken, since a resize may move the buffer.
  out.resize(at + 19);
  char* p = out.data() + at;
  auto two = [&](size_t offset, unsigned n) {
    p[offset] = kPairs[2 * (n % 100)];
    p[offset + 1] = kPairs[2 * (n % 100) + 1];
  };
  two(0, year / 100);
  two(2, year % 100);
  p[4] = '-';
  two(5, (date >> 5) & 15);
  p[7] = '-';
  two(8, date & 31);
  p[10] = 'T';
  two(11, time >> 11);
  p[13] = ':';
  two(14, (time >> 5) & 63);
  p[16] = ':';
  two(17, (time & 31) * 2);
}

std::string IsoDateTime(int32_t packed) {
  std::string out;
  AppendIsoDateTime(out, packed);
  return out;
}

void AppendNumber(std::string& out, int64_t value) {
  char text[24];
  // The longest value, the int64_t minimum, takes 20 characters, so the conversion cannot run out
  // of room. No ending zero is written; r.ptr marks the end.
  const auto r = std::to_chars(text, text + sizeof text, value);
  out.append(text, r.ptr);
}

std::string_view FieldText(std::span<const uint8_t> field) {
  // The first byte holds the length, cut here to what the field can hold. The field needs at least
  // that one byte, and the view returned points into it, so it must not outlive the record.
  const size_t length = std::min<size_t>(field[0], field.size() - 1);
  return {reinterpret_cast<const char*>(field.data() + 1), length};
}

std::string AttributeLetters(uint8_t attributes) {
  std::string out;
  AppendAttributeLetters(out, attributes);
  return out;
}

void AppendAttributeLetters(std::string& out, uint8_t attributes) {
  constexpr std::array<std::pair<uint8_t, char>, 6> kLetters = {{{kAttrReadOnly, 'R'},
                                                                 {kAttrHidden, 'H'},
                                                                 {kAttrSystem, 'S'},
                                                                 {kAttrVolume, 'V'},
                                                                 {kAttrDirectory, 'D'},
                                                                 {kAttrArchive, 'A'}}};
  for (auto [bit, letter] : kLetters)
    if (attributes & bit) out += letter;
}

std::string SerialText(const DiskRecord& disk) {
  char text[12];
  const auto s = disk.serial();
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X", s[0], s[1], s[2], s[3]);
  return text;
}

// The head is copied unescaped and must hold at least one finished JSON member, because a comma
// follows it. No closing brace is written: the caller may add members and has to end the object.
void AppendDiskJson(std::string& out, const DiskRecord& disk, std::string_view head) {
  out += '{';
  out += head;
  out.append(",\"serial\":\"").append(SerialText(disk)).append("\",\"label\":");
  AppendJsonString(out, disk.label());
  out += ",\"description\":";
  AppendJsonString(out, disk.description());
  out += ",\"location\":";
  AppendJsonString(out, disk.location());
  out.append(",\"size\":").append(std::to_string(disk.size()));
  out.append(",\"free\":").append(std::to_string(disk.free()));
  out += ",\"last_check\":";
  // Zero means no date; formatted, it would read 1980-00-00T00:00:00.
  if (disk.lastCheck() == 0)
    out += "null";
  else
    out.append("\"").append(IsoDateTime(disk.lastCheck())).append("\"");
}

void AppendFileJson(std::string& out, const FileRecord& file, std::string_view head) {
  out += '{';
  if (!head.empty()) out.append(head).append(",");
  out += "\"name\":";
  AppendJsonString(out, FileName(file));
  out += ",\"size\":";
  AppendNumber(out, file.size());
  out += ",\"date\":\"";
  AppendIsoDateTime(out, file.time());
  out += "\",\"attributes\":\"";
  AppendAttributeLetters(out, file.attributes());
  out += "\"}";
}

}  // namespace cli
