/*
 * Pins down how key names, characters and US scan codes become keystrokes, each a pair of ASCII
 * byte and scan byte, and how the key buffer queues them. The three lookups return an empty
 * optional where no keystroke exists, and they have to agree on the same key: Enter is {13, 28} by
 * name, and Ctrl+Up is refused both by name and by scan code. Most comparisons go through a text
 * form, so a missing stroke can be compared and printed like a present one.
 */
#include "platform/input/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::KeyBuffer;
using platform::KeyStroke;
using platform::StrokeOfChar;
using platform::StrokeOfKeyName;
using platform::StrokeOfUsKey;

// Turns a stroke into text such as "{13,28}", or "none" for an empty optional, which makes a
// failed EXPECT_EQ readable.
std::string Show(const std::optional<KeyStroke>& k) {
  if (!k) return "none";
  // Built by appending: GCC 12 at -O3 warns falsely about "literal" + string.
  std::string s(1, '{');
  s += std::to_string(k->ascii);
  s += ',';
  s += std::to_string(k->scan);
  s += '}';
  return s;
}

TEST(StrokeOfKeyName, EveryNamedKey) {
  struct Case {
    std::string name;
    KeyStroke stroke;
  };
  // Keys without a character carry ASCII 0, so only the scan byte tells them apart. A modifier may
  // change either byte: Left is 75 but Ctrl+Left 115, while Shift+Tab keeps scan 15 and loses the
  // 9.
  std::vector<Case> cases = {
      {"Enter", {13, 28}},      {"Esc", {27, 1}},        {"Tab", {9, 15}},
      {"Backspace", {8, 14}},   {"Space", {32, 57}},     {"Up", {0, 72}},
      {"Down", {0, 80}},        {"Left", {0, 75}},       {"Right", {0, 77}},
      {"Home", {0, 71}},        {"End", {0, 79}},        {"PgUp", {0, 73}},
      {"PgDn", {0, 81}},        {"Ins", {0, 82}},        {"Del", {0, 83}},
      {"F11", {0, 133}},        {"F12", {0, 134}},       {"Ctrl+Left", {0, 115}},
      {"Ctrl+Right", {0, 116}}, {"Ctrl+End", {0, 117}},  {"Ctrl+PgDn", {0, 118}},
      {"Ctrl+Home", {0, 119}},  {"Ctrl+PgUp", {0, 132}}, {"Alt+S", {0, 31}},
      {"Alt+X", {0, 45}},       {"Ctrl+A", {1, 30}},     {"Ctrl+Z", {26, 44}},
      {"Shift+Tab", {0, 15}},   {"Alt+F4", {0, 107}},    {"Alt+1", {0, 120}},
  };
  // F1 to F10 have the consecutive codes 59 to 68. F11 and F12 do not continue that run, so they
  // stand in the table above.
  for (int i = 1; i <= 10; ++i) {
    std::string name(1, 'F');
    name += std::to_string(i);
    cases.push_back({name, {0, static_cast<uint8_t>(58 + i)}});
  }
  // Scan codes rise by one from left to right within a letter row, starting at 16, 30 and 44. 's'
  // is at index 1 of the middle row, which gives 31, the value listed for Alt+S.
  const std::string qwerty = "qwertyuiop", home = "asdfghjkl", bottom = "zxcvbnm";
  for (char c = 'A'; c <= 'Z'; ++c) {
    const char lower = static_cast<char>(c - 'A' + 'a');
    const size_t q = qwerty.find(lower), h = home.find(lower), b = bottom.find(lower);
    const auto scan = static_cast<uint8_t>(q != std::string::npos   ? 16 + q
                                           : h != std::string::npos ? 30 + h
                                                                    : 44 + b);
    // Alt drops the character and keeps the scan code; Ctrl gives the letter's place in the
    // alphabet. For C the scan is 44 + 2 = 46, hence Alt+C {0, 46} and Ctrl+C {3, 46}.
    cases.push_back({std::string("Alt+") + c, {0, scan}});
    cases.push_back({std::string("Ctrl+") + c, {static_cast<uint8_t>(c - 'A' + 1), scan}});
  }
  for (const Case& c : cases) {
    EXPECT_EQ(Show(StrokeOfKeyName(c.name)), Show(c.stroke)) << c.name;
  }
}

TEST(StrokeOfKeyName, UnknownNames) {
  // Names are case-sensitive, and a bare letter is not a name. Ctrl+Up and Alt+Enter are well
  // formed but have no keystroke.
  for (const char* name : {"", "enter", "ENTER", "F0", "F13", "A", "Alt+", "Alt+a", "Ctrl+Up",
                           "Alt+Enter", "Ctrl+", "Ctrl+Ctrl+A", "Meta+A", "Alt+AB", "PageUp"}) {
    EXPECT_EQ(StrokeOfKeyName(name), std::nullopt) << name;
  }
}

