/*
 * Turns the argument list into an Options and a verdict that tells the caller whether to run,
 * print text or fail. ParseCommandLine walks the arguments once, left to right, and writes
 * accepted values straight into the caller's Options, so settings made before a bad argument
 * remain in place. Numbers go through helpers that accept a string only when all of it is used.
 * The message is filled for ShowText and Bad and left alone for Run.
 */
#include "platform/options.h"

#include <cctype>
#include <charconv>
#include <limits>

namespace platform {
namespace {

// The program's own version, the one its About box shows.
constexpr const char* kVersion = "quorvel 1.11";

// from_chars stops at the first character that is no digit, so the comparison of p with the end is
// what refuses "2x". On failure out keeps its old value.
bool ParseInt(const std::string& text, int lo, int hi, int& out) {
  int v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace

std::string UsageText() {
  return "Usage: quorvel [OPTIONS]\n"
         "Catalogs floppy diskettes. Start it in the directory that holds the catalog.\n"
         "\n"
         "  --drive X=SOURCE   put a diskette in drive X: (A:, B:, D: .. Z:); SOURCE is a\n"
         "                     floppy image, a block device or a directory; ro:PATH sets\n"
         "                     the write-protect tab; repeat to stack several diskettes\n"
         "  --printer TARGET   printer output: a file (appended) or |COMMAND (default |lp)\n"
         "  --heap BYTES       memory budget for lists, screen images and font (default 64M;\n"
         "                     suffixes K and M)\n"
         "  --scale N          window scale (default 2)\n"
         "  --fullscreen       full-screen window\n"
         "  --headless         no window; the screen exists only in memory\n"
         "  --no-mouse         the mouse driver reports that no mouse is present\n"
         "  --script FILE      take input from FILE (implies --headless and the virtual clock)\n"
         "  --clock YYYY-MM-DDTHH:MM:SS\n"
         "                     start the virtual clock at this local date and time\n"
         "  --data-dir DIR     directory of the shipped font and help files\n"
         "  --help, --version  show this text or the version\n"
         "\n"
         "In the window: F12 changes the diskette in A: to the next of its stack, Shift+F12\n"
         "the one in B:; a file dropped on the window goes into A:.\n";
}

// The suffix is cut off before the digits are parsed: "640k" becomes 640 with multiplier 1024,
// giving 655360. A lone "K" leaves no digits and is malformed.
std::optional<size_t> ParseByteCount(const std::string& text) {
  if (text.empty()) return std::nullopt;
  std::string digits = text;
  size_t mult = 1;
  char last = static_cast<char>(std::toupper(static_cast<unsigned char>(text.back())));
  if (last == 'K' || last == 'M') {
    mult = last == 'K' ? 1024 : 1024 * 1024;
    digits.pop_back();
  }
  size_t v = 0;
  auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (digits.empty() || ec != std::errc() || p != digits.data() + digits.size() || v == 0)
    return std::nullopt;
  // Dividing the maximum instead of multiplying v finds an overflow before it can wrap round to a
  // small count.
  if (v > std::numeric_limits<size_t>::max() / mult) return std::nullopt;
  return v * mult;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args, Options& o,
                             std::string& message) {
  auto bad = [&](const std::string& why) {
    message = "quorvel: " + why + "\nTry 'quorvel --help' for more information.";
    return CommandLine::Bad;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool hasInline = false;
    if (arg.rfind("--", 0) == 0) {
      // The cut is at the first '=', so a value may hold more of them. Drive arguments stay whole
      // because their X=SOURCE has an '=' of its own: "--drive A=x.img" and "--drive=A=x.img" are
      // told apart further down.
      if (auto eq = arg.find('='); eq != std::string::npos && arg.rfind("--drive", 0) != 0) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        hasInline = true;
      }
    }
    // Without an inline value this takes the next argument and moves the loop index past it, so
    // that argument is not read as an option, even if it starts with "--". An inline value may be
    // empty ("--printer="), and that still answers true; callers that need text test for it
    // themselves.
    auto takeValue = [&](std::string& out) {
      if (hasInline) {
        out = value;
        return true;
      }
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    // Help and version answer at once: arguments after them are not checked, while a bad one
    // before them has already ended the parse.
    if (arg == "--help") {
      message = UsageText();
      return CommandLine::ShowText;
    }
    if (arg == "--version") {
      message = std::string(kVersion) + "\n";
      return CommandLine::ShowText;
    }
    if (arg == "--fullscreen") {
      o.fullscreen = true;
    } else if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--no-mouse") {
      o.noMouse = true;
    } else if (arg == "--drive" || arg.rfind("--drive=", 0) == 0) {
      std::string given;
      if (arg == "--drive") {
        if (!takeValue(given)) return bad("--drive needs X=SOURCE");
      } else {
        // "--drive=" is 8 characters long, so "--drive=A=x.img" leaves "A=x.img".
        given = arg.substr(8);
      }
      if (given.size() < 3 || given[1] != '=' || !std::isalpha(static_cast<unsigned char>(given[0])))
        return bad("--drive needs X=SOURCE, got '" + given + "'");
      char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(given[0])));
      if (letter == 'C') return bad("drive C: is the start directory and cannot be mapped");
      auto source = ParseDisketteSource(given.substr(2));
      if (!source) return bad("--drive " + given + ": no source given");
      // Appending keeps earlier entries for the same letter, in command-line order, which is how
      // repeated options stack diskettes.
      o.drives.emplace_back(letter, *source);
    } else if (arg == "--printer") {
      if (!takeValue(o.printer) || o.printer.empty() || o.printer == "|")
        return bad("--printer needs a file or |COMMAND");
    } else if (arg == "--heap") {
      std::string v;
      if (!takeValue(v)) return bad("--heap needs a byte count");
      auto n = ParseByteCount(v);
      if (!n) return bad("--heap: '" + v + "' is not a byte count (e.g. 640K, 64M)");
      o.heap = *n;
    } else if (arg == "--scale") {
      std::string v;
      if (!takeValue(v) || !ParseInt(v, 1, 8, o.scale)) return bad("--scale needs 1..8");
    } else if (arg == "--script") {
      if (!takeValue(o.script) || o.script.empty()) return bad("--script needs a file");
      o.headless = true;
    } else if (arg == "--clock") {
      std::string v;
      if (!takeValue(v)) return bad("--clock needs YYYY-MM-DDTHH:MM:SS");
      o.clock = ParseDateTime(v);
      if (!o.clock) return bad("--clock: '" + v + "' is not a date and time YYYY-MM-DDTHH:MM:SS");
    } else if (arg == "--data-dir") {
      if (!takeValue(o.dataDir) || o.dataDir.empty()) return bad("--data-dir needs a directory");
    } else {
      // Names args[i] because arg may have lost its "=value" part; i still points at the option,
      // as no value was taken.
      return bad("unknown option '" + args[i] + "'");
    }
  }
  return CommandLine::Run;
}

}  // namespace platform
