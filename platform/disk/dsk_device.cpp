#include "platform/disk/dsk_device.h"

// libdsk's header uses size_t without including its definition.
#include <cstddef>
#include <cstdio>
//
#include <bzlib.h>
#include <fcntl.h>
#include <libdsk.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disk/drive_backend.h"
#include "platform/disk/fat.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUORVEL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEL_ASAN 1
#endif
#endif

// Set by the sanitizers' run time when it is linked in: the hook a fatal report ends in.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace platform {
namespace {

// Sector sizes beyond this are no diskette's.
constexpr size_t kMaxSectorSize = 8192;
// No diskette libdsk reads holds more than this; a volume that claims more is read this far.
constexpr uint64_t kMaxImageBytes = uint64_t{64} << 20;
constexpr uint8_t kBiosControllerFailure = 0x20;

// Answers of the helper, after this tag: one kind byte and its fields.
constexpr std::array<uint8_t, 4> kTag{'Q', 'V', 'D', 'K'};
enum Reply : uint8_t { kLoaded = 1, kOpenFailed = 2, kWritten = 3 };
constexpr size_t kLoadedHeader = 4 + 1 + 1 + 512 + 2 + 4;

DskHelperLimits& Limits() {
  static DskHelperLimits limits;
  return limits;
}

// ---- In the helper ----

struct DskCloser {
  void operator()(dsk_driver* d) const { dsk_close(&d); }
};
using DskHandle = std::unique_ptr<dsk_driver, DskCloser>;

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
      return kBiosControllerFailure;
  }
}

void Quiet(const char*) {}
void QuietEnd() {}

bool HasPrefix(std::span<const uint8_t> head, std::string_view magic) {
  return head.size() >= magic.size() &&
         std::equal(magic.begin(), magic.end(), head.begin(),
                    [](char m, uint8_t h) { return static_cast<uint8_t>(m) == h; });
}

// Opens an image with the first libdsk driver that takes it. libdsk's ImageDisk driver keeps
// a copy of every other file it is shown, so a file without the ImageDisk signature (or a
// compressed one, whose signature cannot be seen) goes to the other drivers one by one, in
// libdsk's own order.
dsk_err_t OpenDsk(const std::string& path, std::span<const uint8_t> head, dsk_driver*& out) {
  if (HasPrefix(head, "IMD ") || HasPrefix(head, "\x1f\x8b") || HasPrefix(head, "BZh") ||
      HasPrefix(head, "\x76\xff"))
    return dsk_open(&out, path.c_str(), nullptr, nullptr);
  dsk_err_t e = DSK_ERR_NOTME;
  char* name = nullptr;
  for (int i = 0; dsk_type_enum(i, &name) == DSK_ERR_OK && name != nullptr; ++i) {
    const std::string_view driver(name);
    // Remote and host drives, directories and ImageDisk files are none of these.
    if (driver == "remote" || driver == "floppy" || driver == "rcpmfs" || driver == "imd" ||
        driver == "ntwdm" || driver == "posix")
      continue;
    e = dsk_open(&out, path.c_str(), name, nullptr);
    if (e != DSK_ERR_NOTME) return e;
  }
  return e;
}