TEST(StrokeOfChar, UsLayout) {
  struct Case {
    char c;
    bool caps;
    KeyStroke stroke;
  };
  // Caps Lock swaps the case of letters and leaves digits and punctuation alone. A shifted
  // character reports the scan code of the key it shares, so '1' and '!' both give 2.
  for (const Case& c :
       {Case{'a', false, {'a', 30}}, Case{'A', false, {'A', 30}}, Case{'a', true, {'A', 30}},
        Case{'A', true, {'a', 30}},  Case{'1', true, {'1', 2}},   Case{'!', false, {'!', 2}},
        Case{'@', false, {'@', 3}},  Case{'0', false, {'0', 11}}, Case{'*', false, {'*', 9}},
        Case{'-', false, {'-', 12}}, Case{'+', false, {'+', 13}}, Case{'[', true, {'[', 26}},
        Case{'"', false, {'"', 40}}, Case{'~', false, {'~', 41}}, Case{'\\', false, {'\\', 43}},
        Case{'|', false, {'|', 43}}, Case{'?', false, {'?', 53}}, Case{' ', true, {' ', 57}},
        Case{'m', false, {'m', 50}}, Case{'P', true, {'p', 25}}}) {
    EXPECT_EQ(Show(StrokeOfChar(c.c, c.caps)), Show(c.stroke)) << c.c << " caps " << c.caps;
  }
  for (int c = 32; c <= 126; ++c) {
    const auto k = StrokeOfChar(static_cast<char>(c), false);
    ASSERT_TRUE(k) << c;
    EXPECT_EQ(k->ascii, c);
  }
  // Control characters have no stroke here, though Tab, Enter and Esc can be had by name. The last
  // two values are negative where char is signed, so a table lookup must not use them as an index
  // unchecked.
  for (char c : {'\0', '\t', '\r', '\x1b', '\x7f', '\x80', '\xff'}) {
    EXPECT_EQ(StrokeOfChar(c, false), std::nullopt) << int{c};
  }
}

TEST(StrokeOfUsKey, ModifiersAsTheBiosGivesThem) {
  struct Case {
    uint8_t scan;
    bool shift, ctrl, alt, caps;
    std::optional<KeyStroke> stroke;
  };
  const std::optional<KeyStroke> none;
  // Alt takes precedence over Ctrl, and Ctrl over Caps Lock. Function keys change their scan code
  // with the modifier: Shift+F1 is 59 + 25 = 84, Ctrl+F10 is 68 + 35 = 103 and Alt+F10 is 68 + 45
  // = 113.
  for (const Case& c : {
           Case{30, true, false, false, true, KeyStroke{'a', 30}},   // Shift undoes Caps Lock
           Case{30, false, true, false, true, KeyStroke{1, 30}},     // Ctrl ignores Caps Lock
           Case{30, true, true, true, false, KeyStroke{0, 30}},      // Alt wins
           Case{11, false, false, true, false, KeyStroke{0, 129}},   // Alt+0
           Case{59, true, false, false, false, KeyStroke{0, 84}},    // Shift+F1
           Case{68, false, true, false, false, KeyStroke{0, 103}},   // Ctrl+F10
           Case{68, false, false, true, false, KeyStroke{0, 113}},   // Alt+F10
           Case{87, true, false, false, false, KeyStroke{0, 135}},   // Shift+F11
           Case{88, false, true, false, false, KeyStroke{0, 138}},   // Ctrl+F12
           Case{88, false, false, true, false, KeyStroke{0, 140}},   // Alt+F12
           Case{28, false, true, false, false, KeyStroke{10, 28}},   // Ctrl+Enter
           Case{14, false, true, false, false, KeyStroke{127, 14}},  // Ctrl+Backspace
           Case{72, true, false, false, false, KeyStroke{0, 72}},    // Shift+Up
           Case{83, false, false, false, true, KeyStroke{0, 83}},
           Case{72, false, true, false, false, none},
           Case{72, false, false, true, false, none},
           Case{28, false, false, true, false, none},
           Case{29, false, false, false, false, none},  // Ctrl itself
           Case{42, false, false, false, false, none},  // Shift itself
           Case{58, false, false, false, false, none},  // Caps Lock itself
           Case{76, false, false, false, false, none},  // keypad 5
           Case{200, false, false, false, false, none},
       }) {
    EXPECT_EQ(Show(StrokeOfUsKey(c.scan, c.shift, c.ctrl, c.alt, c.caps)), Show(c.stroke))
        << int{c.scan} << " shift " << c.shift << " ctrl " << c.ctrl << " alt " << c.alt;
  }
}

TEST(KeyBuffer, HoldsFifteenInOrder) {
  KeyBuffer buffer;
  EXPECT_TRUE(buffer.Empty());
  // Popping an empty buffer returns a zero stroke instead of waiting, so callers that need to tell
  // the difference ask Empty() first.
  EXPECT_EQ(buffer.Pop(), (KeyStroke{0, 0}));
  // Wrap the ring once before filling it.
  for (int i = 0; i < 10; ++i) buffer.Push({1, 1});
  for (int i = 0; i < 10; ++i) buffer.Pop();
  for (uint8_t i = 1; i <= 15; ++i) EXPECT_TRUE(buffer.Push({i, i}));
  // A full buffer refuses the new stroke and keeps the old ones, as the pops below confirm.
  EXPECT_FALSE(buffer.Push({16, 16}));
  EXPECT_EQ(buffer.Size(), 15u);
  for (uint8_t i = 1; i <= 15; ++i) EXPECT_EQ(buffer.Pop(), (KeyStroke{i, i}));
  EXPECT_TRUE(buffer.Empty());
  buffer.Push({1, 2});
  buffer.Clear();
  EXPECT_TRUE(buffer.Empty());
  EXPECT_EQ(buffer.Pop(), (KeyStroke{0, 0}));
}

}  // namespace
