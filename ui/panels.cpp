#include "ui/panels.h"

#include <array>
#include <string>

#include "arabic/text.h"
#include "platform/dos/heap.h"
#include "platform/video/graph.h"
#include "util/text.h"

namespace {

constexpr size_t kMaxAreaName = 40;

// One saved screen image. Entries 0..count-1 of the table are in use, in no particular order;
// their names are unique ignoring the case of ASCII letters.
struct SavedArea {
  std::string name;
  uint16_t size = 0;
  platform::HeapBlock image;
};

struct SavedAreaTable {
  std::array<SavedArea, kSavedAreaSlots> entries;
  uint8_t count = 0;
};

SavedAreaTable& Table() {
  static SavedAreaTable table;
  return table;
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

std::string_view CutName(std::string_view name) { return name.substr(0, kMaxAreaName); }

// Index of the entry of that name, or -1.
int FindArea(std::string_view name) {
  const SavedAreaTable& t = Table();
  for (int i = 0; i < t.count; ++i) {
    if (SameName(t.entries[i].name, name)) return i;
  }
  return -1;
}

// Releases entry i; the last entry takes its place so the used entries stay packed.
void ReleaseEntry(int i) {
  SavedAreaTable& t = Table();
  const int last = t.count - 1;
  t.entries[i].image.Reset();
  if (i != last) t.entries[i] = std::move(t.entries[last]);
  t.entries[last].name.clear();
  t.entries[last].size = 0;
  t.entries[last].image.Reset();
  --t.count;
}

}  // namespace

uint8_t SaveArea(int x1, int y1, int x2, int y2, std::string_view name) {
  name = CutName(name);
  if (name.empty()) return 2;
  if (const int old = FindArea(name); old >= 0) ReleaseEntry(old);

  SavedAreaTable& t = Table();
  // A full table refuses like a full heap: the widget still draws, it only cannot put back.
  if (t.count == kSavedAreaSlots) return 1;
  const uint16_t size = ImageSize(x1, y1, x2, y2);
  if (size == 0 || size >= platform::TheHeap().MaxAvail()) return 1;
  platform::HeapBlock image = platform::HeapBlock::Allocate(size);
  if (!image) return 1;  // the block's rounding took it over what was free
  GetImage(x1, y1, x2, y2, image.bytes());
  SavedArea& entry = t.entries[t.count++];
  entry.name = name;
  entry.size = size;
  entry.image = std::move(image);
  return 0;
}

uint8_t RestoreArea(int x, int y, std::string_view name) {
  const int i = FindArea(CutName(name));
  if (i < 0) return 2;
  PutImage(x, y, Table().entries[i].image.bytes(), platform::NormalPut);
  return 0;
}

uint8_t FreeArea(std::string_view name) {
  name = CutName(name);
  if (name.empty()) {
    while (Table().count > 0) ReleaseEntry(Table().count - 1);
    return 0;
  }
  const int i = FindArea(name);
  if (i < 0) return 1;
  ReleaseEntry(i);
  return 0;
}

int SavedAreaCount() { return Table().count; }

void DrawButton(int x1, int y1, int x2, int y2, uint8_t depth, bool pressed) {
  const int light = pressed ? 8 : 15;
  const int dark = pressed ? 15 : 8;
  const int d = depth;
  SetFillStyle(platform::SolidFill, 7);
  bool shifted = false;
  if (pressed) {
    // Moving the inside up and left by one pixel makes the face look pushed in.
    if (SaveArea(x1 + d + 1, y1 + d + 1, x2 - d - 1, y2 - d - 1, "-botton-") == 0) {
      RestoreArea(x1 + d, y1 + d, "-botton-");
      FreeArea("-botton-");
      shifted = true;
    }
  }
  if (!shifted) Bar(x1, y1, x2, y2);
  SetLineStyle(platform::SolidLn, 0, 1);
  SetColor(light);
  for (int i = 0; i <= d; ++i) Rectangle(x1 + i, y1 + i, x2, y2);
  SetColor(dark);
  for (int i = 0; i <= d; ++i) Line(x2 - i, y1 + i, x2 - i, y2);
  for (int i = 0; i <= d; ++i) Line(x1 + i, y2 - i, x2, y2 - i);
}

void EmbossText(int x, int y, std::string_view text, bool sunken) {
  SetColor(sunken ? 15 : 8);
  OutTextXY(x + 1, y + 1, text);
  SetColor(sunken ? 8 : 15);
  OutTextXY(x - 1, y - 1, text);
  SetColor(7);
  OutTextXY(x, y, text);
}

void EmbossArabic(int x, int y, uint8_t size, std::string_view text, bool sunken) {
  auto at = [](int v) { return static_cast<int16_t>(v); };
  SetColor(sunken ? 15 : 8);
  OutArabicXY(at(x + 1), at(y + 1), size, text);
  SetColor(sunken ? 8 : 15);
  OutArabicXY(at(x - 1), at(y - 1), size, text);
  SetColor(7);
  OutArabicXY(at(x), at(y), size, text);
}

void Frame3D(int x1, int y1, int x2, int y2, bool groove) {
  SetColor(groove ? 8 : 15);
  Rectangle(x1 - 1, y1 - 1, x2 - 1, y2 - 1);
  SetColor(groove ? 15 : 8);
  Rectangle(x1 + 1, y1 + 1, x2 + 1, y2 + 1);
  SetColor(7);
  Rectangle(x1, y1, x2, y2);
}

void BoldText(int x, int y, uint8_t style, std::string_view text) {
  if (style % 2 == 1) OutTextXY(x + 1, y, text);
  if (style > 1) OutTextXY(x, y + 1, text);
  OutTextXY(x, y, text);
}

void QuarterArc(int x, int y, int radius, uint8_t quarter) {
  Arc(x, y, 90 * quarter, 90 * quarter + 90, radius);
}

void DrawPath(int x, int y, std::string_view commands) {
  const std::string s = UpperText(commands);
  const size_t length = s.size();
  // Positions count from 1, as in the command text's description; at(i) is 0 past the end.
  auto at = [&s, length](size_t i) { return i >= 1 && i <= length ? s[i - 1] : '\0'; };
  // Takes the digits after position i (advancing i over all of them); the first four give
  // the value, used modulo 256.
  auto readNumber = [&](size_t& i) {
    std::string digits;
    while (i + 1 <= length && IsDigitChar(at(i + 1))) {
      ++i;
      if (digits.size() < 4) digits.push_back(at(i));
    }
    return digits.empty() ? 0 : TextToNumber(digits) % 256;
  };

  int penX = x, penY = y, scale = 1;
  size_t i = 0;
  while (i < length) {
    ++i;
    char c = at(i);
    if (c == ' ' || c == '-') continue;
    int n = 0;
    bool up = false, down = false, left = false, right = false;
    auto setDirection = [&](char d) {
      up = up || d == 'U';
      down = down || d == 'D';
      left = left || d == 'L';
      right = right || d == 'R';
    };
    auto isDirection = [](char d) { return d == 'U' || d == 'D' || d == 'L' || d == 'R'; };
    if (isDirection(c)) {
      setDirection(c);
      n = readNumber(i);
      if (n == 0) ++i;
    }
    if (n == 0) {
      c = at(i);
      if (isDirection(c)) {
        setDirection(c);
        n = readNumber(i);
      } else if (c == 'C') {
        SetColor(readNumber(i));
      } else if (c == 'S') {
        scale = readNumber(i);
      }
    }
    const int dx = n * scale * (int{right} - int{left});
    const int dy = n * scale * (int{down} - int{up});
    Line(penX, penY, penX + dx, penY + dy);
    penX += dx;
    penY += dy;
  }
}
