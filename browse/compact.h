// Erasing deleted diskettes: the File command that removes every marked index record (deleted
// by the user or superseded by a newer check) and their file records for good, by rewriting
// both catalog files without them.
#pragma once

#include <cstdint>

// Rewrites the catalog without its marked records: the surviving diskettes keep their order,
// their runs are copied one after another and renumbered. The new files are written and
// flushed under the temporary names first; deleting the data file is the commit point, after
// which the temporary index replaces the index and the temporary data file becomes the data
// file (RecoverCatalog finishes these steps when they were interrupted). 0 on success, else
// the I/O code that stopped it, already shown; before the commit point the catalog is then
// unchanged and the temporary files are gone.
uint8_t CompactCatalog();

// The command: asks for confirmation, checks that a record is marked and compacts.
void EraseDeletedDisks();
