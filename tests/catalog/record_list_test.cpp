/*
 * Exercises a doubly linked list of fixed-size records kept in a budgeted heap, first with
 * hand-written cases and then side by side with a plain index-based model. A new record goes to
 * the tail unless an equal one is present; then it is refused or placed before the first equal
 * one. Helpers render a list as text or raw bytes, so order and cursor position can be compared in
 * one step. The heap budget is shared by the tests, which is why the fixture resets it around each
 * of them.
 */
#include "catalog/record_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/dos/heap.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Records are compared over their full size, so short text is padded with zeros and long text is
// cut: Rec("A") is 41 00 00 00 in hex.
Bytes Rec(std::string_view s, size_t size = 4) {
  Bytes b(size, 0);
  for (size_t i = 0; i < s.size() && i < size; ++i) b[i] = static_cast<uint8_t>(s[i]);
  return b;
}

// Stops at the first zero or at size, since a record that fills its field has no terminator.
// Records that differ only after a zero look alike here.
std::string Text(const ListNode* n, size_t size = 4) {
  std::string s;
  for (size_t i = 0; i < size && n->Data[i]; ++i) s += static_cast<char>(n->Data[i]);
  return s;
}

// The records from Head to Tail; each record's text, and a '*' after the one under Cursor.
std::string Forward(const RecordList& l) {
  std::string out;
  for (const ListNode* n = l.Head; n; n = n->NextNode) {
    if (!out.empty()) out += ',';
    out += Text(n, l.RecordSize);
    // A null Cursor equals no node, so an ended walk shows as text without a star.
    if (n == l.Cursor) out += '*';
  }
  return out;
}

std::string Backward(const RecordList& l) {
  std::string out;
  for (const ListNode* n = l.Tail; n; n = n->PrevNode) {
    if (!out.empty()) out += ',';
    out += Text(n, l.RecordSize);
  }
  return out;
}

// Every test starts with the default budget and leaves it so.
class RecordListTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::TheHeap().SetBudget(platform::kDefaultHeapBudget); }
  void TearDown() override { platform::TheHeap().SetBudget(platform::kDefaultHeapBudget); }
};

