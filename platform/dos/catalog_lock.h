// An advisory lock on the catalog, shared by the window program and any number of
// command-line runs on one catalog directory: flock on the index file. A writer holds it
// exclusively for the store of one diskette, a reader shares it for one reading, so a reader
// never sees half a stored diskette and two writers never append at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

namespace platform {

class CatalogFileLock {
 public:
  enum class Mode : uint8_t { Shared, Exclusive };

  CatalogFileLock() = default;
  CatalogFileLock(const CatalogFileLock&) = delete;
  CatalogFileLock& operator=(const CatalogFileLock&) = delete;
  ~CatalogFileLock() { Release(); }

  // Takes the lock on the file of that DOS name in the start directory, waiting as long as
  // another program holds it; waiting (when given) is called with true once when the lock is
  // still taken after one second, and then with false when this program has it. An exclusive lock
  // creates a missing file (empty), as the first store would. Answers 0 when the lock is held, else
  // the DOS code of why the file could not be opened (2 no such file for a shared lock, 5 not a
  // regular file, ...): the caller then goes on without the lock and its own file operation reports
  // the fault.
  uint16_t Take(std::string_view dosName, Mode mode, void (*waiting)(bool));
  void Release();
  bool Held() const { return fd_ >= 0; }

 private:
  uint16_t TakeFrom(std::string_view dosName, Mode mode, void (*waiting)(bool),
                    std::chrono::steady_clock::time_point start, bool& told);
  int fd_ = -1;
};

}  // namespace platform
