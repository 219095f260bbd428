// Where the program's read-only data files are found.
//
// A file opened read-only by a plain name (a font, a help file) is looked up in the start
// directory first and then in the installed data directory, so a file beside the catalog
// overrides the shipped one.
#pragma once

#include <string>
#include <string_view>

namespace platform {

void SetDataDirectory(std::string dir);
const std::string& DataDirectory();
// The data directory the build or the install made, found beside the running program.
std::string DefaultDataDirectory();

// Host path of a data file by its plain name, or the empty text when it is in neither place.
std::string FindDataFile(std::string_view name);

}  // namespace platform
