// The start screen belongs to the application shell above the toolkit; every command and
// widget that ends by redrawing it calls DrawDesktop, which reaches the shell through a hook
// set at start-up.
#pragma once

void SetDesktopRedraw(void (*redraw)());
// Redraws the start screen: the full-screen panel, the diskette picture and the title. Does
// nothing until the shell has set the hook.
void DrawDesktop();
