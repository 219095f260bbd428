/*
 * Covers the command line parser, the byte counts it accepts and the slots that hold diskettes per
 * drive. Parsing fills an Options object and answers Run, ShowText or Bad, with a message for the
 * last two. A drive can have several diskettes stacked, of which one is current and Next brings up
 * the following one.
 */
#include "platform/options.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Drops the message, for tests that look only at the result and the options.
CommandLine Parse(std::vector<std::string> args, Options& o) {
  std::string message;
  return ParseCommandLine(args, o, message);
}

TEST(CommandLineTest, ReadsEveryOption) {
  Options o;
  // A value may be the next argument or follow '='. In "--drive=A=ro:disk2.img" the first '=' ends
  // the option name, the second ends the drive letter, and "ro:" turns into the read-only flag.
  // Repeated drives are kept in order.
  ASSERT_EQ(Parse({"--drive", "a=disk1.img", "--drive=A=ro:disk2.img", "--drive", "D=/mnt/x",
                   "--printer", "|cat", "--heap", "640K", "--scale", "3", "--fullscreen",
                   "--no-mouse", "--script", "s.txt", "--clock", "2024-02-29T23:59:58",
                   "--data-dir", "/d"},
                  o),
            CommandLine::Run);
  ASSERT_EQ(o.drives.size(), 3u);
  EXPECT_EQ(o.drives[0].first, 'A');
  EXPECT_EQ(o.drives[1].second, (DisketteSource{"disk2.img", true}));
  EXPECT_EQ(o.drives[2].first, 'D');
  EXPECT_EQ(o.printer, "|cat");
  EXPECT_EQ(o.heap, 640u * 1024u);
  EXPECT_EQ(o.scale, 3);
  EXPECT_TRUE(o.fullscreen && o.noMouse && o.headless);  // --script implies --headless
  EXPECT_EQ(o.script, "s.txt");
  EXPECT_EQ(o.clock, (DateTime{2024, 2, 29, 23, 59, 58}));
  EXPECT_EQ(o.dataDir, "/d");
}

TEST(CommandLineTest, BadCommandLines) {
  // The long heap size exceeds 64 bits even before its suffix multiplies it, so it must be caught
  // as overflow. 2023 has no 29 February, unlike the 2024 date accepted above.
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},          {"extra"},           {"--drive"},
      {"--drive", "C=x"},   {"--drive", "A="},   {"--drive", "1=x"},
      {"--heap", "12Q"},    {"--heap", "0"},     {"--heap", "99999999999999999999M"},
      {"--scale", "0"},     {"--scale", "x"},    {"--clock", "2023-02-29T00:00:00"},
      {"--script"},         {"--printer", "|"},  {"--data-dir", ""},
  };
  for (const auto& args : bad) {
    Options o;
    std::string message;
    EXPECT_EQ(ParseCommandLine(args, o, message), CommandLine::Bad) << args[0];
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(message.rfind("quorvel: ", 0), 0u) << message;
  }
}

TEST(CommandLineTest, HelpAndVersionShowText) {
  for (const char* arg : {"--help", "--version"}) {
    Options o;
    std::string message;
    EXPECT_EQ(ParseCommandLine({arg}, o, message), CommandLine::ShowText);
    EXPECT_FALSE(message.empty());
  }
}

TEST(CommandLineTest, ByteCounts) {
  EXPECT_EQ(ParseByteCount("100000"), 100000u);
  EXPECT_EQ(ParseByteCount("64m"), 64u * 1024 * 1024);
  EXPECT_EQ(ParseByteCount("2K"), 2048u);
  // A count is whole digits with at most one suffix letter, and zero is refused.
  for (const char* bad : {"", "K", "-1", "1.5M", "1KB", "0"}) EXPECT_FALSE(ParseByteCount(bad)) << bad;
}

TEST(DisketteSlotsTest, StacksChangeAndEmpty) {
  DisketteSlots slots;
  slots.Stack('a', {"one.img", false});
  slots.Stack('A', {"two.img", true});
  EXPECT_EQ(slots.Current('A')->path, "one.img");
  slots.Next('A');
  EXPECT_EQ(slots.Current('A')->path, "two.img");
  // Drives without a diskette are left out of the summary.
  EXPECT_EQ(slots.Summary(), "A: two.img (ro)");
  // After the last diskette in the stack the first comes round again.
  slots.Next('A');
  EXPECT_EQ(slots.Current('A')->path, "one.img");
  slots.Insert('A', std::nullopt);  // takes the diskette out; the waiting one stays waiting
  EXPECT_EQ(slots.Current('A')->path, "two.img");
  slots.Insert('B', DisketteSource{"b.img", false});
  EXPECT_EQ(slots.Current('B')->path, "b.img");
  // An empty drive and a character that names no drive both give null, so callers must check
  // before they dereference.
  EXPECT_EQ(slots.Current('E'), nullptr);
  EXPECT_EQ(slots.Current('?'), nullptr);
}

}  // namespace
}  // namespace platform
