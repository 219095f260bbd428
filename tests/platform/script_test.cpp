/*
 * Tests the scripts that play the user: text is parsed into commands, and a feeder turns these
 * into keystrokes, mouse states, clock steps, diskette changes and screen shots. The program's own
 * polling drives the feeder. OnPoll moves the script on, OnMouseRead reports which buttons the
 * program has just seen, and input that is still untaken holds back the commands after it. All of
 * this acts on global devices, so the fixture resets keyboard, mouse and clock before each test
 * that uses it.
 */
#include "platform/script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "platform/disk/drives.h"
#include "platform/dos/clock.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/machine.h"
#include "platform/video/graph.h"
#include "platform/video/screen.h"

namespace platform {
namespace {

// For scripts that must be valid: a failure is reported with the parser's own message, and the
// test carries on with whatever was parsed.
std::vector<ScriptCommand> Parse(std::string_view text) {
  std::vector<ScriptCommand> out;
  std::string error;
  EXPECT_TRUE(ParseScript(text, out, error)) << error;
  return out;
}

class ScriptFeederTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TheKeyBuffer().Clear();
    // Caps Lock left on by one test would swap the case of letters typed in the next.
    BiosKeyboardFlags() = 0;
    TheMouseHardware() = MouseHardware{};
    // With a virtual clock a test can expect exactly 1000 ms to have passed after "wait 1000".
    TheClock() = Clock::Virtual(DateTime{2001, 2, 3, 4, 5, 6});
  }
  void TearDown() override {
    TheKeyBuffer().Clear();
    BiosKeyboardFlags() = 0;
    TheClock() = Clock{};
  }
};

TEST(ScriptParse, RejectsBadLinesWithTheirNumber) {
  struct Case {
    const char* text;
    const char* reason;
  };
  // Each reason is only a fragment that the error message has to contain.
  const Case cases[] = {
      {"frob", "unknown command"},
      {"key Nope", "unknown key name"},
      {"key Enter 0", "count"},
      {"click 640 0", "X 0..639"},
      {"click 1 2 middle", "buttons"},
      {"hold 1 2", "hold X Y N"},
      {"code 0", "code N"},
      {"ext 256", "ext N"},
      {"caps maybe", "caps on|off"},
      {"insert C: x.img", "other than C"},
      {"wait -5", "wait MS"},
      {"shot", "shot FILE"},
      {"type", "type needs text"},
      {"type caf\xc3\xa9", "printable ASCII"},
  };
  for (const Case& c : cases) {
    std::vector<ScriptCommand> out;
    std::string error;
    std::string text = std::string("# comment\n\n") + c.text + "\n";
    EXPECT_FALSE(ParseScript(text, out, error)) << c.text;
    EXPECT_EQ(error.rfind("3: ", 0), 0u) << c.text << " -> " << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
  }
}

TEST(ScriptParse, ReadsEveryCommand) {
  auto cmds = Parse(
      "type a b\nkey F1 3\ncode 200\next 59\nclick 10 20 right\nhold 1 2 5 both\nmove 3 4\n"
      "caps on\ninsert b: ro:/tmp/x.img\ninsert A\nwait 250\nshot out dir/p.png\n");
  ASSERT_EQ(cmds.size(), 12u);
  EXPECT_EQ(cmds[0].keys.size(), 3u);  // "a b", the space included
  // A repeat count expands into that many strokes within one command.
  EXPECT_EQ(cmds[1].keys, std::vector<KeyStroke>(3, KeyStroke{0, 59}));
  // "code" sets the ASCII byte and leaves the scan at 0; "ext" does the reverse, so "ext 59"
  // equals F1.
  EXPECT_EQ(cmds[2].keys[0], (KeyStroke{200, 0}));
  EXPECT_EQ(cmds[3].keys[0], (KeyStroke{0, 59}));
  // Buttons are a bit mask: 1 is left, 2 is right and 3 is both.
  EXPECT_EQ(cmds[4].buttons, 2);
  EXPECT_EQ(cmds[5].reads, 5u);
  EXPECT_EQ(cmds[5].buttons, 3);
  EXPECT_EQ(cmds[8].drive, 'B');
  ASSERT_TRUE(cmds[8].source);
  EXPECT_TRUE(cmds[8].source->readOnly);
  EXPECT_EQ(cmds[8].source->path, "/tmp/x.img");
  // Without a path the command has no source at all, rather than one with an empty path.
  EXPECT_FALSE(cmds[9].source);
  EXPECT_EQ(cmds[10].ms, 250u);
  EXPECT_EQ(cmds[11].file, "out dir/p.png");
}

TEST_F(ScriptFeederTest, KeysGoInOneAtATimeWithCapsLockApplied) {
  ScriptFeeder feeder(Parse("caps on\ntype aB\ncaps off\ntype c\n"));
  std::string got;
  // A poll need not yield a key, so the loop allows more polls than there are characters, yet
  // stays bounded. Under Caps Lock "aB" arrives as "Ab"; the 'c' follows after it is switched off.
  for (int i = 0; i < 20 && got.size() < 3; ++i) {
    ASSERT_EQ(feeder.OnPoll(), ScriptFeeder::Status::Waiting);
    EXPECT_LE(TheKeyBuffer().Size(), 1u);
    if (!TheKeyBuffer().Empty()) got += static_cast<char>(TheKeyBuffer().Pop().ascii);
  }
  EXPECT_EQ(got, "Abc");
  EXPECT_EQ(feeder.OnPoll(), ScriptFeeder::Status::Ended);
}

