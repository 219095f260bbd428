// The command-line face of the program: `quorvel VERB [OPTIONS] ARGS...` works on the catalog
// of the current directory (or of --catalog DIR) without a screen, through the same
// procedures as the menu commands; only the input (arguments) and the output (standard
// output, one line of standard error for each fault) differ.
#pragma once

#include <string>
#include <vector>

// True when the first argument of the command line names a verb (or is --catalog, which
// comes before one).
bool IsVerbCommandLine(const std::vector<std::string>& args);

// The verbs and their one-line summaries, for `quorvel --help`.
std::string VerbHelpText();

// Runs a verb command line (the arguments after the program name); answers the exit code:
// 0 all done, 1 some inputs skipped, 2 a bad command line or a catalog error.
int RunVerb(const std::vector<std::string>& args);
