// The window backend on SDL2: a window of 640x480 pixels scaled by --scale, host key presses
// turned into BIOS key strokes of a US keyboard, the mouse in screen pixels, and the
// framebuffer shown through the palette in force when it changed, at most once a frame.
//
// The SDL library is loaded when the first window opens, not when the program starts, so a
// run without a window (--headless, --script, --version) never loads it and the many
// libraries it pulls in.
#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/disk/drives.h"
#include "platform/host/backend.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/video/screen.h"

namespace platform {
namespace {

// Set once exit() has begun. The program closes its window before it exits; a window still
// open at exit means the exit came from elsewhere (the display's library on a lost
// connection), and the window is then left to the end of the process.
bool exiting = false;

// The SDL functions the window uses, by their names without the "SDL_" prefix.
// clang-format off
#define QV_SDL_FUNCTIONS(X)                                                                    \
  X(CreateRenderer) X(CreateTexture) X(CreateWindow) X(Delay) X(DestroyRenderer)               \
  X(DestroyTexture) X(DestroyWindow) X(GetCurrentDisplayMode) X(GetCurrentVideoDriver)         \
  X(GetError) X(GetModState) X(GetTicks) X(GetWindowDisplayIndex) X(Init) X(LockTexture)       \
  X(PollEvent) X(Quit) X(RenderClear) X(RenderCopy) X(RenderPresent) X(RenderSetIntegerScale) \
  X(RenderSetLogicalSize) X(SetHint) X(SetWindowTitle) X(ShowCursor) X(StopTextInput)          \
  X(UnlockTexture) X(WaitEventTimeout) X(free)
// clang-format on

struct SdlApi {
#define QV_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
  QV_SDL_FUNCTIONS(QV_SDL_POINTER)
#undef QV_SDL_POINTER
};

constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

// The library's functions once loaded (the library then stays loaded).
const SdlApi* sdl = nullptr;

// Loads the library on first use; nullptr and the reason when it cannot be loaded.
const SdlApi* LoadSdl(std::string& error) {
  static SdlApi api;
  static std::string failure;
  if (sdl != nullptr) return sdl;
  if (failure.empty()) {
    void* library = dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      const char* why = dlerror();
      failure = std::string("cannot load ") + kSdlLibrary + ": " + (why ? why : "not found");
    }
    // dlsym gives the function's address untyped; it is copied into the typed pointer.
#define QV_SDL_LOAD(name)                                        \
  if (failure.empty()) {                                         \
    void* symbol = dlsym(library, "SDL_" #name);                 \
    if (symbol == nullptr)                                       \
      failure = std::string(kSdlLibrary) + " has no SDL_" #name; \
    else                                                         \
      std::memcpy(&api.name, &symbol, sizeof symbol);            \
  }
    QV_SDL_FUNCTIONS(QV_SDL_LOAD)
#undef QV_SDL_LOAD
    if (failure.empty()) sdl = &api;
  }
  error = failure;
  return sdl;
}

// The PC set-1 scan code of a host key position (0: a key the PC keyboard has not).
uint8_t SetOneScan(SDL_Scancode sc) {
  static const std::array<uint8_t, 26> letters = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                  36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                  31, 20, 22, 47, 17, 45, 21, 44};
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return letters[sc - SDL_SCANCODE_A];
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0)
    return static_cast<uint8_t>(2 + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10)
    return static_cast<uint8_t>(59 + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    case SDL_SCANCODE_ESCAPE:
      return 1;
    case SDL_SCANCODE_MINUS:
      return 12;
    case SDL_SCANCODE_EQUALS:
      return 13;
    case SDL_SCANCODE_BACKSPACE:
      return 14;
    case SDL_SCANCODE_TAB:
      return 15;
    case SDL_SCANCODE_LEFTBRACKET:
      return 26;
    case SDL_SCANCODE_RIGHTBRACKET:
      return 27;
    case SDL_SCANCODE_RETURN:
      return 28;
    case SDL_SCANCODE_SEMICOLON:
      return 39;
    case SDL_SCANCODE_APOSTROPHE:
      return 40;
    case SDL_SCANCODE_GRAVE:
      return 41;
    case SDL_SCANCODE_BACKSLASH:
      return 43;
    case SDL_SCANCODE_NONUSBACKSLASH:
      return 43;
    case SDL_SCANCODE_COMMA:
      return 51;
    case SDL_SCANCODE_PERIOD:
      return 52;
    case SDL_SCANCODE_SLASH:
      return 53;
    case SDL_SCANCODE_SPACE:
      return 57;
    case SDL_SCANCODE_F11:
      return 87;
    case SDL_SCANCODE_F12:
      return 88;
    case SDL_SCANCODE_HOME:
      return 71;
    case SDL_SCANCODE_UP:
      return 72;
    case SDL_SCANCODE_PAGEUP:
      return 73;
    case SDL_SCANCODE_LEFT:
      return 75;
    case SDL_SCANCODE_RIGHT:
      return 77;
    case SDL_SCANCODE_END:
      return 79;
    case SDL_SCANCODE_DOWN:
      return 80;
    case SDL_SCANCODE_PAGEDOWN:
      return 81;
    case SDL_SCANCODE_INSERT:
      return 82;
    case SDL_SCANCODE_DELETE:
      return 83;
    case SDL_SCANCODE_KP_ENTER:
      return 28;
    case SDL_SCANCODE_KP_DIVIDE:
      return 53;
    default:
      return 0;
  }
}

