/*
 * Puts a message into MsgText in the current language and hands it to ShowErrorBox, which passes
 * it to the hook if one is set and otherwise draws a ChoiceBox.
 */
#include "ui/boxes.h"

#include "ui/choice.h"
#include "util/arabic_charset.h"
#include "util/globals.h"
#include "util/iomessage.h"
#include "util/language.h"

namespace {
constexpr auto kArError = ArabicText(" خطأ ");
constexpr auto kArOk = ArabicText("~موافق");
constexpr auto kArNoMemory = ArabicText("لا توجد ذاكرة كافية,لإتمام هذه المهمة");
void (*g_errorHook)(std::string_view) = nullptr;

void ShowErrorBox() {
  // The hook gets only the text, so MsgTitle and MsgButtons keep their earlier values.
  if (g_errorHook) {
    g_errorHook(MsgText);
    return;
  }
  SetErrorBox();
  ChoiceBox(MsgText, MsgButtons, MsgTitle);
}
}  // namespace

void SetErrorBoxHook(void (*show)(std::string_view text)) { g_errorHook = show; }

void SetErrorBox() {
  MsgTitle = EnglishMode ? " Error " : kArError.str();
  MsgButtons = EnglishMode ? "~Ok" : kArOk.str();
}

void ShowIoError() {
  MsgText = IoMessage(static_cast<uint8_t>(IoStatus & 0xFF));
  ShowErrorBox();
  // Cleared last, since the message is chosen from it.
  IoStatus = 0;
}

void ShowNoMemory() {
  MsgText = EnglishMode ? "There is not enough memory,to complete this task" : kArNoMemory.str();
  ShowErrorBox();
}
