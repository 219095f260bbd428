// Change and delete by location: the two File commands that work on a catalogued diskette
// named by its location (its number on the shelf), without the diskette itself.
#pragma once

#include <cstdint>
#include <string>

// The location typed last in the search window; offered again the next time (at most 8).
extern std::string LocationSearch;

// Asks for a location and answers the RecordNumber of the first live index record with that
// location (Latin letters matched without regard to case), with the record in CurrentDisk;
// 0 when the user cancelled or typed nothing, when no record has it (announced), or when the
// index file cannot be read (shown).
int32_t FindByLocation();
// The look-up of FindByLocation without its window: the RecordNumber of the first live index
// record with that location (Latin letters matched without regard to case), with the record
// in CurrentDisk; 0 when no record has it; -code when the index file cannot be opened or read
// (shown through ShowIoError).
int32_t FindLocation(const std::string& location);
// Edits the description and location of a diskette found by its location.
void ChangeDescriptor();
// Marks a diskette found by its location deleted.
void DeleteDisk();
