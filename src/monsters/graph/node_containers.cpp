/*
 * Holds node numbers for the graph code in a stack, a ring and a binary min-heap. A full container
 * leaves its contents as they were, and taking from an empty one gives -1 without writing the
 * caller's value or priority.
 */
#include "monsters/graph/node_containers.h"

#include <cstdio>

void NodeStack::Push(int node) {
  if (m_count >= kNodeContainerSize) {
    std::fputs("Error!\n", stdout);
    return;
  }
  m_nodes[m_count++] = node;
}

int NodeStack::Pop() { return m_count > 0 ? m_nodes[--m_count] : -1; }

int NodeStack::CopyOut(int* out) const {
  for (int i = 0; i < m_count; ++i) out[i] = m_nodes[i];
  return m_count;
}

void NodeQueue::Insert(int node, float value) {
  if (m_count >= kNodeContainerSize) {
    std::fputs("Queue is full!\n", stdout);
    return;
  }
  m_entries[m_tail] = {node, value};
  // Both ends wrap from 99 to 0, so the separate count is what tells a full ring from an empty
  // one.
  m_tail = (m_tail + 1) % kNodeContainerSize;
  ++m_count;
}

int NodeQueue::Remove(float& value) {
  if (m_count == 0) return -1;
  Entry entry = m_entries[m_head];
  m_head = (m_head + 1) % kNodeContainerSize;
  --m_count;
  value = entry.value;
  return entry.node;
}

// Both operations move a hole instead of swapping; the entries end where swaps would put them.
void NodePriorityQueue::Insert(int node, float priority) {
  if (m_capacity == Capacity::kFixed && m_heap.size() >= kNodeContainerSize) {
    std::fputs("Queue is full!\n", stdout);
    return;
  }
  m_heap.emplace_back();
  std::size_t i = m_heap.size() - 1;
  // The hole rises past strictly greater parents only: adding 1 to 2, 5, 4 moves 5 and then 2
  // down, giving 1, 2, 4, 5.
  while (i > 0) {
    std::size_t parent = (i - 1) / 2;
    if (!(m_heap[parent].priority > priority)) break;
    m_heap[i] = m_heap[parent];
    i = parent;
  }
  m_heap[i] = {node, priority};
}

int NodePriorityQueue::Remove(float& priority) {
  if (m_heap.empty()) return -1;
  Entry root = m_heap.front();
  // The last entry is copied before it is dropped, then sinks from the root past smaller children;
  // on a tie the left child is compared.
  Entry last = m_heap.back();
  m_heap.pop_back();
  std::size_t count = m_heap.size();
  if (count > 0) {
    std::size_t i = 0;
    for (;;) {
      std::size_t left = 2 * i + 1;
      if (left >= count) break;
      std::size_t right = left + 1;
      std::size_t child =
          (right < count && m_heap[right].priority < m_heap[left].priority) ? right : left;
      if (!(last.priority > m_heap[child].priority)) break;
      m_heap[i] = m_heap[child];
      i = child;
    }
    m_heap[i] = last;
  }
  priority = root.priority;
  return root.node;
}
