#include "browse/compact.h"

#include <string_view>

#include "browse/query.h"
#include "catalog/catalog.h"
#include "platform/dos/dosfile.h"
#include "ui/boxes.h"
#include "ui/choice.h"
#include "util/arabic_charset.h"
#include "util/globals.h"
#include "util/language.h"

namespace {

constexpr auto kArSure =
    ArabicText(" لا يمكن استرجاع الأقراص المحذوفة , هل أنت متأكد أنك تريد مسحها ؟ ");
constexpr auto kArWarning = ArabicText(" تحذير ");
constexpr auto kArYesNo = ArabicText("~نعم,~لا");
constexpr auto kArNoneDeleted = ArabicText(" لا يوجد قرص محذوف ");
constexpr auto kArError = ArabicText(" خطأ ");
constexpr auto kArOk = ArabicText("~موافق");
constexpr auto kArRemoved = ArabicText(" تم مسح الأقراص المحذوفة بنجاح ");

// Sets the next box's text, title and buttons in the current language and shows it.
uint8_t Box(std::string_view text, std::string_view arText, std::string_view title,
            std::string_view arTitle, std::string_view buttons, std::string_view arButtons) {
  MsgText = EnglishMode ? text : arText;
  MsgTitle = EnglishMode ? title : arTitle;
  MsgButtons = EnglishMode ? buttons : arButtons;
  return ChoiceBox(MsgText, MsgButtons, MsgTitle);
}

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
  // A delete that answers an error after the name went (its directory flush failed) has
  // passed the commit point all the same.
  if (code != 0 && platform::FileExists(kDataFileName))
    return Abandon(code, newIndex, newData, true);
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

void EraseDeletedDisks() {
  if (Box(" Deleted disks cann't be undeleted , Are you sure you want to erase it ? ",
          kArSure.str(), " Warning ", kArWarning.str(), "~Yes,~No", kArYesNo.str()) != 1)
    return;
  // Whether any record is marked: the first one found is enough.
  if (const uint8_t r = QueryDisks(QueryAnyDeleted, 1); r != 0) {
    DiskList.Clear();
    if (r == 1) ShowNoMemory();  // an I/O error was shown by the query
    return;
  }
  if (DiskListCount == 0) {
    Box(" There is no deleted disk ", kArNoneDeleted.str(), " Error ", kArError.str(), "~Ok",
        kArOk.str());
    return;
  }
  DiskList.Clear();
  if (CompactCatalog() != 0) return;
  Box(" Deleted disks successfuly removed ", kArRemoved.str(), "", "", "~Ok", kArOk.str());
}
