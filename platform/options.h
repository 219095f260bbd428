// The command line of the emulated PC: which diskettes are in the drives, where the printer
// goes, how much heap the program gets, and how the screen and input are provided.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/disk/drives.h"
#include "platform/dos/clock.h"
#include "platform/dos/heap.h"

namespace platform {

struct Options {
  std::vector<std::pair<char, DisketteSource>> drives;  // in command-line order
  std::string printer = "|lp";
  size_t heap = kDefaultHeapBudget;
  int scale = 2;
  bool fullscreen = false;
  bool headless = false;
  bool noMouse = false;
  std::string script;  // empty: keyboard and mouse
  std::optional<DateTime> clock;
  std::string dataDir;  // empty: the default data directory
};

enum class CommandLine {
  Run,       // options are set
  ShowText,  // --help or --version: print message to standard output, exit 0
  Bad,       // print message to standard error, exit 2
};

CommandLine ParseCommandLine(const std::vector<std::string>& args, Options& options,
                             std::string& message);

// "64M", "512K", "100000": a byte count; nullopt when malformed or zero.
std::optional<size_t> ParseByteCount(const std::string& text);

std::string UsageText();

}  // namespace platform
