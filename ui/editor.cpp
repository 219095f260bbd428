#include "ui/editor.h"

#include <algorithm>

#include "arabic/keyboard.h"
#include "arabic/text.h"
#include "platform/input/keyboard.h"
#include "platform/machine.h"
#include "platform/video/graph.h"
#include "ui/globals.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "util/language.h"
#include "util/text.h"

namespace {

// Ordinary key codes; 1 stands for "no key" within a pass.
constexpr uint8_t kNoKey = 1, kBackspace = 8, kTab = 9, kCtrlK = 11, kCtrlL = 12, kEnter = 13,
                  kCtrlT = 20, kEsc = 27;
// Extended codes.
constexpr uint8_t kHome = 71, kUp = 72, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80, kDel = 83,
                  kCtrlLeft = 115, kCtrlRight = 116;

// Extended keys that end the editor at once: F1..F10 and 69, PgUp, PgDn, Ctrl+End, Ctrl+PgDn,
// Ctrl+Home, Ctrl+PgUp.
bool EndsAtOnce(uint8_t code) {
  return (code >= 59 && code <= 69) || code == 73 || code == 81 || (code >= 117 && code <= 119) ||
         code == 132;
}

// The second code of the keys that type a ligature pair in Arabic (0 for other keys).
uint8_t SecondCode(uint8_t raw) {
  switch (raw) {
    case 'T':
      return 0x84;
    case 'G':
      return 0x82;
    case 'B':
      return 0x81;
    case 'b':
      return 0x86;
    default:
      return 0;
  }
}

class Field {
 public:
  Field(int x, int y, uint8_t maxLen, bool arabic)
      : x_(x), y_(y), maxLen_(maxLen), arabic_(arabic) {}

  // The field in FieldColor with the text over it in the current colour.
  void Draw(const std::string& text) const {
    SetFillStyle(platform::SolidFill, FieldColor);
    if (arabic_) {
      Bar(x_ - 12 * (maxLen_ + 1), y_, x_, y_ + 18);
    } else {
      Bar(x_, y_, x_ + 10 * (maxLen_ + 1), y_ + 18);
    }
    SetTextStyle(platform::SmallFont, platform::HorizDir, 6);
    if (arabic_) {
      OutArabicXY(static_cast<int16_t>(x_ - 14), static_cast<int16_t>(y_), 1, text);
    } else {
      BoldText(x_ + 2, y_ - 2, 1, text);
    }
  }

  // The cursor under the character at p, placed by the first p characters: the narrow letters
  // t, f, l, i and I of the small font pull it 2 pixels left each, and each ligature pair of
  // the Arabic text takes one cell for two characters.
  void DrawCursor(const std::string& text, int p) const {
    const std::string head = text.substr(0, static_cast<size_t>(p));
    if (arabic_) {
      const int g = 12 * CountLigaturePairs(head);
      Line(x_ + 2 - 12 * p + g, y_ + 16, x_ + 12 - 12 * p + g, y_ + 16);
    } else {
      const int n = CountOccurrences("t", head) + CountOccurrences("f", head) +
                    CountOccurrences("l", head) + CountOccurrences("I", UpperText(head));
      // Under a narrow first letter the line would start 2 pixels left of the field, where
      // the next redraw of the field would not wipe it.
      Line(std::max(x_ - 10 + 10 * p - 2 * n, x_), y_ + 17, x_ + 10 * p - 2 * n, y_ + 17);
    }
  }

 private:
  int x_, y_;
  int maxLen_;
  bool arabic_;
};

}  // namespace

