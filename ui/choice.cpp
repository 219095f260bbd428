#include "ui/choice.h"

#include <algorithm>
#include <array>
#include <vector>

#include "arabic/keyboard.h"
#include "arabic/text.h"
#include "platform/dos/clock.h"
#include "platform/machine.h"
#include "platform/video/graph.h"
#include "ui/globals.h"
#include "ui/labels.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "util/language.h"
#include "util/text.h"

namespace {

constexpr size_t kChoiceLines = 8, kChoiceLineLength = 50;
constexpr size_t kWindowLines = 18, kWindowLineLength = 60;
constexpr size_t kButtonListLength = 40, kLabelLength = 10, kMaxLabels = 4;
constexpr size_t kTitleLength = 40;
// The widest box whose both edges lie on the screen (x 1..639).
constexpr int kMaxWidth = 639;
// The embossed English title sits on the top border and its ink (the dot of an i, brackets,
// the raised copy one pixel up-left) reaches up to 3 pixels above it; the upper quarters
// take that strip too so the screen comes back whole.
constexpr int kTitleRise = 4;

constexpr uint8_t kEnter = 13, kEsc = 27, kTab = 9;
constexpr uint8_t kLeft = 75, kRight = 77;

std::string areaPrefix;

// Splits a ","-separated text into at most maxItems items of at most maxLength characters.
// Every item ends at a ","; one is appended when the text does not end in one, so the empty
// text is one empty item.
std::vector<std::string> SplitItems(std::string_view text, size_t maxItems, size_t maxLength) {
  std::string s(text.substr(0, kMaxText));
  if (s.empty() || s.back() != ',') s += ',';
  std::vector<std::string> items;
  size_t start = 0;
  for (size_t comma = s.find(','); comma != std::string::npos && items.size() < maxItems;
       comma = s.find(',', start)) {
    items.emplace_back(s.substr(start, std::min(comma - start, maxLength)));
    start = comma + 1;
  }
  return items;
}

size_t LongestLength(const std::vector<std::string>& lines) {
  size_t m = 0;
  for (const std::string& line : lines) m = std::max(m, line.size());
  return m;
}

void DrawArabic(int x, int y, std::string_view text) {
  OutArabicXY(static_cast<int16_t>(x), static_cast<int16_t>(y), 1, text);
}

// A fresh prefix for the four quarters of a box, different from the last box's even when the
// clock has not moved on since (the generator is seeded from hundredths of a second).
// The raised frame of a box centred on x = 320, the hatched band inside its border and the
// sunken inner panel.
void DrawBoxFrame(int hw, int top, int bottom) {
  DrawButton(320 - hw, top, 320 + hw, bottom, 2, false);
  SetFillStyle(platform::LtBkSlashFill, 15);
  Bar(325 - hw, top + 5, 315 + hw, bottom - 5);
  SetFillStyle(platform::SolidFill, 7);
  Bar(330 - hw, top + 10, 310 + hw, bottom - 10);
  DrawButton(330 - hw, top + 10, 310 + hw, bottom - 10, 2, true);
}

std::string NewAreaPrefix() {
  Randomize();
  std::string prefix;
  do {
    prefix = "_Mssg_" + NumberText(static_cast<int32_t>(Random(9999))) +
             NumberText(static_cast<int32_t>(Random(9999)));
  } while (prefix == areaPrefix);
  return prefix;
}

}  // namespace

const std::string& ChoiceAreaPrefix() { return areaPrefix; }

namespace {
uint8_t (*g_choiceHook)(std::string_view, std::string_view, std::string_view) = nullptr;
}  // namespace

void SetChoiceBoxHook(uint8_t (*answer)(std::string_view text, std::string_view buttons,
                                        std::string_view title)) {
  g_choiceHook = answer;
}

