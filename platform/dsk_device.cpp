#include "platform/dsk_device.h"

// libdsk's header uses size_t without including its definition.
#include <cstddef>
//
#include <libdsk.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string_view>
#include <vector>

#include "platform/drive_backend.h"

namespace platform {
namespace {

struct DskCloser {
  void operator()(dsk_driver* d) const { dsk_close(&d); }
};
using DskHandle = std::unique_ptr<dsk_driver, DskCloser>;

// Sector sizes beyond this are no diskette's.
constexpr size_t kMaxSectorSize = 8192;

uint8_t BiosStatusOf(dsk_err_t e, bool write) {
  switch (e) {
    case DSK_ERR_OK:
      return kBiosOk;
    case DSK_ERR_RDONLY:
      return kBiosWriteProtected;
    case DSK_ERR_NOTIMPL:
      return write ? kBiosWriteProtected : kBiosBadCommand;
    case DSK_ERR_NOADDR:
      return kBiosAddressMark;
    case DSK_ERR_NODATA:
    case DSK_ERR_BADPARM:
      return kBiosSectorNotFound;
    case DSK_ERR_DATAERR:
      return kBiosCrcError;
    case DSK_ERR_SEEKFAIL:
      return kBiosSeekFailed;
    case DSK_ERR_NOTRDY:
      return kBiosTimeout;
    default:
      return 0x20;  // controller failure
  }
}

void Quiet(const char*) {}
void QuietEnd() {}

bool StartsWith(const std::string& path, std::string_view magic) {
  std::ifstream in(path, std::ios::binary);
  std::string head(magic.size(), '\0');
  return in.read(head.data(), static_cast<std::streamsize>(head.size())) && head == magic;
}

// Opens an image with the first libdsk driver that takes it. libdsk's ImageDisk driver keeps
// a copy of every other file it is shown, so a plain file without the ImageDisk signature
// (or a compressed one, whose signature cannot be seen) goes to the other drivers one by
// one, in libdsk's own order; devices and the rest take libdsk's own choice.
dsk_err_t OpenDsk(const std::string& path, dsk_driver*& out) {
  struct stat st {};
  const bool plainFile = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  if (!plainFile || StartsWith(path, "IMD ") || StartsWith(path, "\x1f\x8b") ||
      StartsWith(path, "BZh") || StartsWith(path, "\x76\xff"))
    return dsk_open(&out, path.c_str(), nullptr, nullptr);
  dsk_err_t e = DSK_ERR_NOTME;
  char* name = nullptr;
  for (int i = 0; dsk_type_enum(i, &name) == DSK_ERR_OK && name != nullptr; ++i) {
    const std::string_view driver(name);
    // Remote and host drives, directories and ImageDisk files are none of these.
    if (driver == "remote" || driver == "floppy" || driver == "rcpmfs" || driver == "imd") continue;
    e = dsk_open(&out, path.c_str(), name, nullptr);
    if (e != DSK_ERR_NOTME) return e;
  }
  return e;
}

class DskDevice : public SectorDevice {
 public:
  DskDevice(DskHandle handle, const DSK_GEOMETRY& probe, bool readOnly)
      : handle_(std::move(handle)), probe_(probe), geom_(probe), readOnly_(readOnly) {}

  uint8_t ReadBootSector(std::span<uint8_t, 512> out) override {
    std::vector<uint8_t> sector(probe_.dg_secsize);
    const dsk_err_t e = dsk_pread(handle_.get(), &probe_, sector.data(), 0, 0, probe_.dg_secbase);
    if (e != DSK_ERR_OK) return BiosStatusOf(e, false);
    std::copy_n(sector.begin(), std::min<size_t>(512, sector.size()), out.begin());
    return kBiosOk;
  }

  uint8_t WriteBootSector(std::span<const uint8_t, 512> in) override {
    if (readOnly_) return kBiosWriteProtected;
    unsigned char st3 = 0;
    if (dsk_drive_status(handle_.get(), &probe_, 0, &st3) == DSK_ERR_OK && (st3 & DSK_ST3_RO))
      return kBiosWriteProtected;
    // A sector larger than the buffer keeps its bytes after the first 512.
    std::vector<uint8_t> sector(probe_.dg_secsize);
    if (sector.size() > 512) {
      const dsk_err_t e = dsk_pread(handle_.get(), &probe_, sector.data(), 0, 0, probe_.dg_secbase);
      if (e != DSK_ERR_OK) return BiosStatusOf(e, false);
    }
    std::copy_n(in.begin(), std::min<size_t>(512, sector.size()), sector.begin());
    const dsk_err_t e = dsk_pwrite(handle_.get(), &probe_, sector.data(), 0, 0, probe_.dg_secbase);
    return BiosStatusOf(e, true);
  }

  void UseGeometry(const SectorGeometry& g) override {
    geom_ = probe_;
    geom_.dg_secsize = g.bytesPerSector;
    if (g.sectorsPerTrack != 0 && g.heads != 0) {
      geom_.dg_sectors = g.sectorsPerTrack;
      geom_.dg_heads = g.heads;
    }
    if (geom_.dg_sectors == 0 || geom_.dg_heads == 0) {
      geom_.dg_sectors = 1;
      geom_.dg_heads = 1;
    }
    const uint64_t perCylinder = uint64_t{geom_.dg_sectors} * geom_.dg_heads;
    geom_.dg_cylinders = static_cast<dsk_pcyl_t>((g.totalSectors + perCylinder - 1) / perCylinder);
  }

  uint8_t ReadSector(uint64_t lba, std::span<uint8_t> out) override {
    if (out.size() != geom_.dg_secsize) return kBiosBadCommand;
    const uint64_t sectors = uint64_t{geom_.dg_cylinders} * geom_.dg_heads * geom_.dg_sectors;
    if (lba >= sectors) return kBiosSectorNotFound;
    return BiosStatusOf(dsk_lread(handle_.get(), &geom_, out.data(), static_cast<dsk_lsect_t>(lba)),
                        false);
  }

 private:
  DskHandle handle_;
  DSK_GEOMETRY probe_;  // as libdsk sees the medium: how the BIOS reaches sector 1
  DSK_GEOMETRY geom_;   // as the boot sector numbers the volume's sectors
  bool readOnly_;
};

}  // namespace

std::unique_ptr<SectorDevice> OpenDskDevice(const std::string& path, bool readOnly,
                                            uint16_t& error) {
  dsk_reportfunc_set(Quiet, QuietEnd);
  dsk_driver* raw = nullptr;
  const dsk_err_t e = OpenDsk(path, raw);
  DskHandle handle(raw);
  if (e != DSK_ERR_OK || !handle) {
    error = e == DSK_ERR_SYSERR ? kDosNotReady : kDosUnknownMedia;
    return nullptr;
  }
  DSK_GEOMETRY probe{};
  // A medium without a recognisable boot sector is still read as a PC diskette, so that its
  // first sector answers the BIOS.
  if (dsk_getgeom(handle.get(), &probe) != DSK_ERR_OK || probe.dg_secsize == 0 ||
      probe.dg_secsize > kMaxSectorSize || probe.dg_sectors == 0 || probe.dg_heads == 0 ||
      probe.dg_cylinders == 0) {
    dg_stdformat(&probe, FMT_1440K, nullptr, nullptr);
  }
  error = kDosOk;
  return std::make_unique<DskDevice>(std::move(handle), probe, readOnly);
}

}  // namespace platform
