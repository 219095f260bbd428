/*
 * Splits labels into shown text and hot letter, matches keys against those letters and recolours
 * the hot letter of drawn Arabic labels. A hotPos of 0 means no hot letter, so nothing is
 * recoloured.
 */
#include "ui/labels.h"

#include "arabic/text.h"
#include "platform/video/graph.h"
#include "ui/screen.h"

HotLabel MakeHotLabel(std::string_view given) {
  HotLabel label;
  label.givenLength = static_cast<int>(given.size());
  label.text = std::string(given);
  const size_t tilde = label.text.find('~');
  if (tilde != std::string::npos) {
    label.text.erase(tilde, 1);
    // A "~" at the very end is dropped and leaves no hot letter; "E~xit" gives "Exit" with hotPos
    // 2.
    if (tilde < label.text.size()) {
      label.hot = label.text[tilde];
      label.hotPos = static_cast<int>(tilde) + 1;
    }
  }
  return label;
}

namespace {
// Arabic codes have no case.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

int FindHotLetter(const std::vector<HotLabel>& labels, uint8_t key) {
  const char k = UpperAscii(static_cast<char>(key));
  // Labels without a hot letter hold a space in hot, so a space would match them.
  if (k == ' ') return 0;
  for (size_t i = 0; i < labels.size(); ++i)
    if (UpperAscii(labels[i].hot) == k) return static_cast<int>(i) + 1;
  return 0;
}

void MarkArabicHotLetter(int x, int y, const HotLabel& label, int left, int right, int top,
                         int bottom, PairBefore rule) {
  if (label.hotPos == 0) return;
  int q = label.hotPos - 1;
  const size_t pair = FindLigaturePair(label.text);
  // pair is 0-based: the pair starts at position pair + 1 and ends at pair + 2.
  const size_t last = rule == PairBefore::Wholly ? pair + 2 : pair + 1;
  // With a pair at 0 and hotPos 3, q drops from 2 to 1 and the shift is 12.
  if (pair != std::string::npos && last < static_cast<size_t>(label.hotPos)) --q;
  const int shift = 12 * q;
  for (int py = y + top; py <= y + bottom; ++py)
    for (int px = x + left - shift; px <= x + right - shift; ++px)
      if (GetPixel(px, py) == TextColor) PutPixel(px, py, HotColor);
}
