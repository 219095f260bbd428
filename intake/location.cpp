/*
 * Looks up a catalogued diskette by the location typed for it, then edits its index record or
 * marks it deleted. FindByLocation runs the search window and passes the text to FindLocation,
 * which reads the index record by record and leaves the match in CurrentDisk. ChangeDescriptor and
 * DeleteDisk alter that same CurrentDisk and write it back under the returned record number, so
 * nothing may reload CurrentDisk between the look-up and the write.
 */
#include "intake/location.h"

#include <array>

#include "catalog/catalog.h"
#include "intake/form.h"
#include "platform/video/graph.h"
#include "ui/boxes.h"
#include "ui/choice.h"
#include "ui/editor.h"
#include "ui/globals.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "util/arabic_charset.h"
#include "util/globals.h"
#include "util/language.h"
#include "util/text.h"

std::string LocationSearch;

namespace {

constexpr auto kArPrompt = ArabicText("الموقع :");
constexpr auto kArSearch = ArabicText(" بحث ");
constexpr auto kArNotFound = ArabicText(" لا يوجد قرص بهذا الرقم ");
constexpr auto kArOk = ArabicText("~موافق");
constexpr auto kArError = ArabicText(" خطأ ");

struct Strip {
  const char* name;
  int x1, x2;
};
// Four strips together cover the search window: x 157..483, y 210..290.
constexpr std::array<Strip, 4> kStrips = {{
    {"Edit-1", 157, 212},
    {"Edit-2", 213, 322},
    {"Edit-3", 323, 432},
    {"Edit-4", 433, 483},
}};

// Shows the error of a failed index operation and closes the catalog files.
int32_t IndexFailure(uint16_t code) {
  // ShowIoError takes no argument, so the code goes into IoStatus first. The result is negated to
  // keep it apart from record numbers: code 5 comes back as -5.
  IoStatus = static_cast<int16_t>(code);
  ShowIoError();
  CloseCatalogFiles();
  return -static_cast<int32_t>(code);
}

}  // namespace

int32_t FindByLocation() {
  int offset = 0;
  if (EnglishMode) {
    MsgTitle = "Location :";
    MsgButtons = " Search ";
  } else {
    MsgTitle = kArPrompt.str();
    MsgButtons = kArSearch.str();
    // Moves the input field left for the Arabic layout: x is 295 - 60 = 235 instead of 295.
    offset = 60;
  }
  UseDialogFont();
  for (const Strip& s : kStrips) SaveArea(s.x1, 210, s.x2, 290, s.name);
  MessageWindow(MsgTitle + SpaceText(15), MsgButtons);
  SetColor(1);
  ArabicMode = false;
  // A key outside this list restarts the field with the trimmed text typed so far.
  do {
    std::string result;
    LineEditor(result, 295 - offset, 242, LocationSearch, 8);
    LocationSearch = TrimText(result, 2);
  } while (LastKey != 9 && LastKey != 13 && LastKey != 27 && LastKey != 72 && LastKey != 80);
  ArabicMode = !EnglishMode;
  for (const Strip& s : kStrips) RestoreArea(s.x1, 210, s.name);
  // The descriptor form saves its strips under the same names, so they are released before
  // ChangeDescriptor can open it.
  for (const Strip& s : kStrips) FreeArea(s.name);
  if (LastKey == 27 || LocationSearch.empty()) return 0;

  const int32_t found = FindLocation(LocationSearch);
  // A negative result was already shown by IndexFailure, so it becomes 0 without a second message.
  if (found != 0) return found < 0 ? 0 : found;
  if (EnglishMode) {
    ChoiceBox(" Disk number : " + LocationSearch + " not found ", "~Ok", " Error ");
  } else {
    ChoiceBox(kArNotFound.str(), kArOk.str(), kArError.str());
  }
  return 0;
}

int32_t FindLocation(const std::string& location) {
  if (const uint16_t code = IndexFile.Open(kIndexFileName, platform::FileAccess::Read); code != 0)
    return IndexFailure(code);
  const std::string wanted = UpperText(location);
  while (!IndexFile.Eof()) {
    if (const uint16_t code = IndexFile.Read(CurrentDisk.bytes); code != 0)
      return IndexFailure(code);
    // Deleted records are passed over, and the first live match in file order wins when several
    // share a location.
    if (CurrentDisk.deleted() == 0 && UpperText(CurrentDisk.location()) == wanted) {
      // Taken before the files are closed, while the position still belongs to the record just
      // read.
      const int32_t found = IndexFile.Position();
      CloseCatalogFiles();
      return found;
    }
  }
  CloseCatalogFiles();
  return 0;
}

void ChangeDescriptor() {
  const int32_t n = FindByLocation();
  if (n == 0) return;
  LocationEdit = CurrentDisk.location();
  DescriptionEdit = CurrentDisk.description();
  DescriptorForm();
  // When neither text differs from the record, nothing is written.
  if (LocationEdit == CurrentDisk.location() && DescriptionEdit == CurrentDisk.description())
    return;
  CurrentDisk.setLocation(LocationEdit);
  CurrentDisk.setDescription(DescriptionEdit);
  WriteDiskRecord(n);
}

void DeleteDisk() {
  const int32_t n = FindByLocation();
  if (n == 0) return;
  // Only the mark changes: the record keeps its place in the index, and FindLocation skips it from
  // then on.
  CurrentDisk.setDeleted(1);
  WriteDiskRecord(n);
}
