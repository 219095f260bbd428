// qv_gencatalog DIR DISKS [--files-per-disk N] [--seed S] [--deleted P] [--superseded P]:
// writes a generated catalog of DISKS diskettes into DIR (per-mille rates for deleted and
// re-checked diskettes) and prints what it wrote.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/gencatalog.h"

namespace {

// Takes the whole text or nothing: "" and "12x" are refused. A number too large for 64 bits comes
// back as the largest value, which main's upper limits, where it sets one, turn down.
bool Number(const char* text, uint64_t& value) {
  char* end = nullptr;
  value = std::strtoull(text, &end, 10);
  return end != text && *end == '\0';
}

int Usage() {
  std::fprintf(stderr,
               "usage: qv_gencatalog DIR DISKS [--files-per-disk N] [--seed S] "
               "[--deleted PERMILLE] [--superseded PERMILLE]\n");
  return 2;
}

}  // namespace

// Returns 0 when the catalog is written, 1 when generating fails and 2 for a wrong command line.
int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  CatalogOptions options;
  uint64_t v = 0;
  if (!Number(argv[2], v) || v > 2000000) return Usage();
  options.disks = static_cast<uint32_t>(v);
  // Options come in pairs of name and value, so a name left without its value ends in Usage. A
  // repeated option takes its last value.
  for (int i = 3; i < argc; i += 2) {
    if (i + 1 >= argc || !Number(argv[i + 1], v)) return Usage();
    const std::string_view option = argv[i];
    // The limit is part of the match: "--deleted 1001" fits no branch and reaches Usage like an
    // unknown name.
    if (option == "--files-per-disk" && v <= 10000)
      options.filesPerDisk = static_cast<uint32_t>(v);
    else if (option == "--seed")
      options.seed = v;
    else if (option == "--deleted" && v <= 1000)
      options.deletedPerMille = static_cast<uint32_t>(v);
    else if (option == "--superseded" && v <= 1000)
      options.supersededPerMille = static_cast<uint32_t>(v);
    else
      return Usage();
  }
  CatalogSummary s;
  std::string error;
  if (!GenerateCatalog(argv[1], options, s, error)) {
    std::fprintf(stderr, "qv_gencatalog: %s\n", error.c_str());
    return 1;
  }
  std::printf("%u index records (%u live, %u deleted, %u superseded), %llu file records\n",
              s.indexRecords, s.live, s.deleted, s.superseded,
              static_cast<unsigned long long>(s.fileRecords));
  return 0;
}
