// Quorvel: a catalog of floppy diskettes. A command line whose first word is a verb works on
// the catalog without a screen (cli/); any other opens the window (app/).
#include <string>
#include <vector>

#include "app/shell.h"
#include "cli/cli.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (IsVerbCommandLine(args)) return RunVerb(args);
  return RunWindow(args, &VerbHelpText);
}
