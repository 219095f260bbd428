// The one kind of window for every message, warning and question: a bevelled box centred on
// the screen with its title set into the top border, the message lines in an engraved frame
// and, for the choice box, a close box and a row of up to four buttons. Both languages: in
// Arabic mode the texts are drawn right to left and the buttons run from the right.
//
// Texts: message lines are separated by "," (a trailing "," is optional); button labels are
// separated by "," and a "~" marks the next character as the label's hot letter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Shows the box, waits for the answer from keyboard or mouse, puts the screen and the saved
// areas back as they were and returns the number (1-based, in list order) of the chosen
// button, or 0 when the box was cancelled. LastKey is 13 for a choice, 27 for a cancel, or
// the extended code 59..69 that ended the box (the result is then the highlighted button).
uint8_t ChoiceBox(std::string_view text, std::string_view buttons, std::string_view title);

// When no screen is in use (the command-line verbs), a hook answers every choice box in its
// place: it gets the box's texts and answers as the box would (LastKey is then 13).
// nullptr (the default) shows the boxes.
void SetChoiceBoxHook(uint8_t (*answer)(std::string_view text, std::string_view buttons,
                                        std::string_view title));

// Draws the same kind of window without buttons or close box and returns at once; nothing is
// saved or restored, the caller puts the screen back.
void MessageWindow(std::string_view text, std::string_view title);

// The name prefix under which the last choice box saved its four quarters ("_Mssg_" and two
// numbers; the quarters add "1".."4").
const std::string& ChoiceAreaPrefix();
