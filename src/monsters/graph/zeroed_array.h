// A fixed-length array of plain records in zero-filled memory whose allocation can fail without
// ending the process: the node graph reports a failed allocation and goes on without a graph.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <span>
#include <type_traits>

template <typename T>
class ZeroedArray {
  static_assert(std::is_trivially_copyable_v<T>, "records only: the memory is zero-filled");

 public:
  // Replaces the contents with `count` zeroed records; false (and empty) when memory ran out.
  // A count of 0 always succeeds.
  bool Allocate(std::size_t count) {
    Reset();
    if (count == 0) return true;
    m_pData.reset(static_cast<T*>(std::calloc(count, sizeof(T))));
    if (!m_pData) return false;
    m_size = count;
    return true;
  }
  void Reset() {
    m_pData.reset();
    m_size = 0;
  }

  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  T* data() { return m_pData.get(); }
  const T* data() const { return m_pData.get(); }
  T& operator[](std::size_t i) { return m_pData.get()[i]; }
  const T& operator[](std::size_t i) const { return m_pData.get()[i]; }
  std::span<T> span() { return {data(), m_size}; }
  std::span<const T> span() const { return {data(), m_size}; }
  T* begin() { return data(); }
  T* end() { return data() + m_size; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + m_size; }

 private:
  struct Free {
    void operator()(T* memory) const { std::free(memory); }
  };
  std::unique_ptr<T, Free> m_pData;
  std::size_t m_size = 0;
};
