#include "browse/compact.h"

#include "catalog/catalog.h"
#include "platform/dosfile.h"
#include "ui/boxes.h"
#include "util/globals.h"

namespace {

// The error exit before the commit point: every file closed, the temporary files removed,
// the code shown. The catalog files are as they were.
uint8_t Abandon(uint16_t code, platform::RecordFile& newIndex, platform::RecordFile& newData,
                bool created) {
  if (newIndex.IsOpen()) newIndex.Close();
  if (newData.IsOpen()) newData.Close();
  CloseCatalogFiles();
  if (created) {
    platform::DeleteFile(kTempIndexFileName);
    platform::DeleteFile(kTempDataFileName);
  }
  IoStatus = static_cast<int16_t>(code);
  ShowIoError();
  return static_cast<uint8_t>(code);
}

// Copies the surviving diskettes and their runs into the temporary files.
uint16_t CopySurvivors(platform::RecordFile& newIndex, platform::RecordFile& newData) {
  while (!IndexFile.Eof()) {
    if (uint16_t code = IndexFile.Read(CurrentDisk.bytes)) return code;
    if (CurrentDisk.deleted() > 0) continue;
    const int32_t first = CurrentDisk.first(), afterLast = CurrentDisk.afterLast();
    CurrentDisk.setFirst(newData.Position());
    // A run that ends before it starts is empty, wherever it claims to lie.
    if (afterLast > first) {
      if (uint16_t code = DataFile.Seek(first)) return code;
      while (DataFile.Position() < afterLast) {
        if (uint16_t code = DataFile.Read(FileBuffer.bytes)) return code;
        if (uint16_t code = newData.Write(FileBuffer.bytes)) return code;
      }
    }
    CurrentDisk.setAfterLast(newData.Position());
    if (uint16_t code = newIndex.Write(CurrentDisk.bytes)) return code;
  }
  return 0;
}

}  // namespace

uint8_t CompactCatalog() {
  const CatalogWriteLock lock;
  platform::RecordFile newIndex(DiskRecord::kSize), newData(FileRecord::kSize);
  uint16_t code = IndexFile.Open(kIndexFileName, platform::FileAccess::Read);
  if (code == 0) code = DataFile.Open(kDataFileName, platform::FileAccess::Read);
  if (code != 0) return Abandon(code, newIndex, newData, false);
  code = newIndex.Create(kTempIndexFileName);
  if (code == 0) code = newData.Create(kTempDataFileName);
  if (code == 0) code = CopySurvivors(newIndex, newData);
  // Both new files are whole and on the disk, their names too, before anything is replaced.
  if (code == 0) code = newData.Close();
  if (code == 0) code = newIndex.Close();
  if (code != 0) return Abandon(code, newIndex, newData, true);
  CloseCatalogFiles();

  // The commit point: from here on the temporary files are the catalog.
  code = platform::DeleteFile(kDataFileName);
  if (code != 0) return Abandon(code, newIndex, newData, true);
  CatalogChanged = true;
  code = platform::ReplaceFile(kTempIndexFileName, kIndexFileName);
  if (code == 0) code = platform::RenameFile(kTempDataFileName, kDataFileName);
  if (code == 0) code = platform::FlushStartDirectory();
  if (code != 0) {
    IoStatus = static_cast<int16_t>(code);
    ShowIoError();
  }
  return static_cast<uint8_t>(code);
}
