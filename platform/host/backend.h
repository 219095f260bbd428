// The seam between the emulated PC and the host: a backend turns host input into BIOS key
// strokes and mouse states and shows the finished framebuffer. The window backend uses SDL2;
// the headless backend has no host input at all (a script, if any, feeds the machine).
#pragma once

#include <memory>
#include <string>

namespace platform {

class Screen;

class Backend {
 public:
  virtual ~Backend() = default;
  // Moves waiting host input into the keyboard buffer and the mouse hardware. With wait set
  // and nothing waiting, blocks up to a few milliseconds for input, so a program that polls
  // in a loop does not spin.
  virtual void Pump(bool wait) = 0;
  // Shows the screen if it changed since the last time and enough time has passed for the
  // display to take another frame; force shows it now.
  virtual void Present(const Screen& screen, bool force) = 0;
  // Sleeps ms milliseconds of real time while keeping the window responsive.
  virtual void Sleep(unsigned ms) = 0;
  virtual void SetTitle(const std::string& title) = 0;
  virtual bool HasWindow() const = 0;
};

// How the window is opened, and whom it tells when the user closes it (the window keeps no
// close request of its own: the machine keeps it until the program takes it).
struct WindowSettings {
  int scale = 2;
  bool fullscreen = false;
  void (*onClose)() = nullptr;
};

std::unique_ptr<Backend> MakeHeadlessBackend();
// nullptr and a one-line reason when no window can be opened.
std::unique_ptr<Backend> MakeWindowBackend(const WindowSettings& settings, std::string& error);

}  // namespace platform
