#include "intake/addcheck.h"

#include <string>

#include "browse/contents.h"
#include "catalog/catalog.h"
#include "intake/form.h"
#include "intake/scan.h"
#include "platform/dos/clock.h"
#include "platform/dos/dosfile.h"
#include "ui/boxes.h"
#include "ui/choice.h"
#include "ui/editor.h"
#include "ui/globals.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "ui/wait.h"
#include "util/arabic_charset.h"
#include "util/globals.h"
#include "util/language.h"
#include "util/text.h"

int32_t CurrentDiskNo = 0;

namespace {

// The last check stored in the record CurrentDiskNo names: only the viewer shows it, the
// record written keeps what the store puts there.
int32_t CurrentDiskLastCheck = 0;

// The texts of the command: English and the Arabic counterpart.
struct Texts {
  std::string_view english;
  std::string_view arabic;
  std::string Get() const { return std::string(EnglishMode ? english : arabic); }
};

constexpr auto kArTypeName = ArabicText("اكتب اسم القرص");
constexpr auto kArAddDisk = ArabicText(" إضافة قرص ");
constexpr auto kArReady = ArabicText("اضغط الإدخال إذا كان القرص جاهزا");
constexpr auto kArOkCancel = ArabicText("~موافق,إ~لغاء");
constexpr auto kArReading = ArabicText("قراءة الرقم التسلسلي");
constexpr auto kArDriveError = ArabicText(" خطأ أثناء قراءة المشغل ");
constexpr auto kArError = ArabicText(" خطأ ");
constexpr auto kArOk = ArabicText("~موافق");
constexpr auto kArNoIdentity = ArabicText(
    "هذا القرص به تلف في الرقم التسلسلي أو ,محمي من الكتابة وليس له اسم.,"
    "حاول أن تضع اسما لهذا القرص أو ,أزل الحماية من الكتابة");
constexpr auto kArWarning = ArabicText(" تحذير ");
constexpr auto kArExists = ArabicText(" هذا القرص موجود في المكتبة , هل تريد فحصه على أي حال ؟ ");
constexpr auto kArYesNo = ArabicText("~نعم,~لا");
constexpr auto kArChanged = ArabicText(" محتويات هذا القرص تغيرت , هل تريد تحديثها ؟ ");
constexpr auto kArInformation = ArabicText(" معلومات ");
constexpr auto kArUnchanged = ArabicText(" لم يحدث أي تغيير في هذا القرص ");
constexpr auto kArAnother = ArabicText(" إضافة قرص آخر ");
constexpr auto kArAdd = ArabicText(" إضافة ");

const Texts kTypeName{"Type disk name", kArTypeName};
const Texts kAddDisk{" Add Disk ", kArAddDisk};
const Texts kReady{"Press enter if disk is ready", kArReady};
const Texts kOkCancel{"~Ok,~Cancel", kArOkCancel};
const Texts kReading{"Reading serial number", kArReading};
const Texts kError{" Error ", kArError};
const Texts kOk{"~Ok", kArOk};
const Texts kNoIdentity{
    "This disk have a damage in serial number or may by ,write-protected and has no label.,"
    "Please try to make label for this disk or ,remove write protection",
    kArNoIdentity};
const Texts kWarning{" Warning ", kArWarning};
const Texts kExists{
    " This disk is already exist in the library , Do you want to check it any way ? ", kArExists};
const Texts kYesNo{"~Yes,~No", kArYesNo};
const Texts kChanged{" The contents of this disk has been changed , Do you want to update it ? ",
                     kArChanged};
const Texts kInformation{" Information ", kArInformation};
const Texts kUnchanged{" No change in this disk has been occured ", kArUnchanged};
const Texts kAnother{" Add another disk ", kArAnother};
const Texts kAdd{" Add ", kArAdd};
constexpr auto kArRunsEmptied = ArabicText(
    " ملف البيانات في المكتبة كان مفقودا , الأقراص الموجودة فيها محفوظة بدون , قوائم ملفاتها: "
    "افحصها مرة أخرى ");
const Texts kRunsEmptied{
    " The data file of the library was missing , The disks already in it are kept without , "
    "their file lists: check them again ",
    kArRunsEmptied};

uint8_t Ask(const Texts& text, const Texts& buttons, const Texts& title) {
  return ChoiceBox(text.Get(), buttons.Get(), title.Get());
}

// The drive prompt; false when the user cancelled it.
bool AskDrive() {
  MsgTitle = kTypeName.Get();
  MsgButtons = kAddDisk.Get();
  SaveArea(210, 200, 430, 300, "DiskName");
  MouseHide();
  MessageWindow(MsgTitle + ", ", MsgButtons);
  MouseShow();
  ArabicMode = false;
  do {
    LineEditor(MsgTitle, 310, 250, std::string(1, DriveLetter) + ":", 2);
  } while (LastKey != 1 && LastKey != 13 && LastKey != 27);
  // An empty entry keeps the drive of the last time.
  if (LastKey != 27 && !MsgTitle.empty()) {
    DriveLetter = UpperText(MsgTitle.substr(0, 1))[0];
    DriveIndex = static_cast<uint8_t>(DriveLetter - 'A');
  }
  MouseHide();
  RestoreArea(210, 200, "DiskName");
  FreeArea("DiskName");
  ArabicMode = !EnglishMode;
  return LastKey != 27;
}

// The DOS packed date and time of now.
int32_t PackedNow() {
  uint16_t year = 1980;
  uint8_t month = 1, day = 1, dayOfWeek = 0, hour = 0, minute = 0, second = 0, hundredths = 0;
  GetDate(year, month, day, dayOfWeek);
  GetTime(hour, minute, second, hundredths);
  const uint32_t date = (static_cast<uint32_t>(year - 1980) << 9) | (uint32_t{month} << 5) | day;
  const uint32_t time = (uint32_t{hour} << 11) | (uint32_t{minute} << 5) | (second / 2u);
  return static_cast<int32_t>((date << 16) | time);
}

// Empties the runs of the records of an index kept without its data file, so that no record
// points into the runs of the new data file: the index is written anew under the temporary
// name and renamed over the old one. The user is told once. False when that failed (shown).
bool EmptyKeptRuns() {
  platform::RecordFile temp(DiskRecord::kSize);
  if (CatalogFailed(IndexFile.Open(kIndexFileName, platform::FileAccess::Read))) return false;
  bool emptied = false;
  uint16_t code = temp.Create(kTempIndexFileName);
  DiskRecord record;
  while (code == 0 && !IndexFile.Eof()) {
    code = IndexFile.Read(record.bytes);
    if (code != 0) break;
    if (record.first() != 0 || record.afterLast() != 0) {
      record.setFirst(0);
      record.setAfterLast(0);
      emptied = true;
    }
    code = temp.Write(record.bytes);
  }
  if (code == 0) code = temp.Close();
  if (code == 0) code = IndexFile.Close();
  if (code == 0 && emptied) code = platform::ReplaceFile(kTempIndexFileName, kIndexFileName);
  if (temp.IsOpen()) temp.Close();
  if (platform::FileExists(kTempIndexFileName)) platform::DeleteFile(kTempIndexFileName);
  if (CatalogFailed(code)) return false;
  CloseCatalogFiles();
  if (emptied) {
    CatalogChanged = true;
    Ask(kRunsEmptied, kOk, kWarning);
  }
  return true;
}

// Makes sure the data file exists: an interrupted compaction is finished (its temporary
// files become the catalog); otherwise a new catalog starts with the files that are missing (an
// index that is still there is kept, its runs emptied). False when the catalog cannot be
// written (shown).
bool EnsureDataFile() {
  if (platform::FileExists(kDataFileName)) return true;
  if (platform::FileExists(kTempDataFileName))
    return !CatalogFailed(RecoverCatalog()) && platform::FileExists(kDataFileName);
  // The index goes first: a new data file under runs that still point into it would make
  // them read the next diskette's files.
  const bool kept = platform::FileExists(kIndexFileName);
  if (kept && !EmptyKeptRuns()) return false;
  platform::RecordFile data(FileRecord::kSize);
  if (CatalogFailed(data.Create(kDataFileName)) || CatalogFailed(data.Close())) return false;
  if (!kept) {
    platform::RecordFile index(DiskRecord::kSize);
    if (CatalogFailed(index.Create(kIndexFileName)) || CatalogFailed(index.Close())) return false;
  }
  return true;
}

}  // namespace

