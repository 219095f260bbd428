/*
 * Exercises the accounting that bounds heap use: a budget charges requests rounded up to units of
 * 8 bytes, and a block keeps its charge until it is reset, overwritten or destroyed. The budget
 * test works on a local object. The block tests share the global TheHeap(), so their fixture sets
 * the limit 1000 bytes above what is already in use and measures from that base.
 */
#include "platform/dos/heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

using platform::HeapBlock;
using platform::HeapBudget;
using platform::TheHeap;

TEST(HeapBudget, CountsEightByteUnits) {
  HeapBudget heap(100);
  EXPECT_TRUE(heap.Reserve(1));
  EXPECT_EQ(heap.Used(), 8u);
  EXPECT_TRUE(heap.Reserve(0));
  EXPECT_TRUE(heap.Reserve(16));
  EXPECT_EQ(heap.Used(), 24u);
  EXPECT_EQ(heap.MemAvail(), 76u);
  EXPECT_EQ(heap.MaxAvail(), 76u);

  // 76 bytes are free here, so 73 would fit unrounded. 72 is already a multiple of 8 and leaves 4,
  // too little even for a request of 1.
  EXPECT_FALSE(heap.Reserve(73));  // rounds to 80
  EXPECT_EQ(heap.Used(), 24u);     // nothing taken on refusal
  EXPECT_TRUE(heap.Reserve(72));
  EXPECT_EQ(heap.MemAvail(), 4u);
  EXPECT_FALSE(heap.Reserve(1));
  // Rounding this size up to a multiple of 8 would overflow size_t, and a wrapped result of 0
  // would look like a request that always fits.
  EXPECT_FALSE(heap.Reserve(std::numeric_limits<size_t>::max()));

  // 24 + 72 = 96 are in use, and 96 - 72 - 16 leaves 8.
  heap.Release(72);
  heap.Release(9);  // 16
  EXPECT_EQ(heap.Used(), 8u);
  heap.Release(100);  // more than is used: never below zero
  EXPECT_EQ(heap.Used(), 0u);
  heap.Release(std::numeric_limits<size_t>::max());
  EXPECT_EQ(heap.Used(), 0u);

  heap.SetBudget(0);
  EXPECT_FALSE(heap.Reserve(1));
  EXPECT_EQ(heap.MemAvail(), 0u);
}

class HeapBlockTest : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = TheHeap().Budget();
    TheHeap().SetBudget(TheHeap().Used() + 1000);
    base_ = TheHeap().Used();
  }
  void TearDown() override { TheHeap().SetBudget(saved_); }
  // The subtraction is unsigned: a block that gave back too much would show up as a huge number,
  // not as a small negative one.
  size_t Taken() const { return TheHeap().Used() - base_; }
  size_t saved_ = 0, base_ = 0;
};

TEST_F(HeapBlockTest, CountedWhileHeld) {
  {
    HeapBlock block = HeapBlock::Allocate(100);
    ASSERT_TRUE(block);
    EXPECT_EQ(block.size(), 100u);
    EXPECT_EQ(block.bytes().size(), 100u);
    EXPECT_TRUE(
        std::all_of(block.bytes().begin(), block.bytes().end(), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(Taken(), 104u);
  }
  EXPECT_EQ(Taken(), 0u);

  HeapBlock block = HeapBlock::Allocate(50);
  block.Reset();
  EXPECT_FALSE(block);
  EXPECT_EQ(Taken(), 0u);
  block.Reset();
  EXPECT_EQ(Taken(), 0u);
}

TEST_F(HeapBlockTest, RefusedWhenTheBudgetIsShort) {
  HeapBlock big = HeapBlock::Allocate(900);
  ASSERT_TRUE(big);
  // 904 of the 1000 bytes are taken, so 96 remain.
  HeapBlock refused = HeapBlock::Allocate(200);
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.size(), 0u);
  EXPECT_TRUE(refused.bytes().empty());
  EXPECT_EQ(Taken(), 904u);
}

TEST_F(HeapBlockTest, MoveTransfersTheCount) {
  HeapBlock a = HeapBlock::Allocate(100);
  HeapBlock b(std::move(a));
  EXPECT_FALSE(a);  // NOLINT(bugprone-use-after-move): a moved-from block is empty
  EXPECT_EQ(a.size(), 0u);
  EXPECT_TRUE(b);
  EXPECT_EQ(Taken(), 104u);

  HeapBlock c = HeapBlock::Allocate(200);
  EXPECT_EQ(Taken(), 304u);
  c = std::move(b);  // c's own block goes back
  EXPECT_EQ(Taken(), 104u);
  EXPECT_EQ(c.size(), 100u);
  // Moving a block onto itself must neither free it nor give back its 104 bytes.
  HeapBlock& same = c;
  c = std::move(same);
  EXPECT_EQ(Taken(), 104u);
  c = HeapBlock();
  EXPECT_EQ(Taken(), 0u);
}

#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer aborts on such a request instead of failing
TEST_F(HeapBlockTest, HostRefusalGivesAnEmptyBlock) {
  // With the budget out of the way the host allocator has to refuse, and the bytes already charged
  // must then be returned.
  TheHeap().SetBudget(std::numeric_limits<size_t>::max());
  HeapBlock huge = HeapBlock::Allocate(size_t{1} << 62);
  EXPECT_FALSE(huge);
  EXPECT_EQ(Taken(), 0u);
}
#endif

}  // namespace