// How libdsk sees the medium: how the BIOS reaches sector 1.
void ProbeGeometry(dsk_driver* d, DSK_GEOMETRY& probe) {
  // A medium without a recognisable boot sector is still read as a PC diskette, so that its
  // first sector answers the BIOS.
  if (dsk_getgeom(d, &probe) != DSK_ERR_OK || probe.dg_secsize == 0 ||
      probe.dg_secsize > kMaxSectorSize || probe.dg_sectors == 0 || probe.dg_heads == 0 ||
      probe.dg_cylinders == 0) {
    probe = DSK_GEOMETRY{};
    dg_stdformat(&probe, FMT_1440K, nullptr, nullptr);
  }
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

struct Out {
  int fd;
  std::vector<uint8_t> buffer;
  bool ok = true;
  void Bytes(const void* p, size_t n) {
    const size_t at = buffer.size();
    buffer.resize(at + n);
    std::memcpy(buffer.data() + at, p, n);
    if (buffer.size() >= 65536) Flush();
  }
  void U8(uint8_t v) { Bytes(&v, 1); }
  void U16(uint16_t v) { Bytes(&v, 2); }
  void U32(uint32_t v) { Bytes(&v, 4); }
  void Flush() {
    ok = ok && WriteAll(fd, buffer.data(), buffer.size());
    buffer.clear();
  }
};

void SetLimit(int resource, rlim_t value) {
  struct rlimit r {
    value, value
  };
  ::setrlimit(resource, &r);
}

// The helper's path of its image descriptor.
std::string PathOf(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

bool IsGzip(std::span<const uint8_t> head) { return HasPrefix(head, "\x1f\x8b"); }
bool IsBzip2(std::span<const uint8_t> head) { return HasPrefix(head, "BZh"); }
bool IsCompressed(std::span<const uint8_t> head) { return IsGzip(head) || IsBzip2(head); }

// Reads a compressed stream chunk by chunk: bytes read, 0 at its end, -1 when it is damaged.
class Unpacker {
 public:
  Unpacker(const std::string& path, bool bzip2) : bzip2_(bzip2) {
    if (bzip2_) {
      file_ = std::fopen(path.c_str(), "rb");
      int e = BZ_OK;
      if (file_ != nullptr) bz_ = BZ2_bzReadOpen(&e, file_, 0, 0, nullptr, 0);
      if (e != BZ_OK) bz_ = nullptr;
    } else {
      gz_ = gzopen(path.c_str(), "rb");
    }
  }
  ~Unpacker() {
    int e = BZ_OK;
    if (bz_ != nullptr) BZ2_bzReadClose(&e, bz_);
    if (file_ != nullptr) std::fclose(file_);
    if (gz_ != nullptr) gzclose(gz_);
  }
  Unpacker(const Unpacker&) = delete;
  Unpacker& operator=(const Unpacker&) = delete;
  int Read(std::vector<uint8_t>& chunk) {
    const int size = static_cast<int>(chunk.size());
    if (!bzip2_)
      return gz_ == nullptr ? -1 : gzread(gz_, chunk.data(), static_cast<unsigned>(size));
    if (bz_ == nullptr || end_) return bz_ == nullptr ? -1 : 0;
    int e = BZ_OK;
    const int n = BZ2_bzRead(&e, bz_, chunk.data(), size);
    if (e == BZ_STREAM_END) end_ = true;
    return e == BZ_OK || e == BZ_STREAM_END ? n : -1;
  }

 private:
  bool bzip2_;
  gzFile gz_ = nullptr;
  std::FILE* file_ = nullptr;
  BZFILE* bz_ = nullptr;
  bool end_ = false;
};

// A gzip- or bzip2-compressed image, unpacked by the helper itself into a memory file
// (libdsk would unpack it into a temporary file on the host); -1 when it is damaged or
// larger than any diskette.
int Unpacked(const std::string& path, bool bzip2, std::vector<uint8_t>& head) {
  Unpacker in(path, bzip2);
  const int mem = ::memfd_create("image", 0);
  std::vector<uint8_t> chunk(65536);
  uint64_t total = 0;
  int n = 0;
  bool ok = mem >= 0;
  while (ok && (n = in.Read(chunk)) > 0) {
    total += static_cast<uint64_t>(n);
    ok = total <= kMaxImageBytes && WriteAll(mem, chunk.data(), static_cast<size_t>(n));
  }
  if (!ok || n < 0) return -1;
  head.resize(512);
  const ssize_t got = ::pread(mem, head.data(), head.size(), 0);
  head.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return mem;
}

// The whole diskette: the boot sector as the BIOS reads it, then, when it describes a FAT
// volume, every sector of the volume numbered as its boot sector numbers them.
int HelperLoad(std::string path, std::span<const uint8_t> head, int out) {
  Out o{out, {}};
  o.Bytes(kTag.data(), kTag.size());
  std::vector<uint8_t> unpackedHead;
  if (IsCompressed(head)) {
    const int mem = Unpacked(path, IsBzip2(head), unpackedHead);
    if (mem < 0) {
      o.U8(kOpenFailed);
      o.U16(kDosUnknownMedia);
      o.Flush();
      return o.ok ? 0 : 1;
    }
    path = PathOf(mem);
    head = unpackedHead;
  }
  // Reading writes nothing on the host.
  SetLimit(RLIMIT_FSIZE, 0);
  dsk_driver* raw = nullptr;
  const dsk_err_t e = OpenDsk(path, head, raw);
  DskHandle handle(raw);
  if (e != DSK_ERR_OK || !handle) {
    o.U8(kOpenFailed);
    o.U16(e == DSK_ERR_SYSERR ? kDosNotReady : kDosUnknownMedia);
    o.Flush();
    return o.ok ? 0 : 1;
  }
  DSK_GEOMETRY probe{};
  ProbeGeometry(handle.get(), probe);
  std::vector<uint8_t> first(probe.dg_secsize);
  const uint8_t bootStatus =
      BiosStatusOf(dsk_pread(handle.get(), &probe, first.data(), 0, 0, probe.dg_secbase), false);
  std::array<uint8_t, 512> boot{};
  if (bootStatus == kBiosOk)
    std::copy_n(first.begin(), std::min<size_t>(512, first.size()), boot.begin());
  o.U8(kLoaded);
  o.U8(bootStatus);
  o.Bytes(boot.data(), boot.size());
  // Taken out of the optional at once: GCC 12 at -Os warns falsely about its fields.
  const std::optional<Bpb> parsed = bootStatus == kBiosOk ? ParseBpb(boot) : std::nullopt;
  const Bpb bpb = parsed.value_or(Bpb{});
  if (!parsed) {
    o.U16(0);
    o.U32(0);
    o.Flush();
    return o.ok ? 0 : 1;
  }
  DSK_GEOMETRY geom = probe;
  geom.dg_secsize = bpb.bytesPerSector;
  if (bpb.sectorsPerTrack != 0 && bpb.heads != 0) {
    geom.dg_sectors = bpb.sectorsPerTrack;
    geom.dg_heads = bpb.heads;
  }
  const uint64_t perCylinder = uint64_t{geom.dg_sectors} * geom.dg_heads;
  geom.dg_cylinders = static_cast<dsk_pcyl_t>(
      std::min<uint64_t>((bpb.totalSectors + perCylinder - 1) / perCylinder, 0xFFFF));
  const uint64_t count = std::min<uint64_t>(
      {bpb.totalSectors, kMaxImageBytes / bpb.bytesPerSector, perCylinder * geom.dg_cylinders});
  o.U16(bpb.bytesPerSector);
  o.U32(static_cast<uint32_t>(count));
  std::vector<uint8_t> status(count), data(bpb.bytesPerSector);
  std::vector<uint8_t> sectors;
  sectors.reserve(count * bpb.bytesPerSector);
  for (uint64_t lba = 0; lba < count; ++lba) {
    std::fill(data.begin(), data.end(), 0);
    status[lba] = BiosStatusOf(
        dsk_lread(handle.get(), &geom, data.data(), static_cast<dsk_lsect_t>(lba)), false);
    if (status[lba] != kBiosOk) std::fill(data.begin(), data.end(), 0);
    sectors.insert(sectors.end(), data.begin(), data.end());
  }
  o.Bytes(status.data(), status.size());
  o.Flush();
  o.ok = o.ok && WriteAll(out, sectors.data(), sectors.size());
  return o.ok ? 0 : 1;
}

// Writes the first 512 bytes of the boot sector; a larger sector keeps its other bytes.
int HelperWrite(const std::string& path, std::span<const uint8_t> head,
                std::span<const uint8_t, 512> in, int out) {
  Out o{out, {}};
  o.Bytes(kTag.data(), kTag.size());
  dsk_driver* raw = nullptr;
  const dsk_err_t e = OpenDsk(path, head, raw);
  DskHandle handle(raw);
  uint8_t status = kBiosTimeout;
  if (e == DSK_ERR_OK && handle) {
    DSK_GEOMETRY probe{};
    ProbeGeometry(handle.get(), probe);
    unsigned char st3 = 0;
    if (dsk_drive_status(handle.get(), &probe, 0, &st3) == DSK_ERR_OK && (st3 & DSK_ST3_RO)) {
      status = kBiosWriteProtected;
    } else {
      std::vector<uint8_t> sector(probe.dg_secsize);
      status = kBiosOk;
      if (sector.size() > 512)
        status = BiosStatusOf(
            dsk_pread(handle.get(), &probe, sector.data(), 0, 0, probe.dg_secbase), false);
      if (status == kBiosOk) {
        std::copy_n(in.begin(), std::min<size_t>(512, sector.size()), sector.begin());
        status = BiosStatusOf(
            dsk_pwrite(handle.get(), &probe, sector.data(), 0, 0, probe.dg_secbase), true);
      }
    }
    // Closing writes the image back; a failure there is a failed write.
    dsk_driver* d = handle.release();
    if (dsk_close(&d) != DSK_ERR_OK && status == kBiosOk) status = kBiosControllerFailure;
  }
  o.U8(kWritten);
  o.U8(status);
  o.Flush();
  return o.ok ? 0 : 1;
}

void DieQuietly() { ::_exit(70); }

// The helper's surroundings: nothing open but the image (as descriptor 3), the answer pipe
// (4) and /dev/null, the default action for fatal signals (so a crash ends it at once), and
// its limits.
constexpr int kHelperImage = 3, kHelperAnswer = 4;
void EnterHelper(int image, int answer, bool writes, uint64_t fileSize) {
  // Out of the way first, in case the program runs with a standard descriptor closed.
  image = ::fcntl(image, F_DUPFD, 10);
  answer = ::fcntl(answer, F_DUPFD, 10);
  if (image < 0 || answer < 0) ::_exit(71);
  const int null = ::open("/dev/null", O_RDWR);
  for (int std = 0; std < 3 && null >= 0; ++std) ::dup2(null, std);
  if (::dup2(image, kHelperImage) < 0 || ::dup2(answer, kHelperAnswer) < 0) ::_exit(71);
  ::close_range(kHelperAnswer + 1, ~0u, 0);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGXCPU, SIGPIPE, SIGTERM})
    ::sigaction(sig, &dfl, nullptr);
  struct sigaction ign {};
  ign.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ign, nullptr);  // a write beyond the limit fails instead
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(DieQuietly);
  const DskHelperLimits& limits = Limits();
  SetLimit(RLIMIT_CORE, 0);
  SetLimit(RLIMIT_NPROC, 0);
  SetLimit(RLIMIT_CPU, static_cast<rlim_t>(std::max(1, limits.cpuSeconds)));
  // Writing may rewrite the image, a little larger at most; reading writes nothing on the
  // host (the helper lowers this to 0 once a compressed image is unpacked in memory).
  SetLimit(RLIMIT_FSIZE, static_cast<rlim_t>(writes ? fileSize * 2 + (uint64_t{1} << 20)
                                                    : kMaxImageBytes + (uint64_t{1} << 20)));