std::string NextLocation(std::string location) {
  std::string last;
  if (!location.empty()) {
    last = location.substr(location.size() - 1);
    location.pop_back();
  }
  location += NumberText(TextToNumber(last) + 1);
  return location.substr(0, DiskRecord::kLocationCap);
}

void ProposeNewDisk() {
  CurrentDisk.setDescription(CurrentDisk.label());
  CurrentDisk.setLocation(NextLocation(CurrentDisk.location()));
}

int32_t LookUpCurrentDisk() {
  const DiskLookUp found = LookUpDisk(CurrentDisk);
  CurrentDiskNo = found.live;
  CurrentDiskLastCheck = found.lastCheck;
  if (CurrentDiskNo > 0) SupersedeStale(found);
  if (CurrentDiskNo == 0 && found.deleted > 0) {
    CurrentDisk.setDeleted(2);
    WriteDiskRecord(found.deleted);
  }
  return CurrentDiskNo;
}

uint8_t CompareFileList() {
  uint16_t code = DataFile.Open(kDataFileName, platform::FileAccess::Read);
  // An empty run is compared without a seek (its first may lie anywhere).
  if (code == 0 && CurrentDisk.runLength() > 0) code = DataFile.Seek(CurrentDisk.first());
  if (code != 0) {
    CloseCatalogFiles();
    return static_cast<uint8_t>(3 + code);
  }
  FileList.Cursor = FileList.Head;
  uint8_t result = 1;
  if (CurrentDisk.runLength() == 0 && FileList.Head != nullptr) result = 2;
  for (int32_t left = CurrentDisk.runLength(); result == 1 && left > 0; --left) {
    const ListNode* node = FileList.Next();
    if (node == nullptr) {
      result = 2;
      break;
    }
    FileRecord fresh, stored;
    FileList.CopyOut(node, fresh.bytes);
    if (const uint16_t readCode = DataFile.Read(stored.bytes); readCode != 0) {
      CloseCatalogFiles();
      return static_cast<uint8_t>(3 + readCode);
    }
    if (fresh.name() != stored.name() || fresh.size() != stored.size() ||
        fresh.time() != stored.time() || fresh.attributes() != stored.attributes())
      result = 2;
  }
  if (result == 1 && FileList.Cursor != nullptr) result = 2;
  CloseCatalogFiles();
  return result;
}

