// The growable arrays of the depot client library: VarArray of pointers that it does not own,
// and TextArray of owned texts (directory listings).
#pragma once

#include <cstdio>
#include <memory>
#include <vector>

#include "depot_client/support/debug_levels.h"
#include "depot_client/support/text_buffer.h"

namespace depot {

// Capacity grows from c to (c × 3 + 150) / 2 slots when full: 0, 75, 187, ...
template <class T>
class VarArray {
 public:
  VarArray() = default;
  VarArray(const VarArray&) = delete;
  VarArray& operator=(const VarArray&) = delete;
  ~VarArray() {
    if (DebugLevels::Get(DebugLevels::kRecords) > 0) {
      std::printf("~VarArray %d/%d\n", Count(), capacity_);
    }
  }

  // The next free slot; the count grows by one.
  T*& Add() {
    if (Count() == capacity_) {
      capacity_ = (capacity_ * 3 + 150) / 2;
      items_.reserve(static_cast<std::size_t>(capacity_));
      if (DebugLevels::Get(DebugLevels::kRecords) > 1)
        std::printf("VarArray extend %d\n", capacity_);
    }
    items_.push_back(nullptr);
    return items_.back();
  }
  T* Get(int index) const {
    return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)] : nullptr;
  }
  int Count() const { return static_cast<int>(items_.size()); }
  int Capacity() const { return capacity_; }
  void Clear() { items_.clear(); }

 private:
  std::vector<T*> items_;
  int capacity_ = 0;
};

class TextArray {
 public:
  // A new empty text at the end.
  TextBuffer& Add() { return *texts_.emplace_back(std::make_unique<TextBuffer>()); }
  // Null beyond the count.
  TextBuffer* Get(int index) const {
    return index >= 0 && index < Count() ? texts_[static_cast<std::size_t>(index)].get() : nullptr;
  }
  int Count() const { return static_cast<int>(texts_.size()); }
  // By bytes, or with case folded.
  void Sort(bool fold_case);

 private:
  std::vector<std::unique_ptr<TextBuffer>> texts_;
};

}  // namespace depot
