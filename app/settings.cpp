#include "app/settings.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <string>

#include "app/globals.h"
#include "platform/dos/paths.h"
#include "ui/globals.h"
#include "util/language.h"
#include "util/text.h"

namespace {

// A settings file is two short lines; anything past this is never needed.
constexpr size_t kMaxSettingsBytes = 4096;

// Reads a number the way a text file read of an integer does: leading blanks and line ends
// are skipped, the number ends at a blank or line end, then the rest of the line is skipped.
// At the end of the file the number is 0 without error; a token that is no number gives 0 and
// error 106.
uint8_t ReadNumberLine(std::string_view text, size_t& at, int32_t& value) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (at < text.size() && blank(text[at])) ++at;
  size_t start = at;
  while (at < text.size() && !blank(text[at]) && text[at] != 0x1A) ++at;
  std::string_view token = text.substr(start, at - start);
  while (at < text.size() && text[at] != '\n') ++at;
  if (at < text.size()) ++at;
  value = 0;
  if (token.empty()) return 0;
  int64_t v = 0;
  size_t i = 0;
  bool negative = false;
  if (token[0] == '+' || token[0] == '-') {
    negative = token[0] == '-';
    ++i;
  }
  if (i == token.size()) return 106;
  for (; i < token.size(); ++i) {
    if (!IsDigitChar(token[i])) return 106;
    v = v * 10 + (token[i] - '0');
    if (v > INT32_MAX) return 106;
  }
  value = static_cast<int32_t>(negative ? -v : v);
  return 0;
}

}  // namespace

uint8_t ParseSettings(std::string_view text, uint8_t& style, uint8_t& language) {
  size_t at = 0;
  int32_t a = 0, b = 0;
  uint8_t code = ReadNumberLine(text, at, a);
  style = static_cast<uint8_t>(a & 0xFF);
  if (code == 0) {
    code = ReadNumberLine(text, at, b);
    language = static_cast<uint8_t>(b & 0xFF);
  } else {
    language = 0;
  }
  return code;
}

uint8_t ReadSettings() {
  SavedMenuStyle = 0;
  SavedLanguage = 0;
  std::string path = platform::FindStartFile(kSettingsFileName);
  if (path.empty()) {
    IoStatus = 2;
    return 2;
  }
  platform::ReadOnlyFile in;
  uint16_t code = in.Open(path);
  std::string text;
  if (code == 0) {
    std::array<uint8_t, 1> byte{};
    while (text.size() < kMaxSettingsBytes && in.Read(byte) == 0)
      text += static_cast<char>(byte[0]);
    in.Close();
    code = ParseSettings(text, SavedMenuStyle, SavedLanguage);
  }
  IoStatus = static_cast<int16_t>(code);
  if (code == 0) {
    // Values outside their ranges would index tables out of bounds: the defaults stay.
    if (SavedMenuStyle <= 2) MenuStyle = SavedMenuStyle;
    if (SavedLanguage <= 1) EnglishMode = SavedLanguage == 1;
  }
  return static_cast<uint8_t>(code & 0xFF);
}

void WriteSettings() {
  std::string text = NumberText(MenuStyle) + "\r\n" + NumberText(EnglishMode ? 1 : 0) + "\r\n";
  IoStatus = static_cast<int16_t>(platform::WriteStartFile(kSettingsFileName, text));
}