void LineEditor(std::string& result, int x, int y, std::string_view initial, uint8_t maxLen) {
  const bool arabic = ArabicMode;
  auto isLetter = [arabic](char c) {
    return arabic ? IsJoiningCode(static_cast<uint8_t>(c)) : IsLatinLetter(c);
  };

  // The click that opened the field must not end it.
  uint16_t buttons = 0, mx = 0, my = 0;
  if (MousePresent) {
    do {
      ReadMouse(buttons, mx, my);
    } while (buttons != 0);
  }
  MouseHide();
  // The Arabic layout is laid out on lower-case keys.
  if (arabic) platform::BiosKeyboardFlags() &= static_cast<uint8_t>(~platform::kCapsLockFlag);

  const std::string kept(initial.substr(0, kMaxText));
  std::string text = kept;
  const Field field(x, y, maxLen, arabic);
  field.Draw(text);
  int p = static_cast<int>(text.size()) + 1;
  SetLineStyle(platform::SolidLn, 0, platform::ThickWidth);

  bool cursorShown = false;
  uint8_t key = kNoKey;
  bool extended = false;
  for (;;) {
    // 1. Cursor.
    if (!cursorShown) {
      MouseHide();
      field.DrawCursor(text, p);
      cursorShown = true;
    }
    const int oldP = p;
    const std::string oldText = text;

    // 2. Mouse and key; raw is the key as typed.
    buttons = 0;
    if (MousePresent) {
      MouseShow();
      ReadMouse(buttons, mx, my);
    }
    key = kNoKey;
    extended = false;
    uint8_t raw = 0;
    if (KeyPressed()) {
      raw = ReadKey();
      if (raw == 0) {
        key = ReadKey();
        extended = true;
      } else {
        const uint8_t mapped = arabic ? MapArabicKey(raw) : raw;
        key = mapped == 0 ? kNoKey : mapped;
      }
    }
    const auto length = [&text] { return static_cast<int>(text.size()); };

    if (!extended) {
      // 3. Ctrl+T deletes the character at the cursor and the letters joined to it.
      if (key == kCtrlT) {
        if (p <= length()) {
          text.erase(static_cast<size_t>(p - 1), 1);
          while (p <= length() && isLetter(text[static_cast<size_t>(p - 1)]))
            text.erase(static_cast<size_t>(p - 1), 1);
        }
        key = kNoKey;
      }
      // 4. Backspace.
      if (key == kBackspace && p > 1) {
        text.erase(static_cast<size_t>(p - 2), 1);
        --p;
      }
    } else {
      // 5. Extended keys.
      if (EndsAtOnce(key)) break;
      switch (key) {
        case kCtrlLeft:
        case kCtrlRight: {
          const int direction = (key == kCtrlRight) != arabic ? 1 : -1;
          int j = p;
          for (;;) {
            const int previous = j;
            j += direction;
            if (j < 1 || j > length()) break;
            const char c = text[static_cast<size_t>(j - 1)];
            const bool spaceAfterSpace =
                c == ' ' && previous <= length() && text[static_cast<size_t>(previous - 1)] == ' ';
            if (!isLetter(c) && !spaceAfterSpace) break;
          }
          if (j > p) ++j;
          p = j;
          break;
        }
        case kLeft:
          p += arabic ? 1 : -1;
          break;
        case kRight:
          p += arabic ? -1 : 1;
          break;
        case kHome:
          p = 1;
          break;
        case kEnd:
          p = length() + 1;
          break;
        case kDel:
          if (p <= length()) text.erase(static_cast<size_t>(p - 1), 1);
          break;
        default:
          break;
      }
      if (p < 1) p = 1;
      if (p > length() + 1) p = length() + 1;
    }

    // 6. A mouse button, Ctrl+K or Ctrl+L ends the editor with the edited text.
    if (buttons != 0 || (!extended && (key == kCtrlK || key == kCtrlL))) break;

    // 7. Typing; in Arabic the keys T, G, B and b add the second code of a ligature pair.
    if (!extended && key != kNoKey && key != kBackspace && key != kTab && key != kEnter &&
        key != kEsc) {
      if (length() < maxLen) {
        text.insert(static_cast<size_t>(p - 1), 1, static_cast<char>(key));
        ++p;
      }
      const uint8_t second = SecondCode(raw);
      if (arabic && second != 0 && length() < maxLen) {
        text.insert(static_cast<size_t>(p - 1), 1, static_cast<char>(second));
        ++p;
      }
    }

    // 8. Redraw.
    const bool ending = extended ? (key == kUp || key == kDown) : (key == kTab || key == kEnter);
    const bool esc = !extended && key == kEsc;
    if (!esc && (p != oldP || text != oldText || ending)) {
      MouseHide();
      field.Draw(text);
      cursorShown = false;
    }

    // 9. Tab, Up, Down, Enter and Esc end the editor.
    if (ending || esc) break;
  }

  result = !extended && key == kEsc ? kept : text;
  LastKey = key;
}