// Keypad keys: digits and the period with Num Lock on, the navigation keys without.
bool KeypadStroke(SDL_Scancode sc, bool numLock, KeyStroke& out) {
  struct Pad {
    SDL_Scancode sc;
    uint8_t scan;
    char digit;
  };
  static const std::array<Pad, 11> pads = {{{SDL_SCANCODE_KP_7, 71, '7'},
                                            {SDL_SCANCODE_KP_8, 72, '8'},
                                            {SDL_SCANCODE_KP_9, 73, '9'},
                                            {SDL_SCANCODE_KP_4, 75, '4'},
                                            {SDL_SCANCODE_KP_5, 76, '5'},
                                            {SDL_SCANCODE_KP_6, 77, '6'},
                                            {SDL_SCANCODE_KP_1, 79, '1'},
                                            {SDL_SCANCODE_KP_2, 80, '2'},
                                            {SDL_SCANCODE_KP_3, 81, '3'},
                                            {SDL_SCANCODE_KP_0, 82, '0'},
                                            {SDL_SCANCODE_KP_PERIOD, 83, '.'}}};
  for (const Pad& p : pads) {
    if (p.sc != sc) continue;
    if (numLock)
      out = {static_cast<uint8_t>(p.digit), p.scan};
    else if (p.scan == 76)
      return false;  // the 5 does nothing without Num Lock
    else
      out = {0, p.scan};
    return true;
  }
  if (sc == SDL_SCANCODE_KP_MINUS) return out = {'-', 74}, true;
  if (sc == SDL_SCANCODE_KP_PLUS) return out = {'+', 78}, true;
  if (sc == SDL_SCANCODE_KP_MULTIPLY) return out = {'*', 55}, true;
  return false;
}

// How long a poll with nothing to do sleeps before looking again: short enough for typing to
// feel immediate, long enough that a program waiting at its menu costs next to no CPU. After
// a while without input the sleeps grow to one frame.
constexpr Uint32 kIdleMs = 8;
constexpr Uint32 kLongIdleMs = 16;
constexpr Uint32 kLongIdleAfterMs = 1000;

class SdlBackend final : public Backend {
 public:
  SdlBackend(SDL_Window* w, SDL_Renderer* r, SDL_Texture* t, void (*onClose)())
      : window_(w), renderer_(r), texture_(t), onClose_(onClose) {
    SDL_DisplayMode mode;
    if (sdl->GetCurrentDisplayMode(sdl->GetWindowDisplayIndex(w), &mode) == 0 &&
        mode.refresh_rate > 0)
      frameMs_ = std::max<Uint32>(1, 1000u / static_cast<Uint32>(mode.refresh_rate));
    if (sdl->GetModState() & KMOD_CAPS) BiosKeyboardFlags() |= kCapsLockFlag;
    sdl->StopTextInput();
    sdl->ShowCursor(SDL_DISABLE);
  }
  ~SdlBackend() override {
    // An exit that began inside the window system's library (its connection to the display
    // was lost, and it ends the process) must not call back into it: that never returns.
    if (exiting) return;
    sdl->DestroyTexture(texture_);
    sdl->DestroyRenderer(renderer_);
    sdl->DestroyWindow(window_);
    sdl->Quit();
  }

