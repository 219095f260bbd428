// The printer device under the viewers' printouts: files, commands and their failures.
#include "platform/printer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    dir_ = std::filesystem::temp_directory_path() /
           ("quorvel-printer-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(dir_);
    timeout_ = platform::PrinterTimeout();
  }
  void TearDown() override {
    platform::SetPrinterTimeout(timeout_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Prints text as one job; the result of closing.
  static uint16_t Job(const std::string& target, const std::string& text) {
    platform::PrinterJob job;
    if (const uint16_t code = job.Open(target); code != 0) return code;
    job.Write(text);
    return job.Close();
  }
  std::filesystem::path dir_;
  unsigned timeout_ = 0;
};

TEST_F(PrinterTest, FileTargetAppendsEachJob) {
  const std::string file = (dir_ / "prn.txt").string();
  EXPECT_EQ(Job(file, "one\r\n"), 0);
  EXPECT_EQ(Job(file, "two\r\n\f"), 0);
  EXPECT_EQ(ReadFile(file), "one\r\ntwo\r\n\f");
  EXPECT_EQ(Job((dir_ / "no" / "such" / "dir").string(), "x"), platform::kDeviceWriteFault);
  // A directory or a FIFO is no printer file: refused at once, without waiting on a reader.
  EXPECT_EQ(Job(dir_.string(), "x"), platform::kAccessDenied);
  const std::string fifo = (dir_ / "fifo").string();
  ASSERT_EQ(std::system(("mkfifo " + fifo).c_str()), 0);
  EXPECT_EQ(Job(fifo, "x"), platform::kAccessDenied);
  EXPECT_EQ(Job("/dev/null", "x"), 0);  // a character device is a printer port
}

TEST_F(PrinterTest, CommandGetsTheWholeJobOnItsInput) {
  const std::string out = (dir_ / "piped.txt").string();
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i) + "\r\n";  // > pipe buffer
  EXPECT_EQ(Job("|cat > '" + out + "'", big), 0);
  EXPECT_EQ(ReadFile(out), big);
}

// Every way a command can fail answers "Device write fault", and the program lives on.
TEST_F(PrinterTest, FailingCommandsAnswerDeviceWriteFault) {
  std::string big(1 << 20, 'x');
  const char* commands[] = {
      "|false", "|/nonexistent/lp",
      "|cat > /dev/null; exit 3",  // reads everything, then fails
      "|head -c 1 > /dev/null",    // stops reading: the writes meet a broken pipe
  };
  for (const char* command : commands) {
    EXPECT_EQ(Job(command, big), platform::kDeviceWriteFault) << command;
  }

  // The first failure sticks.
  platform::PrinterJob job;
  ASSERT_EQ(job.Open("|true"), 0);
  uint16_t code = 0;
  for (int i = 0; i < 64 && code == 0; ++i) code = job.Write(big);
  EXPECT_EQ(code, platform::kDeviceWriteFault);
  EXPECT_EQ(job.Write("more"), platform::kDeviceWriteFault);
  EXPECT_EQ(job.Close(), platform::kDeviceWriteFault);
}

// A command that takes no input, or does not end, fails after the time-out instead of
// holding the program.
TEST_F(PrinterTest, HangingCommandsRunIntoTheTimeout) {
  platform::SetPrinterTimeout(300);
  const std::string big(1 << 20, 'x');
  for (const char* command : {"|sleep 30", "|cat > /dev/null; sleep 30"}) {
    const auto start = Clock::now();
    EXPECT_EQ(Job(command, big), platform::kDeviceWriteFault) << command;
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10)) << command;
  }
}

// The program ignores SIGPIPE for itself; the command starts with the default action.
TEST_F(PrinterTest, CommandStartsWithDefaultSignals) {
  EXPECT_EQ(Job("|cat > /dev/null; sleep 5 & kill -PIPE $!; wait $!; test $? -gt 128", ""), 0);
}

}  // namespace
