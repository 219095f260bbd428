// RecordList: the one container of the program, a doubly linked list of fixed-size records
// in insertion order with a cursor for walking it. Records are copied in and out by value
// and compared as raw bytes. Every node and record block is counted against the heap budget.
//
// The order and every answer are those of the plain walking list (a record identical to one
// held goes just before the first such one; refused duplicates answer 1), but finding an
// identical record does not walk the list: an index from record bytes to their first node
// keeps filling a list of n records at O(n).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

struct ListNode;

class RecordList {
 public:
  RecordList();
  RecordList(const RecordList&) = delete;
  RecordList& operator=(const RecordList&) = delete;
  ~RecordList();

  // Makes an empty list of that record size (any records held are released first).
  void Init(uint16_t recordSize);
  // 0 = equal, 1 = a greater than b, 2 = a less than b (first n bytes, unsigned).
  static uint8_t Compare(const uint8_t* a, const uint8_t* b, uint16_t n);
  // 0 inserted, 1 refused duplicate, 2 not enough memory (nothing changed). record holds
  // RecordSize bytes.
  uint8_t Insert(std::span<const uint8_t> record);
  // The first node whose first n bytes equal the record's; nullptr when none.
  ListNode* Find(std::span<const uint8_t> record, uint16_t n) const;
  // 0 deleted (the first identical record), 1 not found.
  uint8_t Delete(std::span<const uint8_t> record);
  void Clear();
  // The node at Cursor, moving Cursor on (or back); nullptr, Cursor left null, at the end.
  ListNode* Next();
  ListNode* Previous();
  void CopyOut(const ListNode* node, std::span<uint8_t> buffer) const;

  // This list takes over every node of other (its order and its index), with Cursor :=
  // Head; other is left empty with its record size and flags. The viewers' re-sort hands its
  // result back this way: Head and Tail must never be set by hand, since the nodes belong to
  // the list that made them.
  void TakeOver(RecordList& other);
  // The number of records held.
  size_t Count() const;

  ListNode* Head = nullptr;
  ListNode* Tail = nullptr;
  ListNode* Cursor = nullptr;
  uint16_t RecordSize = 0;
  uint8_t AllowDuplicates = 0;

  // Implementation state (the node store and the index from record bytes to nodes) lives
  // behind this pointer.
  struct Index;

 private:
  Index& State();
  std::unique_ptr<Index> index_;  // made on first use; see record_list.cpp
};

struct ListNode {
  uint8_t* Data = nullptr;  // RecordSize bytes
  ListNode* NextNode = nullptr;
  ListNode* PrevNode = nullptr;
};

// Re-sorts the list stably: keyOf(record bytes) gives each record's key and before(a, b)
// whether key a goes first; records whose keys are equal keep their order (which is the
// order of picking, again and again, the first record that strictly goes first). The list is
// refilled in the new order, which needs no more heap than the records it held; the cursor
// goes to the first record. 0 done; 2 not enough memory (the list is then empty).
template <typename KeyOf, typename Before>
uint8_t SortRecordList(RecordList& list, KeyOf keyOf, Before before) {
  using Key = decltype(keyOf(std::span<const uint8_t>{}));
  struct Entry {
    Key key;
    uint32_t position;
  };
  const size_t size = list.RecordSize;
  std::vector<uint8_t> records(list.Count() * size);
  std::vector<Entry> order;
  order.reserve(list.Count());
  list.Cursor = list.Head;
  while (const ListNode* node = list.Next()) {
    const auto at = static_cast<uint32_t>(order.size());
    const std::span<uint8_t> record(records.data() + at * size, size);
    list.CopyOut(node, record);
    order.push_back({keyOf(std::span<const uint8_t>(record)), at});
  }
  std::sort(order.begin(), order.end(), [&before](const Entry& a, const Entry& b) {
    if (before(a.key, b.key)) return true;
    if (before(b.key, a.key)) return false;
    return a.position < b.position;
  });
  list.Clear();
  for (const Entry& e : order) {
    if (list.Insert(std::span<const uint8_t>(records.data() + e.position * size, size)) == 2) {
      list.Clear();
      return 2;
    }
  }
  list.Cursor = list.Head;
  return 0;
}
