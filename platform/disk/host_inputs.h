// What the command-line verbs need of the host around the emulated PC: the kind of a path
// given on the command line, the image files below a folder, the catalog directory, whether
// standard error is a terminal, and a monotonic clock for progress rates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class HostKind : uint8_t { Missing, File, Directory, BlockDevice, Other };

// The kind of a host path, following symbolic links.
HostKind KindOfHostPath(const std::string& path);

// The path made absolute against the host's working directory (kept as given otherwise).
std::string AbsoluteHostPath(const std::string& path);

// The regular files below a directory, in name order, with every subdirectory's files after
// the files of its parent. Symbolic links to files count; links to directories are not
// followed, so a link loop cannot make the walk endless. Directories that cannot be read are
// added to unreadable.
std::vector<std::string> FilesBelow(const std::string& dir, std::vector<std::string>& unreadable);

// Makes dir the host's working directory, which is drive C: and holds the catalog. False,
// with the reason, when it cannot be entered.
bool EnterCatalogDirectory(const std::string& dir, std::string& error);

// True when both paths name one existing file.
bool SameHostFile(const std::string& a, const std::string& b);

bool StderrIsTerminal();

// Seconds on a monotonic clock.
double MonotonicSeconds();

}  // namespace platform
