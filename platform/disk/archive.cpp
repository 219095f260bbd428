/*
 * Tells archives from other files by name and reads their members into memory through libarchive.
 * The caller passes the kind found by ArchiveKindOfName to ReadArchive, where it decides which
 * formats are enabled and how a member is named. Members are built one at a time and moved to the
 * callback, so this code holds at most one of them in memory.
 */
#include "platform/disk/archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string_view>

namespace platform {
namespace {

std::string Lower(std::string_view s) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 127 can be as plain char.
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool EndsWith(std::string_view s, std::string_view tail) {
  // The length test comes first, since the subtraction would wrap around for a name shorter than
  // the tail.
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Lets the unique_ptr in ReadArchive free the reader on each of its return paths.
struct ArchiveCloser {
  void operator()(archive* a) const { archive_read_free(a); }
};

std::string ErrorOf(archive* a) {
  // libarchive may have no text for an error, and a std::string must not be built from a null
  // pointer.
  const char* text = archive_error_string(a);
  return text ? text : "damaged archive";
}

// The member name of a compressed single file: its own name without the compression suffix.
std::string StreamName(const std::string& path) {
  // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is taken.
  std::string name = path.substr(path.find_last_of('/') + 1);
  const size_t dot = name.find_last_of('.');
  // Only the last suffix goes: "disk.img.gz" becomes "disk.img". A name whose only dot comes
  // first, such as ".gz", stays whole.
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

ArchiveKind ArchiveKindOfName(const std::string& path) {
  const std::string name = Lower(path.substr(path.find_last_of('/') + 1));
  for (std::string_view tail : {".zip", ".7z", ".tar", ".tgz", ".tbz", ".tbz2", ".txz"})
    if (EndsWith(name, tail)) return ArchiveKind::Archive;
  // Must be tested before the single suffixes below: "a.tar.gz" also ends in ".gz" and would
  // otherwise count as one compressed stream.
  for (std::string_view tail : {".tar.gz", ".tar.bz2", ".tar.xz", ".tar.zst", ".tar.lz"})
    if (EndsWith(name, tail)) return ArchiveKind::Archive;
  for (std::string_view tail : {".gz", ".xz", ".bz2", ".zst"})
    if (EndsWith(name, tail)) return ArchiveKind::Compressed;
  return ArchiveKind::None;
}

std::string ReadArchive(const std::string& path, ArchiveKind kind,
                        const std::function<void(ArchiveMember&&)>& take) {
  std::unique_ptr<archive, ArchiveCloser> a(archive_read_new());
  if (!a) return "out of memory";
  // Only the decompressors built into the library: the others would run an outside program
  // chosen by the bytes of the file.
  archive_read_support_filter_gzip(a.get());
  archive_read_support_filter_bzip2(a.get());
  archive_read_support_filter_xz(a.get());
  archive_read_support_filter_lzma(a.get());
  archive_read_support_filter_lzip(a.get());
  archive_read_support_filter_zstd(a.get());
  archive_read_support_filter_lz4(a.get());
  archive_read_support_filter_compress(a.get());
  if (kind == ArchiveKind::Compressed) {
    // The raw format presents the decompressed stream as a single member, whatever it contains.
    archive_read_support_format_raw(a.get());
  } else {
    archive_read_support_format_zip(a.get());
    archive_read_support_format_7zip(a.get());
    archive_read_support_format_tar(a.get());
    archive_read_support_format_gnutar(a.get());
  }
  if (archive_read_open_filename(a.get(), path.c_str(), 64 * 1024) != ARCHIVE_OK)
    return ErrorOf(a.get());

  std::array<uint8_t, 64 * 1024> chunk{};
  for (;;) {
    archive_entry* entry = nullptr;
    const int header = archive_read_next_header(a.get(), &entry);
    if (header == ARCHIVE_EOF) return {};
    if (header != ARCHIVE_OK && header != ARCHIVE_WARN) return ErrorOf(a.get());
    // Directories, links and other special entries are skipped. The test does not apply to a
    // compressed stream, which has no entry types of its own.
    if (kind != ArchiveKind::Compressed && archive_entry_filetype(entry) != AE_IFREG) continue;

    ArchiveMember member;
    const char* name = archive_entry_pathname(entry);
    member.name = kind == ArchiveKind::Compressed ? StreamName(path) : (name ? name : "?");
    for (;;) {
      const la_ssize_t n = archive_read_data(a.get(), chunk.data(), chunk.size());
      if (n == 0) break;
      // A member that cannot be decompressed leaves the rest of the stream unusable.
      if (n < 0) return member.name + ": " + ErrorOf(a.get());
      // Checked before the chunk is appended, so the buffer never holds more than the limit:
      // exactly 64 MiB passes, one byte more does not.
      if (member.bytes.size() + static_cast<size_t>(n) > kMaxArchivedImage) {
        member.error = "larger than any diskette image";
        member.bytes.clear();
        // clear() alone keeps the capacity, which may be tens of megabytes by now.
        member.bytes.shrink_to_fit();
        break;
      }
      member.bytes.insert(member.bytes.end(), chunk.begin(), chunk.begin() + n);
    }
    // Noted before the move, after which member.error can no longer be relied on.
    const bool tooLarge = !member.error.empty();
    take(std::move(member));
    // A compressed file holds one stream: nothing is gained by inflating the rest of it.
    if (tooLarge && kind == ArchiveKind::Compressed) return {};
  }
}

}  // namespace platform
