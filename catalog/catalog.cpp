#include "catalog/catalog.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/catalog_lock.h"
#include "ui/boxes.h"
#include "util/globals.h"

platform::RecordFile IndexFile(DiskRecord::kSize);
platform::RecordFile DataFile(FileRecord::kSize);
DiskRecord CurrentDisk;
FileRecord FileBuffer;
RecordList FileList;
RecordList DiskList;

bool HasUsableSerial(const DiskRecord& disk) {
  const auto& k = disk.bytes;
  // The marker a diskette keeps when no serial number could be written is no serial number
  // either: taken as one, it would make every such diskette the same diskette.
  const bool marker = std::equal(kNoSerialMarker.begin(), kNoSerialMarker.end(), k.begin());
  return k[0] != 0 && k[1] != 0 && k[2] != 0 && !marker;
}

uint8_t SameDisk(const DiskRecord& key, const DiskRecord& record) {
  const auto& k = key.bytes;
  const auto& r = record.bytes;
  if (!HasUsableSerial(key)) {
    // No usable serial number: the label decides, its length byte and that many characters
    // (never more than the field holds, whatever a damaged length byte says).
    const size_t length = std::min<size_t>(k[DiskRecord::kLabel], DiskRecord::kLabelCap);
    const bool same =
        std::memcmp(k.data() + DiskRecord::kLabel, r.data() + DiskRecord::kLabel, length + 1) == 0;
    return same ? 0 : 1;
  }
  const bool same =
      std::memcmp(k.data() + DiskRecord::kSerial, r.data() + DiskRecord::kSerial, 4) == 0;
  return same ? 0 : 1;
}

int32_t FindDisk(const DiskRecord& key, bool wantDeleted) {
  IoStatus = static_cast<int16_t>(IndexFile.Open(kIndexFileName, platform::FileAccess::Read));
  if (IoStatus != 0) return IoStatus == platform::dos::FileNotFound ? 0 : -IoStatus;

  DiskRecord record;
  while (!IndexFile.Eof()) {
    if (uint16_t code = IndexFile.Read(record.bytes)) {
      const int32_t result = -static_cast<int32_t>(code);
      IoStatus = static_cast<int16_t>(code);
      ShowIoError();
      CloseCatalogFiles();
      return result;
    }
    // Every record read leaves its texts and run in CurrentDisk (Add/Check proposes the
    // next location from the last one). key may be CurrentDisk itself: its serial number and
    // label, all that SameDisk looks at, are not touched before a match.
    CurrentDisk.CopyField(record, DiskRecord::kDescription, DiskRecord::kDescriptionCap + 1);
    CurrentDisk.CopyField(record, DiskRecord::kLocation, DiskRecord::kLocationCap + 1);
    CurrentDisk.CopyField(record, DiskRecord::kFirst, 4);
    CurrentDisk.CopyField(record, DiskRecord::kAfterLast, 4);

    const bool candidate =
        (record.deleted() == 0 && !wantDeleted) || (record.deleted() == 1 && wantDeleted);
    if (candidate && SameDisk(key, record) == 0) {
      CurrentDisk.CopyField(record, DiskRecord::kLabel, DiskRecord::kLabelCap + 1);
      const int32_t result = IndexFile.Position();
      CloseCatalogFiles();
      return result;
    }
  }
  CloseCatalogFiles();
  return 0;
}

uint16_t WriteIndexRecord(int32_t n, const DiskRecord& record) {
  const CatalogWriteLock lock;
  uint16_t code = IndexFile.Open(kIndexFileName, platform::FileAccess::ReadWrite);
  if (code == platform::dos::FileNotFound) code = IndexFile.Create(kIndexFileName);
  if (code == 0) {
    if (n == 0) n = IndexFile.Size() + 1;
    // Record n may replace a record or append one; a position past the end would leave a
    // gap of empty records in the index.
    code = n < 1 ? uint16_t{platform::dos::ReadError} : IndexFile.Seek(n - 1);
    if (code == 0) code = IndexFile.Write(record.bytes);
    const uint16_t closed = IndexFile.Close();
    if (code == 0) code = closed;
  }
  CatalogChanged = true;
  return code;
}

void WriteDiskRecord(int32_t n) {
  const uint16_t code = WriteIndexRecord(n, CurrentDisk);
  IoStatus = static_cast<int16_t>(code);
  if (code != 0) ShowIoError();
  CatalogChanged = true;
}

namespace {

// True when a later live record is the new entry of an update of the key's diskette that was
// cut short: written from the same diskette, it carries the key's four serial bytes, and the
// identity rule matches it. (A record of another diskette that only shares the label does
// not.)
bool SameEntry(const DiskRecord& key, const DiskRecord& record) {
  return SameDisk(key, record) == 0 &&
         std::memcmp(key.bytes.data() + DiskRecord::kSerial,
                     record.bytes.data() + DiskRecord::kSerial, 4) == 0;
}

void TakeTexts(const DiskRecord& record) {
  CurrentDisk.CopyField(record, DiskRecord::kDescription, DiskRecord::kDescriptionCap + 1);
  CurrentDisk.CopyField(record, DiskRecord::kLocation, DiskRecord::kLocationCap + 1);
  CurrentDisk.CopyField(record, DiskRecord::kFirst, 4);
  CurrentDisk.CopyField(record, DiskRecord::kAfterLast, 4);
}

}  // namespace

