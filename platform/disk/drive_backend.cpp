/*
 * Translates BIOS and host results into DOS terms: error codes, file names and packed timestamps.
 * The functions are independent of each other and keep no state.
 */
#include "platform/disk/drive_backend.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace platform {

uint16_t DosErrorOfBios(uint8_t status, bool write) {
  switch (status) {
    case kBiosOk:
      return kDosOk;
    case kBiosWriteProtected:
      return kDosWriteProtected;
    case kBiosAddressMark:
    case kBiosSectorNotFound:
      return kDosSectorNotFound;
    case kBiosCrcError:
      return kDosCrcError;
    case kBiosSeekFailed:
      return kDosSeekError;
    case kBiosTimeout:
      return kDosNotReady;
    default:
      // The direction matters only for a status not listed above: the same one gives a write fault
      // after a write and a read fault after a read.
      return write ? kDosWriteFault : kDosReadFault;
  }
}

uint16_t DosErrorOfErrno(int e) {
  switch (e) {
    case 0:
      return kDosOk;
    case ENOENT:
      return kDosPathNotFound;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyFiles;
    case EACCES:
    case EPERM:
      return kDosAccessDenied;
    case EROFS:
      return kDosWriteProtected;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return kDosNotReady;
    default:
      return kDosReadFault;
  }
}

// Strips the blank padding of both parts: "README  TXT" becomes "README.TXT". Spaces inside a part
// stay, and a blank extension leaves no dot.
std::string DosNameOf(std::span<const uint8_t, 11> raw) {
  size_t n = 8, x = 3;
  while (n > 0 && raw[n - 1] == ' ') --n;
  while (x > 0 && raw[8 + x - 1] == ' ') --x;
  std::string name(reinterpret_cast<const char*>(raw.data()), n);
  if (x > 0) {
    name += '.';
    name.append(reinterpret_cast<const char*>(raw.data() + 8), x);
  }
  return name;
}

uint32_t PackedDosTime(int64_t hostSeconds) {
  std::tm t{};
  const std::time_t s = static_cast<std::time_t>(hostSeconds);
  // tm_year counts from 1900, so 80 is 1980, the first year the format can hold. Earlier or
  // unconvertible times become 1 January 1980.
  if (localtime_r(&s, &t) == nullptr || t.tm_year < 80) return (0u << 25) | (1u << 21) | (1u << 16);
  // The year field has seven bits, so 1980 + 127 = 2107 is the last year; later times are held at
  // its final moment.
  if (t.tm_year > 207)
    return (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;
  const auto u = [](int v) { return static_cast<uint32_t>(v); };
  // Seconds are stored halved: 10 becomes 5. A leap second of 60 is lowered to 59 and stored as
  // 29, the highest valid value.
  return (u(t.tm_year - 80) << 25) | (u(t.tm_mon + 1) << 21) | (u(t.tm_mday) << 16) |
         (u(t.tm_hour) << 11) | (u(t.tm_min) << 5) | (u(std::min(t.tm_sec, 59)) / 2);
}

}  // namespace platform