void StoreDisk(uint8_t mode) {
  const CatalogWriteLock lock;
  if (!EnsureDataFile()) return;
  if (mode != kStoreUnchanged) {
    FileList.Cursor = FileList.Head;
    if (CatalogFailed(DataFile.Open(kDataFileName, platform::FileAccess::ReadWrite))) return;
    CurrentDisk.setFirst(DataFile.Size());
    if (CatalogFailed(DataFile.Seek(DataFile.Size()))) return;
    while (const ListNode* node = FileList.Next()) {
      FileList.CopyOut(node, FileBuffer.bytes);
      if (CatalogFailed(DataFile.Write(FileBuffer.bytes))) return;
    }
  }
  const int32_t now = PackedNow();
  // The old entry of a changed diskette as it is marked superseded.
  DiskRecord superseded = CurrentDisk;
  superseded.setDeleted(2);
  if (mode != kStoreUnchanged) {
    CurrentDisk.setAfterLast(DataFile.Size());
    // The run is on the disk before an index record points at it.
    if (CatalogFailed(DataFile.Close())) return;
  }
  CurrentDisk.setLastCheck(now);
  CurrentDisk.setDeleted(0);
  if (mode == kStoreUnchanged) {
    WriteDiskRecord(CurrentDiskNo);
  } else if (mode == kStoreNew) {
    WriteDiskRecord(0);
  } else {
    // The new entry goes in first and the old one is marked after it, so that the diskette
    // is never missing from the catalog; an append that failed leaves the old entry live.
    // Cut short between the two, both entries stay live: the next look-up takes the later
    // one and marks the earlier superseded.
    uint16_t code = WriteIndexRecord(0, CurrentDisk);
    if (code == 0) code = WriteIndexRecord(CurrentDiskNo, superseded);
    IoStatus = static_cast<int16_t>(code);
    if (code != 0) ShowIoError();
  }
  CloseCatalogFiles();
  CatalogChanged = true;
}

