/*
 * Compares the key table and MapArabicKey, which turns a typed byte into a character code, with
 * the layout expected in kLayout. Keys in the table give their code, capital letters without an
 * entry give 0, and the sampled other bytes come back unchanged. A key must be mapped just once:
 * '<' gives 0x2C, which is ',' and would turn into 0xA3 on a second pass.
 */
#include "arabic/keyboard.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string_view>
#include <utility>

#include "arabic/text.h"

namespace {

struct KeyCode {
  char key;
  uint8_t code;
};

// The layout, in table order.
constexpr std::array<KeyCode, 57> kLayout = {{
    {'`', 0x91}, {'1', 0x31}, {'2', 0x32}, {'3', 0x33}, {'4', 0x34}, {'5', 0x35}, {'6', 0x36},
    {'7', 0x37}, {'8', 0x38}, {'9', 0x39}, {'0', 0x30}, {'q', 0x97}, {'w', 0x96}, {'e', 0x8B},
    {'r', 0x9D}, {'t', 0x9C}, {'T', 0x9F}, {'y', 0x9B}, {'Y', 0x84}, {'u', 0x9A}, {'i', 0xA2},
    {'o', 0x8F}, {'p', 0x8E}, {'P', 0xA8}, {'[', 0x8C}, {']', 0x90}, {'a', 0x95}, {'s', 0x94},
    {'d', 0xA5}, {'f', 0x87}, {'g', 0x9F}, {'G', 0x9F}, {'h', 0x86}, {'H', 0x82}, {'j', 0x89},
    {'J', 0xA6}, {'k', 0xA1}, {'K', 0xA7}, {'l', 0xA0}, {'L', 0x2F}, {';', 0x9E}, {'\'', 0x98},
    {'z', 0x85}, {'x', 0x80}, {'c', 0x83}, {'v', 0x92}, {'b', 0x9F}, {'B', 0x9F}, {'n', 0xA4},
    {'N', 0x81}, {'m', 0x88}, {',', 0xA3}, {'<', 0x2C}, {'.', 0x93}, {'>', 0x2E}, {'/', 0x99},
    {'?', 0xA9},
}};

uint8_t Byte(char c) { return static_cast<uint8_t>(c); }

TEST(ArabicKeyboard, TablesHoldTheLayoutInOrderWithoutDuplicateKeys) {
  std::set<char> keys;
  for (size_t i = 0; i < kLayout.size(); ++i) {
    EXPECT_EQ(ArabicKeyText[i], kLayout[i].key) << i;
    EXPECT_EQ(ArabicKeyCodes[i], kLayout[i].code) << i;
    // The second member of insert's result is false when the key was already seen; a key listed
    // twice could not give both of its codes.
    EXPECT_TRUE(keys.insert(ArabicKeyText[i]).second) << "twice: " << ArabicKeyText[i];
  }
}

TEST(ArabicKeyboard, EveryKeyOfTheLayoutGivesItsCode) {
  for (const KeyCode& k : kLayout) EXPECT_EQ(MapArabicKey(Byte(k.key)), k.code) << k.key;
}

// Five keys (T, g, G, b and B) share 0x9F, so the 57 entries give 53 distinct codes: 3 punctuation
// marks, 10 digits and 40 codes from 0x80 to 0xA9.
TEST(ArabicKeyboard, EveryCodeOfTheSetExcept8AAnd8DCanBeTyped) {
  std::set<uint8_t> typed;
  for (const KeyCode& k : kLayout) typed.insert(k.code);
  std::set<uint8_t> wanted = {0x2C, 0x2E, 0x2F};
  for (int c = 0x30; c <= 0x39; ++c) wanted.insert(static_cast<uint8_t>(c));
  for (int c = 0x80; c <= 0xA9; ++c) {
    if (c != 0x8A && c != 0x8D) wanted.insert(static_cast<uint8_t>(c));
  }
  EXPECT_EQ(typed, wanted);
}

TEST(ArabicKeyboard, LettersWithoutEntryGiveZero) {
  for (char c : std::string_view("ACDEFIMOQRSUVWXZ")) EXPECT_EQ(MapArabicKey(Byte(c)), 0) << c;
}

TEST(ArabicKeyboard, OtherKeysPassUnchanged) {
  for (uint8_t key : {uint8_t{' '}, uint8_t{13}, uint8_t{27}, uint8_t{9}, uint8_t{8}, uint8_t{20},
                      uint8_t{19}, uint8_t{0}, uint8_t{'-'}, uint8_t{'='}, uint8_t{'\\'},
                      uint8_t{'!'}, uint8_t{0x86}, uint8_t{0xFF}})
    EXPECT_EQ(MapArabicKey(key), key) << int{key};
}

// Whatever is typed, the widgets never see an ASCII letter while the layout is in use.
TEST(ArabicKeyboard, NoKeyMapsToALatinLetter) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int key = 0; key < 256; ++key) {
    const uint8_t code = MapArabicKey(static_cast<uint8_t>(key));
    EXPECT_FALSE(IsLatinLetter(static_cast<char>(code))) << key << " -> " << int{code};
  }
}

}  // namespace
