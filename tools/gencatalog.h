// A generator of realistic catalogs for benchmarks, tests and trying the program by hand:
// N diskettes with labels, descriptions, shelf locations like "B12/3", file trees of 8.3
// names from a word list, dates, sizes and attributes, some diskettes deleted and some
// re-checked (their older entry superseded, its run left behind as dead space). The same
// options always give the same bytes.
#pragma once

#include <cstdint>
#include <string>

struct CatalogOptions {
  uint32_t disks = 1000;        // diskettes catalogued (live and deleted)
  uint32_t filesPerDisk = 100;  // mean file records of one diskette's run
  uint64_t seed = 1;
  uint32_t deletedPerMille = 30;     // diskettes marked deleted by the user
  uint32_t supersededPerMille = 50;  // diskettes re-checked with changed contents
};

struct CatalogSummary {
  uint32_t indexRecords = 0;  // records written to the index (superseded ones included)
  uint32_t live = 0, deleted = 0, superseded = 0;
  uint64_t fileRecords = 0;      // records written to the data file
  uint64_t liveFileRecords = 0;  // of which in the runs of live diskettes
};

// Writes Quorvel.idx and Quorvel.dat into dir (replacing them). False with a message in
// error when a file cannot be written.
bool GenerateCatalog(const std::string& dir, const CatalogOptions& options, CatalogSummary& summary,
                     std::string& error);
