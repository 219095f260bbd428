/*
 * Turns a verb command line into one catalog operation and an exit code. RunVerb finds the verb in
 * a static table, and ParseArgs uses the same table to sort the words into flags, values and
 * positional arguments. The later steps depend on their order: paths are made absolute before the
 * catalog directory is entered, and the machine, the globals and the recovery of the catalog come
 * before the verb's function. Hooks turn boxes into lines on standard error, and an error box also
 * raises a flag that verbs can ask for. Messages and the progress line share that stream, so a
 * message erases the progress line first.
 */
#include "cli/cli.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string_view>

#include "catalog/catalog.h"
#include "cli/internal.h"
#include "platform/disk/host_inputs.h"
#include "platform/dos/clock.h"
#include "platform/dos/heap.h"
#include "platform/machine.h"
#include "platform/options.h"
#include "ui/boxes.h"
#include "ui/choice.h"
#include "util/globals.h"
#include "util/iomessage.h"
#include "util/language.h"

namespace cli {
namespace {

struct VerbOption {
  std::string_view name;   // without the leading "--"
  std::string_view value;  // the value's name; empty for a flag
  std::string_view help;
  bool takesValue() const { return !value.empty(); }
};

// One row of the verb table. The help texts and ParseArgs both read it, so an option added here is
// listed and accepted at once, but the verb's function must look it up in Args under the same
// name.
struct Verb {
  std::string_view name;
  std::string_view arguments;
  std::string_view summary;
  std::vector<VerbOption> options;
  int (*run)(const Args&);
  // Inclusive bounds on the positional arguments. RunVerb checks them before it calls run, so
  // RunSearch and RunShow can read positional[0] without a test. SIZE_MAX leaves the count open.
  size_t minArgs, maxArgs;
};

const std::vector<VerbOption> kCommon = {
    {"catalog", "DIR", "the catalog directory (default: the current directory)"},
    {"heap", "BYTES", "memory for the lists (default 64M; suffixes K and M)"},
    {"clock", "YYYY-MM-DDTHH:MM:SS", "the date and time taken as now (default: the clock)"},
    {"help", "", "this text"},
};

// The table is built on the first call and lives until the program ends, so the pointers that
// FindVerb hands out stay valid.
const std::array<Verb, 6>& Verbs() {
  static const std::array<Verb, 6> verbs = {{
      {"add",
       "PATH...",
       "Add/Check diskette images, block devices and mounted diskettes without questions",
       {{"recursive", "", "every file below a directory given is an image to add"},
        {"location", "L", "the location of the first new diskette (counted up after it)"},
        {"no-update", "", "report changed diskettes instead of storing their new files"},
        {"write-serials", "",
         "give a diskette without serial number a new one (writes the image)"}},
       RunAdd,
       1,
       SIZE_MAX},
      {"search",
       "TEXT",
       "the diskettes whose label, description, location or file names hold TEXT",
       {{"json", "", "one JSON document"}},
       RunSearch,
       1,
       1},
      {"list",
       "",
       "every catalogued diskette",
       {{"deleted", "", "the deleted diskettes instead"}, {"json", "", "one JSON document"}},
       RunList,
       0,
       0},
      {"show",
       "LOCATION",
       "the files of the diskette at LOCATION, as the contents viewer lists them",
       {{"json", "", "one JSON document"}},
       RunShow,
       1,
       1},
      {"report", "", "the catalog statistics, as Save report writes them", {}, RunReport, 0, 0},
      {"export",
       "",
       "the catalog as CSV or JSON, texts in UTF-8",
       {{"format", "F", "csv (RFC 4180), json (one document) or jsonl (one object a line)"},
        {"files", "", "every file record too, with its diskette's location"}},
       RunExport,
       0,
       0},
  }};
  return verbs;
}

// The match is exact and case-sensitive; null means that no verb has this name.
const Verb* FindVerb(std::string_view name) {
  for (const Verb& v : Verbs())
    if (v.name == name) return &v;
  return nullptr;
}

std::string VerbUsage(const Verb& v) {
  std::string text = "Usage: quorvel " + std::string(v.name) + " [OPTIONS]";
  if (!v.arguments.empty()) text.append(" ").append(v.arguments);
  std::string summary(v.summary);
  // The verb list shows the summary after the name, in small letters; here it opens a sentence, so
  // "the catalog statistics" becomes "The catalog statistics".
  if (!summary.empty() && summary[0] >= 'a' && summary[0] <= 'z')
    summary[0] = static_cast<char>(summary[0] - 'a' + 'A');
  text += "\n" + summary + ".\n\nOptions:\n";
  auto add = [&](const VerbOption& o) {
    std::string head = "  --" + std::string(o.name);
    if (o.takesValue()) head.append(" ").append(o.value);
    // Pads to 24 columns, or to two blanks past a longer head, so the help never touches it: "
    // --catalog DIR" has 15 characters and gets 9 blanks, "  --clock YYYY-MM-DDTHH:MM:SS" has 29
    // and gets 2.
    head.resize(std::max<size_t>(head.size() + 2, 24), ' ');
    text += head + std::string(o.help) + "\n";
  };
  for (const VerbOption& o : v.options) add(o);
  for (const VerbOption& o : kCommon) add(o);
  return text;
}

std::string VerbsText() {
  std::string text =
      "Usage: quorvel VERB [OPTIONS] ARGS...   (no verb: the screen program, see below)\n"
      "Works on the catalog in the current directory, or in --catalog DIR.\n\nVerbs:\n";
  for (const Verb& v : Verbs()) {
    std::string head = "  " + std::string(v.name);
    if (!v.arguments.empty()) head.append(" ").append(v.arguments);
    head.resize(std::max<size_t>(head.size() + 1, 20), ' ');
    text += head + std::string(v.summary) + "\n";
  }
  text +=
      "\n'quorvel VERB --help' shows the options of a verb. Exit codes: 0 all done, 1 some\n"
      "inputs skipped, 2 a bad command line or a catalog error.\n\n";
  return text;
}

// Stays raised until ClearCatalogError, so a verb that wants to know about its own calls lowers it
// before them.
bool g_catalogError = false;
// True while a progress line without a line end stands on standard error; without it ClearProgress
// would send escape codes when there is nothing to erase.
bool g_progressShown = false;

// The hook returns nothing, so the flag raised here is how a verb learns afterwards that a catalog
// procedure failed.
void ErrorBoxToStderr(std::string_view text) {
  // A comma starts a new line in a box; on one line it reads as a blank.
  std::string line(text);
  for (char& c : line)
    if (c == ',') c = ' ';
  Complain("catalog: " + TerminalText(line));
  g_catalogError = true;
}

// A box a procedure shows along the way (a warning): its text on standard error, answered
// with its first button, as Enter would.
uint8_t ChoiceBoxToStderr(std::string_view text, std::string_view, std::string_view title) {
  std::string line(text), head(title);
  for (char& c : line)
    if (c == ',') c = ' ';
  while (!head.empty() && head.front() == ' ') head.erase(head.begin());
  while (!head.empty() && head.back() == ' ') head.pop_back();
  Complain(TerminalText(head) + ": " + TerminalText(line));
  return 1;
}

void WaitingForLock(bool started) {
  if (started) Complain("the catalog is in use by another program; waiting for it...");
}

// Returns kBad so that callers can report and leave in one statement. An empty verb gives the hint
// 'quorvel --help', the verb list gives 'quorvel list --help'.
int Bad(const std::string& why, std::string_view verb) {
  std::fprintf(stderr, "quorvel: %s\nTry 'quorvel %s%s--help' for more information.\n", why.c_str(),
               std::string(verb).c_str(), verb.empty() ? "" : " ");
  return kBad;
}

// Parses the options of a verb; false (with the reason) on an unknown or incomplete one.
bool ParseArgs(const Verb& verb, const std::vector<std::string>& words, Args& args,
               std::string& why) {
  // The verb's own options are searched before the common ones, so a verb's entry would win over a
  // common one of the same name.
  auto optionNamed = [&](std::string_view name) -> const VerbOption* {
    for (const VerbOption& o : verb.options)
      if (o.name == name) return &o;
    for (const VerbOption& o : kCommon)
      if (o.name == name) return &o;
    return nullptr;
  };
  bool onlyArgs = false;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    // Anything after "--" is positional, even "--json". Before it, a lone "-" and an empty word
    // are positional too, while "-x" is refused as an unknown option.
    if (onlyArgs || w.size() < 2 || w.rfind("--", 0) != 0) {
      if (!onlyArgs && w.size() > 1 && w[0] == '-') {
        why = "unknown option '" + w + "'";
        return false;
      }
      args.positional.push_back(w);
      continue;
    }
    if (w == "--") {
      onlyArgs = true;
      continue;
    }
    std::string name = w.substr(2), value;
    // The split is at the first '=', so "--catalog=a=b" has the value "a=b". "--heap=" has an
    // empty value, which still counts as given.
    const size_t eq = name.find('=');
    const bool inlineValue = eq != std::string::npos;
    if (inlineValue) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    const VerbOption* o = optionNamed(name);
    if (!o) {
      why = "unknown option '--" + name + "' for " + std::string(verb.name);
      return false;
    }
    if (!o->takesValue()) {
      if (inlineValue) {
        why = "--" + name + " takes no value";
        return false;
      }
      args.flags[name] = true;
      continue;
    }
    if (!inlineValue) {
      if (i + 1 >= words.size()) {
        why = "--" + name + " needs a value";
        return false;
      }
      // The next word is taken whatever it looks like, so a directory whose name starts with
      // dashes can be given. Advancing i keeps the word from being parsed again.
      value = words[++i];
    }
    // When an option is repeated, the last value wins. RunVerb puts the words from before the verb
    // first, so a --catalog after the verb overrides one before it.
    args.values[name] = value;
  }
  return true;
}

// The emulated PC without a screen: heap budget and clock, no window and no input (a verb
// never waits for a key; if one did, the run would end at once instead of hanging).
bool StartWithoutScreen(const Args& args, std::string& why) {
  platform::Options options;
  options.headless = true;
  if (args.Has("heap")) {
    auto n = platform::ParseByteCount(args.Value("heap"));
    if (!n) {
      why = "--heap: '" + args.Value("heap") + "' is not a byte count (e.g. 640K, 64M)";
      return false;
    }
    options.heap = *n;
  }
  if (args.Has("clock")) {
    options.clock = platform::ParseDateTime(args.Value("clock"));
    if (!options.clock) {
      why = "--clock: '" + args.Value("clock") + "' is not a date and time YYYY-MM-DDTHH:MM:SS";
      return false;
    }
  }
  if (platform::StartMachine(options) != 0) {
    why = "cannot start";
    return false;
  }
  return true;
}

// The globals the catalog procedures rely on, as the screen program sets them at start-up;
// the messages of a verb are English.
void StartUpGlobals() {
  EnglishMode = true;
  ArabicMode = false;
  CatalogChanged = true;
  // The verbs copy list entries into the buffers of DiskRecord and FileRecord, so each list is set
  // up with the size of its record.
  DiskList.Init(DiskRecord::kSize);
  DiskList.AllowDuplicates = 0;
  FileList.Init(FileRecord::kSize);
  FileList.AllowDuplicates = 1;
  DriveLetter = 'A';
  StartDirectory = "C:\\";
  // The hooks are set before RecoverCatalog, the first catalog call, so that a box or a wait there
  // already goes to standard error.
  SetErrorBoxHook(ErrorBoxToStderr);
  SetChoiceBoxHook(ChoiceBoxToStderr);
  SetCatalogWaitHook(WaitingForLock);
}

}  // namespace