#ifndef QUORVEL_ASAN
  SetLimit(RLIMIT_AS, static_cast<rlim_t>(limits.memoryBytes));
#endif
  dsk_reportfunc_set(Quiet, QuietEnd);
}

// ---- In the program ----

// Runs job in a helper process and collects what it writes, at most maxReply bytes. False
// when the helper could not be started, crashed, ran out of time or did not end cleanly.
template <typename Job>
bool RunHelper(int image, bool writes, uint64_t fileSize, size_t maxReply, Job job,
               std::vector<uint8_t>& reply) {
  reply.clear();
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  Fd readEnd(pipeFds[0]), writeEnd(pipeFds[1]);
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    readEnd.release();  // not closed twice: the helper ends with _exit
    EnterHelper(image, writeEnd.get(), writes, fileSize);
    ::_exit(job(PathOf(kHelperImage), kHelperAnswer));
  }
  writeEnd.Reset();
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(Limits().wallMilliseconds);
  bool ok = true;
  std::array<uint8_t, 65536> chunk;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      ok = false;
      break;
    }
    pollfd p{readEnd.get(), POLLIN, 0};
    const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000)));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      ok = false;
      break;
    }
    if (r == 0) continue;
    const ssize_t n = ::read(readEnd.get(), chunk.data(), chunk.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;  // the helper is done
    if (reply.size() + static_cast<size_t>(n) > maxReply) {
      ok = false;
      break;
    }
    reply.insert(reply.end(), chunk.begin(), chunk.begin() + n);
  }
  if (!ok) ::kill(pid, SIGKILL);
  // A helper that closed its pipe still gets until the deadline to end, napping between
  // looks; then it is stopped.
  int status = -1;  // not an exit status: a helper that cannot be waited for failed
  for (long nap = 1;; nap = std::min(nap * 2, 20L)) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    if (done == 0 && Clock::now() >= deadline) {
      ok = false;
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    if (done == 0) {
      const timespec t{0, nap * 1000000L};
      ::nanosleep(&t, nullptr);
    }
  }
  return ok && status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
         reply.size() >= kTag.size() + 1 && std::equal(kTag.begin(), kTag.end(), reply.begin());
}

