// The diskettes in the drives: for each drive letter a stack of diskette sources given on the
// command line or by the user (a dropped file, F12, a script's insert). The first one of a
// stack is in the drive, the others wait their turn. Reading them is the drive layer's job;
// this table only says what is where.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct DisketteSource {
  std::string path;       // image file, block device or host directory
  bool readOnly = false;  // write-protect tab set ("ro:PATH")
  friend bool operator==(const DisketteSource&, const DisketteSource&) = default;
};

// Parses SOURCE or ro:PATH; nullopt for an empty path.
std::optional<DisketteSource> ParseDisketteSource(const std::string& text);

class DisketteSlots {
 public:
  // Adds a diskette at the bottom of a drive's stack (command line order).
  void Stack(char drive, DisketteSource source);
  // The user puts a diskette in (or, with nullopt, takes the diskette out).
  void Insert(char drive, std::optional<DisketteSource> source);
  // The next diskette of the drive's stack goes in; the one taken out goes to the bottom.
  void Next(char drive);
  // The diskette in the drive, or nullptr when the drive is empty.
  const DisketteSource* Current(char drive) const;
  // Counts every change, so the drive layer sees that a diskette was changed.
  unsigned Changes() const { return changes_; }
  // Counts the changes of one drive.
  unsigned Changes(char drive) const;
  // "A: name  B: name" for the window title; empty when no drive holds a diskette.
  std::string Summary() const;

 private:
  static int Slot(char drive);  // 0..25, or -1 for a letter that is no drive
  std::array<std::vector<DisketteSource>, 26> stacks_{};
  std::array<unsigned, 26> driveChanges_{};
  unsigned changes_ = 0;
};

DisketteSlots& TheDiskettes();

}  // namespace platform
