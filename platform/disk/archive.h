// Diskette images kept inside archives (.zip, .7z, .tar and its compressed forms) or
// compressed on their own (.gz, .xz, .bz2, .zst), read with libarchive straight into memory: no
// member is unpacked to the disk, and an archive is never written.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class ArchiveKind : uint8_t {
  None,        // not an archive by its name
  Archive,     // a container of members
  Compressed,  // one compressed stream; its member is named after the file without .gz
};

// The kind of a file by its name (letters in any case).
ArchiveKind ArchiveKindOfName(const std::string& path);

// A member larger than this is no diskette image and is not read into memory.
inline constexpr size_t kMaxArchivedImage = 64u << 20;

struct ArchiveMember {
  std::string name;            // path inside the archive
  std::vector<uint8_t> bytes;  // the whole member, when error is empty
  std::string error;           // why the member could not be read
};

// Hands every regular member of the archive, in archive order, to take (a member too large
// for a diskette image comes with its error and no bytes). Answers the empty text, or why the
// archive, or the rest of it from a damaged member on, cannot be read; the members handed out
// before that stay handed out.
std::string ReadArchive(const std::string& path, ArchiveKind kind,
                        const std::function<void(ArchiveMember&&)>& take);

}  // namespace platform
