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
}  // namespace

void SetErrorBox() {
  MsgTitle = EnglishMode ? " Error " : kArError.str();
  MsgButtons = EnglishMode ? "~Ok" : kArOk.str();
}

void ShowIoError() {
  MsgText = IoMessage(static_cast<uint8_t>(IoStatus & 0xFF));
  SetErrorBox();
  ChoiceBox(MsgText, MsgButtons, MsgTitle);
  IoStatus = 0;
}

void ShowNoMemory() {
  MsgText = EnglishMode ? "There is not enough memory,to complete this task" : kArNoMemory.str();
  SetErrorBox();
  ChoiceBox(MsgText, MsgButtons, MsgTitle);
}
