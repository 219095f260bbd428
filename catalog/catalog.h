// The catalog files and the primitive operations on the index file: the file names, the
// shared handles and buffers, the identity rule, look-up, write and close.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "catalog/record_list.h"
#include "catalog/records.h"
#include "platform/dos/dosfile.h"

// The one form of each catalog file name used on the host's case-sensitive file system
// (found in any letter case when it already exists).
inline constexpr const char* kIndexFileName = "Quorvel.idx";
inline constexpr const char* kDataFileName = "Quorvel.dat";
inline constexpr const char* kTempDataFileName = "Quorvel.Tmp";
inline constexpr const char* kTempIndexFileName = "Quorvel.Tmx";

// The one handle of each catalog file, used by every catalog operation (67-byte and 22-byte
// records). Open them by the names above; CloseCatalogFiles closes both.
extern platform::RecordFile IndexFile;
extern platform::RecordFile DataFile;

// The record buffer of the index file and the diskette being worked on.
extern DiskRecord CurrentDisk;
// The one-record buffer of the data file.
extern FileRecord FileBuffer;
// The files of one diskette (record size 22, duplicates allowed) and the diskettes of a
// query (record size 67, duplicates refused); Init'ed at start-up.
extern RecordList FileList;
extern RecordList DiskList;

// False when the serial number cannot tell diskettes apart: a 0 in byte 0, 1 or 2, or the
// marker of a diskette on which no serial number could be written.
bool HasUsableSerial(const DiskRecord& disk);
// 0 same diskette, 1 different: by serial number when the key's is usable, else by label.
uint8_t SameDisk(const DiskRecord& key, const DiskRecord& record);
// RecordNumber (from 1) of the first matching record, 0 for none, -code on an I/O error.
int32_t FindDisk(const DiskRecord& key, bool wantDeleted);
// Writes CurrentDisk as index record n (n >= 1), or appends it for n = 0.
void WriteDiskRecord(int32_t n);
// Writes a record as index record n (n >= 1), or appends it for n = 0, creating a missing
// index; answers the code and shows nothing. Sets CatalogChanged.
uint16_t WriteIndexRecord(int32_t n, const DiskRecord& record);

// What one pass over the index answers for Add/Check about a diskette.
struct DiskLookUp {
  // RecordNumber of its live entry, 0 none, -code when the index cannot be opened or read
  // (a read error is shown). When an update was interrupted after its new record went in,
  // the diskette has several live records: the last is its entry.
  int32_t live = 0;
  // The earlier live records of it (RecordNumber and record), to be marked superseded.
  std::vector<std::pair<int32_t, DiskRecord>> stale;
  // RecordNumber of its first deleted record when it has no live one, else 0.
  int32_t deleted = 0;
  // The last check stored in its live entry (0 without one).
  int32_t lastCheck = 0;
};
// Looks a diskette up as FindDisk does, live and, when there is no live record, deleted, in
// one pass. CurrentDisk is left as the two look-ups in turn would leave it: the texts, run
// and label of the entry found (the last live one), else of the first deleted one, else the
// texts and run of the last record.
DiskLookUp LookUpDisk(const DiskRecord& key);
// Marks the stale records of a look-up superseded (their other bytes stay); errors are
// shown.
void SupersedeStale(const DiskLookUp& found);
// Closes IndexFile and DataFile; IoStatus := the result.
void CloseCatalogFiles();
// For an I/O error code: shows its message, closes the catalog files and answers true; false
// for 0.
bool CatalogFailed(uint16_t code);

// The catalog's lock (flock on the index file), so that the window program and command-line
// runs can work on one catalog at once. A CatalogWriteLock holds it exclusively while it
// lives: every write of the catalog takes one for the store of one diskette. Guards nest
// (an inner one, of either kind, shares the outermost one's lock); a CatalogReadLock shares
// the lock with other readers for one reading. When the lock cannot be taken (no index file
// yet for a reader, a file system without locks) the work goes on without it.
class CatalogWriteLock {
 public:
  CatalogWriteLock();
  ~CatalogWriteLock();
  CatalogWriteLock(const CatalogWriteLock&) = delete;
  CatalogWriteLock& operator=(const CatalogWriteLock&) = delete;
};
class CatalogReadLock {
 public:
  CatalogReadLock();
  ~CatalogReadLock();
  CatalogReadLock(const CatalogReadLock&) = delete;
  CatalogReadLock& operator=(const CatalogReadLock&) = delete;
};
// Called with true once when a lock is still held by another program after one second (to
// say that this one waits), and with false when this one has the lock.
void SetCatalogWaitHook(void (*waiting)(bool started));

// Finishes a compaction stopped after it deleted the data file (its commit point): when the
// data file is missing and the temporary data file exists, the temporary index (when there
// is one) replaces the index, then the temporary data file becomes the data file. Nothing to
// do costs a few look-ups. Answers 0 or the code of the rename that failed (nothing shown).
uint16_t RecoverCatalog();
