// The BIOS keyboard: a buffer of key strokes (character code and scan code, as the BIOS
// keeps them) and the keyboard flag byte with its Caps Lock bit. The DOS keyboard service
// that reads them waits for input, so it is the machine's (platform/machine.h).
//
// Ordinary keys read as their character code; an extended key (character code 0) reads as 0
// and then, on the next read, its scan code. The Caps Lock flag is applied when a key goes
// into the buffer, as the BIOS does, so clearing it makes letters typed afterwards arrive in
// lower case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct KeyStroke {
  uint8_t ascii = 0;  // 0 for an extended key
  uint8_t scan = 0;
  friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// The bits of the BIOS keyboard flag byte (0000:0417h) that matter here.
inline constexpr uint8_t kCapsLockFlag = 0x40;
inline constexpr uint8_t kNumLockFlag = 0x20;

// The BIOS type-ahead buffer: 15 strokes; strokes beyond that are dropped.
class KeyBuffer {
 public:
  static constexpr size_t kCapacity = 15;
  bool Push(KeyStroke k);
  bool Empty() const { return count_ == 0; }
  size_t Size() const { return count_; }
  KeyStroke Pop();  // {0, 0} when empty
  void Clear() { head_ = count_ = 0; }

 private:
  KeyStroke keys_[kCapacity]{};
  size_t head_ = 0, count_ = 0;
};

// The stroke the BIOS puts into the buffer for a key of a US keyboard, given by its set-1
// scan code, with the modifiers held: letters, digits and punctuation (Shift, Caps Lock on
// letters), Enter Esc Tab Backspace Space, Ctrl+letter 1..26, Alt+letter {0, scan}, Alt+digit
// {0, 120..129}, the function keys with their Shift/Ctrl/Alt codes, the navigation keys
// (71 Home, 72 Up, 73 PgUp, 75 Left, 77 Right, 79 End, 80 Down, 81 PgDn, 82 Ins, 83 Del) and
// their Ctrl forms. Alt wins over Ctrl, Ctrl over Shift. nullopt for a key or combination the
// BIOS ignores (modifier keys alone, Alt+Enter, Ctrl+Up, ...).
std::optional<KeyStroke> StrokeOfUsKey(uint8_t scan, bool shift, bool ctrl, bool alt,
                                       bool capsLock);
// The stroke of a printable ASCII character typed on a US keyboard (the character itself,
// Caps Lock applied to letters, and the scan code of its key); nullopt for other characters.
std::optional<KeyStroke> StrokeOfChar(char c, bool capsLock);
// The stroke of a named key: Enter Esc Tab Backspace Space Up Down Left Right Home End PgUp
// PgDn Ins Del F1..F12 Alt+A..Alt+Z Ctrl+A..Ctrl+Z Ctrl+Left Ctrl+Right Ctrl+Home Ctrl+End
// Ctrl+PgUp Ctrl+PgDn (case-sensitive as written). More generally, any of the key names, or
// an upper-case letter or a digit, after one or more of "Shift+", "Ctrl+", "Alt+", when the
// BIOS gives that combination a stroke (Shift+Tab, Alt+F4, Alt+1 ...).
std::optional<KeyStroke> StrokeOfKeyName(std::string_view name);
// The key names StrokeOfKeyName knows, in one line for messages.
std::string KeyNamesText();

// The machine's keyboard state.
KeyBuffer& TheKeyBuffer();
uint8_t& BiosKeyboardFlags();
// Puts a key into the buffer as the BIOS would on a key press: a letter with character code
// is case-flipped when Caps Lock is on.
void PressKey(KeyStroke k);

}  // namespace platform
