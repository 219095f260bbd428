#include "app/shell.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/settings.h"
#include "arabic/font.h"
#include "browse/compact.h"
#include "browse/search.h"
#include "browse/undelete.h"
#include "catalog/catalog.h"
#include "help/about.h"
#include "help/help.h"
#include "intake/addcheck.h"
#include "intake/location.h"
#include "platform/machine.h"
#include "platform/options.h"
#include "platform/video/graph.h"
#include "report/report.h"
#include "ui/boxes.h"
#include "ui/choice.h"
#include "ui/desktop.h"
#include "ui/globals.h"
#include "ui/menu.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "ui/wait.h"
#include "util/arabic_charset.h"
#include "util/iomessage.h"
#include "util/language.h"

namespace {

constexpr std::string_view kEnglishMenu =
    "~File,~Add/Check Deskette,Change ~Lable/Location,~Delete,~Undelete,~Erase deleted disks,"
    "E~xit,^~Search,~Find          F3,~Search again  F4,^~Report,~Report,~Print report,~Save "
    "report,^~Config,~Menu style,~Arabic    Alt+S^~Help,~Help,~About,#";

// Latin key names are written reversed ("3F", "S+Alt") because a text of the Arabic
// interface is laid out right to left and shows each run the other way round.
constexpr auto kArabicMenu = ArabicText(
    "~ملف,إضافة/~فحص قرص,~تغيير الاسم/الموقع,~حذف,~استرجاع,~مسح المحذوفة,~خروج,"
    "^~بحث,~بحث          3F,~تكرار البحث  4F,"
    "^~تقرير,~عرض التقرير,~طباعة التقرير,~حفظ التقرير,"
    "^إ~عداد,~شكل القوائم,إ~نجليزي    S+Alt"
    "^م~ساعدة,~مساعدة,~حول البرنامج,#");

constexpr auto kArTitle = ArabicText("كورفل");

constexpr const char* kFarewell = "Thanks for using this program... Olvir";

}  // namespace

std::string_view EnglishMenu() { return kEnglishMenu; }
std::string_view ArabicMenu() { return kArabicMenu; }

uint8_t MenuSlot(uint8_t menu, uint8_t item) {
  static constexpr std::array<uint8_t, 5> kFirst = {1, 8, 11, 15, 18};
  if (menu < 1 || menu > 5) return 0;
  return static_cast<uint8_t>(item + kFirst[menu - 1]);
}

uint8_t HelpTopicOf(uint8_t menu, uint8_t item) {
  const uint8_t slot = MenuSlot(menu, item);
  if (slot < 1 || slot > HelpTopics[0].size()) return 1;
  return HelpTopics[EnglishMode ? 1 : 0][slot - 1];
}

// The start screen, drawn through the toolkit's DrawDesktop hook.
void DrawStartScreen() {
  MouseHide();
  DrawButton(1, 1, 639, 479, 1, false);
  DiskettePicture();
  DrawButton(150, 300, 490, 420, 0, false);
  if (EnglishMode) {
    MsgTitle = "Quorvel";
    SetTextStyle(platform::SansSerifFont, platform::HorizDir, 5);
    EmbossText(180, 330, MsgTitle, true);
  } else {
    MsgTitle = kArTitle.str();
    EmbossArabic(440, 340, 2, MsgTitle, true);
  }
}

void SetLanguage(bool english) {
  EnglishMode = english;
  if (english) {
    ArabicMode = false;
    FreeArabicFont();
  } else {
    ArabicMode = true;
  }
  DrawDesktop();
}