uint8_t ChoiceBox(std::string_view text, std::string_view buttons, std::string_view title) {
  if (g_choiceHook) {
    LastKey = 13;
    return g_choiceHook(text, buttons, title);
  }
  // 1. Area names, message lines and labels.
  areaPrefix = NewAreaPrefix();
  const std::string& n = areaPrefix;
  const std::vector<std::string> lines = SplitItems(text, kChoiceLines, kChoiceLineLength);
  std::vector<HotLabel> labels;
  for (const std::string& raw :
       SplitItems(buttons.substr(0, kButtonListLength), kMaxLabels, kLabelLength))
    labels.push_back(MakeHotLabel(raw));
  const int b = static_cast<int>(labels.size());
  const bool arabic = ArabicMode;
  title = title.substr(0, kTitleLength);
  const int t = static_cast<int>(title.size());

  // 2. Sizes.
  UseDialogFont();
  const int w = arabic ? 12 : 10;
  const int l = static_cast<int>(lines.size()) + 5;
  const int width =
      std::min(std::max(w * (static_cast<int>(LongestLength(lines)) + 4) + 6, 120 * b), kMaxWidth);
  const int hw = width / 2;
  const int top = 240 - 10 * l, bottom = 240 + 10 * l;
  MouseHide();

  // 3. The screen behind the box, in four quarters.
  SaveArea(320 - hw, top - kTitleRise, 320, 240, n + "1");
  SaveArea(320, top - kTitleRise, 320 + hw, 240, n + "2");
  SaveArea(320 - hw, 240, 320, bottom, n + "3");
  SaveArea(320, 240, 320 + hw, bottom, n + "4");

  // 4. Frame, hatched band, inner panel, title, message frame and close box.
  DrawBoxFrame(hw, top, bottom);
  const int a = (w * t) / 2;
  SetFillStyle(platform::SolidFill, 7);
  Bar(320 - a, top + 4, 320 + a, top + 20);
  if (arabic) {
    EmbossArabic(6 * t + 308, top + 4, 1, title, false);
  } else {
    EmbossText(316 - 4 * t, top, title, false);
  }
  Frame3D(336 - hw, top + 26, 304 + hw, bottom - 60, true);
  SetFillStyle(platform::SolidFill, 7);
  Bar(325 - hw, top + 5, 345 - hw, top + 20);
  Frame3D(325 - hw, top + 5, 345 - hw, top + 20, false);
  Frame3D(328 - hw, top + 12, 342 - hw, top + 12, false);
  SetColor(HotColor);
  if (arabic) {
    DrawArabic(6 * t + 308, top + 4, title);
  } else {
    OutTextXY(316 - 4 * t, top, title);
  }

  // 5. Message lines.
  SetColor(TextColor);
  for (size_t i = 1; i <= lines.size(); ++i) {
    const int dy = 20 * static_cast<int>(i);
    if (arabic) {
      DrawArabic(275 + hw, top + 15 + dy, lines[i - 1]);
    } else {
      BoldText(346 - hw, top + 12 + dy, 1, lines[i - 1]);
    }
  }

  // 6. Buttons; slot 1 is the rightmost.
  const int buttonTop = 190 + 10 * l, buttonBottom = 220 + 10 * l;
  auto slotX = [b](int s) { return 50 * (b - 1) - 100 * (s - 1); };
  for (int s = 1; s <= b; ++s)
    DrawButton(275 + slotX(s), buttonTop, 365 + slotX(s), buttonBottom, 1, false);

  // 7. Labels: in Arabic slot s shows label s, in English label b - s + 1.
  for (int s = 1; s <= b; ++s) {
    const int xs = slotX(s);
    if (arabic) {
      const HotLabel& label = labels[s - 1];
      const int x = 323 + xs + 4 * static_cast<int>(label.text.size());
      const int y = 196 + 10 * l;
      EmbossArabic(x, y, 1, label.text, false);
      SetColor(TextColor);
      DrawArabic(x, y, label.text);
      MarkArabicHotLetter(x, y, label, 3, 14, 1, 16, PairBefore::Starts);
    } else {
      const HotLabel& label = labels[b - s];
      const int x = 315 + xs - 4 * static_cast<int>(label.text.size());
      const int y = 194 + 10 * l;
      EmbossText(x, y, label.text, false);
      SetColor(TextColor);
      OutTextXY(x, y, label.text);
      if (label.hotPos > 0) {
        SetColor(HotColor);
        OutTextXY(x + 10 * (label.hotPos - 1), y,
                  std::string_view(&label.text[label.hotPos - 1], 1));
      }
    }
  }

  // 8. Label 1 starts highlighted.
  int h = arabic ? 1 : b;
  int framed = 0;

  // 9. Polling passes.
  uint8_t key = 0;
  bool extended = false;
  uint16_t buttonsDown = 0, mx = 0, my = 0;
  for (;;) {
    key = 0;
    extended = false;
    if (MousePresent) {
      MouseShow();
      ReadMouse(buttonsDown, mx, my);
      const bool inCloseBox = 325 - hw < mx && mx < 345 - hw && top + 5 < my && my < top + 20;
      if (buttonsDown == 2 || (buttonsDown == 1 && inCloseBox)) {
        MouseHide();
        if (buttonsDown == 1) DrawButton(325 - hw, top + 5, 345 - hw, top + 20, 1, true);
        key = kEsc;
      } else if (buttonsDown == 1 && buttonTop < my && my < buttonBottom &&
                 275 - 50 * (b - 1) < mx && mx < 365 + 50 * (b - 1)) {
        MouseHide();
        const int column = (mx - 275 + 50 * (b - 1)) / 100 + 1;
        h = b - column + 1;
        DrawButton(275 + slotX(h), buttonTop, 365 + slotX(h), buttonBottom, 1, true);
        key = kEnter;
      }
    }
    if (KeyPressed()) {
      key = ReadKey();
      if (key == 0) {
        key = ReadKey();
        extended = true;
      } else if (arabic) {
        key = MapArabicKey(key);
      }
    }
    if (!extended && key != 0) {
      if (const int p = FindHotLetter(labels, key); p != 0) {
        h = arabic ? p : b - p + 1;
        key = kEnter;
      }
    }
    if (extended) {
      if (key == kLeft) ++h;
      if (key == kRight) --h;
    } else if (key == kTab) {
      h += arabic ? 1 : -1;
    }
    if (b > 0) {
      if (h > b) h = 1;
      if (h < 1) h = b;
      if (h != framed) {
        MouseHide();
        if (framed != 0) RestoreArea(275 + slotX(framed), buttonTop, "_Choise_");
        SaveArea(275 + slotX(h), buttonTop, 365 + slotX(h), buttonBottom, "_Choise_");
        Frame3D(280 + slotX(h), buttonTop + 5, 360 + slotX(h), buttonBottom - 5, false);
        framed = h;
      }
    }
    if (extended ? (key >= 59 && key <= 69) : (key == kEnter || key == kEsc)) break;
  }

  // 10. The answer, then the screen as it was.
  FreeArea("_Choise_");
  LastKey = key;
  uint8_t result = 0;
  if (!(key == kEsc && !extended) && b > 0) {
    result = static_cast<uint8_t>(arabic ? h : b - h + 1);
  }
  if (MousePresent) {
    while ((buttonsDown & 1) != 0) ReadMouse(buttonsDown, mx, my);
  }
  MouseHide();
  RestoreArea(320 - hw, top - kTitleRise, n + "1");
  RestoreArea(320, top - kTitleRise, n + "2");
  RestoreArea(320 - hw, 240, n + "3");
  RestoreArea(320, 240, n + "4");
  FreeArea(n + "4");
  FreeArea(n + "3");
  FreeArea(n + "2");
  FreeArea(n + "1");
  return result;
}

