// The two standard error boxes every command shows: the message of an I/O result code and
// the shortage of memory, in the current language, titled " Error " with the button "~Ok".
#pragma once

#include <string_view>

// The box with the message of IoStatus; then IoStatus := 0.
void ShowIoError();
// The box "There is not enough memory,to complete this task".
void ShowNoMemory();
// Sets MsgTitle and MsgButtons to the error box's title and button in the current language.
void SetErrorBox();

// Where the two boxes go when no screen is in use (the command-line verbs): the box's text
// in the current language, instead of the box. nullptr (the default) shows the boxes.
void SetErrorBoxHook(void (*show)(std::string_view text));
