#include "intake/form.h"

#include <array>

#include "platform/video/graph.h"
#include "ui/choice.h"
#include "ui/editor.h"
#include "ui/globals.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "util/arabic_charset.h"
#include "util/globals.h"
#include "util/language.h"
#include "util/text.h"

std::string DescriptionEdit;
std::string LocationEdit;

namespace {

// The first label is padded so that the window stays inside the four strips (37 cells).
constexpr auto kArLabels = ArabicText("وصف القرص                            ,الموقع");
constexpr auto kArTitle = ArabicText(" إضافة/تحديث ");

struct Strip {
  const char* name;
  int x1, x2;
};
// Four strips together cover the window: x 72..567, y 200..300.
constexpr std::array<Strip, 4> kStrips = {{
    {"Edit-1", 72, 212},
    {"Edit-2", 213, 322},
    {"Edit-3", 323, 432},
    {"Edit-4", 433, 567},
}};

bool EndsField(uint8_t key) {
  return key == 1 || key == 9 || key == 13 || key == 27 || key == 72 || key == 80;
}

// Edits one field until a key that leaves it; a function key restarts the field.
void EditField(std::string& text, int x, int y, uint8_t maxLen) {
  do {
    std::string result;
    LineEditor(result, x, y, text, maxLen);
    text = TrimText(result, 2);
  } while (!EndsField(LastKey));
}

}  // namespace

bool DescriptorForm() {
  int offset = 0;
  if (EnglishMode) {
    MsgTitle = "Disk descriptor                        ,Location";
    MsgButtons = " Add/Update ";
  } else {
    MsgTitle = kArLabels.str();
    MsgButtons = kArTitle.str();
    offset = 110;
  }
  MouseHide();
  for (const Strip& s : kStrips) SaveArea(s.x1, 200, s.x2, 300, s.name);
  MessageWindow(MsgTitle, MsgButtons);
  SetColor(1);
  UseDialogFont();
  BoldText(285 - offset, 252, 1, LocationEdit);
  ArabicMode = false;

  for (;;) {
    EditField(DescriptionEdit, 285 - offset, 230, 20);
    if (LastKey == 27) break;
    EditField(LocationEdit, 285 - offset, 252, 8);
    if (LastKey != 9 && LastKey != 72 && LastKey != 80) break;
  }

  MouseHide();
  ArabicMode = !EnglishMode;
  for (const Strip& s : kStrips) RestoreArea(s.x1, 200, s.name);
  for (const Strip& s : kStrips) FreeArea(s.name);
  return LastKey == 27;
}