void AddCheckDisk() {
  if (!AskDrive()) return;
  for (;;) {
    if (Ask(kReady, kOkCancel, kAddDisk) != 1) return;
    WaitWindow(kReading.Get());
    if (!ReadDiskIdentity()) {
      CloseWaitWindow();
      const std::string text = EnglishMode
                                   ? " Error while reading drive " +
                                         std::string(1, static_cast<char>('A' + DriveIndex)) + ": "
                                   : kArDriveError.str();
      ChoiceBox(text, kOk.Get(), kError.Get());
      return;
    }
    CloseWaitWindow();
    if (!CompleteDiskIdentity()) {
      Ask(kNoIdentity, kOk, kWarning);
      return;
    }
    if (LookUpCurrentDisk() < 0) {
      IoStatus = static_cast<int16_t>(-CurrentDiskNo);
      ShowIoError();
      return;
    }
    uint8_t mode = kStoreNew;
    if (CurrentDiskNo > 0) {
      if (Ask(kExists, kYesNo, kWarning) != 1) return;
      if (ReadDiskContents() != 0) return;
      const uint8_t r = CompareFileList();
      CurrentDisk.setLabel(VolumeLabel);
      if (r > 3) {
        IoStatus = static_cast<int16_t>(r - 3);
        ShowIoError();
        return;
      }
      if (r == 2 && Ask(kChanged, kYesNo, kInformation) != 1) return;
      if (r == 1) Ask(kUnchanged, kOk, kInformation);
      mode = r;
    } else {
      if (ReadDiskContents() != 0) return;
    }
    FileList.Cursor = FileList.Head;
    if (mode == kStoreNew) ProposeNewDisk();
    DescriptionEdit = CurrentDisk.description();
    LocationEdit = CurrentDisk.location();
    // The viewer shows the diskette's own last check: none for a new diskette, the stored
    // one for a catalogued diskette (CurrentDisk still holds the previous store's).
    const int32_t carried = CurrentDisk.lastCheck();
    CurrentDisk.setLastCheck(mode == kStoreNew ? 0 : CurrentDiskLastCheck);
    ShowDiskContents(kContentsPlain);
    CurrentDisk.setLastCheck(carried);
    if (!DescriptorForm()) {
      CurrentDisk.setDescription(DescriptionEdit);
      CurrentDisk.setLocation(LocationEdit);
    }
    StoreDisk(mode);
    FileList.Clear();
    if (Ask(kAnother, kYesNo, kAdd) != 1) return;
  }
}

CheckIn CheckInDisk(const CheckInOptions& options) {
  if (!ReadDiskIdentity()) return CheckIn::Unreadable;
  if (!CompleteDiskIdentity()) return CheckIn::NoIdentity;
  // One diskette's look-up, comparison and store form one step for other programs on the
  // same catalog: none can add the same diskette in between.
  const CatalogWriteLock lock;
  if (const int32_t n = LookUpCurrentDisk(); n < 0) {
    IoStatus = static_cast<int16_t>(-n);
    ShowIoError();
    return CheckIn::CatalogError;
  }
  uint8_t mode = kStoreNew;
  if (CurrentDiskNo > 0) {
    if (ScanDiskContents() != 0) return CheckIn::ScanFailed;
    const uint8_t r = CompareFileList();
    CurrentDisk.setLabel(VolumeLabel);
    if (r > 3) {
      IoStatus = static_cast<int16_t>(r - 3);
      ShowIoError();
      FileList.Clear();
      return CheckIn::CatalogError;
    }
    if (r == 2 && !options.update) {
      FileList.Clear();
      return CheckIn::NotUpdated;
    }
    mode = r;
  } else {
    if (ScanDiskContents() != 0) return CheckIn::ScanFailed;
    ProposeNewDisk();
    if (!options.location.empty()) CurrentDisk.setLocation(options.location);
  }
  FileList.Cursor = FileList.Head;
  StoreDisk(mode);
  FileList.Clear();
  if (mode == kStoreNew) return CheckIn::Added;
  return mode == kStoreUnchanged ? CheckIn::Unchanged : CheckIn::Updated;
}
