#include "browse/undelete.h"

#include "browse/disklist.h"
#include "browse/query.h"
#include "catalog/catalog.h"
#include "ui/boxes.h"
#include "ui/choice.h"
#include "ui/desktop.h"
#include "util/arabic_charset.h"
#include "util/globals.h"
#include "util/language.h"

namespace {

constexpr auto kArNoneDeleted = ArabicText(" لم يتم حذف أي قرص ");
constexpr auto kArWarning = ArabicText(" تحذير ");
constexpr auto kArOk = ArabicText("~موافق");

// Reads index record n (from 1) into CurrentDisk; false, after the error box, when it cannot.
bool ReadIndexRecord(int32_t n) {
  uint16_t code = IndexFile.Open(kIndexFileName, platform::FileAccess::Read);
  if (code == 0) code = IndexFile.Seek(n - 1);
  if (code == 0) code = IndexFile.Read(CurrentDisk.bytes);
  CloseCatalogFiles();
  if (code == 0) return true;
  IoStatus = static_cast<int16_t>(code);
  ShowIoError();
  return false;
}

}  // namespace

void UndeleteDisk() {
  const uint8_t r = QueryDisks(QueryDeleted);
  if (r == 1) {
    // Out of memory is no answer to whether anything was deleted.
    ShowNoMemory();
    return;
  }
  if (DiskListCount == 0) {
    MsgText = EnglishMode ? " No disk has been deleted " : kArNoneDeleted.str();
    MsgTitle = EnglishMode ? " Warning " : kArWarning.str();
    MsgButtons = EnglishMode ? "~Ok" : kArOk.str();
    ChoiceBox(MsgText, MsgButtons, MsgTitle);
    DiskList.Clear();
    return;
  }
  if (r != 0) {
    DiskList.Clear();
    return;
  }

  if (const uint32_t n = ChooseDisk(); n != 0) {
    DiskList.Cursor = DiskList.Head;
    for (uint32_t i = 0; i < n; ++i) DiskList.CopyOut(DiskList.Next(), CurrentDisk.bytes);
    // The first deleted record of this diskette's identity is the one brought back. It comes
    // back exactly as it was stored, only unmarked: the row chosen may be a later version of
    // the diskette, whose sizes and check date do not belong to that record's files.
    const int32_t k = FindDisk(CurrentDisk, true);
    if (k > 0 && ReadIndexRecord(k)) {
      CurrentDisk.setDeleted(0);
      WriteDiskRecord(k);
    }
  }
  DiskList.Clear();
  DrawDesktop();
}