bool CatalogErrorSeen() { return g_catalogError; }
void ClearCatalogError() { g_catalogError = false; }

void ShowProgress(const std::string& text) {
  // Rows already handed to standard output come out before the progress line when both streams go
  // to one terminal.
  std::fflush(stdout);
  // Carriage return and erase-line: the line is written over in place.
  std::fprintf(stderr, "\r\033[K%s", text.c_str());
  std::fflush(stderr);
  g_progressShown = true;
}

void ClearProgress() {
  if (!g_progressShown) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  g_progressShown = false;
}

void Complain(const std::string& text) {
  ClearProgress();
  // Keeps the message behind the output written before it. Text still held in an Output buffer is
  // not pushed out by this.
  std::fflush(stdout);
  std::fprintf(stderr, "quorvel: %s\n", text.c_str());
}

// The buffer is emptied even when writing fails, so it cannot keep growing. A failure is
// remembered: later text is dropped and each later call answers false.
bool Output::Flush() {
  if (!text.empty()) ClearProgress();
  if (!text.empty() && !failed_) {
    if (std::fwrite(text.data(), 1, text.size(), to_) != text.size()) failed_ = true;
  }
  text.clear();
  // The result counts because fwrite may have only filled the buffer of the C library; a full disk
  // can show up here first.
  if (std::fflush(to_) != 0) failed_ = true;
  return !failed_;
}

}  // namespace cli

