// quorvel list, show, search and report: the catalog queries and the report of the screen
// commands, written to standard output.
#include "app/cli_internal.h"

namespace cli {

int RunList(const Args&) { return kBad; }
int RunShow(const Args&) { return kBad; }
int RunSearch(const Args&) { return kBad; }
int RunReport(const Args&) { return kBad; }

}  // namespace cli
