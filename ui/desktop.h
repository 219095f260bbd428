// The start screen belongs to the application shell above the toolkit; widgets that end by
// redrawing it (the About box, the menu style dialog) call it through this hook, which the
// shell sets at start-up.
#pragma once

void SetDesktopRedraw(void (*redraw)());
// Redraws the start screen; does nothing until the shell has set the hook.
void RedrawDesktop();
