#include "util/iomessage.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "util/language.h"

namespace {

struct Message {
  uint8_t code;
  std::string_view text;
};

constexpr size_t kMaxMessage = 40;

// DOS errors (2..18), file run-time errors (100..106), critical disk and device errors
// (150..161) and fatal run-time errors (200..203).
constexpr std::array<Message, 30> kEnglish{{
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "File acces denied"},
    {6, "Invalid file handle"},
    {12, "Invalid file access code"},
    {15, "Invalid drive number"},
    {16, "Cannot remove current directory"},
    {17, "Cannot rename across drives"},
    {18, "No more files"},
    {100, "Disk read error"},
    {101, "Disk write error"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format"},
    {150, "Disk is write protect"},
    {151, "Bad drive request struct length"},
    {152, "Drive not ready"},
    {154, "CRC error in data"},
    {156, "Disk seek error"},
    {157, "Unknown media type"},
    {158, "Sector not found"},
    {159, "Printer out of paper"},
    {160, "Device write fault"},
    {161, "Device read fault"},
    {200, "Division by zero"},
    {202, "Stack overflow"},
    {203, "Heap overflow"},
}};

// The Arabic counterparts, in the program's Arabic character set. Codes 6, 12, 151 and 202
// have none. The texts are still to be written; until then each gives the empty text.
constexpr std::array<Message, 26> kArabic{{
    {2, ""},    // "File not found"
    {3, ""},    // "Path not found"
    {4, ""},    // "Too many open files"
    {5, ""},    // "File acces denied"
    {15, ""},   // "Invalid drive number"
    {16, ""},   // "Cannot remove current directory"
    {17, ""},   // "Cannot rename across drives"
    {18, ""},   // "No more files"
    {100, ""},  // "Disk read error"
    {101, ""},  // "Disk write error"
    {102, ""},  // "File not assigned"
    {103, ""},  // "File not open"
    {104, ""},  // "File not open for input"
    {105, ""},  // "File not open for output"
    {106, ""},  // "Invalid numeric format"
    {150, ""},  // "Disk is write protect"
    {152, ""},  // "Drive not ready"
    {154, ""},  // "CRC error in data"
    {156, ""},  // "Disk seek error"
    {157, ""},  // "Unknown media type"
    {158, ""},  // "Sector not found"
    {159, ""},  // "Printer out of paper"
    {160, ""},  // "Device write fault"
    {161, ""},  // "Device read fault"
    {200, ""},  // "Division by zero"
    {203, ""},  // "Heap overflow"
}};

std::string_view Lookup(std::span<const Message> table, uint8_t code) {
  auto it =
      std::find_if(table.begin(), table.end(), [code](const Message& m) { return m.code == code; });
  return it == table.end() ? std::string_view{} : it->text;
}

}  // namespace

std::string IoMessage(uint8_t code) {
  std::string_view text = ArabicMode ? Lookup(kArabic, code) : Lookup(kEnglish, code);
  return std::string(text.substr(0, kMaxMessage));
}
