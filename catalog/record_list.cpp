#include "catalog/record_list.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/heap.h"

namespace {

// What one record costs the heap: a node of three far pointers and the record block, each
// rounded as the heap rounds its blocks.
constexpr size_t kNodeBlockBytes = 12;
// The memory guard keeps this much beyond the record so that both blocks can be had.
constexpr size_t kGuardSlack = 20;

size_t HeapCost(uint16_t recordSize) {
  return platform::HeapBudget::Rounded(kNodeBlockBytes) + platform::HeapBudget::Rounded(recordSize);
}

}  // namespace

// The node store and the index of a list.
//
// Nodes and their record bytes live in chunks that grow geometrically, so a list of a
// million records makes a few dozen host allocations; freed nodes are reused. The index maps
// record bytes to the first node holding them. Identical records always stand side by side
// (a copy goes just before the first one held, a deletion takes the first one), so the first
// node of a group and its successors are all that Insert and Delete need, and neither walks
// the list.
struct RecordList::Index {
  explicit Index(uint16_t size) : recordSize(size) {}

  uint16_t recordSize;
  size_t count = 0;

  // --- node store ---
  struct Chunk {
    std::unique_ptr<ListNode[]> nodes;
    std::unique_ptr<uint8_t[]> data;
    size_t capacity = 0;
  };
  std::vector<Chunk> chunks;
  size_t inUse = 0;           // the chunk nodes are handed out of
  size_t usedInChunk = 0;     // nodes handed out of it
  ListNode* freed = nullptr;  // released nodes, linked through NextNode

  // A fresh node with Data pointing at recordSize bytes; may throw std::bad_alloc.
  ListNode* NewNode() {
    if (freed) {
      ListNode* n = freed;
      freed = n->NextNode;
      n->NextNode = n->PrevNode = nullptr;
      return n;
    }
    while (inUse < chunks.size() && usedInChunk == chunks[inUse].capacity) {
      ++inUse;
      usedInChunk = 0;
    }
    if (inUse == chunks.size()) {
      const size_t capacity =
          chunks.empty() ? 16 : std::min<size_t>(chunks.back().capacity * 2, 8192);
      Chunk c;
      c.nodes = std::make_unique<ListNode[]>(capacity);
      c.data = std::make_unique_for_overwrite<uint8_t[]>(capacity * recordSize);
      c.capacity = capacity;
      chunks.reserve(chunks.size() + 1);
      chunks.push_back(std::move(c));
      usedInChunk = 0;
    }
    Chunk& c = chunks[inUse];
    ListNode* n = &c.nodes[usedInChunk];
    n->NextNode = n->PrevNode = nullptr;
    n->Data = c.data.get() + usedInChunk * recordSize;
    ++usedInChunk;
    return n;
  }

  // Forgets every node but keeps the host memory for the next fill (a list is emptied and
  // filled again for every diskette and query); a table much larger than the fill that
  // used it is given back, so emptying stays proportional to what the list held.
  void Reset() {
    const size_t held = groups;
    count = groups = 0;
    freed = nullptr;
    inUse = usedInChunk = 0;
    if (tags.size() > 1024 && held * 8 < tags.size()) {
      std::vector<uint8_t>().swap(tags);
      std::vector<Slot>().swap(slots);
    } else {
      std::fill(tags.begin(), tags.end(), uint8_t{0});
    }
  }

  void FreeNode(ListNode* n) {
    n->PrevNode = nullptr;
    n->NextNode = freed;
    freed = n;
  }

  // --- index: open addressing with linear probing, the first node of each group ---
  // A dense byte per slot (0 empty, else 0x80 and seven bits of the hash) is all that most
  // probes read: a record not held yet, the common case of a fill, touches no slot at all.
  struct Slot {
    size_t hash = 0;
    ListNode* node = nullptr;
  };
  std::vector<uint8_t> tags;  // size 0 or a power of two
  std::vector<Slot> slots;    // same size
  size_t groups = 0;