uint16_t U16At(const std::vector<uint8_t>& b, size_t at) {
  uint16_t v;
  std::memcpy(&v, b.data() + at, 2);
  return v;
}
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// A diskette read by the helper, held in memory; its boot sector written through a helper.
class DskDevice : public SectorDevice {
 public:
  DskDevice(Fd fd, std::vector<uint8_t> head, bool writable, uint64_t fileSize)
      : fd_(std::move(fd)), head_(std::move(head)), writable_(writable), fileSize_(fileSize) {}

  // Takes the helper's answer; a DOS error code.
  uint16_t Load(const std::vector<uint8_t>& r) {
    if (r.size() < kTag.size() + 1 || !std::equal(kTag.begin(), kTag.end(), r.begin()))
      return kDosNotReady;
    if (r.size() == 7 && r[4] == kOpenFailed) {
      const uint16_t e = U16At(r, 5);
      return e == kDosNotReady ? kDosNotReady : kDosUnknownMedia;
    }
    if (r.size() < kLoadedHeader || r[4] != kLoaded) return kDosNotReady;
    bootStatus_ = r[5];
    std::copy_n(r.begin() + 6, 512, boot_.begin());
    sectorSize_ = U16At(r, 518);
    const uint32_t count = U32At(r, 520);
    const bool sizeOk =
        (count == 0 && sectorSize_ == 0) || (sectorSize_ >= 128 && sectorSize_ <= 4096 &&
                                             uint64_t{count} * sectorSize_ <= kMaxImageBytes);
    if (!sizeOk || r.size() != kLoadedHeader + uint64_t{count} * (1 + sectorSize_))
      return kDosNotReady;
    status_.assign(r.begin() + kLoadedHeader, r.begin() + kLoadedHeader + count);
    data_.assign(r.begin() + kLoadedHeader + count, r.end());
    return kDosOk;
  }

