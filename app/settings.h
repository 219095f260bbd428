// The settings file "Quorvel.INI" of the start directory: the menu style and the language,
// as two decimal lines.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr std::string_view kSettingsFileName = "Quorvel.INI";

// Reads the file and applies its values: 0 when read without error, otherwise the low byte
// of the I/O error code (2 no file, 106 a line that is no number), and nothing is applied.
// A style outside 0..2 or a language outside 0..1 is not applied either: the default stays.
uint8_t ReadSettings();
// Writes MenuStyle and EnglishMode; the result is left in IoStatus.
void WriteSettings();

// The two numbers of a settings text as the program reads them (tests): style and language
// get the low 8 bits of each number; the result is 0 or 106.
uint8_t ParseSettings(std::string_view text, uint8_t& style, uint8_t& language);