  size_t Hash(const uint8_t* bytes) const {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(bytes), recordSize));
  }
  static uint8_t Tag(size_t hash) { return static_cast<uint8_t>(0x80 | (hash >> 57)); }
  bool Same(const ListNode* n, const uint8_t* bytes) const {
    return recordSize == 0 || std::memcmp(n->Data, bytes, recordSize) == 0;
  }
  size_t Mask() const { return tags.size() - 1; }

  // The slot of the group with these bytes, or of the empty slot where it would go.
  size_t Probe(const uint8_t* bytes, size_t hash) const {
    const uint8_t tag = Tag(hash);
    size_t i = hash & Mask();
    while (tags[i] != 0 && !(tags[i] == tag && slots[i].hash == hash && Same(slots[i].node, bytes)))
      i = (i + 1) & Mask();
    return i;
  }
  // The first node of the group in a slot Probe answered, or null.
  ListNode* At(size_t i) const { return tags[i] ? slots[i].node : nullptr; }
  // Makes n the first node of its group in slot i (a new group or in front of the old one).
  void Place(size_t i, size_t hash, ListNode* n) {
    if (!tags[i]) ++groups;
    tags[i] = Tag(hash);
    slots[i] = {hash, n};
  }

  ListNode* FirstOf(const uint8_t* bytes, size_t hash) const {
    if (tags.empty()) return nullptr;
    return At(Probe(bytes, hash));
  }

  bool Full() const { return (groups + 1) * 4 > tags.size() * 3; }
  // Makes room for one more group; may throw std::bad_alloc (nothing changed then).
  void Grow() {
    const size_t size = tags.empty() ? 64 : tags.size() * 2;
    std::vector<uint8_t> newTags(size, 0);
    std::vector<Slot> newSlots(size);
    std::swap(tags, newTags);
    std::swap(slots, newSlots);
    for (size_t k = 0; k < newTags.size(); ++k) {
      if (!newTags[k]) continue;
      size_t i = newSlots[k].hash & Mask();
      while (tags[i]) i = (i + 1) & Mask();
      tags[i] = newTags[k];
      slots[i] = newSlots[k];
    }
  }

  void SetFirst(ListNode* n, size_t hash) { Place(Probe(n->Data, hash), hash, n); }

  // Removes the group with these bytes (backward-shift deletion keeps probing chains whole).
  void EraseGroup(const uint8_t* bytes, size_t hash) {
    size_t i = Probe(bytes, hash);
    if (!tags[i]) return;
    --groups;
    size_t j = i;
    for (;;) {
      j = (j + 1) & Mask();
      if (!tags[j]) break;
      const size_t home = slots[j].hash & Mask();
      // Move j back into the hole at i unless its home lies cyclically in (i, j].
      const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
      if (stays) continue;
      tags[i] = tags[j];
      slots[i] = slots[j];
      i = j;
    }
    tags[i] = 0;
    slots[i] = {};
  }
};

RecordList::RecordList() = default;
RecordList::~RecordList() {
  Clear();
  index_.reset();
}

RecordList::Index& RecordList::State() {
  if (!index_ || index_->recordSize != RecordSize) {
    // A record size changed by hand takes effect here; records of the old size are released.
    Clear();
    index_ = std::make_unique<Index>(RecordSize);
  }
  return *index_;
}

void RecordList::Init(uint16_t recordSize) {
  Clear();
  RecordSize = recordSize;
  index_.reset();
}

uint8_t RecordList::Compare(const uint8_t* a, const uint8_t* b, uint16_t n) {
  const int c = n == 0 ? 0 : std::memcmp(a, b, n);
  return c == 0 ? 0 : (c > 0 ? 1 : 2);
}

namespace {

// A record given with fewer bytes than the record size is taken as if padded with zeros;
// extra bytes are not part of it.
const uint8_t* RecordBytes(std::span<const uint8_t> record, uint16_t size,
                           std::vector<uint8_t>& padded) {
  if (record.size() >= size) return record.data();
  padded.assign(size, 0);
  std::copy(record.begin(), record.end(), padded.begin());
  return padded.data();
}

}  // namespace

