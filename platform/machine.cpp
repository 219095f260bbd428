#include "platform/machine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <utility>

#include "platform/dos/clock.h"
#include "platform/dos/heap.h"
#include "platform/dos/paths.h"
#include "platform/host/backend.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/script.h"
#include "platform/video/fonts.h"
#include "platform/video/graph.h"

namespace platform {
namespace {

using Steady = std::chrono::steady_clock;

// A poll that comes sooner than this after the previous one means the program does nothing
// but wait, so the poll may sleep a little.
constexpr auto kBusyGap = std::chrono::milliseconds(2);

struct Machine {
  Options options;
  std::unique_ptr<Backend> backend;
  std::unique_ptr<ScriptFeeder> feeder;
  Steady::time_point lastPoll{};
  bool pendingScan = false;
  uint8_t scan = 0;
  bool noInput = false;  // headless without a script: the first wait ends the run
  bool closeRequested = false;
  unsigned titledChanges = 0;  // the diskette changes the window title shows
};

Machine& M() {
  static Machine machine;
  return machine;
}

const DateTime kScriptClockStart{2001, 2, 3, 4, 5, 6};

// The window title names the diskettes in the drives: "Quorvel - A: games.img". It is kept
// to printable ASCII (other bytes of a file name show as "?"), so every window manager shows
// it alike, whatever the encoding of the host's file names.
void UpdateTitle() {
  if (!M().backend) return;
  M().titledChanges = TheDiskettes().Changes();
  std::string title = "Quorvel";
  const std::string drives = TheDiskettes().Summary();
  if (!drives.empty()) title += " - " + drives;
  for (char& c : title) {
    if (c < ' ' || c > '~') c = '?';
  }
  M().backend->SetTitle(title);
}

[[noreturn]] void ScriptOver(const std::string& message) {
  if (InGraphicsMode()) CloseGraph();
  std::fprintf(stderr, "%s\n", message.c_str());
  StopMachine(3);
}

bool LoadScript(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "quorvel: cannot read script " + path;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<ScriptCommand> commands;
  std::string why;
  if (!ParseScript(text.str(), commands, why)) {
    error = "quorvel: " + path + ":" + why;
    return false;
  }
  M().feeder = std::make_unique<ScriptFeeder>(std::move(commands));
  return true;
}

}  // namespace

int StartMachine(const Options& options) {
  Machine& m = M();
  m.options = options;
  TheHeap().SetBudget(options.heap);
  if (options.clock)
    TheClock() = Clock::Virtual(*options.clock);
  else if (!options.script.empty())
    TheClock() = Clock::Virtual(kScriptClockStart);
  if (!options.dataDir.empty()) SetDataDirectory(options.dataDir);
  UnloadStrokeFonts();

  // A diskette named on the command line must be there: a mistyped image or a drive that is
  // not plugged in is a bad command line, not an empty drive found later.
  for (const auto& [drive, source] : options.drives) {
    std::error_code missing;
    if (!std::filesystem::exists(source.path, missing)) {
      std::fprintf(stderr,
                   "quorvel: --drive %c=%s%s: no such file, directory or device\n"
                   "Try 'quorvel --help' for more information.\n",
                   drive, source.readOnly ? "ro:" : "", source.path.c_str());
      return 2;
    }
  }
  bool haveA = false;
  for (const auto& [drive, source] : options.drives) {
    TheDiskettes().Stack(drive, source);
    haveA = haveA || drive == 'A';
  }
  std::error_code ec;
  if (!haveA && std::filesystem::exists("/dev/fd0", ec))
    TheDiskettes().Stack('A', DisketteSource{"/dev/fd0", false});

  TheMouseHardware().present = !options.noMouse;

  std::string error;
  if (options.headless) {
    m.backend = MakeHeadlessBackend();
    // Without a script a headless machine has no input at all: it behaves like a script
    // that is already used up.
    if (options.script.empty()) {
      m.feeder = std::make_unique<ScriptFeeder>(std::vector<ScriptCommand>{});
      m.noInput = true;
    }
  } else {
    m.backend = MakeWindowBackend({options.scale, options.fullscreen, &RequestClose}, error);
    if (!m.backend) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
  }
  if (!options.script.empty() && !LoadScript(options.script, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    m.backend.reset();
    return 2;
  }
  UpdateTitle();
  return 0;
}

const Options& MachineOptions() { return M().options; }

void RequestClose() { M().closeRequested = true; }

bool TakeCloseRequest() { return std::exchange(M().closeRequested, false); }

bool UseScriptText(std::string_view script, std::string& error) {
  std::vector<ScriptCommand> commands;
  if (!ParseScript(script, commands, error)) return false;
  Machine& m = M();
  if (!m.backend) {
    m.backend = MakeHeadlessBackend();
    if (!TheClock().IsVirtual()) TheClock() = Clock::Virtual(kScriptClockStart);
  }
  m.feeder = std::make_unique<ScriptFeeder>(std::move(commands));
  m.noInput = false;
  return true;
}

void StopMachine(int exitCode) {
  Machine& m = M();
  if (InGraphicsMode()) CloseGraph();
  m.backend.reset();
  std::fflush(stdout);
  std::exit(exitCode);
}

void PresentNow() {
  if (M().backend) M().backend->Present(TheScreen(), false);
}

void InputPoll(PollKind) {
  Machine& m = M();
  if (TheClock().IsVirtual()) TheClock().Advance(1);
  if (m.feeder) {
    switch (m.feeder->OnPoll()) {
      case ScriptFeeder::Status::Waiting:
        break;
      case ScriptFeeder::Status::Ended:
        ScriptOver(m.noInput ? "no input: --headless without --script ends at the first wait"
                             : "script ended while the program waits for input");
      case ScriptFeeder::Status::Stalled: {
        const ScriptCommand* c = m.feeder->Current();
        ScriptOver("script stalled: the program does not take the input of line " +
                   std::to_string(c ? c->line : 0) + " (" + (c ? c->text : "") + ")");
      }
    }
    if (std::string why = m.feeder->TakeError(); !why.empty()) ScriptOver("quorvel: " + why);
  }
  if (m.backend) {
    auto now = Steady::now();
    bool idle = !m.feeder && now - m.lastPoll < kBusyGap;
    m.backend->Pump(idle);
    m.backend->Present(TheScreen(), false);
    m.lastPoll = Steady::now();
  }
  // Diskettes change by F12, a dropped file or a script's insert, also during a Delay.
  if (TheDiskettes().Changes() != m.titledChanges) UpdateTitle();
}

bool ExtendedScanPending() { return M().pendingScan; }

}  // namespace platform

using namespace platform;

bool KeyPressed() {
  if (M().pendingScan) return true;
  InputPoll(PollKind::KeyTest);
  return !TheKeyBuffer().Empty();
}

uint8_t ReadKey() {
  Machine& m = M();
  if (m.pendingScan) {
    m.pendingScan = false;
    return m.scan;
  }
  while (TheKeyBuffer().Empty()) InputPoll(PollKind::KeyRead);
  KeyStroke k = TheKeyBuffer().Pop();
  if (k.ascii == 0) {
    m.pendingScan = true;
    m.scan = k.scan;
  }
  return k.ascii;
}

void MouseGetState(uint16_t& buttons, uint16_t& x, uint16_t& y) {
  MouseHardware& h = TheMouseHardware();
  if (!h.present) {
    buttons = x = y = 0;
    return;
  }
  InputPoll(PollKind::Mouse);
  buttons = h.buttons & 3;
  x = static_cast<uint16_t>(std::clamp(h.x, 0, kScreenWidth - 1));
  y = static_cast<uint16_t>(std::clamp(h.y, 0, kScreenHeight - 1));
  if (M().feeder) M().feeder->OnMouseRead(buttons);
}

void Delay(unsigned ms) {
  Machine& m = M();
  if (TheClock().IsVirtual()) TheClock().Advance(ms);
  if (m.backend && m.backend->HasWindow()) {
    m.backend->Present(TheScreen(), true);
    m.backend->Sleep(ms);
  }
}
