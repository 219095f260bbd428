// The emulated PC as a whole: it holds the backend, the script feeder and the clock, and is
// the one place where the program waits for input. Keyboard reads, mouse reads and delays
// all come through here, so input, presenting the screen and idle sleeping stay in one spot.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/options.h"

namespace platform {

// Brings the machine up from the command line: heap budget, clock, data directory, drives,
// backend (window or headless) and script. Answers 0, or the exit code to end with after the
// message has been printed (2: no window could be opened, or the script cannot be read).
int StartMachine(const Options& options);

// Ends the program: leaves graphics mode, closes the window, exits with the code.
[[noreturn]] void StopMachine(int exitCode);

enum class PollKind { KeyTest, KeyRead, Mouse };

// One poll for input by a waiting program: advances the virtual clock by 1 ms, takes script
// input or host events, presents the screen when it changed and sleeps briefly when the
// program does nothing but poll. Ends the program (exit code 3) when a script is used up.
void InputPoll(PollKind kind);

// Shows the screen now if it changed (long work between polls calls this).
void PresentNow();

const Options& MachineOptions();

// The user closed the window. The request is kept until the menu bar takes it: the program
// then ends as Alt+X ends it, after whatever command is running has finished.
void RequestClose();
// True once after a close request (which is then used up).
bool TakeCloseRequest();

// Replaces the input with a script given as text (tests of widgets): the machine becomes
// headless with the virtual clock if it has no backend yet. False, with the reason, when the
// script does not parse. As with --script, the process ends with code 3 when the program
// waits for input after the script is used up.
bool UseScriptText(std::string_view script, std::string& error);

}  // namespace platform

// The services that wait, all through InputPoll or the backend.
//
// DOS keyboard service: is a key waiting (never blocks), and read one key (waits for it).
bool KeyPressed();
uint8_t ReadKey();
// Mouse function 3: buttons (bit 0 left, bit 1 right) and position, x in 0..639, y in 0..479.
void MouseGetState(uint16_t& buttons, uint16_t& x, uint16_t& y);
// Waits ms milliseconds (on the virtual clock: the clock advances by ms); the window stays
// responsive meanwhile.
void Delay(unsigned ms);

namespace platform {
// True while ReadKey has handed out the 0 of an extended key and its scan code is still to
// be read: the key is not fully consumed yet.
bool ExtendedScanPending();
}  // namespace platform
