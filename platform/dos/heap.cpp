#include "platform/dos/heap.h"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

namespace platform {

bool HeapBudget::Reserve(size_t size) {
  // A size whose rounding would wrap can never fit.
  if (size > std::numeric_limits<size_t>::max() - 7) return false;
  const size_t rounded = Rounded(size);
  if (rounded > MemAvail()) return false;
  used_ += rounded;
  return true;
}

void HeapBudget::Release(size_t size) {
  const size_t rounded = size > std::numeric_limits<size_t>::max() - 7
                             ? std::numeric_limits<size_t>::max()
                             : Rounded(size);
  used_ -= std::min(rounded, used_);
}

HeapBudget& TheHeap() {
  static HeapBudget heap;
  return heap;
}

// The bytes are zeroed, so what a caller reads before writing is the same on every run.
HeapBlock HeapBlock::Allocate(size_t size) {
  HeapBlock block;
  if (!TheHeap().Reserve(size)) return block;
  try {
    block.data_ = std::make_unique<uint8_t[]>(size);
  } catch (const std::bad_alloc&) {
    // The host refused what the budget allowed: the program sees a full heap.
    TheHeap().Release(size);
    return block;
  }
  block.size_ = size;
  return block;
}

HeapBlock::HeapBlock(HeapBlock&& other) noexcept
    : data_(std::move(other.data_)), size_(std::exchange(other.size_, 0)) {}

HeapBlock& HeapBlock::operator=(HeapBlock&& other) noexcept {
  if (this != &other) {
    Reset();
    data_ = std::move(other.data_);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

HeapBlock::~HeapBlock() { Reset(); }

void HeapBlock::Reset() {
  if (data_) TheHeap().Release(size_);
  data_.reset();
  size_ = 0;
}

}  // namespace platform