void MessageWindow(std::string_view text, std::string_view title) {
  const std::vector<std::string> lines = SplitItems(text, kWindowLines, kWindowLineLength);
  const int hLines = static_cast<int>(lines.size()) + 2;
  const bool arabic = ArabicMode;
  title = title.substr(0, kTitleLength);
  const int t = static_cast<int>(title.size());
  UseDialogFont();
  const int w = arabic ? 12 : 10;
  const int width = std::min(w * (static_cast<int>(LongestLength(lines)) + 4) + 2, kMaxWidth);
  const int hw = width / 2;
  const int top = 240 - 10 * hLines, bottom = 260 + 10 * hLines;
  MouseHide();

  // 1. The window grows sideways from the centre.
  const int step = std::max(width / 16, 1);
  const int k = width / step;
  for (int i = 1; i <= k; ++i)
    DrawButton(320 - (step / 2) * i, top, 320 + (step / 2) * i, bottom, 2, false);

  // 2. Frame, hatched band and inner panel.
  DrawBoxFrame(hw, top, bottom);

  // 3. Title and the engraved frame of the lines.
  const int a = (w * t) / 2;
  SetFillStyle(platform::SolidFill, 7);
  Bar(320 - a, top + 4, 320 + a, top + 40);
  if (arabic) {
    EmbossArabic(6 * t + 308, top + 4, 1, title, false);
  } else {
    EmbossText(316 - 4 * t, top, title, false);
  }
  Frame3D(336 - hw, top + 26, 304 + hw, bottom - 26, true);
  SetColor(HotColor);
  if (arabic) {
    DrawArabic(6 * t + 308, top + 4, title);
  } else {
    OutTextXY(316 - 4 * t, top + 1, title);
  }

  // 4. Lines.
  SetColor(TextColor);
  for (size_t i = 1; i <= lines.size(); ++i) {
    const int dy = 20 * static_cast<int>(i);
    if (arabic) {
      DrawArabic(278 + hw, top + 13 + dy, lines[i - 1]);
    } else {
      BoldText(344 - hw, top + 10 + dy, 1, lines[i - 1]);
    }
  }
}
