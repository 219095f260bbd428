/*
 * Holds the settings last read, which ShutDown compares before writing them.
 */
#include "app/globals.h"

uint8_t SavedMenuStyle = 0;
uint8_t SavedLanguage = 0;
