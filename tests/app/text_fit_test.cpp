// Text stays inside what is drawn around it: every text the program puts into a field, a
// frame, a button or a highlight keeps its ink within that rectangle, and an edited field
// shows only its new text.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/shell.h"
#include "platform/video/graph.h"
#include "tests/support/fat_images.h"
#include "tests/support/program_fixture.h"
#include "tests/support/widget_screen.h"
#include "ui/editor.h"
#include "ui/globals.h"
#include "ui/labels.h"
#include "ui/menu.h"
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

// One text the program draws in a frame: what is drawn under it, the text itself, what is
// drawn over it afterwards, and the rectangle where its ink must end up. A pressed frame drawn
// over the text moves its inside up and left by one pixel.
struct Framed {
  std::string what;
  Rect inside;
  int shift = 0;
  std::function<void()> under, text, over = [] {};
};

// The insides of the frames, as they are on the screen once the frame is drawn.
Rect Raised(int x1, int y1, int x2, int y2, int d) {
  return {x1 + d + 1, y1 + d + 1, x2 - d - 1, y2 - d - 1};
}
// A pressed button drawn over its text keeps the text's rows y1+d+2..y2-d-1 (and columns
// likewise), one pixel up and left; its bevel covers the rest.
Rect Pressed(int x1, int y1, int x2, int y2, int d) {
  return {x1 + d + 1, y1 + d + 1, x2 - d - 2, y2 - d - 2};
}
Rect Engraved(int x1, int y1, int x2, int y2) { return {x1 + 2, y1 + 2, x2 - 2, y2 - 2}; }

using Pixels = std::vector<uint8_t>;

Pixels Grab() {
  Pixels p(640 * 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x)
      p[static_cast<size_t>(640 * y + x)] = static_cast<uint8_t>(GetPixel(x, y));
  }
  return p;
}

void Blank() {
  SetFillStyle(platform::SolidFill, kBlank);
  Bar(0, 0, 639, 479);
}

// Checks that all the text's ink lies inside the frame and that every pixel of it still shows,
// moved as the frame moves it, once the frames are drawn: none outside, none overdrawn by a
// bevel. The text's ink is what it changes on a blank screen; what shows of it is what it
// changes over the frame under it, and each such pixel must still differ from the screen drawn
// without the text once the frame is finished.
void ExpectInside(const Framed& f) {
  Blank();
  f.text();
  const Pixels alone = Grab();
  Blank();
  f.under();
  f.over();
  const Pixels without = Grab();
  Blank();
  f.under();
  const Pixels under = Grab();
  f.text();
  const Pixels drawn = Grab();
  f.over();
  const Pixels finished = Grab();

  int ink = 0, outside = 0, cut = 0;
  Rect first{640, 480, -1, -1};
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const size_t at = static_cast<size_t>(640 * y + x);
      const int mx = x - f.shift, my = y - f.shift;
      if (alone[at] != kBlank) {
        ++ink;
        if (!f.inside.Holds({mx, my, mx, my})) {
          ++outside;
          first = {std::min(first.x1, mx), std::min(first.y1, my), std::max(first.x2, mx),
                   std::max(first.y2, my)};
        }
      }
      const bool visible = drawn[at] != under[at];
      if (visible && (mx < 0 || my < 0)) ++cut;
      if (visible && mx >= 0 && my >= 0) {
        const size_t moved = static_cast<size_t>(640 * my + mx);
        if (finished[moved] == without[moved]) ++cut;
      }
    }
  }
  EXPECT_GT(ink, 0) << f.what;
  EXPECT_EQ(outside, 0) << f.what << ": ink " << first << " outside " << f.inside;
  EXPECT_EQ(cut, 0) << f.what << ": pixels overdrawn by the frame";
}

void SmallText(int size, int x, int y, const HotLabel& label, int step) {
  SetTextStyle(platform::SmallFont, platform::HorizDir, size);
  SetColor(TextColor);
  BoldText(x, y, 1, label.text);
  if (label.hotPos == 0) return;
  SetColor(HotColor);
  BoldText(x + step * (label.hotPos - 1), y, 1, std::string(1, label.hot));
}

