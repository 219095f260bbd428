#include "util/language.h"

// The program starts in English; the settings file may switch it.
bool EnglishMode = true;
bool ArabicMode = false;
