// Text stays inside what is drawn around it: every text the program puts into a field, a
// frame, a button or a highlight keeps its ink within that rectangle, and an edited field
// shows only its new text.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/shell.h"
#include "platform/graph.h"
#include "tests/app/program_fixture.h"
#include "tests/support/fat_images.h"
#include "tests/support/widget_screen.h"
#include "ui/editor.h"
#include "ui/globals.h"
#include "ui/labels.h"
#include "ui/panels.h"
#include "ui/screen.h"

namespace {

struct Rect {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  bool Holds(const Rect& r) const { return r.x1 >= x1 && r.x2 <= x2 && r.y1 >= y1 && r.y2 <= y2; }
};

std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "(" << r.x1 << "," << r.y1 << ")-(" << r.x2 << "," << r.y2 << ")";
}

constexpr int kBlank = 5;  // a colour no text of these tests is drawn in

// The pixels that drawing changed on a screen filled with kBlank.
Rect Ink(const std::function<void()>& draw) {
  SetFillStyle(platform::SolidFill, kBlank);
  Bar(0, 0, 639, 479);
  SetColor(0);
  draw();
  Rect r{640, 480, -1, -1};
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (GetPixel(x, y) == kBlank) continue;
      r = {std::min(r.x1, x), std::min(r.y1, y), std::max(r.x2, x), std::max(r.y2, y)};
    }
  }
  return r;
}

struct Placed {
  std::string what;
  Rect around;
  std::function<void()> draw;
};

// The menu bar's titles in their highlight frames and the items of each pull-down list in
// theirs (the frames are the same in all three menu styles), from the program's own menu.
std::vector<Placed> MenuTexts() {
  std::vector<Placed> out;
  std::string_view menu = EnglishMenu();
  menu = menu.substr(0, menu.find('#'));
  for (int c = 1; !menu.empty(); ++c) {
    const std::string_view part = menu.substr(0, menu.find('^'));
    menu.remove_prefix(std::min(menu.size(), part.size() + 1));
    const HotLabel title = MakeHotLabel(part.substr(0, part.find(',')));
    out.push_back({"title " + title.text, {80 * c - 78, 2, 80 * c, 22}, [c, title] {
                     SetTextStyle(platform::SmallFont, platform::HorizDir, 6);
                     BoldText(80 * (c - 1) + 7, 2, 1, title.text);
                   }});
    std::vector<HotLabel> items;
    for (std::string_view rest = part.substr(part.find(',') + 1); !rest.empty();) {
      const std::string_view item = rest.substr(0, rest.find(','));
      rest.remove_prefix(std::min(rest.size(), item.size() + 1));
      items.push_back(MakeHotLabel(item));
    }
    int m = 0;
    for (const HotLabel& item : items) m = std::max(m, item.givenLength);
    const int x = 80 * c - 78, y = 26;
    for (int i = 1; i <= static_cast<int>(items.size()); ++i) {
      const HotLabel item = items[static_cast<size_t>(i - 1)];
      out.push_back(
          {"item " + item.text, {x + 3, y + 22 * i - 16, x + 10 * m + 17, y + 22 * i + 6}, [=] {
             SetTextStyle(platform::SmallFont, platform::HorizDir, 5);
             BoldText(x + 10, y + 22 * i - 13, 1, item.text);
           }});
    }
  }
  return out;
}

// The choice box's button labels, embossed, in their buttons and in the highlight frame.
std::vector<Placed> ButtonTexts() {
  std::vector<Placed> out;
  for (const char* label : {"Ok", "Cancel", "Yes", "No"}) {
    const std::string text = label;
    const int x = 315 - 4 * static_cast<int>(text.size()), y = 194;
    auto draw = [=] {
      UseDialogFont();
      EmbossText(x, y, text, false);
      OutTextXY(x, y, text);
    };
    out.push_back({"button " + text, {275, 190, 365, 220}, draw});
    out.push_back({"framed " + text, {280, 195, 360, 215}, draw});
  }
  return out;
}