// The menu bar's titles and the items of each pull-down list, from the program's own menu, in
// a menu style, each plain and highlighted.
std::vector<Framed> MenuTexts(int style) {
  std::vector<Framed> out;
  const std::string tag = "style " + std::to_string(style) + " ";
  std::string_view menu = EnglishMenu();
  menu = menu.substr(0, menu.find('#'));
  for (int c = 1; !menu.empty(); ++c) {
    const std::string_view part = menu.substr(0, menu.find('^'));
    menu.remove_prefix(std::min(menu.size(), part.size() + 1));
    const HotLabel title = MakeHotLabel(part.substr(0, part.find(',')));
    const int left = 80 * (c - 1);
    auto bar = [style, left] {
      if (style != 1) DrawButton(0, 0, 639, 26, 3, false);
      if (style > 0) DrawButton(left, 2, left + 78, 24, 1, false);
    };
    auto titleText = [=] { SmallText(6, left + 7, 2, title, 10); };
    out.push_back(
        {tag + "title " + title.text, Raised(left, 2, left + 78, 24, 1), 0, bar, titleText});
    out.push_back({tag + "lit title " + title.text, Pressed(80 * c - 78, 2, 80 * c, 22, 3), 1, bar,
                   titleText, [c] { DrawButton(80 * c - 78, 2, 80 * c, 22, 3, true); }});

    std::vector<HotLabel> items;
    for (std::string_view rest = part.substr(part.find(',') + 1); !rest.empty();) {
      const std::string_view item = rest.substr(0, rest.find(','));
      rest.remove_prefix(std::min(rest.size(), item.size() + 1));
      items.push_back(MakeHotLabel(item));
    }
    int m = 0;
    for (const HotLabel& item : items) m = std::max(m, item.givenLength);
    const int n = static_cast<int>(items.size());
    const int x = std::min(80 * c - 78, 615 - 10 * m), y = 26;
    const int right = x + 10 * m + 22, bottom = y + 22 * n + 12, itemRight = x + 10 * m + 17;
    for (int i = 1; i <= n; ++i) {
      const HotLabel item = items[static_cast<size_t>(i - 1)];
      const int top = y + 22 * i - 16, low = y + 22 * i + 6;
      auto list = [=] {
        if (style != 1) DrawButton(x, y, right, bottom, 3, false);
        if (style > 0) DrawButton(x + 3, top, itemRight, low, 1, false);
      };
      auto itemText = [=] { SmallText(5, x + 10, y + 22 * i - 13, item, 8); };
      out.push_back(
          {tag + "item " + item.text, Raised(x + 3, top, itemRight, low, 1), 0, list, itemText});
      out.push_back({tag + "lit item " + item.text, Pressed(x + 3, top, itemRight, low, 3), 1, list,
                     itemText, [=] { DrawButton(x + 3, top, itemRight, low, 3, true); }});
    }
  }
  return out;
}

