// Runs the real program the way a user or a script does and checks what comes out: exit
// codes, messages and screen pictures.
#include "tests/support/program_fixture.h"

namespace {

namespace fs = std::filesystem;

TEST_F(ProgramTest, HelpAndVersionExitZero) {
  Outcome help = Quorvel("--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out.rfind("Usage: quorvel", 0), 0u);
  EXPECT_NE(help.out.find("--script FILE"), std::string::npos);
  Outcome version = Quorvel("--version");
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, "quorvel 1.11\n");  // as the About box says
}

TEST_F(ProgramTest, BadCommandLineExitsTwo) {
  for (const char* args : {"--bogus", "--heap lots", "--drive C=x.img", "--script missing.txt"}) {
    Outcome r = Quorvel(args);
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_EQ(r.err.rfind("quorvel: ", 0), 0u) << args << ": " << r.err;
  }
  // A diskette that is not there, an image or a drive, is named; nothing starts.
  for (const char* drive : {"A=missing.img", "B=ro:/dev/quorvel-no-such-drive"}) {
    Outcome r = Quorvel(std::string("--headless --drive ") + drive);
    EXPECT_EQ(r.code, 2) << drive;
    EXPECT_EQ(r.err.rfind(std::string("quorvel: --drive ") + drive + ": no such", 0), 0u) << r.err;
  }
}

TEST_F(ProgramTest, BadScriptLineIsNamed) {
  WriteScript("key Enter\nclick 1000 1\n");
  Outcome r = Quorvel("--script s.txt");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("s.txt:2: "), std::string::npos) << r.err;
  // An unknown key name: the message lists the names there are.
  WriteScript("key Return\n");
  r = Quorvel("--script s.txt");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("s.txt:1: unknown key name 'Return'; the names are Enter Esc Tab"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("PgDn Ins Del F1..F12"), std::string::npos) << r.err;
}

TEST_F(ProgramTest, WithoutADisplayTheWindowSaysSoInOneLine) {
  Outcome r = Quorvel("", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

TEST_F(ProgramTest, ScriptThatEndsWhileTheProgramWaitsExitsThree) {
  WriteScript("# the program shows its screen and waits\nshot first.png\nkey Enter\n");
  Outcome r = Quorvel("--script s.txt");
  EXPECT_EQ(r.code, 3);
  EXPECT_EQ(r.err, "script ended while the program waits for input\n");
  EXPECT_TRUE(fs::exists(dir_ / "first.png"));
  // Headless without a script has no input at all: the same end, said so.
  r = Quorvel("--headless");
  EXPECT_EQ(r.code, 3);
  EXPECT_EQ(r.err, "no input: --headless without --script ends at the first wait\n");
}

// Runs without a window never load the window library (the loader names every library it
// loads under LD_DEBUG=files; the PNG library shows that it does).
TEST_F(ProgramTest, NoWindowLoadsNoSdl) {
  WriteScript("key Alt+X\n");
  for (const char* args : {"--version", "--script s.txt", "--headless"}) {
    Outcome r = Quorvel(args, "LD_DEBUG=files");
    EXPECT_NE(r.err.find("libpng"), std::string::npos) << args << ": " << r.err;
    EXPECT_EQ(r.err.find("libSDL2"), std::string::npos) << args;
  }
}

TEST_F(ProgramTest, ScriptedKeysReachTheProgram) {
  WriteScript("type abc\nkey Alt+X\n");
  Outcome r = Quorvel("--script s.txt");
  EXPECT_EQ(r.code, 0) << r.err;
}

// Shot is an indexed picture of the palette in force and repeatable.
TEST_F(ProgramTest, ShotIsIndexedAndRepeatable) {
  WriteScript("shot a.png\nkey Alt+X\n");
  ASSERT_EQ(Quorvel("--script s.txt").code, 0);
  std::string png = ReadAll(dir_ / "a.png");
  ASSERT_GT(png.size(), 33u + 8u + 48u);
  auto byte = [&](size_t i) { return static_cast<unsigned char>(png[i]); };
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ((byte(18) << 8) | byte(19), 640);
  EXPECT_EQ((byte(22) << 8) | byte(23), 480);
  EXPECT_EQ(byte(24), 8);  // bit depth
  EXPECT_EQ(byte(25), 3);  // palette colour type
  ASSERT_EQ(png.substr(37, 4), "PLTE");
  EXPECT_EQ((byte(35) << 8) | byte(36), 48);  // 16 entries
  const size_t white = 41 + 15 * 3;           // index 15 after start-up: (62, 46, 40)
  EXPECT_EQ(byte(white), 251);
  EXPECT_EQ(byte(white + 1), 186);
  EXPECT_EQ(byte(white + 2), 162);

  std::string first = png;
  fs::remove(dir_ / "a.png");
  ASSERT_EQ(Quorvel("--script s.txt").code, 0);
  EXPECT_EQ(ReadAll(dir_ / "a.png"), first);
}

// Arabic font that cannot be loaded ends the program with its message.
TEST_F(ProgramTest, UnloadableArabicFontEnds) {
  WriteScript("key Alt+X\n");
  fs::create_directories(dir_ / "empty");
  struct Case {
    std::string args, file;
    size_t size;
    std::string message;
  };
  const Case cases[] = {
      {"--data-dir empty", "", 0, "Error while reading font file : 2 : File not found\n"},
      {"--data-dir empty", "short.afn", 2559,
       "Error while reading font file : 100 : Disk read error\n"},
      {"--heap 2K", "", 0, "Not enough memory to load arabic font\n"},
  };
  for (const Case& c : cases) {
    if (!c.file.empty()) std::ofstream(dir_ / c.file) << std::string(c.size, '\0');
    Outcome r = Quorvel("--script s.txt " + c.args);
    EXPECT_EQ(r.code, 1) << c.args;
    EXPECT_EQ(r.out, c.message) << c.args;
    if (!c.file.empty()) fs::remove(dir_ / c.file);
  }
}

}  // namespace
