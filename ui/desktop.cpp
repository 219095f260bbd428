/*
 * Stores one redraw callback and forwards each DrawDesktop call to it.
 */
#include "ui/desktop.h"

namespace {
void (*g_redraw)() = nullptr;
}  // namespace

void SetDesktopRedraw(void (*redraw)()) { g_redraw = redraw; }

void DrawDesktop() {
  if (g_redraw) g_redraw();
}