using namespace cli;

// A leading --catalog counts even when no verb follows, and RunVerb then reports the missing verb.
// Other options in first place, such as --heap, do not make a verb command line.
bool IsVerbCommandLine(const std::vector<std::string>& args) {
  if (args.empty()) return false;
  if (args[0] == "--catalog" || args[0].rfind("--catalog=", 0) == 0) return true;
  return FindVerb(args[0]) != nullptr;
}

std::string VerbHelpText() { return VerbsText(); }

int RunVerb(const std::vector<std::string>& argsIn) {
  // --catalog DIR may come before the verb too.
  std::vector<std::string> words = argsIn;
  std::vector<std::string> front;
  // Sets aside each leading --catalog with its value, so that the first word left is the verb. A
  // --catalog at the very end leaves no words, which the next check reports.
  while (!words.empty() && (words[0] == "--catalog" || words[0].rfind("--catalog=", 0) == 0)) {
    const bool inlineValue = words[0] != "--catalog";
    front.push_back(words[0]);
    words.erase(words.begin());
    if (!inlineValue && !words.empty()) {
      front.push_back(words[0]);
      words.erase(words.begin());
    }
  }
  if (words.empty()) return Bad("a verb is missing after --catalog", "");
  const Verb* verb = FindVerb(words[0]);
  if (!verb) return Bad("unknown verb '" + words[0] + "'", "");
  words.erase(words.begin());
  // Puts the words back so that ParseArgs treats them like the others: "--catalog D list --json"
  // is parsed for the verb list as "--catalog D --json".
  words.insert(words.begin(), front.begin(), front.end());

  Args args;
  std::string why;
  if (!ParseArgs(*verb, words, args, why)) return Bad(why, verb->name);
  // Answered before the argument counts are checked, so 'quorvel search --help' works without
  // TEXT, and before the machine or the catalog is touched.
  if (args.Flag("help")) {
    std::fputs(VerbUsage(*verb).c_str(), stdout);
    return kDone;
  }
  if (args.positional.size() < verb->minArgs)
    return Bad(std::string(verb->name) + " needs " + std::string(verb->arguments), verb->name);
  // The message names the first argument too many; for list, where maxArgs is 0, that is
  // positional[0].
  if (args.positional.size() > verb->maxArgs)
    return Bad("too many arguments for " + std::string(verb->name) + ": '" +
                   args.positional[verb->maxArgs] + "'",
               verb->name);
  // Paths given on the command line are taken from where the command was typed, before the
  // catalog directory becomes the working directory.
  if (verb->name == "add") {
    args.given = args.positional;
    for (std::string& p : args.positional) p = platform::AbsoluteHostPath(p);
  }
  if (args.Has("catalog")) {
    const std::string dir = args.Value("catalog");
    if (platform::KindOfHostPath(dir) != platform::HostKind::Directory)
      return Bad("--catalog: '" + dir + "' is not a directory", verb->name);
    if (!platform::EnterCatalogDirectory(dir, why))
      return Bad("--catalog: cannot enter '" + dir + "': " + why, verb->name);
  }
  if (!StartWithoutScreen(args, why)) return Bad(why, verb->name);
  StartUpGlobals();
  // A compaction stopped after its commit point is finished before anything reads the catalog.
  if (const uint16_t code = RecoverCatalog(); code != 0) {
    Complain("catalog: an interrupted compaction cannot be finished: " +
             IoMessage(static_cast<uint8_t>(code & 0xFF)));
    return kBad;
  }
  return verb->run(args);
}
