// One file read as a sequence of elements (lines or words) for the diff: a hash and an end
// offset per element, with the bytes read back through a 4096-byte buffer when needed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "depot_client/support/error_report.h"
#include "depot_client/support/text_buffer.h"

namespace depot {

class DiffSequence {
 public:
  enum class Kind { kLines, kWords };

  DiffSequence() = default;
  DiffSequence(const DiffSequence&) = delete;
  DiffSequence& operator=(const DiffSequence&) = delete;
  ~DiffSequence();

  // Reads the file's elements; false with "open for read" when it cannot be opened.
  bool Load(const char* path, Kind kind, ErrorReport& report);

  int Count() const { return static_cast<int>(ends_.size()); }
  std::uint32_t Hash(int i) const { return hashes_[static_cast<std::size_t>(i)]; }
  long long Start(int i) const { return i == 0 ? 0 : ends_[static_cast<std::size_t>(i) - 1]; }
  long long End(int i) const { return ends_[static_cast<std::size_t>(i)]; }
  long long Length(int i) const { return End(i) - Start(i); }
  // The bytes of elements [first, last) appended to output.
  void Bytes(int first, int last, std::string& output);
  // Equal hashes and lengths: the cheap test of the search.
  static bool Alike(const DiffSequence& a, int i, const DiffSequence& b, int j) {
    return a.Hash(i) == b.Hash(j) && a.Length(i) == b.Length(j);
  }
  // Alike and equal bytes.
  static bool Equal(DiffSequence& a, int i, DiffSequence& b, int j);

 private:
  void Grow(long long file_size);

  int descriptor_ = -1;
  std::vector<std::uint32_t> hashes_;
  std::vector<long long> ends_;
  char buffer_[4096] = {};
  long long buffer_start_ = 0;  // file offset of buffer_[0]
  int buffer_fill_ = 0;
  long long file_at_ = -1;  // where the next read of the file starts; -1 when unknown
  std::string compared_;    // an element's bytes while Equal compares them, kept for its storage
};

}  // namespace depot
