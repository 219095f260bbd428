// Messages for the result codes of failed DOS and file operations.
#pragma once

#include <cstdint>
#include <string>

// The message of an I/O result code in the language of ArabicMode, at most 40 characters;
// the empty text for a code without a message in that language.
std::string IoMessage(uint8_t code);
