// Number and text formatting used to build every text the program shows, prints and writes.
// All texts are at most 255 characters; longer results are cut at 255. Pure functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr size_t kMaxText = 255;

std::string NumberText(int32_t value);
std::string GroupedNumber(int32_t value, uint8_t group, char separator);
int16_t TextToNumber(std::string_view text);
std::string SpaceText(int16_t n);
std::string TrimText(std::string_view text, uint8_t mode);
std::string UpperText(std::string_view text);
bool IsDigitChar(char c);
int32_t IntPower(int32_t base, uint8_t exponent);
std::string BinaryText(int32_t value);
uint8_t CountOccurrences(std::string_view pattern, std::string_view text);
