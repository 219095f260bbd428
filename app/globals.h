// Globals of the application shell alone.
#pragma once

#include <cstdint>

#include "util/globals.h"

// Menu style and language as read from the settings file, compared at exit.
extern uint8_t SavedMenuStyle;
extern uint8_t SavedLanguage;
