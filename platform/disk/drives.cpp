/*
 * Keeps one list of diskette sources per drive letter, where the front element is the diskette in
 * the drive. Stack, Insert and Next change a list and raise both the drive's counter and the
 * overall one, so a reader compares counts instead of contents. Letters outside A to Z change
 * nothing.
 */
#include "platform/disk/drives.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace platform {

std::optional<DisketteSource> ParseDisketteSource(const std::string& text) {
  DisketteSource s;
  s.path = text;
  if (text.rfind("ro:", 0) == 0) {
    s.readOnly = true;
    s.path = text.substr(3);
  }
  // A bare "ro:" ends here too, since nothing is left after the prefix.
  if (s.path.empty()) return std::nullopt;
  return s;
}

int DisketteSlots::Slot(char drive) {
  // The cast matters because toupper is undefined for negative char values.
  int c = std::toupper(static_cast<unsigned char>(drive));
  if (c < 'A' || c > 'Z') return -1;
  return c - 'A';
}

void DisketteSlots::Stack(char drive, DisketteSource source) {
  int s = Slot(drive);
  if (s < 0) return;
  stacks_[s].push_back(std::move(source));
  ++driveChanges_[s];
  ++changes_;
}

void DisketteSlots::Insert(char drive, std::optional<DisketteSource> source) {
  int s = Slot(drive);
  if (s < 0) return;
  auto& stack = stacks_[s];
  // The diskette in the drive is replaced (or taken out); the others keep their places.
  if (source && !stack.empty())
    stack.front() = std::move(*source);
  else if (source)
    stack.push_back(std::move(*source));
  else if (!stack.empty())
    stack.erase(stack.begin());
  // Counted even when the same source is inserted again or an empty drive is emptied.
  ++driveChanges_[s];
  ++changes_;
}

void DisketteSlots::Next(char drive) {
  int s = Slot(drive);
  if (s < 0 || stacks_[s].size() < 2) return;
  // A, B, C becomes B, C, A.
  std::rotate(stacks_[s].begin(), stacks_[s].begin() + 1, stacks_[s].end());
  ++driveChanges_[s];
  ++changes_;
}

unsigned DisketteSlots::Changes(char drive) const {
  int s = Slot(drive);
  return s < 0 ? 0 : driveChanges_[s];
}

const DisketteSource* DisketteSlots::Current(char drive) const {
  int s = Slot(drive);
  if (s < 0 || stacks_[s].empty()) return nullptr;
  // Points into the list, so a later Stack, Insert or Next can invalidate it or change what it
  // shows.
  return &stacks_[s].front();
}

std::string DisketteSlots::Summary() const {
  std::string out;
  for (int s = 0; s < 26; ++s) {
    if (stacks_[s].empty()) continue;
    if (!out.empty()) out += "  ";
    out += static_cast<char>('A' + s);
    out += ": ";
    out += std::filesystem::path(stacks_[s].front().path).filename().string();
    if (stacks_[s].front().readOnly) out += " (ro)";
  }
  return out;
}

DisketteSlots& TheDiskettes() {
  static DisketteSlots slots;
  return slots;
}

}  // namespace platform
