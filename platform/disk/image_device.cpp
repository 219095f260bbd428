/*
 * Opens a path as a diskette and hands back a device that moves boot sectors and numbered sectors
 * through a descriptor or through libdsk. OpenImageDevice checks the file type, falls back to
 * read-only access where writing is refused, then passes the first bytes to ClassifyImage to
 * choose the reader. The raw device's reads and writes go through Transfer, whose err tells an end
 * of file (0) from a system error. The device methods turn that into BIOS status bytes, while
 * opening reports DOS error codes.
 */
#include "platform/disk/image_device.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "platform/disk/drive_backend.h"
#include "platform/disk/dsk_device.h"
#include "platform/disk/fat.h"

namespace platform {
namespace {

constexpr uint8_t kBiosControllerFailure = 0x20;

bool HasPrefix(std::span<const uint8_t> head, std::string_view magic) {
  // The size is tested first so that a short head is not read past its end; the cast lets bytes
  // such as 0x8b match where char is signed.
  return head.size() >= magic.size() &&
         std::equal(magic.begin(), magic.end(), head.begin(),
                    [](char m, uint8_t h) { return static_cast<uint8_t>(m) == h; });
}

// Signatures of the image formats (and compressions) that only libdsk reads.
bool HasDskSignature(std::span<const uint8_t> head) {
  static constexpr std::string_view kMagic[] = {
      "IMD ",     "EXTENDED CPC DSK", "MV - CPC", "TD",       "td",
      "CQ\x14",   "<CPM_Disk>",       "LBS\x01",  "\x1f\x8b", "BZh",
      "\x76\xff", "ACT Apricot",      "NFD r",    "JV3",      "Disk Image",
      "QRST",
  };
  return std::any_of(std::begin(kMagic), std::end(kMagic),
                     [&](std::string_view m) { return HasPrefix(head, m); });
}

bool RawExtension(const std::string& path) {
  // Searching for a slash as well keeps a dot in a directory name from counting: "a.img/disk" has
  // no extension.
  const size_t dot = path.find_last_of("./");
  if (dot == std::string::npos || path[dot] != '.') return false;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return ext == "img" || ext == "ima";
}

// A full read or write at offset; false on an error or a short transfer.
template <typename Op, typename Buffer>
bool Transfer(Op op, int fd, Buffer* data, size_t size, uint64_t offset, int& err) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = op(fd, data + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // An err of 0 marks the end of the file: from a 300-byte file, a 512-byte read gets 300,
      // then 0, and fails here.
      err = n < 0 ? errno : 0;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

uint8_t ReadStatus(int err) {
  if (err == 0) return kBiosSectorNotFound;  // past the end of the image
  if (err == ENXIO || err == ENOMEDIUM || err == ENODEV) return kBiosTimeout;
  if (err == EIO) return kBiosCrcError;
  return kBiosControllerFailure;
}

}  // namespace

uint8_t RawDevice::ReadBootSector(std::span<uint8_t, 512> out) {
  int err = 0;
  if (!Transfer(::pread, fd_.get(), out.data(), out.size(), 0, err)) return ReadStatus(err);
  return kBiosOk;
}

uint8_t RawDevice::WriteBootSector(std::span<const uint8_t, 512> in) {
  if (!writable_) return kBiosWriteProtected;
  int err = 0;
  if (!Transfer(::pwrite, fd_.get(), in.data(), in.size(), 0, err) ||
      (::fdatasync(fd_.get()) != 0 && errno != EINVAL && errno != EROFS)) {
    if (err == 0) err = errno;
    // EBADF counts as write protection because pwrite gives it for a descriptor opened read-only.
    return err == EROFS || err == EPERM || err == EACCES || err == EBADF
               ? uint8_t{kBiosWriteProtected}
               : kBiosControllerFailure;
  }
  return kBiosOk;
}

uint8_t RawDevice::ReadSector(uint64_t lba, std::span<uint8_t> out) {
  if (out.size() != sectorSize_) return kBiosBadCommand;
  // Bounds the byte offset near 2^40 before the multiplication, so a huge lba cannot overflow it;
  // with 512-byte sectors, numbers above 2147483648 are refused.
  if (lba > (uint64_t{1} << 40) / sectorSize_) return kBiosSectorNotFound;
  int err = 0;
  if (!Transfer(::pread, fd_.get(), out.data(), out.size(), lba * sectorSize_, err))
    return ReadStatus(err);
  return kBiosOk;
}

ImageKind ClassifyImage(const std::string& path, std::span<const uint8_t> head, bool blockDevice) {
  if (blockDevice) return ImageKind::Raw;
  // A signature outranks the name, so an "IMD " file called disk.img still goes to libdsk; the
  // extension decides only when neither a signature nor a FAT boot sector is found.
  if (HasDskSignature(head)) return ImageKind::Dsk;
  if (ParseBpb(head)) return ImageKind::Raw;
  return RawExtension(path) ? ImageKind::Raw : ImageKind::Dsk;
}

std::unique_ptr<SectorDevice> OpenImageDevice(const std::string& path, bool readOnly,
                                              uint16_t& error) {
  // Refused before it is opened, so that opening it has no effect (a FIFO's writer, a tape),
  // and checked again on the descriptor in case the path changed in between.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    error = errno == EACCES ? kDosAccessDenied : kDosNotReady;
    return nullptr;
  }
  auto special = [](const struct stat& s) { return !S_ISREG(s.st_mode) && !S_ISBLK(s.st_mode); };
  if (special(st)) {
    error = kDosAccessDenied;
    return nullptr;
  }
  constexpr int kFlags = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  bool writable = !readOnly;
  Fd fd;
  if (writable) {
    fd = Fd(::open(path.c_str(), O_RDWR | kFlags));
    // A file the user cannot write is a write-protected diskette.
    if (!fd && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY))
      writable = false;
  }
  // Serves a read-only request and the fallback alike; after other failures, such as a missing
  // file, writable stays true and no second open is made.
  if (!writable) fd = Fd(::open(path.c_str(), O_RDONLY | kFlags));
  // Refills st from the descriptor, so the type checks and the size below describe the file
  // actually opened.
  if (!fd || ::fstat(fd.get(), &st) != 0) {
    error = DosErrorOfErrno(errno) == kDosAccessDenied ? kDosAccessDenied : kDosNotReady;
    return nullptr;
  }
  if (special(st)) {
    error = kDosAccessDenied;
    return nullptr;
  }
  // Reads wait for the data again from here on.
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);

  std::array<uint8_t, 512> head{};
  int err = 0;
  size_t got = 0;
  if (Transfer(::pread, fd.get(), head.data(), head.size(), 0, err)) {
    got = head.size();
  } else if (err == 0) {
    // A file shorter than a sector: as much of it as there is.
    const ssize_t n = ::pread(fd.get(), head.data(), head.size(), 0);
    got = n > 0 ? static_cast<size_t>(n) : 0;
  }
  const bool block = S_ISBLK(st.st_mode);
  error = kDosOk;
  if (ClassifyImage(path, std::span<const uint8_t>(head.data(), got), block) == ImageKind::Raw)
    return std::make_unique<RawDevice>(std::move(fd), writable);
  return OpenDskDevice(std::move(fd), std::span<const uint8_t>(head.data(), got), writable,
                       static_cast<uint64_t>(st.st_size), error);
}

}  // namespace platform