  void Pump(bool wait) override {
    SDL_Event e;
    bool any = false;
    while (sdl->PollEvent(&e)) {
      Handle(e);
      any = true;
    }
    if (!any && wait) {
      bool longIdle = sdl->GetTicks() - lastInput_ > kLongIdleAfterMs;
      sdl->Delay(longIdle ? kLongIdleMs : kIdleMs);
      while (sdl->PollEvent(&e)) {
        Handle(e);
        any = true;
      }
    }
    if (any) lastInput_ = sdl->GetTicks();
    SyncCursor();
  }

  void Present(const Screen& screen, bool force) override {
    SyncCursor();
    if (screen.generation() == shownGeneration_ && !exposed_) return;
    Uint32 now = sdl->GetTicks();
    if (!force && !exposed_ && now - lastPresent_ < frameMs_) return;
    auto palette = screen.DisplayedPalette();
    std::array<Uint32, 16> argb{};
    for (size_t i = 0; i < 16; ++i)
      argb[i] =
          0xFF000000u | (Uint32{palette[i].r} << 16) | (Uint32{palette[i].g} << 8) | palette[i].b;
    void* pixels = nullptr;
    int pitch = 0;
    if (sdl->LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
      const auto& src = screen.pixels();
      for (int y = 0; y < kScreenHeight; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + y * pitch);
        const uint8_t* in = src.data() + y * kScreenWidth;
        for (int x = 0; x < kScreenWidth; ++x) row[x] = argb[in[x] & 15];
      }
      sdl->UnlockTexture(texture_);
    }
    sdl->RenderClear(renderer_);
    sdl->RenderCopy(renderer_, texture_, nullptr, nullptr);
    sdl->RenderPresent(renderer_);
    shownGeneration_ = screen.generation();
    lastPresent_ = now;
    exposed_ = false;
  }

  void Sleep(unsigned ms) override {
    Uint32 deadline = sdl->GetTicks() + ms;
    for (;;) {
      Uint32 now = sdl->GetTicks();
      if (static_cast<int32_t>(deadline - now) <= 0) break;
      SDL_Event e;
      if (sdl->WaitEventTimeout(&e, static_cast<int>(deadline - now))) Handle(e);
    }
    SyncCursor();
  }

  void SetTitle(const std::string& title) override { sdl->SetWindowTitle(window_, title.c_str()); }
  bool HasWindow() const override { return true; }

 private:
  void SyncCursor() {
    bool visible = MouseCursorVisible();
    if (visible != cursorShown_) {
      sdl->ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
      cursorShown_ = visible;
    }
  }

  void Handle(const SDL_Event& e) {
    MouseHardware& mouse = TheMouseHardware();
    switch (e.type) {
      case SDL_QUIT:
        // Closing the window asks the program to end as Alt+X does, once the menu bar takes
        // input again: a box or a command that is open never sees it.
        if (onClose_) onClose_();
        break;
      case SDL_KEYDOWN:
        Key(e.key.keysym);
        break;
      case SDL_MOUSEMOTION:
        mouse.x = std::clamp(e.motion.x, 0, kScreenWidth - 1);
        mouse.y = std::clamp(e.motion.y, 0, kScreenHeight - 1);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        uint16_t bit = e.button.button == SDL_BUTTON_LEFT    ? 1
                       : e.button.button == SDL_BUTTON_RIGHT ? 2
                                                             : 0;
        if (e.type == SDL_MOUSEBUTTONDOWN)
          mouse.buttons |= bit;
        else
          mouse.buttons &= static_cast<uint16_t>(~bit);
        mouse.x = std::clamp(e.button.x, 0, kScreenWidth - 1);
        mouse.y = std::clamp(e.button.y, 0, kScreenHeight - 1);
        break;
      }
      case SDL_DROPFILE:
        if (e.drop.file) {
          TheDiskettes().Insert('A', DisketteSource{e.drop.file, false});
          sdl->free(e.drop.file);
        }
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          exposed_ = true;
        break;
      default:
        break;
    }
  }

  void Key(const SDL_Keysym& k) {
    bool shift = k.mod & KMOD_SHIFT, ctrl = k.mod & KMOD_CTRL, alt = k.mod & KMOD_ALT;
    if (k.scancode == SDL_SCANCODE_CAPSLOCK) {
      BiosKeyboardFlags() ^= kCapsLockFlag;
      return;
    }
    if (k.scancode == SDL_SCANCODE_F12 && !ctrl && !alt) {
      // The diskette-change key belongs to the PC, not to the program.
      TheDiskettes().Next(shift ? 'B' : 'A');
      return;
    }
    KeyStroke stroke;
    if (!ctrl && !alt && KeypadStroke(k.scancode, (k.mod & KMOD_NUM) != 0, stroke)) {
      PressKey(stroke);
      return;
    }
    uint8_t scan = SetOneScan(k.scancode);
    if (scan == 0) return;
    if (auto s = StrokeOfUsKey(scan, shift, ctrl, alt, false)) PressKey(*s);
  }

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_;
  void (*onClose_)();
  Uint32 frameMs_ = 16;
  Uint32 lastPresent_ = 0;
  Uint32 lastInput_ = 0;
  uint64_t shownGeneration_ = ~uint64_t{0};
  bool exposed_ = true;
  bool cursorShown_ = false;
};

}  // namespace