// A choice box of one message line: its title, the line in its engraved frame, and each button
// label in its button, in the highlight frame and in the button pressed by a click.
std::vector<Framed> ChoiceTexts() {
  std::vector<Framed> out;
  const int l = 6, hw = 100, top = 240 - 10 * l, bottom = 240 + 10 * l;
  auto box = [=] {
    DrawButton(320 - hw, top, 320 + hw, bottom, 2, false);
    SetFillStyle(platform::SolidFill, 7);
    Bar(330 - hw, top + 10, 310 + hw, bottom - 10);
    DrawButton(330 - hw, top + 10, 310 + hw, bottom - 10, 2, true);
  };
  const std::string title = "Message";
  const int t = static_cast<int>(title.size()), a = 10 * t / 2;
  // The title's bar is centred for 8-pixel characters: the last letter may reach past it
  // sideways into the band, but not above or below it.
  out.push_back({"box title",
                 {325 - hw, top + 4, 315 + hw, top + 20},
                 0,
                 [=] {
                   box();
                   SetFillStyle(platform::SolidFill, 7);
                   Bar(320 - a, top + 4, 320 + a, top + 20);
                 },
                 [=] {
                   UseDialogFont();
                   EmbossText(316 - 4 * t, top, title, false);
                   SetColor(HotColor);
                   OutTextXY(316 - 4 * t, top, title);
                 }});
  out.push_back({"box line", Engraved(336 - hw, top + 26, 304 + hw, bottom - 60), 0,
                 [=] {
                   box();
                   Frame3D(336 - hw, top + 26, 304 + hw, bottom - 60, true);
                 },
                 [=] {
                   UseDialogFont();
                   SetColor(TextColor);
                   BoldText(346 - hw, top + 32, 1, "Sure? ([gjpqy])");
                 }});
  const int bt = 190 + 10 * l, bb = 220 + 10 * l, y = 194 + 10 * l;
  for (const char* raw : {"~Ok", "~Cancel", "~Yes", "~No", "~Retry"}) {
    const HotLabel label = MakeHotLabel(raw);
    const int x = 315 - 4 * static_cast<int>(label.text.size());
    auto button = [=] {
      box();
      DrawButton(275, bt, 365, bb, 1, false);
    };
    auto text = [=] {
      UseDialogFont();
      EmbossText(x, y, label.text, false);
      SetColor(TextColor);
      OutTextXY(x, y, label.text);
      if (label.hotPos == 0) return;
      SetColor(HotColor);
      OutTextXY(x + 10 * (label.hotPos - 1), y, std::string(1, label.hot));
    };
    out.push_back({"button " + label.text, Raised(275, bt, 365, bb, 1), 0, button, text});
    out.push_back({"framed " + label.text, Engraved(280, bt + 5, 360, bb - 5), 0, button, text,
                   [=] { Frame3D(280, bt + 5, 360, bb - 5, false); }});
    out.push_back({"clicked " + label.text, Pressed(275, bt, 365, bb, 1), 1, button, text,
                   [=] { DrawButton(275, bt, 365, bb, 1, true); }});
  }
  return out;
}

// The viewers' headings in their engraved frame, column headers in their buttons, and the
// print button's label, raised and pressed.
std::vector<Framed> ViewerTexts() {
  std::vector<Framed> out;
  auto panel = [] {
    SetFillStyle(platform::SolidFill, 7);
    Bar(20, 50, 620, 430);
    DrawButton(20, 50, 620, 430, 2, true);
  };
  auto bold = [](int x, int y, std::string text, int size = 6) {
    return [=] {
      SetTextStyle(platform::SmallFont, platform::HorizDir, size);
      SetColor(0);
      BoldText(x, y, 1, text);
    };
  };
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
    out.push_back({std::string("heading ") + l.text, Engraved(32, 60, 608, 145), 0,
                   [=] {
                     panel();
                     Frame3D(32, 60, 608, 145, true);
                   },
                   bold(l.x, l.y, l.text)});
  }
  struct Column {
    int left, right, y, x;
    const char* text;
  };
  for (const Column& c : std::initializer_list<Column>{{25, 120, 153, 30, "File Name"},
                                                       {190, 260, 153, 194, "Size"},
                                                       {275, 345, 153, 280, "Attr"},
                                                       {375, 440, 153, 380, "Date"},
                                                       {70, 140, 67, 75, "Label"},
                                                       {210, 330, 67, 215, "Description"},
                                                       {470, 560, 435, 477, "F6 Print"}}) {
    const int y2 = c.y == 435 ? 470 : c.y == 67 ? 95 : 177;
    const int ty = c.y == 435 ? 442 : c.y + (c.y == 67 ? 3 : 2);
    auto button = [=] {
      panel();
      DrawButton(c.left, c.y, c.right, y2, 1, false);
    };
    out.push_back({std::string("column ") + c.text, Raised(c.left, c.y, c.right, y2, 1), 0, button,
                   bold(c.x, ty, c.text)});
    out.push_back({std::string("pressed ") + c.text, Pressed(c.left, c.y, c.right, y2, 1), 1,
                   button, bold(c.x, ty, c.text),
                   [=] { DrawButton(c.left, c.y, c.right, y2, 1, true); }});
  }
  out.push_back(
      {"report title", Raised(20, 50, 620, 430, 2), 0, panel, bold(270, 70, "Report", 7)});
  out.push_back({"help heading", Raised(20, 90, 620, 400, 2), 0,
                 [] {
                   SetFillStyle(platform::SolidFill, 7);
                   Bar(20, 90, 620, 400);
                   DrawButton(20, 90, 620, 400, 2, true);
                 },
                 bold(65, 110, "Adding (and checking) diskettes", 7)});
  return out;
}

