// Script input: a text file of commands that stand for the user at the keyboard and mouse.
//
// Commands are taken one at a time, in order, and only while the program waits for input;
// the next command is taken once the previous one has been consumed (its keys read, its
// click seen, released and seen released). Commands that make no input (caps, insert, move,
// wait) take effect the moment they are taken; a shot waits until the screen has settled: the
// first poll at which it has not changed since the previous poll.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk/drives.h"
#include "platform/input/keyboard.h"

namespace platform {

struct ScriptCommand {
  enum class Kind { Keys, RawKey, Press, Move, Caps, Insert, Wait, Shot };
  Kind kind = Kind::Keys;
  int line = 0;                          // line in the script file, for messages
  std::vector<KeyStroke> keys;           // Keys: Caps Lock applies; RawKey: exactly as given
  int x = 0, y = 0;                      // Press, Move
  uint16_t buttons = 1;                  // Press: bit 0 left, bit 1 right
  unsigned reads = 1;                    // Press: reads of the mouse the buttons stay down for
  bool on = false;                       // Caps
  char drive = 'A';                      // Insert
  std::optional<DisketteSource> source;  // Insert: nullopt takes the diskette out
  uint64_t ms = 0;                       // Wait
  std::string file;                      // Shot
  std::string text;                      // the line as written
};

// Parses a whole script. On a bad line answers false with "LINE: reason" in error.
bool ParseScript(std::string_view text, std::vector<ScriptCommand>& out, std::string& error);

// Feeds parsed commands into the machine's keyboard buffer, mouse and drives.
class ScriptFeeder {
 public:
  enum class Status { Waiting, Ended, Stalled };

  explicit ScriptFeeder(std::vector<ScriptCommand> commands);

  // Called at the start of every input poll. Ended: the script is used up and the program
  // waits for input; Stalled: the program has polled for a very long time without taking
  // the input in front of it (a click while it reads only keys, say).
  Status OnPoll();
  // Called after the program has read the mouse state (buttons as it saw them).
  void OnMouseRead(uint16_t buttonsSeen);

  // The command waiting to be consumed, for messages.
  const ScriptCommand* Current() const;
  // Failure of a shot (the picture could not be written): the message, once.
  std::string TakeError();

 private:
  bool Idle() const;
  void Take(const ScriptCommand& c);

  std::vector<ScriptCommand> commands_;
  size_t next_ = 0;
  const ScriptCommand* current_ = nullptr;
  std::vector<KeyStroke> keys_;  // strokes of the current command still to go in
  size_t keyPos_ = 0;
  bool keysRaw_ = false;
  unsigned readsLeft_ = 0;  // mouse reads left while the buttons are down
  bool upSeen_ = true;      // a read has seen the buttons up since the last press
  uint64_t pollsWithoutProgress_ = 0;
  uint64_t lastGeneration_ = 0;  // the screen's change count at the previous poll
  bool polled_ = false;
  uint64_t unsettledPolls_ = 0;  // polls a shot has waited for the screen to settle
  std::string error_;
};

// Writes the screen as an indexed PNG of the palette in force.
bool WriteScreenPng(const std::string& path, std::string& error);

}  // namespace platform