TEST_F(RecordListTest, CompareIsUnsignedFromTheFirstByte) {
  struct Case {
    Bytes a, b;
    uint16_t n;
    uint8_t want;
  };
  // The answers are 0 for equal, 1 when the first is greater, 2 when it is smaller. 0x80 against
  // 0x7F tells unsigned from signed order; the last case differs only in its third byte, which n =
  // 2 leaves out.
  const std::vector<Case> cases = {
      {{1, 2, 3}, {1, 2, 3}, 3, 0}, {{1, 2, 4}, {1, 2, 3}, 3, 1}, {{1, 2, 3}, {1, 2, 4}, 3, 2},
      {{0x80}, {0x7F}, 1, 1},       {{2, 0}, {1, 9}, 2, 1},       {{1, 2, 9}, {1, 2, 0}, 2, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(RecordList::Compare(c.a.data(), c.b.data(), c.n), c.want);
}

TEST_F(RecordListTest, OrderWithDuplicatesAndTheCursorRules) {
  struct Case {
    uint8_t allowDuplicates;
    std::vector<std::string> inserts;
    std::string answers;  // one digit per insert
    std::string forward;
  };
  // Answer 0 means inserted, 1 refused. In the fourth case A,B,C takes the next B before the first
  // one, giving A,B,B,C, then another B the same way, and finally an A in front.
  const std::vector<Case> cases = {
      {1, {"A"}, "0", "A*"},
      // The second A goes before the first; the cursor was on Head and follows the new head.
      {1, {"A", "B", "A"}, "000", "A*,A,B"},
      {1, {"A", "B", "B"}, "000", "A*,B,B"},
      {1, {"A", "B", "C", "B", "B", "A"}, "000000", "A*,A,B,B,B,C"},
      {0, {"A", "B", "A", "B", "C"}, "00110", "A*,B,C"},
  };
  for (const auto& c : cases) {
    RecordList l;
    l.Init(4);
    l.AllowDuplicates = c.allowDuplicates;
    std::string answers;
    for (const auto& r : c.inserts) answers += static_cast<char>('0' + l.Insert(Rec(r)));
    EXPECT_EQ(answers, c.answers);
    EXPECT_EQ(Forward(l), c.forward);
    std::string fwd = Forward(l);
    std::erase(fwd, '*');
    std::string back = Backward(l);
    // Reversing character by character works because each record here is a single letter: C,B,A
    // turns into A,B,C.
    EXPECT_EQ(std::string(back.rbegin(), back.rend()), fwd);  // links agree both ways
    EXPECT_EQ(l.Count(), static_cast<size_t>(std::count(answers.begin(), answers.end(), '0')));
  }
}

TEST_F(RecordListTest, CursorMovesOnlyForANewHeadInFrontOfIt) {
  RecordList l;
  l.Init(4);
  l.AllowDuplicates = 1;
  l.Insert(Rec("A"));
  l.Insert(Rec("B"));
  l.Cursor = l.Tail;
  l.Insert(Rec("A"));  // new head, cursor on B stays
  EXPECT_EQ(Forward(l), "A,A,B*");
  l.Insert(Rec("B"));  // before the B under the cursor: the cursor stays on the old B
  EXPECT_EQ(Forward(l), "A,A,B,B*");
  l.Cursor = nullptr;
  l.Insert(Rec("C"));  // an ended walk stays ended
  EXPECT_EQ(Forward(l), "A,A,B,B,C");

  // A new first node reached walking backwards from Tail.
  l.Insert(Rec("A"));
  // Previous answers the node under the cursor and then steps back, so a walk started on Tail
  // includes it: A,A,A,B,B,C reads CBBAAA.
  l.Cursor = l.Tail;
  std::string back;
  while (ListNode* n = l.Previous()) back += Text(n);
  EXPECT_EQ(back, "CBBAAA");
  EXPECT_EQ(l.Previous(), nullptr);
  EXPECT_EQ(l.Cursor, nullptr);
  EXPECT_EQ(l.Next(), nullptr);  // an exhausted walk keeps answering null
  EXPECT_EQ(l.Next(), nullptr);
}

TEST_F(RecordListTest, RecordsDifferingInAnyOneByteAreDistinct) {
  for (size_t pos = 0; pos < 22; ++pos) {
    RecordList l;
    l.Init(22);
    Bytes r(22, 0);
    r[0] = 5;
    r[1] = 'X';
    ASSERT_EQ(l.Insert(r), 0);
    ASSERT_EQ(l.Insert(r), 1) << pos;
    Bytes other = r;
    // Flipping one bit makes the records differ whatever the byte held: 5 becomes 0x45, a padding
    // zero 0x40.
    other[pos] ^= 0x40;  // also the bytes past the end of the text
    EXPECT_EQ(l.Insert(other), 0) << pos;
    EXPECT_EQ(l.Count(), 2u);
    EXPECT_EQ(l.Find(other, 22), l.Tail);
    EXPECT_EQ(l.Find(r, 22), l.Head);
    // With length 1 only the first byte counts. It is 5 in both records unless position 0 was
    // flipped, so Find stops at Head.
    EXPECT_EQ(l.Find(other, 1), pos == 0 ? l.Tail : l.Head);  // a prefix search
  }
}

TEST_F(RecordListTest, DeleteClearAndTakeOver) {
  RecordList l;
  l.Init(4);
  l.AllowDuplicates = 1;
  l.Insert(Rec("A"));
  EXPECT_EQ(l.Delete(Rec("A")), 0);
  EXPECT_EQ(l.Head, nullptr);
  EXPECT_EQ(l.Tail, nullptr);
  EXPECT_EQ(l.Cursor, nullptr);
  EXPECT_EQ(l.Delete(Rec("A")), 1);

  for (auto r : {"A", "B", "C", "B"}) l.Insert(Rec(r));
  EXPECT_EQ(Forward(l), "A*,B,B,C");
  l.Cursor = l.Head->NextNode;
  EXPECT_EQ(l.Delete(Rec("B")), 0);  // the first B, under the cursor: cursor to the next
  EXPECT_EQ(Forward(l), "A,B*,C");
  EXPECT_EQ(l.Delete(Rec("Z")), 1);
  EXPECT_EQ(Forward(l), "A,B*,C");
  l.Cursor = l.Tail;
  EXPECT_EQ(l.Delete(Rec("C")), 0);
  EXPECT_EQ(Forward(l), "A,B");
  EXPECT_EQ(l.Cursor, nullptr);

  // Measured while l still holds A and B. Once both lists are cleared the usage must be strictly
  // lower; an equal figure would mean TakeOver dropped those two nodes without freeing them.
  const size_t used = platform::TheHeap().Used();
  RecordList sorted;
  sorted.Init(4);
  sorted.AllowDuplicates = 1;
  sorted.Insert(Rec("Q"));
  sorted.Insert(Rec("R"));
  l.TakeOver(sorted);
  EXPECT_EQ(Forward(l), "Q*,R");
  EXPECT_EQ(sorted.Head, nullptr);
  EXPECT_EQ(sorted.Count(), 0u);
  EXPECT_EQ(l.Delete(Rec("Q")), 0);  // the taken nodes are fully this list's
  EXPECT_EQ(sorted.Insert(Rec("Q")), 0);
  EXPECT_EQ(Forward(sorted), "Q*");

  l.Clear();
  sorted.Clear();
  EXPECT_EQ(l.Head, nullptr);
  EXPECT_EQ(l.Insert(Rec("A")), 0);  // still usable
  l.Clear();
  EXPECT_LT(platform::TheHeap().Used(), used);
}

// The guard refuses when the largest block is below RecordSize + 20, and a refusal changes
// nothing; emptying the list gives every byte back.
TEST_F(RecordListTest, MemoryGuardAgainstTheBudget) {
  platform::HeapBudget& heap = platform::TheHeap();
  const size_t before = heap.Used();
  struct Case {
    uint16_t size;
    size_t freeBytes;
    uint8_t want;
  };
  const std::vector<Case> cases = {
      {22, 41, 2}, {22, 42, 0}, {67, 86, 2},
      {67, 88, 0}, {67, 87, 2},  // the guard passes, but the two blocks (16 + 72) do not fit
  };
  for (const auto& c : cases) {
    RecordList l;
    l.Init(c.size);
    // SetBudget takes a total, so the usage found at the start is added to leave freeBytes free.
    // Each case also needs the previous list to have returned its node on leaving scope.
    heap.SetBudget(before + c.freeBytes);
    EXPECT_EQ(l.Insert(Bytes(c.size, 1)), c.want) << c.size << " " << c.freeBytes;
    EXPECT_EQ(l.Head == nullptr, c.want != 0);
    heap.SetBudget(platform::kDefaultHeapBudget);
  }

  RecordList l;
  l.Init(22);
  l.AllowDuplicates = 1;
  heap.SetBudget(before + 4000);
  int inserted = 0;
  Bytes r(22, 0);
  while (l.Insert(r) == 0) {
    ++inserted;
    r[0] = static_cast<uint8_t>(inserted % 3);  // duplicates too
  }
  EXPECT_EQ(inserted, 99);  // 40 bytes a record; the last 40 fall short of 22 + 20
  const std::string full = Forward(l);
  EXPECT_EQ(l.Insert(r), 2);
  EXPECT_EQ(Forward(l), full);
  EXPECT_EQ(l.Count(), 99u);
  l.Clear();
  EXPECT_EQ(heap.Used(), before);
}

// A straightforward walking list, written as the steps of the record list describe it.
class WalkingList {
 public:
  struct Node {
    Bytes data;
    int next = -1, prev = -1;
  };
  // Delete only unlinks, and the vector grows until the whole model is replaced, so the indexes in
  // head, tail and cursor stay valid.
  std::vector<Node> nodes;
  int head = -1, tail = -1, cursor = -1;
  bool allowDuplicates = false;

  int Find(const Bytes& r) const {
    for (int p = head; p != -1; p = nodes[p].next)
      if (nodes[p].data == r) return p;
    return -1;
  }
  uint8_t Insert(const Bytes& r) {
    // head and tail are -1 together, so the code below may use both as indexes. The first node
    // also takes the cursor, even after an ended walk.
    if (head == -1) {
      nodes.push_back({r});
      head = tail = cursor = static_cast<int>(nodes.size()) - 1;
      return 0;
    }
    if (!allowDuplicates && Find(r) != -1) return 1;
    int p = head;
    while (p != -1 && nodes[p].data != r) p = nodes[p].next;
    nodes.push_back({r});
    const int n = static_cast<int>(nodes.size()) - 1;
    if (p == -1) {
      nodes[n].prev = tail;
      nodes[tail].next = n;
      tail = n;
    } else if (p == head) {
      // Has to come before head changes, or a cursor on the old head could no longer be
      // recognised.
      if (cursor == head) cursor = n;
      nodes[n].next = head;
      nodes[head].prev = n;
      head = n;
    } else {
      // The old prev of p is needed twice, so nodes[p].prev is overwritten last.
      nodes[n].prev = nodes[p].prev;
      nodes[n].next = p;
      nodes[nodes[p].prev].next = n;
      nodes[p].prev = n;
    }
    return 0;
  }
  uint8_t Delete(const Bytes& r) {
    const int p = Find(r);
    if (p == -1) return 1;
    // The cursor steps on while p still knows its successor; deleting the tail under it gives -1,
    // an ended walk.
    if (cursor == p) cursor = nodes[p].next;
    if (nodes[p].prev != -1)
      nodes[nodes[p].prev].next = nodes[p].next;
    else
      head = nodes[p].next;
    if (nodes[p].next != -1)
      nodes[nodes[p].next].prev = nodes[p].prev;
    else
      tail = nodes[p].prev;
    return 0;
  }
  std::vector<Bytes> Order() const {
    std::vector<Bytes> out;
    for (int p = head; p != -1; p = nodes[p].next) out.push_back(nodes[p].data);
    return out;
  }
  int CursorIndex() const {
    int i = 0;
    for (int p = head; p != -1; p = nodes[p].next, ++i)
      if (p == cursor) return i;
    return -1;
  }
};

std::vector<Bytes> Order(const RecordList& l) {
  std::vector<Bytes> out;
  for (const ListNode* n = l.Head; n; n = n->NextNode)
    out.emplace_back(n->Data, n->Data + l.RecordSize);
  return out;
}

int CursorIndex(const RecordList& l) {
  int i = 0;
  for (const ListNode* n = l.Head; n; n = n->NextNode, ++i)
    if (n == l.Cursor) return i;
  return -1;
}

TEST_F(RecordListTest, MatchesTheWalkingListOnRandomSequences) {
  // The fixed seed repeats the same sequences, so the round and step printed on a failure lead
  // back to it.
  std::mt19937 rng(20240501);
  for (int round = 0; round < 200; ++round) {
    RecordList l;
    l.Init(3);
    WalkingList m;
    m.allowDuplicates = round % 2 == 1;
    l.AllowDuplicates = m.allowDuplicates ? 1 : 0;
    // Between 1 and 12 different records for 300 steps, so duplicates and successful deletes are
    // frequent.
    const int distinct = 1 + round % 12;
    for (int step = 0; step < 300; ++step) {
      const Bytes r = {static_cast<uint8_t>(rng() % distinct), 0, static_cast<uint8_t>(round)};
      const auto op = rng() % 100;
      if (op < 50) {
        ASSERT_EQ(l.Insert(r), m.Insert(r)) << round << "/" << step;
      } else if (op < 80) {
        ASSERT_EQ(l.Delete(r), m.Delete(r)) << round << "/" << step;
      } else if (op < 88) {
        ListNode* n = l.Next();
        // Next answers the node under the cursor before moving, so its result is compared with the
        // model's old cursor.
        const int mi = m.cursor;
        if (m.cursor != -1) m.cursor = m.nodes[m.cursor].next;
        ASSERT_EQ(n == nullptr, mi == -1);
      } else if (op < 92) {
        ListNode* n = l.Previous();
        const int mi = m.cursor;
        if (m.cursor != -1) m.cursor = m.nodes[m.cursor].prev;
        ASSERT_EQ(n == nullptr, mi == -1);
      } else if (op < 96) {
        l.Cursor = l.Head;
        m.cursor = m.head;
      } else if (op < 99) {
        l.Cursor = l.Tail;
        m.cursor = m.tail;
      } else {
        l.Clear();
        // A fresh model keeps only allowDuplicates, which requires that Clear leave the list's own
        // setting alone.
        m = WalkingList{{}, -1, -1, -1, m.allowDuplicates};
      }
      const ListNode* found = l.Find(r, 3);
      const int mf = m.Find(r);
      ASSERT_EQ(found == nullptr, mf == -1);
      ASSERT_EQ(Order(l), m.Order()) << round << "/" << step;
      ASSERT_EQ(CursorIndex(l), m.CursorIndex()) << round << "/" << step;
      // With duplicates several nodes hold the same bytes, so the position shows that Find chose
      // the first of them.
      if (found) {
        int i = 0;
        for (const ListNode* n = l.Head; n != found; n = n->NextNode) ++i;
        int j = 0;
        for (int p = m.head; p != mf; p = m.nodes[p].next) ++j;
        ASSERT_EQ(i, j);
      }
    }
    std::vector<Bytes> back;
    for (const ListNode* n = l.Tail; n; n = n->PrevNode) back.emplace_back(n->Data, n->Data + 3);
    std::vector<Bytes> fwd = Order(l);
    ASSERT_EQ(std::vector<Bytes>(fwd.rbegin(), fwd.rend()), back);
    if (l.Head) {
      ASSERT_EQ(l.Head->PrevNode, nullptr);
      ASSERT_EQ(l.Tail->NextNode, nullptr);
    }
  }
}

}  // namespace