namespace {

constexpr auto kArCatalogInUse = ArabicText("المكتبة مشغولة...");

// While another program holds the catalog, a wait window says so.
void ShowCatalogWait(bool started) {
  if (started) {
    WaitWindow(EnglishMode ? std::string_view("Library in use...") : kArCatalogInUse.view());
    platform::PresentNow();
  } else {
    CloseWaitWindow();
  }
}

void StartUp() {
  // The program starts with every global cleared: Arabic until the settings say otherwise.
  EnglishMode = false;
  ArabicMode = false;
  MenuStyle = 0;
  MouseStartUp();
  const uint8_t settings = ReadSettings();
  InitScreen("");
  CatalogChanged = true;
  ReportFileName = "Report.Txt";
  DiskList.Init(DiskRecord::kSize);
  DiskList.AllowDuplicates = 0;
  FileList.Init(FileRecord::kSize);
  FileList.AllowDuplicates = 1;
  DriveLetter = 'A';
  HotColor = 4;
  TextColor = 0;
  FieldColor = 13;
  SetStartupPalette();
  SetDesktopRedraw(DrawStartScreen);
  SetCatalogWaitHook(ShowCatalogWait);
  DrawDesktop();
  StartDirectory = "C:\\";
  ArabicMode = !EnglishMode;
  if (settings != 0) AboutBox(1);
}

// True for the commands that read or write the catalog files: File items 1 to 5, the
// Search and Report menus, F3 and F4 (key: the key the menu bar ended on).
bool UsesCatalog(uint8_t key, uint8_t menu, uint8_t item) {
  if (key == 61 || key == 62) return true;
  return key == 13 && ((menu == 1 && item >= 1 && item <= 5) || menu == 2 || menu == 3);
}

// Runs the chosen command; answers true when the program is to end.
bool Dispatch(uint8_t menu, uint8_t item) {
  // The key the menu bar ended on; a command leaves its own in LastKey.
  const uint8_t key = LastKey;
  // An erase stopped after its commit point is finished first, so that no command sees the
  // old index beside the new data.
  if (UsesCatalog(key, menu, item) && CatalogFailed(RecoverCatalog())) return false;
  if (key == 13) {
    if (menu == 1 && item == 1) AddCheckDisk();
    if (menu == 1 && item == 2) ChangeDescriptor();
    if (menu == 1 && item == 3) DeleteDisk();
    if (menu == 1 && item == 4) UndeleteDisk();
    if (menu == 1 && item == 5) EraseDeletedDisks();
    if (menu == 2 && item == 1) SearchCatalog(false);
    if (menu == 2 && item == 2) SearchCatalog(true);
    if (menu == 3 && item == 1) ShowReport();
    if (menu == 3 && item == 2) OutputReport(kReportToPrinter);
    if (menu == 3 && item == 3) OutputReport(kReportToFile);
    if (menu == 4 && item == 1) MenuStyleDialog();
    if (menu == 4 && item == 2) SetLanguage(!EnglishMode);
    if (menu == 5 && item == 1) ShowHelp(1);
    if (menu == 5 && item == 2) AboutBox(0);
  }
  if (LastKey == 31) SetLanguage(!EnglishMode);
  if (LastKey == 59 && menu >= 1 && menu <= 5) ShowHelp(HelpTopicOf(menu, item));
  if (key == 61) SearchCatalog(false);  // F3
  if (key == 62) SearchCatalog(true);   // F4
  return (key == 13 && menu == 1 && item == 6) || LastKey == 45;
}

[[noreturn]] void ShutDown() {
  FreeArabicFont();
  if (MenuStyle != SavedMenuStyle || (EnglishMode ? 1 : 0) != SavedLanguage) WriteSettings();
  CloseGraph();
  std::printf("%s\n", kFarewell);
  platform::StopMachine(0);
}

}  // namespace

int RunWindow(const std::vector<std::string>& args, std::string (*verbHelp)()) {
  platform::Options options;
  std::string message;
  switch (platform::ParseCommandLine(args, options, message)) {
    case platform::CommandLine::ShowText:
      if (message == platform::UsageText()) std::fputs(verbHelp().c_str(), stdout);
      std::fputs(message.c_str(), stdout);
      return 0;
    case platform::CommandLine::Bad:
      std::fprintf(stderr, "%s\n", message.c_str());
      return 2;
    case platform::CommandLine::Run:
      break;
  }
  if (int code = platform::StartMachine(options); code != 0) return code;

  StartUp();
  for (;;) {
    MsgText = std::string(EnglishMode ? EnglishMenu() : ArabicMenu());
    TextColor = 0;
    MenuBar(MsgText);
    const uint8_t menu = MenuTop, item = MenuItem;
    if (Dispatch(menu, item)) break;
  }
  ShutDown();
}
