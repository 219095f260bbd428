// The BIOS keyboard: the key buffer and its flag byte, and the tables that turn keys of a US
// keyboard into BIOS key strokes.
#include "platform/input/keyboard.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <utility>

namespace platform {
namespace {

// What a key of the main block types, plain and with Shift; 0 for a key that types nothing.
struct UsKey {
  char plain = 0;
  char shifted = 0;
};

// Also the bound StrokeOfUsKey checks before it indexes kUsKeys.
constexpr size_t kScanCodes = 89;  // 0 .. 88 (F12)

// Slots that no line here fills keep {0, 0}, which lookups take as a key that types nothing.
constexpr std::array<UsKey, kScanCodes> MakeUsKeys() {
  std::array<UsKey, kScanCodes> keys{};
  // Keys in a row have consecutive scan codes, so row(16, ...) puts q at 16 and w at 17. Both
  // strings are read with the same index and must have equal length.
  auto row = [&keys](size_t firstScan, std::string_view plain, std::string_view shifted) {
    for (size_t i = 0; i < plain.size(); ++i) keys[firstScan + i] = {plain[i], shifted[i]};
  };
  row(2, "1234567890-=", "!@#$%^&*()_+");
  row(16, "qwertyuiop[]", "QWERTYUIOP{}");
  // Ends at 41; the next row starts at 43, so slot 42 stays empty.
  row(30, "asdfghjkl;'`", "ASDFGHJKL:\"~");
  row(43, "\\zxcvbnm,./", "|ZXCVBNM<>?");
  keys[1] = {27, 27};   // Esc
  keys[14] = {8, 8};    // Backspace
  keys[15] = {9, 9};    // Tab
  keys[28] = {13, 13};  // Enter
  keys[57] = {' ', ' '};
  keys[55] = {'*', '*'};  // keypad
  keys[74] = {'-', '-'};
  keys[78] = {'+', '+'};
  return keys;
}

constexpr std::array<UsKey, kScanCodes> kUsKeys = MakeUsKeys();

constexpr uint8_t kF1 = 59, kF10 = 68, kF11 = 87, kF12 = 88;

// The three holes in 71..83 are not navigation keys: 74 and 78 type - and + from kUsKeys, while 76
// has no entry there and so gives no stroke.
bool IsNavigationKey(uint8_t scan) {
  return scan >= 71 && scan <= 83 && scan != 74 && scan != 76 && scan != 78;
}

// The meaning of code depends on the table: a character code in kCtrlCodes, the scan code of an
// extended stroke in kCtrlNavigation.
struct CtrlCode {
  uint8_t scan;
  uint8_t code;
};

// Ctrl with a key that is not a letter; the navigation keys give extended codes.
constexpr std::array<CtrlCode, 10> kCtrlCodes{{
    {1, 27},    // Esc
    {3, 0},     // 2: NUL, read as an extended key
    {7, 30},    // 6
    {12, 31},   // -
    {14, 127},  // Backspace
    {26, 27},   // [
    {27, 29},   // ]
    {28, 10},   // Enter
    {43, 28},   // backslash
    {57, ' '},
}};
// Up, Down, Ins and Del are absent, so with Ctrl they give no stroke.
constexpr std::array<CtrlCode, 6> kCtrlNavigation{{
    {71, 119},  // Home
    {73, 132},  // PgUp
    {75, 115},  // Left
    {77, 116},  // Right
    {79, 117},  // End
    {81, 118},  // PgDn
}};

// The optional keeps "not in the table" apart from a stored code of 0, which Ctrl+2 has.
std::optional<uint8_t> Find(std::span<const CtrlCode> table, uint8_t scan) {
  auto it = std::find_if(table.begin(), table.end(),
                         [scan](const CtrlCode& c) { return c.scan == scan; });
  if (it == table.end()) return std::nullopt;
  return it->code;
}

KeyStroke Extended(int scan) { return {0, static_cast<uint8_t>(scan)}; }

struct NamedKey {
  std::string_view name;
  uint8_t scan;
};

constexpr std::array<NamedKey, 27> kNamedKeys{{
    {"Enter", 28}, {"Esc", 1},   {"Tab", 15},   {"Backspace", 14}, {"Space", 57}, {"Up", 72},
    {"Down", 80},  {"Left", 75}, {"Right", 77}, {"Home", 71},      {"End", 79},   {"PgUp", 73},
    {"PgDn", 81},  {"Ins", 82},  {"Del", 83},   {"F1", 59},        {"F2", 60},    {"F3", 61},
    {"F4", 62},    {"F5", 63},   {"F6", 64},    {"F7", 65},        {"F8", 66},    {"F9", 67},
    {"F10", 68},   {"F11", 87},  {"F12", 88},
}};

// The scan code of the key that types c (unshifted or shifted), the main block first.
std::optional<uint8_t> ScanOfChar(char c, bool* shifted) {
  // Ascending order decides between keys that type the same character: '*' is found at 9 (Shift+8)
  // before the keypad's 55.
  for (size_t scan = 0; scan < kScanCodes; ++scan) {
    const UsKey& key = kUsKeys[scan];
    // Without this, c == 0 would match the first empty slot.
    if (key.plain == 0) continue;
    if (key.plain == c || key.shifted == c) {
      *shifted = key.plain != c;
      return static_cast<uint8_t>(scan);
    }
  }
  return std::nullopt;
}

}  // namespace

// A ring: head_ is the oldest stroke and count_ the number held. With head_ 13 and count_ 4 the
// new stroke goes to slot 17 % 15 = 2. When full, nothing is overwritten.
bool KeyBuffer::Push(KeyStroke k) {
  if (count_ == kCapacity) return false;
  keys_[(head_ + count_) % kCapacity] = k;
  ++count_;
  return true;
}

KeyStroke KeyBuffer::Pop() {
  if (count_ == 0) return {};
  const KeyStroke k = keys_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return k;
}

KeyBuffer& TheKeyBuffer() {
  static KeyBuffer buffer;
  return buffer;
}

uint8_t& BiosKeyboardFlags() {
  static uint8_t flags = 0;
  return flags;
}

// Flips case both ways, so Shift+A under Caps Lock arrives as 'a'. A stroke already built with
// capsLock true would be flipped back here while the flag is set.
void PressKey(KeyStroke k) {
  if (BiosKeyboardFlags() & kCapsLockFlag) {
    if (k.ascii >= 'a' && k.ascii <= 'z')
      k.ascii = static_cast<uint8_t>(k.ascii - 32);
    else if (k.ascii >= 'A' && k.ascii <= 'Z')
      k.ascii = static_cast<uint8_t>(k.ascii + 32);
  }
  TheKeyBuffer().Push(k);
}

std::optional<KeyStroke> StrokeOfUsKey(uint8_t scan, bool shift, bool ctrl, bool alt,
                                       bool capsLock) {
  if (scan >= kF1 && scan <= kF10) {
    // The nested choice makes Alt win over Ctrl and Ctrl over Shift: Alt+F4 is 62 + 45 = 107.
    return Extended(scan + (alt ? 45 : ctrl ? 35 : shift ? 25 : 0));  // 104.., 94.., 84..
  }
  if (scan == kF11 || scan == kF12) {
    return Extended((alt ? 139 : ctrl ? 137 : shift ? 135 : 133) + (scan - kF11));
  }
  if (IsNavigationKey(scan)) {
    if (alt) return std::nullopt;
    // Shift is not looked at for navigation keys.
    if (!ctrl) return Extended(scan);
    if (auto code = Find(kCtrlNavigation, scan)) return Extended(*code);
    return std::nullopt;
  }
  // The range test must come first, as scan can be up to 255 and indexes the table.
  if (scan >= kScanCodes || kUsKeys[scan].plain == 0) return std::nullopt;

  const UsKey& key = kUsKeys[scan];
  const bool letter = key.plain >= 'a' && key.plain <= 'z';
  if (alt) {
    if (letter) return Extended(scan);
    // The range also takes in - and =, which give 130 and 131.
    if (scan >= 2 && scan <= 13) return Extended(scan + 118);  // digit row: 120 ..
    if (scan == 57) return KeyStroke{' ', scan};
    return std::nullopt;
  }
  if (ctrl) {
    // Ctrl+C gives 'c' - 'a' + 1 = 3.
    if (letter) return KeyStroke{static_cast<uint8_t>(key.plain - 'a' + 1), scan};
    if (auto code = Find(kCtrlCodes, scan)) return KeyStroke{*code, scan};
    return std::nullopt;
  }
  // Tab's two table entries are both 9, so Shift would otherwise be lost.
  if (scan == 15 && shift) return Extended(15);  // Shift+Tab
  // For letters Shift and Caps Lock cancel each other; other keys ignore Caps Lock.
  const bool upper = letter ? shift != capsLock : shift;
  return KeyStroke{static_cast<uint8_t>(upper ? key.shifted : key.plain), scan};
}

std::optional<KeyStroke> StrokeOfChar(char c, bool capsLock) {
  if (c < 32 || c > 126) return std::nullopt;
  bool shifted = false;
  const auto scan = ScanOfChar(c, &shifted);
  if (!scan) return std::nullopt;
  return StrokeOfUsKey(*scan, shifted, false, false, capsLock);
}

std::string KeyNamesText() {
  std::string text;
  for (const NamedKey& k : kNamedKeys) {
    if (k.name.size() > 1 && k.name[0] == 'F' && k.name != "F1") continue;  // F1..F12 below
    text += (k.name == "F1" ? std::string("F1..F12") : std::string(k.name)) + " ";
  }
  return text +
         "(each also after Shift+, Ctrl+ or Alt+), and Shift+, Ctrl+ or Alt+ before a "
         "letter A..Z or a digit";
}

std::optional<KeyStroke> StrokeOfKeyName(std::string_view name) {
  bool shift = false, ctrl = false, alt = false;
  // Repeats until a pass strips nothing, so prefixes may come in any order, as in "Alt+Shift+F4".
  // A repeated prefix, or one with nothing after it, stays in the name and then matches no key.
  for (bool more = true; more;) {
    more = false;
    for (auto [prefix, flag] :
         {std::pair<std::string_view, bool*>{"Shift+", &shift}, {"Ctrl+", &ctrl}, {"Alt+", &alt}}) {
      if (!*flag && name.size() > prefix.size() && name.starts_with(prefix)) {
        *flag = more = true;
        name.remove_prefix(prefix.size());
      }
    }
  }

  std::optional<uint8_t> scan;
  auto named = std::find_if(kNamedKeys.begin(), kNamedKeys.end(),
                            [name](const NamedKey& k) { return k.name == name; });
  if (named != kNamedKeys.end()) {
    scan = named->scan;
  } else if ((shift || ctrl || alt) && name.size() == 1 &&
             ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) {
    // ScanOfChar needs somewhere to store this, but the result is ignored: only a "Shift+" prefix
    // sets Shift.
    bool shifted = false;
    const char c =
        name[0] >= 'A' && name[0] <= 'Z' ? static_cast<char>(name[0] - 'A' + 'a') : name[0];
    scan = ScanOfChar(c, &shifted);
  }
  if (!scan) return std::nullopt;
  // Caps Lock is passed as off, which leaves PressKey to apply the flag once.
  return StrokeOfUsKey(*scan, shift, ctrl, alt, false);
}

}  // namespace platform
