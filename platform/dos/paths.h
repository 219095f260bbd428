// Where the program's read-only data files are found.
//
// A file opened read-only by a plain name (a font, a help file) is looked up in the start
// directory first and then in the installed data directory, so a file beside the catalog
// overrides the shipped one.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

void SetDataDirectory(std::string dir);
const std::string& DataDirectory();
// The data directory the build or the install made, found beside the running program.
std::string DefaultDataDirectory();

// Host path of a data file by its plain name, or the empty text when it is in neither place.
std::string FindDataFile(std::string_view name);

}  // namespace platform

namespace platform {

// True when a file name matches a DOS wildcard pattern such as "*.afn" (name and extension
// matched separately, "*" and "?" as DOS has them, letters without regard to case).
bool MatchesDosPattern(std::string_view name, std::string_view pattern);

// Host path of the first ordinary file matching a DOS pattern in the start directory (in
// directory order), else in the data directory; empty when there is none.
std::string FindFirstDataFile(std::string_view pattern);

// A data file opened for reading, closed when it goes out of scope. Results are DOS and
// file error codes: 0 success, 2 no such file, 3 no such path, 5 access denied (also a FIFO,
// a device or a directory: only ordinary files are read), 100 the file ends before all
// bytes were read, or a read error.
class ReadOnlyFile {
 public:
  ReadOnlyFile() = default;
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  ~ReadOnlyFile();

  // Opens a data file by its plain name (start directory, then data directory) or by path.
  uint16_t Open(std::string_view name);
  uint16_t Read(std::span<uint8_t> bytes);
  void Close();

 private:
  int fd_ = -1;
  std::string path_;
  std::vector<uint8_t> buffer_;  // read ahead: the bytes from at_ on are not taken yet
  size_t at_ = 0;
};

}  // namespace platform

namespace platform {

// Host path of a file of the start directory by its DOS name (letters matched without regard
// to case), or the empty text.
std::string FindStartFile(std::string_view name);

// Writes a file of the start directory (replacing an existing one of that name in any letter
// case): the bytes go to a temporary file beside it, which is flushed to the disk and then
// renamed over the old one, so the file holds the old bytes or the new ones, never a part.
// An existing entry of that name that is no ordinary file is left alone (5). Answers a DOS code: 0
// done, 3 path not found, 4 too many open files, 5 access denied, 101 write error (disk full), 150
// the disk is write-protected (read-only file system).
uint16_t WriteStartFile(std::string_view name, std::string_view bytes);

}  // namespace platform
