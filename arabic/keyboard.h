// The Arabic keyboard layout on a US keyboard: typed keys turned into codes of the Arabic
// character set while the widgets work in Arabic.
#pragma once

#include <array>
#include <cstdint>

// 57 keys and the code each produces, position i of one table belonging to position i of the
// other.
extern const std::array<char, 57> ArabicKeyText;
extern const std::array<uint8_t, 57> ArabicKeyCodes;

// The code of a key in the table; any other key unchanged, except that an ASCII letter with
// no entry gives 0.
uint8_t MapArabicKey(uint8_t key);