uint8_t RecordList::Insert(std::span<const uint8_t> record) {
  // Memory guard: the largest block must exceed the record by the slack.
  platform::HeapBudget& heap = platform::TheHeap();
  if (heap.MaxAvail() < size_t{RecordSize} + kGuardSlack) return 2;

  std::vector<uint8_t> padded;
  const uint8_t* bytes = RecordBytes(record, RecordSize, padded);
  Index& s = State();
  const size_t hash = s.Hash(bytes);
  // One probe finds the first identical record and, when there is none, the free slot.
  size_t slot = s.tags.empty() ? 0 : s.Probe(bytes, hash);
  ListNode* p = s.tags.empty() ? nullptr : s.At(slot);
  if (p && AllowDuplicates == 0) return 1;

  if (!heap.Reserve(HeapCost(RecordSize))) return 2;
  ListNode* node = nullptr;
  try {
    if (!p && s.Full()) {
      s.Grow();
      slot = s.Probe(bytes, hash);
    }
    node = s.NewNode();
  } catch (const std::bad_alloc&) {
    heap.Release(HeapCost(RecordSize));
    return 2;
  }
  if (RecordSize) std::memcpy(node->Data, bytes, RecordSize);
  ++s.count;

  if (!Head) {
    node->PrevNode = node->NextNode = nullptr;
    Head = Tail = Cursor = node;
  } else if (!p) {
    node->PrevNode = Tail;
    Tail->NextNode = node;
    node->NextNode = nullptr;
    Tail = node;
  } else if (p == Head) {
    // A new first node in front of the cursor keeps a walk that has not started complete.
    if (Cursor == Head) Cursor = node;
    node->NextNode = Head;
    Head->PrevNode = node;
    node->PrevNode = nullptr;
    Head = node;
  } else {
    node->PrevNode = p->PrevNode;
    node->NextNode = p;
    p->PrevNode->NextNode = node;
    p->PrevNode = node;
  }
  // The new node leads its group of identical records.
  s.Place(slot, hash, node);
  return 0;
}

ListNode* RecordList::Find(std::span<const uint8_t> record, uint16_t n) const {
  if (!Head) return nullptr;
  std::vector<uint8_t> padded;
  // The nodes hold the bytes of the size the list was filled with.
  const uint16_t held = index_ ? index_->recordSize : RecordSize;
  n = std::min(n, held);
  const uint8_t* bytes = RecordBytes(record, n, padded);
  if (n == held && index_) return index_->FirstOf(bytes, index_->Hash(bytes));
  // A comparison of a shorter prefix walks the list.
  for (ListNode* p = Head; p; p = p->NextNode)
    if (Compare(p->Data, bytes, n) == 0) return p;
  return nullptr;
}

uint8_t RecordList::Delete(std::span<const uint8_t> record) {
  if (!Head || !index_) return 1;
  Index& s = *index_;
  std::vector<uint8_t> padded;
  const uint8_t* bytes = RecordBytes(record, s.recordSize, padded);
  const size_t hash = s.Hash(bytes);
  ListNode* p = s.FirstOf(bytes, hash);
  if (!p) return 1;

  if (Cursor == p) Cursor = p->NextNode;
  if (p->PrevNode)
    p->PrevNode->NextNode = p->NextNode;
  else
    Head = p->NextNode;
  if (p->NextNode)
    p->NextNode->PrevNode = p->PrevNode;
  else
    Tail = p->PrevNode;

  // The next identical record, if any, stands right behind and now leads the group.
  ListNode* next = p->NextNode;
  if (next && s.Same(next, bytes))
    s.SetFirst(next, hash);
  else
    s.EraseGroup(bytes, hash);

  s.FreeNode(p);
  --s.count;
  platform::TheHeap().Release(HeapCost(s.recordSize));
  return 0;
}

void RecordList::Clear() {
  if (index_) {
    platform::TheHeap().Release(index_->count * HeapCost(index_->recordSize));
    if (index_->recordSize == RecordSize)
      index_->Reset();
    else
      index_.reset();
  }
  Head = Tail = Cursor = nullptr;
}

ListNode* RecordList::Next() {
  ListNode* n = Cursor;
  if (n) Cursor = n->NextNode;
  return n;
}

ListNode* RecordList::Previous() {
  ListNode* n = Cursor;
  if (n) Cursor = n->PrevNode;
  return n;
}

void RecordList::CopyOut(const ListNode* node, std::span<uint8_t> buffer) const {
  if (!node || !node->Data) return;
  const uint16_t held = index_ ? index_->recordSize : RecordSize;
  std::memcpy(buffer.data(), node->Data, std::min<size_t>(buffer.size(), held));
}

void RecordList::TakeOver(RecordList& other) {
  if (&other == this) {
    Cursor = Head;
    return;
  }
  Clear();
  RecordSize = other.RecordSize;
  index_ = std::move(other.index_);
  Head = std::exchange(other.Head, nullptr);
  Tail = std::exchange(other.Tail, nullptr);
  other.Cursor = nullptr;
  Cursor = Head;
}

size_t RecordList::Count() const { return index_ ? index_->count : 0; }