// The contents viewer's headings in the engraved frame, the column header in its buttons and
// the print button's label.
std::vector<Placed> ViewerTexts() {
  std::vector<Placed> out;
  const Rect frame{32, 60, 608, 145};
  struct Line {
    int x, y;
    const char* text;
  };
  for (const Line& l : std::initializer_list<Line>{{40, 60, "Disk label  : LETTERS1995"},
                                                   {370, 60, "Location   : Shelf2"},
                                                   {40, 80, "Description : Letters to Mum"},
                                                   {370, 80, "Last Check :"},
                                                   {400, 100, "31-12-2000   23:9"},
                                                   {40, 100, "Size :       1,457,664 Bytes"},
                                                   {40, 120, "Free :              -5 Bytes"}}) {
    out.push_back({std::string("heading ") + l.text, frame, [l] {
                     UseDialogFont();
                     BoldText(l.x, l.y, 1, l.text);
                   }});
  }
  out.push_back({"column header", {25, 153, 580, 177}, [] {
                   UseDialogFont();
                   BoldText(30, 155, 1, "File Name         Size     Attr      Date");
                 }});
  out.push_back({"print button", {470, 435, 560, 470}, [] {
                   UseDialogFont();
                   BoldText(477, 442, 1, "F6 Print");
                 }});
  return out;
}

TEST(TextFit, InsideItsFrame) {
  support::WidgetScreen screen;
  std::vector<Placed> all = MenuTexts();
  for (auto* more : {ButtonTexts, ViewerTexts}) {
    for (Placed& p : more()) all.push_back(std::move(p));
  }
  ASSERT_GT(all.size(), 20u);
  for (const Placed& p : all) {
    const Rect ink = Ink(p.draw);
    EXPECT_TRUE(p.around.Holds(ink)) << p.what << ": ink " << ink << " outside " << p.around;
  }
}

// The line editor's field, run for real: nothing but the field changes on the screen, whatever
// the text holds (brackets and descenders reach furthest).
TEST(TextFit, InsideItsField) {
  support::WidgetScreen screen;
  struct Case {
    const char* text;
    uint8_t maxLen;
  };
  for (const Case& c : {Case{"LETTERS1995", 20}, Case{"Letters to Mum", 20}, Case{"Box8", 8},
                        Case{"Shelf2", 8}, Case{"([{gjpqy}])|/$#", 20}, Case{"A:", 2}}) {
    const int x = 285, y = 230;
    const Rect ink = Ink([&] {
      support::WidgetScreen::Script("key Enter\n");
      SetColor(1);
      std::string result;
      LineEditor(result, x, y, c.text, c.maxLen);
    });
    const Rect field{x, y, x + 10 * (c.maxLen + 1), y + 18};
    EXPECT_TRUE(field.Holds(ink)) << c.text << ": ink " << ink << " outside " << field;
  }
}

// Change Lable/Location edits both texts of a catalogued diskette; the form then shows the new
// texts exactly as a form opened on them does.
class EditedField : public ProgramTest {
 protected:
  // Adds the diskette with a description and a location, then opens Change on it and types
  // the given keys into the form; the shot is taken in the location field.
  Picture FormAfter(const std::string& description, const std::string& location,
                    const std::string& keys, const std::string& shot) {
    const std::string script = "type fa\nkey Enter\ntype o\nkey Esc\nkey Backspace 11\ntype " +
                               description + "\nkey Tab\nkey Backspace 8\ntype " + location +
                               "\nkey Enter\ntype n\ntype fl\ntype " + location + "\nkey Enter\n" +
                               keys + "shot " + shot + "\nkey Esc\nkey Alt+X\n";
    const Outcome r = Script(script, "--drive A=" + fatimg::Quote(image_));
    EXPECT_EQ(r.code, 0) << r.err;
    return Shot(shot);
  }
  void SetUp() override {
    ProgramTest::SetUp();
    WriteFile("Quorvel.INI", "0\r\n1\r\n");
    image_ = (dir_ / "letters.img").string();
    fatimg::MakeFat(image_, "-i 19950101 -n LETTERS1995", 1440);
  }
  std::string image_;
};

TEST_F(EditedField, ShowsOnlyTheNewText) {
  const Picture edited =
      FormAfter("LETTERS1995", "Box8",
                "key Backspace 11\ntype Letters to Mum\nkey Tab\nkey Backspace 4\ntype Shelf2\n",
                "edited.png");
  std::filesystem::remove(dir_ / "Quorvel.idx");
  std::filesystem::remove(dir_ / "Quorvel.dat");
  const Picture fresh = FormAfter("Letters to Mum", "Shelf2", "key Tab\n", "fresh.png");
  ASSERT_EQ(edited.width, 640);
  ASSERT_EQ(fresh.width, 640);
  // Both fields with the rows just above and below them.
  for (int y = 225; y <= 273; ++y) {
    for (int x = 280; x <= 500; ++x) {
      ASSERT_EQ(edited.At(x, y), fresh.At(x, y)) << "at " << x << "," << y;
    }
  }
}

}  // namespace
