/*
 * Reads directories and free space from a FAT volume through sector reads. ParseBpb turns the boot
 * sector into a checked layout; Mount stores it, and FatVolume answers nothing until that has
 * succeeded. The FAT itself is loaded on first need and kept, as is the free count, until the next
 * Mount. FatBackend mounts on first use and remembers the result, good or bad, until a boot sector
 * write clears it.
 */
#include "platform/disk/fat.h"

#include <algorithm>

namespace platform {
namespace {

uint16_t U16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
uint32_t U32(std::span<const uint8_t> b, size_t at) {
  // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or more
  // shifted by 24 would reach the sign bit.
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

bool PowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// DOS never lets a directory grow beyond this many entries.
constexpr size_t kMaxDirEntries = 65536;

// Bytes that would change what a name means as a path (a separator, a drive colon) cannot
// occur in a sound directory entry; a damaged one shows them as "_" so that entering the
// directory by its name stays within the directory.
uint8_t PathSafe(uint8_t c) { return c == '\\' || c == '/' || c == ':' ? '_' : c; }

}  // namespace

std::optional<Bpb> ParseBpb(std::span<const uint8_t> s) {
  if (s.size() < 512) return std::nullopt;
  Bpb b;
  b.bytesPerSector = U16(s, 11);
  b.sectorsPerCluster = s[13];
  b.reservedSectors = U16(s, 14);
  b.fatCount = s[16];
  b.rootEntries = U16(s, 17);
  const uint16_t total16 = U16(s, 19);
  // A zero 16-bit count means that the volume's size is in the 32-bit field.
  b.totalSectors = total16 != 0 ? total16 : U32(s, 32);
  const uint16_t fat16 = U16(s, 22);
  b.sectorsPerTrack = U16(s, 24);
  b.heads = U16(s, 26);
  if (b.bytesPerSector < 128 || b.bytesPerSector > 4096 || !PowerOfTwo(b.bytesPerSector))
    return std::nullopt;
  // PowerOfTwo refuses zero as well, so the division by sectorsPerCluster below cannot fail.
  if (!PowerOfTwo(b.sectorsPerCluster) || b.ClusterBytes() > 65536) return std::nullopt;
  if (b.reservedSectors == 0 || b.fatCount == 0 || b.totalSectors == 0) return std::nullopt;
  // A zero 16-bit FAT size alone selects FAT32; the cluster count later decides only between 12
  // and 16 bits.
  const bool fat32 = fat16 == 0;
  b.fatSectors = fat32 ? U32(s, 36) : fat16;
  if (b.fatSectors == 0) return std::nullopt;
  if (fat32) {
    if (b.rootEntries != 0) return std::nullopt;
    b.rootCluster = U32(s, 44);
  } else if (b.rootEntries == 0) {
    return std::nullopt;
  }
  // Rounds up to whole sectors: 224 entries of 32 bytes are 7168 bytes, 14 sectors of 512. For
  // FAT32 the result is 0.
  b.rootSectors = static_cast<uint32_t>((uint32_t{b.rootEntries} * 32 + b.bytesPerSector - 1) /
                                        b.bytesPerSector);
  // Computed in 64 bits because up to 255 copies of a 32-bit size can overflow 32 bits. Once
  // firstData is known to lie below totalSectors, the narrowing casts lose nothing.
  const uint64_t fats = uint64_t{b.fatCount} * b.fatSectors;
  const uint64_t firstRoot = b.reservedSectors + fats;
  const uint64_t firstData = firstRoot + b.rootSectors;
  if (firstData >= b.totalSectors) return std::nullopt;
  b.firstRootSector = static_cast<uint32_t>(firstRoot);
  b.firstDataSector = static_cast<uint32_t>(firstData);
  uint64_t clusters = (b.totalSectors - firstData) / b.sectorsPerCluster;
  // With 2880 sectors, 1 reserved, two FATs of 9 and 14 root sectors, data starts at sector 33;
  // one sector per cluster leaves 2847 clusters, hence FAT12.
  b.fatBits = fat32 ? 32 : clusters < 4085 ? 12 : 16;
  // Clusters beyond what the FAT type can number or what the FAT holds do not exist.
  const uint64_t typeMax = b.fatBits == 12 ? 4084 : b.fatBits == 16 ? 65524 : 0x0FFFFFF5;
  const uint64_t fatHolds =
      uint64_t{b.fatSectors} * b.bytesPerSector * 8 / static_cast<uint64_t>(b.fatBits);
  // Entries 0 and 1 stand for no cluster, so two are taken off: 9 sectors of 512 bytes hold 3072
  // FAT12 entries, enough for 3070 clusters. This limit keeps every existing cluster's entry
  // inside the FAT.
  clusters = std::min({clusters, typeMax, fatHolds >= 2 ? fatHolds - 2 : 0});
  if (clusters == 0) return std::nullopt;
  b.clusterCount = static_cast<uint32_t>(clusters);
  if (fat32 && (b.rootCluster < 2 || b.rootCluster > b.clusterCount + 1)) return std::nullopt;
  return b;
}

uint16_t FatVolume::Mount() {
  // Cached state is dropped first, so a failed mount cannot leave an earlier volume's FAT or free
  // count in use.
  mounted_ = false;
  fat_.clear();
  fatLoaded_ = false;
  free_.reset();
  std::array<uint8_t, 512> boot{};
  if (uint8_t st = device_.ReadBootSector(boot); st != kBiosOk) return DosErrorOfBios(st, false);
  auto bpb = ParseBpb(boot);
  if (!bpb) return kDosUnknownMedia;
  bpb_ = *bpb;
  device_.UseGeometry(
      SectorGeometry{bpb_.bytesPerSector, bpb_.sectorsPerTrack, bpb_.heads, bpb_.totalSectors});
  mounted_ = true;
  return kDosOk;
}

uint16_t FatVolume::LoadFat() {
  if (fatLoaded_) return kDosOk;
  const uint64_t entries = uint64_t{bpb_.clusterCount} + 2;
  // FAT12 packs two entries into three bytes, rounded up here: 2849 entries take 4274 bytes, so 9
  // sectors of 512 are read.
  const uint64_t bytes = bpb_.fatBits == 12 ? (entries * 3 + 1) / 2 : entries * bpb_.fatBits / 8;
  const uint64_t sectors = (bytes + bpb_.bytesPerSector - 1) / bpb_.bytesPerSector;
  std::vector<uint8_t> fat;
  std::vector<uint8_t> sector(bpb_.bytesPerSector);
  // Grows sector by sector, so a FAT the device does not hold fails before it is allocated.
  for (uint64_t i = 0; i < sectors; ++i) {
    // Starts as an error so that the first copy is tried. The choice is made anew for each sector,
    // so a sector unreadable in one copy can come from the next while its neighbours come from the
    // first.
    uint8_t st = kBiosSectorNotFound;
    for (uint8_t copy = 0; copy < bpb_.fatCount && st != kBiosOk; ++copy)
      st = device_.ReadSector(bpb_.reservedSectors + uint64_t{copy} * bpb_.fatSectors + i, sector);
    if (st != kBiosOk) return DosErrorOfBios(st, false);
    fat.insert(fat.end(), sector.begin(), sector.end());
  }
  // Stored only when complete; after a failure the next call reads again from the start.
  fat_ = std::move(fat);
  fatLoaded_ = true;
  return kDosOk;
}

// Needs a successful LoadFat and a cluster of at most clusterCount + 1, as the index into fat_ is
// not checked here.
uint32_t FatVolume::FatEntry(uint32_t cluster) const {
  switch (bpb_.fatBits) {
    case 12: {
      // Cluster 2 starts at byte 3 and uses the low 12 bits; cluster 3 starts at byte 4 and uses
      // the high 12 bits, sharing that byte.
      const size_t at = size_t{cluster} * 3 / 2;
      const uint32_t v = fat_[at] | (uint32_t{fat_[at + 1]} << 8);
      return (cluster & 1) ? v >> 4 : v & 0xFFF;
    }
    case 16:
      return U16(fat_, size_t{cluster} * 2);
    default:
      // The top four bits of a FAT32 entry are reserved, and an entry with only those set must
      // still count as free.
      return U32(fat_, size_t{cluster} * 4) & 0x0FFFFFFF;
  }
}

uint32_t FatVolume::NextCluster(uint32_t cluster) const {
  const uint32_t next = FatEntry(cluster);
  // End marks, bad-cluster marks, free entries and numbers outside the volume all end the
  // chain.
  if (next < 2 || next > bpb_.clusterCount + 1) return 0;
  return next;
}

uint16_t FatVolume::FreeClusters(uint32_t& count) {
  if (!mounted_) return kDosUnknownMedia;
  if (!free_) {
    if (uint16_t e = LoadFat(); e != kDosOk) return e;
    uint32_t n = 0;
    for (uint32_t c = 2; c < bpb_.clusterCount + 2; ++c) n += FatEntry(c) == 0 ? 1 : 0;
    free_ = n;
  }
  count = *free_;
  return kDosOk;
}

bool FatVolume::AddEntries(std::span<const uint8_t> sector, DirListing& out) const {
  for (size_t at = 0; at + 32 <= sector.size(); at += 32) {
    // A full listing also returns false, so ReadDirectory stops reading there just as at the end
    // mark.
    if (out.size() >= kMaxDirEntries) return false;
    std::span<const uint8_t> e = sector.subspan(at, 32);
    if (e[0] == 0x00) return false;  // end of directory
    if (e[0] == 0xE5) continue;      // deleted
    const uint8_t attr = e[11];
    if ((attr & 0x3F) == 0x0F) continue;  // part of a long name
    DirItem item;
    for (size_t i = 0; i < 11; ++i) item.raw[i] = PathSafe(e[i]);
    // A stored 0x05 stands for a first character 0xE5, which on disk would mark the entry deleted;
    // it is replaced after that test.
    if (item.raw[0] == 0x05) item.raw[0] = 0xE5;
    item.name = DosNameOf(item.raw);
    item.attr = attr;
    // Date in the high half and time in the low half, so a later moment is a larger number.
    item.time = (uint32_t{U16(e, 24)} << 16) | U16(e, 22);
    item.size = U32(e, 28);
    uint32_t cluster = U16(e, 26);
    if (bpb_.fatBits == 32) cluster |= uint32_t{U16(e, 20)} << 16;
    item.locator = cluster;
    out.push_back(std::move(item));
  }
  return true;
}

uint16_t FatVolume::ReadDirectory(uint32_t cluster, DirListing& out) {
  out.clear();
  if (!mounted_) return kDosUnknownMedia;
  std::vector<uint8_t> sector(bpb_.bytesPerSector);
  if (cluster == 0 && bpb_.fatBits != 32) {
    for (uint32_t i = 0; i < bpb_.rootSectors; ++i) {
      if (uint8_t st = device_.ReadSector(bpb_.firstRootSector + uint64_t{i}, sector);
          st != kBiosOk)
        return DosErrorOfBios(st, false);
      // The fixed root holds rootEntries entries; its last sector may hold more slots.
      const size_t left = (size_t{bpb_.rootEntries} - size_t{i} * (bpb_.bytesPerSector / 32)) * 32;
      // With 20 root entries and 512-byte sectors, the second sector offers (20 - 16) * 32 = 128
      // bytes; the slots after them are not looked at.
      if (!AddEntries(std::span<const uint8_t>(sector).first(std::min(left, sector.size())), out))
        break;
    }
    return kDosOk;
  }
  // Cluster 0 also reaches here from a FAT32 ".." entry whose parent is the root.
  if (cluster == 0) cluster = bpb_.rootCluster;
  if (cluster < 2 || cluster > bpb_.clusterCount + 1) return kDosPathNotFound;
  // NextCluster reads fat_, so it must be loaded before the walk. The fixed root above needs no
  // FAT.
  if (uint16_t e = LoadFat(); e != kDosOk) return e;
  // A chain that comes back to a cluster it has passed loops; it ends there.
  std::vector<bool> seen(size_t{bpb_.clusterCount} + 2);
  for (; cluster != 0 && !seen[cluster]; cluster = NextCluster(cluster)) {
    seen[cluster] = true;
    // Numbering starts at 2: with data at sector 33 and one sector per cluster, cluster 5 is
    // sector 36.
    const uint64_t first = bpb_.firstDataSector + uint64_t{cluster - 2} * bpb_.sectorsPerCluster;
    for (uint32_t i = 0; i < bpb_.sectorsPerCluster; ++i) {
      if (uint8_t st = device_.ReadSector(first + i, sector); st != kBiosOk)
        return DosErrorOfBios(st, false);
      if (!AddEntries(sector, out)) return kDosOk;
    }
  }
  return kDosOk;
}

// volume_ keeps a reference to the device, so device_ must stay declared before it to be
// constructed first.
FatBackend::FatBackend(std::unique_ptr<SectorDevice> device)
    : device_(std::move(device)), volume_(*device_) {}

uint16_t FatBackend::Mounted() {
  // A failed mount is remembered too, and the boot sector is not read again for each request.
  if (!mount_) mount_ = volume_.Mount();
  return *mount_;
}

uint16_t FatBackend::ReadDir(const DirPath& dir, DirListing& out) {
  if (uint16_t e = Mounted(); e != kDosOk) return e;
  const uint64_t locator = dir.empty() ? 0 : dir.back().locator;
  return volume_.ReadDirectory(static_cast<uint32_t>(locator), out);
}

bool FatBackend::EnterableDirectory(uint64_t locator) const {
  // Does not mount by itself: before a first successful ReadDir or Space nothing is enterable. The
  // range test also refuses 0, and the FAT32 root cluster is refused because entering it would
  // lead back to the root.
  if (!mount_ || *mount_ != kDosOk) return false;
  const Bpb& b = volume_.bpb();
  return locator >= 2 && locator <= uint64_t{b.clusterCount} + 1 &&
         !(b.fatBits == 32 && locator == b.rootCluster);
}

uint16_t FatBackend::Space(uint64_t& total, uint64_t& free) {
  if (uint16_t e = Mounted(); e != kDosOk) return e;
  uint32_t freeClusters = 0;
  if (uint16_t e = volume_.FreeClusters(freeClusters); e != kDosOk) return e;
  total = uint64_t{volume_.bpb().clusterCount} * volume_.bpb().ClusterBytes();
  free = uint64_t{freeClusters} * volume_.bpb().ClusterBytes();
  return kDosOk;
}

uint8_t FatBackend::BiosRead(std::span<uint8_t, 512> out) { return device_->ReadBootSector(out); }

uint8_t FatBackend::BiosWrite(std::span<const uint8_t, 512> in) {
  const uint8_t st = device_->WriteBootSector(in);
  // Done even when the write reports an error. The next ReadDir or Space then runs Mount again,
  // which drops the cached FAT and free count.
  mount_.reset();  // the boot sector may now describe another volume
  return st;
}

}  // namespace platform
