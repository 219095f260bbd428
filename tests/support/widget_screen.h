// What widget and command tests run on: the headless screen with the program's palette and a
// mouse, the language as a test sets it, and a scratch start directory. Each piece puts back
// what it changed when it goes out of scope.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "arabic/font.h"
#include "platform/dos/paths.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/machine.h"
#include "platform/video/graph.h"
#include "ui/screen.h"
#include "util/language.h"

namespace support {

// Graphics mode with the start-up palette, a mouse with no button down, an empty key buffer;
// English unless a test switches.
class WidgetScreen {
 public:
  WidgetScreen() {
    platform::SetDataDirectory(QUORVEL_DATA_DIR);
    palette_ = PaletteTable;
    english_ = EnglishMode;
    arabic_ = ArabicMode;
    EXPECT_FALSE(InitScreen(""));
    SetStartupPalette();
    platform::TheMouseHardware().present = true;
    platform::TheMouseHardware().buttons = 0;
    MouseStartUp();
    platform::TheKeyBuffer().Clear();
    SetEnglish(true);
  }
  WidgetScreen(const WidgetScreen&) = delete;
  WidgetScreen& operator=(const WidgetScreen&) = delete;
  ~WidgetScreen() {
    EnglishMode = english_;
    ArabicMode = arabic_;
    PaletteTable = palette_;
    CloseGraph();
  }
  static void SetEnglish(bool english) {
    EnglishMode = english;
    ArabicMode = !english;
  }
  // The input of the widgets that run next.
  static void Script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(platform::UseScriptText(text, error)) << error;
  }

 private:
  std::array<PaletteEntry, 16> palette_{};
  bool english_ = true, arabic_ = false;
};

// The process works in a fresh temporary directory, the start directory of the catalog files.
class ScratchStartDirectory {
 public:
  explicit ScratchStartDirectory(const std::string& tag) {
    old_ = std::filesystem::current_path();
    std::random_device random;
    dir_ = std::filesystem::temp_directory_path() /
           ("quorvel-" + tag + "-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  ScratchStartDirectory(const ScratchStartDirectory&) = delete;
  ScratchStartDirectory& operator=(const ScratchStartDirectory&) = delete;
  ~ScratchStartDirectory() {
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path old_, dir_;
};

// A scratch start directory holding an Arabic font whose every glyph is a full 12 x 16
// block: it is found before the font of the data directory, so a test sees exactly which
// cells a text fills.
class BlockFontDirectory {
 public:
  BlockFontDirectory() : dir_("blockfont") {
    std::ofstream out(dir_.path() / "block.afn", std::ios::binary);
    for (int i = 0; i < kArabicGlyphCount * 16; ++i) out.put('\xFF').put('\x0F');
    out.close();
    FreeArabicFont();
  }
  BlockFontDirectory(const BlockFontDirectory&) = delete;
  BlockFontDirectory& operator=(const BlockFontDirectory&) = delete;
  ~BlockFontDirectory() { FreeArabicFont(); }

 private:
  ScratchStartDirectory dir_;
};

}  // namespace support
