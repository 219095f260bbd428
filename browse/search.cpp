#include "browse/search.h"

#include <string>

#include "browse/contents.h"
#include "browse/disklist.h"
#include "browse/query.h"
#include "catalog/catalog.h"
#include "platform/video/graph.h"
#include "ui/boxes.h"
#include "ui/choice.h"
#include "ui/desktop.h"
#include "ui/editor.h"
#include "ui/globals.h"
#include "ui/panels.h"
#include "ui/wait.h"
#include "util/arabic_charset.h"
#include "util/globals.h"
#include "util/language.h"
#include "util/text.h"

namespace {

constexpr auto kArSearchFor = ArabicText("ابحث عن :");
constexpr auto kArSearch = ArabicText(" بحث ");
constexpr auto kArNotFound = ArabicText("نص البحث غير موجود");
constexpr auto kArReading = ArabicText("جاري القراءة...");

constexpr uint8_t kSearchLength = 20;

// The prompt: edits SearchText in a window until Enter, Esc or a mouse button ends the field
// (Esc keeps the text the field started from).
void AskSearchText() {
  MsgText = EnglishMode ? "Search for :" : kArSearchFor.str();
  MsgTitle = EnglishMode ? " Search " : kArSearch.str();
  // The title's strokes reach a few rows above the window's top edge (210); they are put
  // back with the rest.
  SaveArea(90, 200, 550, 290, "Search");
  MessageWindow(MsgText + SpaceText(25), MsgTitle);
  ArabicMode = false;
  SetColor(1);
  do {
    std::string edited;
    LineEditor(edited, EnglishMode ? 275 : 175, 242, SearchText, kSearchLength);
    SearchText = TrimText(edited, 2);
  } while (LastKey != 13 && LastKey != 27 && LastKey != 1);
  ArabicMode = !EnglishMode;
  RestoreArea(90, 200, "Search");
  FreeArea("Search");
}

// Puts FileList's cursor on the first file whose name contains SearchText, else on Head.
void CursorOnFirstMatch() {
  const std::string upper = UpperText(SearchText);
  FileList.Cursor = FileList.Head;
  for (ListNode* node = FileList.Head; node; node = node->NextNode) {
    FileList.CopyOut(node, FileBuffer.bytes);
    if (ContainsUpper(FileBuffer.name(), upper)) {
      FileList.Cursor = node;
      return;
    }
  }
}

}  // namespace

void SearchCatalog(bool again) {
  if (!again) AskSearchText();
  if (SearchText.empty()) return;

  if (const uint8_t r = QueryDisks(QueryMatches); r != 0) {
    if (r == 1) ShowNoMemory();
    DiskList.Clear();
    return;
  }
  if (DiskListCount == 0) {
    MsgText = EnglishMode ? "Search string not found" : kArNotFound.str();
    SetErrorBox();
    ChoiceBox(MsgText, MsgButtons, MsgTitle);
    return;
  }

  do {
    const uint32_t n = ChooseDisk();
    if (n != 0) {
      WaitWindow(EnglishMode ? std::string_view("Reading...") : kArReading.view());
      DiskList.Cursor = DiskList.Head;
      for (uint32_t i = 0; i < n; ++i) DiskList.CopyOut(DiskList.Next(), CurrentDisk.bytes);
      LoadDiskFiles(CurrentDisk);
      CloseWaitWindow();
      CursorOnFirstMatch();
      ShowDiskContents(kContentsSearchResult);
      FileList.Clear();
    }
  } while (LastKey != 27);
  DiskList.Clear();
  DrawDesktop();
}
