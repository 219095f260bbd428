// Runs the real program in a directory of its own and reads what comes out: exit code,
// standard output and error, files and screen pictures.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "tests/support/png_reader.h"

struct Outcome {
  int code = -1;
  std::string out, err;
};

inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Unique to this run: test runs of other checkouts may use the same names at the same time.
    std::random_device random;
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("quorvel-test-") + info->test_suite_name() + "-" + info->name() + "-" +
            std::to_string(random()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Runs quorvel in the test's directory with a shell-quoted argument text.
  Outcome Quorvel(const std::string& args, const std::string& env = "") {
    std::string cmd = "cd '" + dir_.string() + "' && " + env + " '" QUORVEL_BINARY "' " + args +
                      " >out.txt 2>err.txt </dev/null; echo $? >code.txt";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    Outcome r;
    r.code = std::stoi(ReadAll(dir_ / "code.txt"));
    r.out = ReadAll(dir_ / "out.txt");
    r.err = ReadAll(dir_ / "err.txt");
    return r;
  }
  // Runs a script (the text of the file) and answers the outcome.
  Outcome Script(const std::string& text, const std::string& args = "") {
    std::ofstream(dir_ / "s.txt") << text;
    return Quorvel("--script s.txt " + args);
  }
  void WriteScript(const std::string& text) { std::ofstream(dir_ / "s.txt") << text; }
  void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }
  std::string File(const std::string& name) const { return ReadAll(dir_ / name); }
  Picture Shot(const std::string& name) const { return ReadPicture(dir_ / name); }
  // Keeps a picture for the documentation: build/shots/<name>.
  void KeepShot(const std::string& from, const std::string& name) const {
    std::filesystem::create_directories(QUORVEL_SHOTS_DIR);
    std::filesystem::copy_file(dir_ / from, std::filesystem::path(QUORVEL_SHOTS_DIR) / name,
                               std::filesystem::copy_options::overwrite_existing);
  }

  std::filesystem::path dir_;
};