DiskLookUp LookUpDisk(const DiskRecord& key) {
  DiskLookUp found;
  IoStatus = static_cast<int16_t>(IndexFile.Open(kIndexFileName, platform::FileAccess::Read));
  if (IoStatus != 0) {
    found.live = IoStatus == platform::dos::FileNotFound ? 0 : -IoStatus;
    return found;
  }
  // key may be CurrentDisk itself: nothing is copied into it before the pass is over.
  DiskRecord record, live, deleted, last;
  bool any = false;
  while (!IndexFile.Eof()) {
    if (uint16_t code = IndexFile.Read(record.bytes)) {
      found.live = -static_cast<int32_t>(code);
      found.stale.clear();
      found.deleted = 0;
      IoStatus = static_cast<int16_t>(code);
      ShowIoError();
      CloseCatalogFiles();
      return found;
    }
    any = true;
    last = record;
    const int32_t n = IndexFile.Position();
    if (record.deleted() == 0 && found.live == 0 && SameDisk(key, record) == 0) {
      found.live = n;
      live = record;
    } else if (record.deleted() == 0 && found.live > 0 && SameEntry(key, record)) {
      found.stale.emplace_back(found.live, live);
      found.live = n;
      live = record;
    } else if (record.deleted() == 1 && found.deleted == 0 && SameDisk(key, record) == 0) {
      found.deleted = n;
      deleted = record;
    }
  }
  CloseCatalogFiles();
  if (found.live > 0) {
    found.deleted = 0;
    found.lastCheck = live.lastCheck();
    TakeTexts(live);
    CurrentDisk.CopyField(live, DiskRecord::kLabel, DiskRecord::kLabelCap + 1);
  } else if (found.deleted > 0) {
    TakeTexts(deleted);
    CurrentDisk.CopyField(deleted, DiskRecord::kLabel, DiskRecord::kLabelCap + 1);
  } else if (any) {
    TakeTexts(last);
  }
  return found;
}

void SupersedeStale(const DiskLookUp& found) {
  for (const auto& [n, record] : found.stale) {
    DiskRecord dead = record;
    dead.setDeleted(2);
    if (const uint16_t code = WriteIndexRecord(n, dead); code != 0) {
      IoStatus = static_cast<int16_t>(code);
      ShowIoError();
      return;
    }
  }
}

bool CatalogFailed(uint16_t code) {
  if (code == 0) return false;
  IoStatus = static_cast<int16_t>(code);
  ShowIoError();
  CloseCatalogFiles();
  return true;
}

void CloseCatalogFiles() {
  uint16_t result = 0;
  if (IndexFile.IsOpen()) result = IndexFile.Close();
  if (DataFile.IsOpen()) {
    const uint16_t code = DataFile.Close();
    if (result == 0) result = code;
  }
  IoStatus = static_cast<int16_t>(result);
}

namespace {

struct LockState {
  platform::CatalogFileLock file;
  unsigned depth = 0;
  void (*waiting)(bool) = nullptr;
};

LockState& Lock() {
  static LockState state;
  return state;
}

void EnterLock(platform::CatalogFileLock::Mode mode) {
  LockState& s = Lock();
  if (s.depth++ == 0) s.file.Take(kIndexFileName, mode, s.waiting);
}

void LeaveLock() {
  LockState& s = Lock();
  if (s.depth > 0 && --s.depth == 0) s.file.Release();
}

}  // namespace

CatalogWriteLock::CatalogWriteLock() { EnterLock(platform::CatalogFileLock::Mode::Exclusive); }
CatalogWriteLock::~CatalogWriteLock() { LeaveLock(); }
CatalogReadLock::CatalogReadLock() { EnterLock(platform::CatalogFileLock::Mode::Shared); }
CatalogReadLock::~CatalogReadLock() { LeaveLock(); }
void SetCatalogWaitHook(void (*waiting)(bool started)) { Lock().waiting = waiting; }

uint16_t RecoverCatalog() {
  if (platform::FileExists(kDataFileName) || !platform::FileExists(kTempDataFileName)) return 0;
  // Another program on the same catalog may be finishing the same compaction.
  const CatalogWriteLock lock;
  if (platform::FileExists(kDataFileName) || !platform::FileExists(kTempDataFileName)) return 0;
  // The index goes first: the new data file must never be paired with the old index.
  if (platform::FileExists(kTempIndexFileName))
    if (uint16_t code = platform::ReplaceFile(kTempIndexFileName, kIndexFileName)) return code;
  if (uint16_t code = platform::RenameFile(kTempDataFileName, kDataFileName)) return code;
  return platform::FlushStartDirectory();
}
