#include "util/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

namespace {

std::string Cut(std::string s) {
  if (s.size() > kMaxText) s.resize(kMaxText);
  return s;
}

// The magnitude of a signed 32-bit value; exact for the most negative one too.
uint32_t Magnitude(int32_t value) {
  return value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string NumberText(int32_t value) {
  std::array<char, 16> buf{};
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  (void)ec;  // 16 characters always hold a 32-bit number
  return std::string(buf.data(), end);
}

// Separators go between the digits only, so a negative value keeps its sign in front
// ("-1,234"). A group of 0 inserts nothing.
std::string GroupedNumber(int32_t value, uint8_t group, char separator) {
  std::string digits = NumberText(value);
  std::string result;
  size_t start = 0;
  if (value < 0) {
    result.push_back('-');
    start = 1;
  }
  const size_t n = digits.size() - start;
  for (size_t j = 0; j < n; ++j) {
    if (group != 0 && j > 0 && (n - j) % group == 0) result.push_back(separator);
    result.push_back(digits[start + j]);
  }
  return Cut(std::move(result));
}

int16_t TextToNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == text.size()) return 0;  // nothing, or a sign or "$" without digits

  // The magnitude may reach 2^31 (for the most negative value); stop counting above it so a
  // long run of digits cannot overflow.
  constexpr int64_t kLimit = int64_t{1} << 31;
  int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int digit =
        base == 16 ? HexDigitValue(text[i]) : (IsDigitChar(text[i]) ? text[i] - '0' : -1);
    if (digit < 0) return 0;
    if (magnitude <= kLimit) magnitude = magnitude * base + digit;
  }
  const int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    return 0;
  }
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(value) & 0xFFFFu));
}

std::string SpaceText(int16_t n) {
  if (n <= 0) return {};
  return std::string(std::min<size_t>(static_cast<size_t>(n), kMaxText), ' ');
}

std::string TrimText(std::string_view text, uint8_t mode) {
  if (mode != 1) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  }
  if (mode != 0) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  return Cut(std::string(text));
}

std::string UpperText(std::string_view text) {
  std::string result(text.substr(0, kMaxText));
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// Unsigned arithmetic, so a result beyond 32 bits wraps instead of overflowing.
int32_t IntPower(int32_t base, uint8_t exponent) {
  const uint32_t b = static_cast<uint32_t>(base);
  uint32_t result = 1;
  for (uint8_t i = 0; i < exponent; ++i) result *= b;
  return static_cast<int32_t>(result);
}

std::string BinaryText(int32_t value) {
  uint32_t v = Magnitude(value);
  std::string result;
  do {
    result.push_back(static_cast<char>('0' + (v & 1u)));
    v >>= 1;
  } while (v != 0);
  std::reverse(result.begin(), result.end());
  return result;
}

// Counting by removing the first occurrence and searching the shortened copy again from its
// start is the same as one pass that keeps the kept characters on a stack and pops the
// pattern whenever the stack ends with it: the stack never holds an occurrence, so a match at
// its top is always the first occurrence of the working copy. Texts are at most 255
// characters, so the stack lives in a fixed buffer.
uint8_t CountOccurrences(std::string_view pattern, std::string_view text) {
  if (pattern.empty()) return 0;
  text = text.substr(0, kMaxText);
  std::array<char, kMaxText> kept;  // only kept[0 .. size - 1] is read
  const size_t m = pattern.size();
  size_t size = 0;
  uint8_t count = 0;
  for (char c : text) {
    kept[size++] = c;
    if (c == pattern.back() && size >= m &&
        std::string_view(kept.data() + size - m, m) == pattern) {
      size -= m;
      ++count;
    }
  }
  return count;
}
