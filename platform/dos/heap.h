// The memory budget that stands for the heap of conventional memory.
//
// Record lists, saved screen images and the Arabic font draw their blocks from one
// accountant with a fixed budget (--heap). Blocks are counted in 8-byte units, as the heap
// of the original platform rounds them, so "largest free block" answers what the memory
// guards of the program compare against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace platform {

inline constexpr size_t kDefaultHeapBudget = 64u * 1024u * 1024u;

class HeapBudget {
 public:
  explicit HeapBudget(size_t budget = kDefaultHeapBudget) : budget_(budget) {}

  void SetBudget(size_t budget) { budget_ = budget; }
  size_t Budget() const { return budget_; }
  size_t Used() const { return used_; }
  // Bytes still free in all, and the largest block that can be had at once.
  size_t MemAvail() const { return budget_ > used_ ? budget_ - used_ : 0; }
  size_t MaxAvail() const { return MemAvail(); }

  // Takes size bytes (rounded up to 8) from the budget; false, and nothing taken, when they
  // are not free.
  bool Reserve(size_t size);
  // Gives back a block taken with Reserve of the same size.
  void Release(size_t size);

  static size_t Rounded(size_t size) { return (size + 7) & ~size_t{7}; }

 private:
  size_t budget_;
  size_t used_ = 0;
};

// The machine's one budget.
HeapBudget& TheHeap();

// A byte block counted against the heap budget; empty when the budget refused it.
class HeapBlock {
 public:
  HeapBlock() = default;
  static HeapBlock Allocate(size_t size);  // empty block when it does not fit
  HeapBlock(HeapBlock&& other) noexcept;
  HeapBlock& operator=(HeapBlock&& other) noexcept;
  HeapBlock(const HeapBlock&) = delete;
  HeapBlock& operator=(const HeapBlock&) = delete;
  ~HeapBlock();

  explicit operator bool() const { return data_ != nullptr; }
  std::span<uint8_t> bytes() { return {data_.get(), size_}; }
  std::span<const uint8_t> bytes() const { return {data_.get(), size_}; }
  size_t size() const { return size_; }
  void Reset();

 private:
  std::unique_ptr<uint8_t[]> data_;
  size_t size_ = 0;
};

}  // namespace platform
