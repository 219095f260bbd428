// State of the catalog queries that the viewers share.
#pragma once

#include <string>

// The text of the last search (at most 20 characters, empty at start-up). The viewers draw
// the names, labels, descriptions and locations that contain it in colour 10.
extern std::string SearchText;
