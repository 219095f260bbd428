/*
 * Defines the widgets' shared state, with every value starting at zero.
 */
#include "ui/globals.h"

uint8_t LastKey = 0;
uint8_t MenuStyle = 0;
uint8_t MenuTop = 0;
uint8_t MenuItem = 0;
