// The language of the user interface. The application shell sets both at start-up and on
// the language switch; they live at the bottom of the layers because the widgets, the
// keyboard mapping and the I/O messages below the shell follow them.
#pragma once

// 1 English, 0 Arabic.
extern bool EnglishMode;
// Normally !EnglishMode; cleared while a field that takes Latin text is edited.
extern bool ArabicMode;