std::unique_ptr<Backend> MakeWindowBackend(const WindowSettings& settings, std::string& error) {
  // Without a display SDL falls back to an invisible off-screen driver; a window nobody can
  // see is no use, so that counts as no display unless the user asked for a driver.
  const char* forced = std::getenv("SDL_VIDEODRIVER");
  bool requested = forced && *forced;
  if (!requested && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    error =
        "quorvel: no display available (DISPLAY is not set); run with --headless to work "
        "without a window";
    return nullptr;
  }
  std::string why;
  if (LoadSdl(why) == nullptr) {
    error = "quorvel: no window available (" + why +
            "); run with --headless to work without a "
            "window";
    return nullptr;
  }
  auto fail = [&](const char* what) -> std::unique_ptr<Backend> {
    error = std::string("quorvel: no display available (") + what + ": " + sdl->GetError() +
            "); run with --headless to work without a window";
    return nullptr;
  };
  if (sdl->Init(SDL_INIT_VIDEO) != 0) return fail("SDL_Init");
  std::string driver = sdl->GetCurrentVideoDriver() ? sdl->GetCurrentVideoDriver() : "";
  if (!requested && (driver == "offscreen" || driver == "dummy")) {
    sdl->Quit();
    error = "quorvel: no display available; run with --headless to work without a window";
    return nullptr;
  }
  sdl->SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  Uint32 flags = SDL_WINDOW_RESIZABLE | (settings.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_Window* w =
      sdl->CreateWindow("Quorvel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                        kScreenWidth * settings.scale, kScreenHeight * settings.scale, flags);
  if (!w) {
    auto r = fail("window");
    sdl->Quit();
    return r;
  }
  SDL_Renderer* r = sdl->CreateRenderer(w, -1, 0);
  if (!r) r = sdl->CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
  SDL_Texture* t = r ? sdl->CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                          kScreenWidth, kScreenHeight)
                     : nullptr;
  if (!t) {
    auto res = fail("renderer");
    if (r) sdl->DestroyRenderer(r);
    sdl->DestroyWindow(w);
    sdl->Quit();
    return res;
  }
  sdl->RenderSetLogicalSize(r, kScreenWidth, kScreenHeight);
  sdl->RenderSetIntegerScale(r, SDL_TRUE);
  static const bool watched = std::atexit([] { exiting = true; }) == 0;
  (void)watched;
  return std::make_unique<SdlBackend>(w, r, t, settings.onClose);
}

}  // namespace platform