  uint8_t ReadBootSector(std::span<uint8_t, 512> out) override {
    if (bootStatus_ != kBiosOk) return bootStatus_;
    std::copy(boot_.begin(), boot_.end(), out.begin());
    return kBiosOk;
  }

  uint8_t WriteBootSector(std::span<const uint8_t, 512> in) override {
    if (!writable_) return kBiosWriteProtected;
    std::vector<uint8_t> reply;
    const std::span<const uint8_t> head(head_);
    const bool ran = RunHelper(
        fd_.get(), true, fileSize_, 16,
        [&](const std::string& path, int out) { return HelperWrite(path, head, in, out); }, reply);
    if (!ran || reply.size() != 6 || reply[4] != kWritten) return kBiosControllerFailure;
    const uint8_t status = reply[5];
    if (status == kBiosOk) {
      std::copy(in.begin(), in.end(), boot_.begin());
      if (!data_.empty()) std::copy(in.begin(), in.end(), data_.begin());
    }
    return status;
  }

  void UseGeometry(const SectorGeometry& g) override { active_ = g.bytesPerSector == sectorSize_; }

  uint8_t ReadSector(uint64_t lba, std::span<uint8_t> out) override {
    if (!active_ || out.size() != sectorSize_) return kBiosBadCommand;
    if (lba >= status_.size()) return kBiosSectorNotFound;
    if (status_[lba] != kBiosOk) return status_[lba];
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(lba * sectorSize_), sectorSize_,
                out.begin());
    return kBiosOk;
  }

 private:
  Fd fd_;
  std::vector<uint8_t> head_;
  bool writable_;
  uint64_t fileSize_;
  uint8_t bootStatus_ = kBiosTimeout;
  std::array<uint8_t, 512> boot_{};
  uint16_t sectorSize_ = 0;
  bool active_ = false;
  std::vector<uint8_t> status_;
  std::vector<uint8_t> data_;
};

}  // namespace

std::unique_ptr<SectorDevice> DskDeviceOfReply(std::span<const uint8_t> reply, uint16_t& error) {
  auto device = std::make_unique<DskDevice>(Fd(), std::vector<uint8_t>(), false, 0);
  error = device->Load(std::vector<uint8_t>(reply.begin(), reply.end()));
  if (error != kDosOk) return nullptr;
  return device;
}

void SetDskHelperLimits(const DskHelperLimits& limits) { Limits() = limits; }
const DskHelperLimits& GetDskHelperLimits() { return Limits(); }

std::unique_ptr<SectorDevice> OpenDskDevice(Fd fd, std::span<const uint8_t> head, bool writable,
                                            uint64_t fileSize, uint16_t& error) {
  const int image = fd.get();
  const std::vector<uint8_t> headCopy(head.begin(), head.end());
  // A compressed image is read from an unpacked copy, so it cannot be written.
  auto device = std::make_unique<DskDevice>(std::move(fd), headCopy,
                                            writable && !IsCompressed(head), fileSize);
  std::vector<uint8_t> reply;
  const size_t maxReply = kLoadedHeader + kMaxImageBytes / 128 + kMaxImageBytes;
  if (!RunHelper(
          image, false, fileSize, maxReply,
          [&](const std::string& path, int out) { return HelperLoad(path, headCopy, out); },
          reply)) {
    error = kDosNotReady;
    return nullptr;
  }
  error = device->Load(reply);
  if (error != kDosOk) return nullptr;
  return device;
}

}  // namespace platform
