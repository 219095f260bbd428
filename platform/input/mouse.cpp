// The mouse driver's state: what the host last said about the mouse, and the cursor counter.
#include "platform/input/mouse.h"

#include "platform/video/screen.h"

namespace platform {
namespace {

int& CursorLevel() {
  static int level = -1;
  return level;
}

}  // namespace

MouseHardware& TheMouseHardware() {
  static MouseHardware hardware;
  return hardware;
}

int MouseCursorLevel() { return CursorLevel(); }
bool MouseCursorVisible() { return CursorLevel() >= 0 && TheMouseHardware().present; }

}  // namespace platform

using namespace platform;

uint16_t MouseReset() {
  CursorLevel() = -1;
  MouseHardware& h = TheMouseHardware();
  if (!h.present) return 0;
  h.x = kScreenWidth / 2;
  h.y = kScreenHeight / 2;
  return 0xFFFF;
}

void MouseShowCursor() {
  if (CursorLevel() < 0) ++CursorLevel();
}

void MouseHideCursor() {
  if (CursorLevel() > -32767) --CursorLevel();
}
