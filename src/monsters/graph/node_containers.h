// The small fixed-size containers of the node graph code. Overflow is reported on standard
// output and the entry is dropped; a priority queue made growable never overflows.
#pragma once

#include <cstddef>
#include <vector>

constexpr int kNodeContainerSize = 100;

class NodeStack {
 public:
  void Push(int node);
  // The top node, removed; -1 when empty.
  int Pop();
  int Top() const { return m_count > 0 ? m_nodes[m_count - 1] : -1; }
  int Size() const { return m_count; }
  bool Empty() const { return m_count == 0; }
  // Copies the nodes out in push order; the count.
  int CopyOut(int* out) const;

 private:
  int m_nodes[kNodeContainerSize] = {};
  int m_count = 0;
};

// A circular first-in, first-out queue of (node, value) pairs.
class NodeQueue {
 public:
  void Insert(int node, float value);
  // The oldest pair, removed; node -1 when empty.
  int Remove(float& value);
  int Size() const { return m_count; }
  bool Empty() const { return m_count == 0; }

 private:
  struct Entry {
    int node = 0;
    float value = 0;
  };
  Entry m_entries[kNodeContainerSize];
  int m_head = 0;
  int m_tail = 0;
  int m_count = 0;
};

// A binary min-heap of (node, priority) pairs.
class NodePriorityQueue {
 public:
  enum class Capacity { kFixed, kGrowable };
  explicit NodePriorityQueue(Capacity capacity = Capacity::kFixed) : m_capacity(capacity) {}

  void Insert(int node, float priority);
  // The pair of lowest priority, removed; node -1 when empty.
  int Remove(float& priority);
  int Size() const { return int(m_heap.size()); }
  bool Empty() const { return m_heap.empty(); }
  void Clear() { m_heap.clear(); }

 private:
  struct Entry {
    int node = 0;
    float priority = 0;
  };
  std::vector<Entry> m_heap;
  Capacity m_capacity;
};