TEST(TextFit, InsideItsFrame) {
  support::WidgetScreen screen;
  std::vector<Framed> all;
  for (int style = 0; style <= 2; ++style) {
    for (Framed& f : MenuTexts(style)) all.push_back(std::move(f));
  }
  for (auto* more : {ChoiceTexts, ViewerTexts}) {
    for (Framed& f : more()) all.push_back(std::move(f));
  }
  ASSERT_GT(all.size(), 60u);
  for (const Framed& f : all) ExpectInside(f);
}

// The real menu bar in each style, each title highlighted and each item of its list: every
// ink pixel of every title and item shows in the text's colours on the shot, moved up and left
// by one pixel under a highlight.
TEST(TextFit, RealMenusShowAllTheirInk) {
  support::WidgetScreen screen;
  struct Text {
    std::string what;
    std::vector<std::pair<int, int>> ink;
  };
  auto inkOf = [](const std::string& what, const std::function<void()>& draw) {
    Blank();
    draw();
    Text t{what, {}};
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        if (GetPixel(x, y) != kBlank) t.ink.emplace_back(x, y);
      }
    }
    return t;
  };
  // Titles and items, in menu order, from the plain entries of the style 0 list.
  std::vector<Text> titles;
  std::vector<std::vector<Text>> items;
  for (const Framed& f : MenuTexts(0)) {
    if (f.shift != 0) continue;
    if (f.what.starts_with("style 0 title ")) {
      titles.push_back(inkOf(f.what.substr(8), f.text));
      items.emplace_back();
    } else {
      items.back().push_back(inkOf(f.what.substr(8), f.text));
    }
  }
  ASSERT_EQ(titles.size(), 5u);

  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("quorvel-menus-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  auto shotName = [&](size_t c, size_t i) {
    return (dir / ("m" + std::to_string(c) + "-" + std::to_string(i) + ".png")).string();
  };
  // Title 1 alone, then each list from its first item down, Right moving on to the next list.
  std::string script = "move 639 479\nshot " + shotName(0, 0) + "\nkey Down\n";
  for (size_t c = 0; c < titles.size(); ++c) {
    for (size_t i = 0; i < items[c].size(); ++i) {
      if (i > 0) script += "key Down\n";
      script += "shot " + shotName(c, i + 1) + "\n";
    }
    // The next list opens on the item this one ends on.
    if (items[c].size() > 1) script += "key Up " + std::to_string(items[c].size() - 1) + "\n";
    script += "key Right\n";
  }
  script += "key Esc\nkey Alt+X\n";

  const uint8_t style = MenuStyle, top = MenuTop;
  for (uint8_t s = 0; s <= 2; ++s) {
    MenuStyle = s;
    MenuTop = 1;
    MenuItem = 0;
    TextColor = 0;
    support::WidgetScreen::Script(script);
    MenuBar(std::string(EnglishMenu()));
    auto expectShown = [&](const Picture& shot, const Text& t, int shift) {
      int lost = 0;
      for (const auto& [x, y] : t.ink) {
        const int c = shot.At(x - shift, y - shift);
        if (c != TextColor && c != HotColor) ++lost;
      }
      EXPECT_EQ(lost, 0) << "style " << int{s} << " " << t.what << (shift ? " lit" : "");
    };
    const Picture bar = ReadPicture(shotName(0, 0));
    ASSERT_TRUE(bar.ok());
    expectShown(bar, titles[0], 1);
    for (size_t c = 1; c < titles.size(); ++c) expectShown(bar, titles[c], 0);
    for (size_t c = 0; c < titles.size(); ++c) {
      for (size_t i = 0; i < items[c].size(); ++i) {
        const Picture shot = ReadPicture(shotName(c, i + 1));
        ASSERT_TRUE(shot.ok()) << shotName(c, i + 1);
        expectShown(shot, titles[c], 1);
        for (size_t j = 0; j < items[c].size(); ++j) expectShown(shot, items[c][j], j == i);
      }
    }
  }
  MenuStyle = style;
  MenuTop = top;
  std::filesystem::remove_all(dir);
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
