// The catalog lock between two holders (two programs, here two handles of one): a writer
// excludes every other holder, readers share, a waiter is told after a second, and a lock
// taken on an index that was replaced meanwhile moves to the new file.
#include "platform/dos/catalog_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "platform/dos/dosfile.h"

namespace {

namespace fs = std::filesystem;
using platform::CatalogFileLock;
using Mode = CatalogFileLock::Mode;

class CatalogLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("quorvel-lock-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  fs::path old_, dir_;
};

std::atomic<int> g_told{0};
void Told(bool started) {
  if (started) ++g_told;
}

TEST_F(CatalogLockTest, WriterExcludesAndReadersShare) {
  CatalogFileLock writer, other;
  ASSERT_EQ(writer.Take("Quorvel.idx", Mode::Exclusive, nullptr), 0);
  EXPECT_TRUE(fs::exists("Quorvel.idx"));  // created empty for the first writer
  std::atomic<bool> got{false};
  g_told = 0;
  std::thread waiter([&] {
    other.Take("QUORVEL.IDX", Mode::Shared, Told);  // any letter case is the same file
    got = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(1300));
  EXPECT_FALSE(got);
  EXPECT_EQ(g_told, 1);
  writer.Release();
  waiter.join();
  EXPECT_TRUE(got);

  CatalogFileLock reader;
  EXPECT_EQ(reader.Take("Quorvel.idx", Mode::Shared, nullptr), 0);  // shared with other
}

TEST_F(CatalogLockTest, ReaderWithoutCatalogGoesOnWithoutLock) {
  CatalogFileLock reader;
  EXPECT_EQ(reader.Take("Quorvel.idx", Mode::Shared, nullptr), platform::dos::FileNotFound);
  EXPECT_FALSE(reader.Held());
  fs::create_directory("Quorvel.idx");
  EXPECT_EQ(reader.Take("Quorvel.idx", Mode::Exclusive, nullptr), platform::dos::AccessDenied);
}

TEST_F(CatalogLockTest, AWaiterFollowsAReplacedIndex) {
  std::ofstream("Quorvel.idx") << "old";
  CatalogFileLock compaction, writer, third;
  ASSERT_EQ(compaction.Take("Quorvel.idx", Mode::Exclusive, nullptr), 0);
  std::atomic<bool> got{false};
  std::thread waiter([&] {
    writer.Take("Quorvel.idx", Mode::Exclusive, nullptr);
    got = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // The compaction renames its new index over the one it locked, then lets go.
  std::ofstream("Quorvel.Tmx") << "new";
  ASSERT_EQ(platform::ReplaceFile("Quorvel.Tmx", "Quorvel.idx"), 0);
  compaction.Release();
  waiter.join();
  ASSERT_TRUE(got);
  // The writer holds the file that now bears the name, so nobody else gets it.
  std::atomic<bool> thirdGot{false};
  std::thread late([&] {
    third.Take("Quorvel.idx", Mode::Shared, nullptr);
    thirdGot = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(thirdGot);
  writer.Release();
  late.join();
  EXPECT_TRUE(thirdGot);
}

}  // namespace