// Extended key is consumed only when its scan code is read.
TEST_F(ScriptFeederTest, ExtendedKeyConsumedWithItsScan) {
  ScriptFeeder feeder(Parse("key F1\ntype x\n"));
  feeder.OnPoll();
  // An extended key takes two reads, first 0 and then the scan code. The buffer is already empty
  // in between, so the feeder cannot go by that alone.
  EXPECT_EQ(ReadKey(), 0);
  feeder.OnPoll();  // the scan code is still to be read: nothing new goes in
  EXPECT_TRUE(TheKeyBuffer().Empty());
  EXPECT_EQ(ReadKey(), 59);
  feeder.OnPoll();
  EXPECT_EQ(ReadKey(), 'x');
}

TEST_F(ScriptFeederTest, ClicksAreReleasedAfterOneReadAndNeverMerge) {
  ScriptFeeder feeder(Parse("click 10 20\nclick 30 40 right\nhold 5 6 2\n"));
  MouseHardware& m = TheMouseHardware();
  feeder.OnPoll();
  EXPECT_EQ(m.buttons, 1);
  EXPECT_EQ(m.x, 10);
  // The argument is the button state the program has just read. Having seen the press once, it
  // finds the button up next time.
  feeder.OnMouseRead(1);
  EXPECT_EQ(m.buttons, 0);
  // The next command waits for a read that sees the buttons up.
  feeder.OnPoll();
  // If the second click went in now, the program would never see the release, and the two clicks
  // would look like one long press.
  EXPECT_EQ(m.buttons, 0);
  feeder.OnMouseRead(0);
  feeder.OnPoll();
  EXPECT_EQ(m.buttons, 2);
  EXPECT_EQ(m.x, 30);
  feeder.OnMouseRead(2);
  feeder.OnMouseRead(0);
  feeder.OnPoll();
  EXPECT_EQ(m.buttons, 1);  // hold: down for two reads
  feeder.OnMouseRead(1);
  EXPECT_EQ(m.buttons, 1);
  feeder.OnMouseRead(1);
  EXPECT_EQ(m.buttons, 0);
  feeder.OnMouseRead(0);
  EXPECT_EQ(feeder.OnPoll(), ScriptFeeder::Status::Ended);
}

TEST_F(ScriptFeederTest, ImmediateCommandsActWhenTaken) {
  // One poll runs through all the immediate commands and stops only after the key has gone into
  // the buffer.
  ScriptFeeder feeder(Parse("wait 1000\nmove 7 8\ninsert D ro:disk.img\ncaps on\nkey Esc\n"));
  feeder.OnPoll();
  EXPECT_EQ(TheClock().Elapsed(), 1000u);
  EXPECT_EQ(TheMouseHardware().x, 7);
  EXPECT_EQ(TheMouseHardware().y, 8);
  ASSERT_NE(TheDiskettes().Current('D'), nullptr);
  EXPECT_EQ(TheDiskettes().Current('D')->path, "disk.img");
  EXPECT_TRUE(BiosKeyboardFlags() & kCapsLockFlag);
  EXPECT_EQ(TheKeyBuffer().Pop(), (KeyStroke{27, 1}));
  // The fixture does not reset the diskettes, so this one would otherwise still be in D for later
  // tests.
  TheDiskettes().Insert('D', std::nullopt);
}

// A shot waits for a poll at which the screen has not changed since the previous poll; a
// screen that never settles is shot all the same after a while.
TEST_F(ScriptFeederTest, ShotWaitsForTheScreenToSettle) {
  std::random_device random;
  const auto dir =
      std::filesystem::temp_directory_path() / ("quorvel-shot-settle-" + std::to_string(random()));
  std::filesystem::create_directories(dir);
  const std::string shot = (dir / "a.png").string();
  ScriptFeeder feeder(Parse("shot " + shot + "\nkey Esc\n"));
  TheScreen().Touch();
  feeder.OnPoll();  // the first poll has nothing to compare with
  for (int i = 0; i < 3; ++i) {
    TheScreen().Touch();  // the program draws between the polls
    feeder.OnPoll();
    EXPECT_FALSE(std::filesystem::exists(shot));
  }
  // Nothing was drawn since the last poll, so the screen counts as settled. The same poll takes
  // the shot and goes on to the Esc key.
  feeder.OnPoll();
  EXPECT_TRUE(std::filesystem::exists(shot));
  EXPECT_EQ(TheKeyBuffer().Pop(), (KeyStroke{27, 1}));

  // The first shot has to go, since the loop below takes the file's existence as the sign of a new
  // one.
  std::filesystem::remove(shot);
  ScriptFeeder busy(Parse("shot " + shot + "\n"));
  // Touching the screen before each poll keeps it from ever settling. The limit ends the loop if
  // no shot is taken.
  for (int i = 0; i < 20000 && !std::filesystem::exists(shot); ++i) {
    TheScreen().Touch();
    busy.OnPoll();
  }
  EXPECT_TRUE(std::filesystem::exists(shot));
  std::filesystem::remove_all(dir);
}

// Input the program never takes stalls instead of hanging.
TEST_F(ScriptFeederTest, UntakenInputStalls) {
  ScriptFeeder feeder(Parse("click 1 1\n"));
  ScriptFeeder::Status s = ScriptFeeder::Status::Waiting;
  // No one reads the mouse here, so the click is never taken. The limit keeps the test finite
  // should the feeder go on waiting.
  for (int i = 0; i < 1000000 && s == ScriptFeeder::Status::Waiting; ++i) s = feeder.OnPoll();
  EXPECT_EQ(s, ScriptFeeder::Status::Stalled);
  // A stalled feeder still points at the command it is stuck on, whose line number, counted from
  // 1, can be reported.
  ASSERT_NE(feeder.Current(), nullptr);
  EXPECT_EQ(feeder.Current()->line, 1);
}

}  // namespace
}  // namespace platform
