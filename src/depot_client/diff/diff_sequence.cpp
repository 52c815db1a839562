#include "depot_client/diff/diff_sequence.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "depot_client/platform/platform.h"

namespace depot {

namespace {
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Bytes read at a time while loading; loading only scans, so its reads need not go through the
// element buffer.
constexpr int kLoadBlock = 64 * 1024;

std::uint32_t SignedByte(char c) {
  return static_cast<std::uint32_t>(static_cast<int>(static_cast<signed char>(c)));
}

// The element hash carried over bytes [from, to): four bytes at a step, as hash * 81 + ... is
// the same sum in wrap-around arithmetic with a quarter of the chain of multiplications.
std::uint32_t HashBytes(std::uint32_t hash, const char* from, const char* to) {
  for (; to - from >= 4; from += 4) {
    hash = hash * 81 + SignedByte(from[0]) * 27 + SignedByte(from[1]) * 9 +
           SignedByte(from[2]) * 3 + SignedByte(from[3]);
  }
  for (; from < to; ++from) hash = hash * 3 + SignedByte(*from);
  return hash;
}
[[noreturn]] void OutOfMemory() {
  std::fputs("out of memory!\n", stderr);
  std::abort();
}

}  // namespace

DiffSequence::~DiffSequence() {
  if (descriptor_ >= 0) platform::Close(descriptor_);
}

void DiffSequence::Grow(long long file_size) {
  // First a guess from the file size, then from the average element seen so far, then doubling.
  const auto current = static_cast<long long>(hashes_.capacity());
  long long capacity = 0;
  if (current == 0) {
    capacity = file_size / 32 + 200;
  } else if (static_cast<long long>(hashes_.size()) == current && !ends_.empty() &&
             ends_.back() > 0) {
    const long long average =
        std::max<long long>(1, ends_.back() / static_cast<long long>(ends_.size()));
    capacity = std::max(file_size / 10 * 13 / average, current * 2);
  } else {
    return;
  }
  // The diff has no way on without its tables: it says so and ends the process.
  if (static_cast<unsigned long long>(capacity) > ends_.max_size()) OutOfMemory();
  try {
    hashes_.reserve(static_cast<std::size_t>(capacity));
    ends_.reserve(static_cast<std::size_t>(capacity));
  } catch (const std::exception&) {
    OutOfMemory();
  }
}

bool DiffSequence::Load(const char* path, Kind kind, ErrorReport& report) {
  descriptor_ = platform::Open(path, platform::OpenMode::kRead);
  if (descriptor_ < 0) {
    report.AddOsError("open for read", path);
    return false;
  }
  platform::FileStatus status;
  platform::GetFileStatus(path, status);
  Grow(status.size);
  std::uint32_t hash = 0;
  long long offset = 0;
  long long element_start = 0;
  std::vector<char> storage(kLoadBlock);
  char* block = storage.data();
  int n = 0;
  while ((n = platform::Read(descriptor_, block, kLoadBlock)) > 0) {
    if (kind == Kind::kLines) {
      // Line by line: the search for the line feed and the hash each run over whole spans.
      const char* at = block;
      const char* const end = block + n;
      while (at < end) {
        const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
        const char* stop = found ? static_cast<const char*>(found) + 1 : end;
        hash = HashBytes(hash, at, stop);
        offset += stop - at;
        at = stop;
        if (!found) break;
        if (hashes_.size() == hashes_.capacity()) Grow(status.size);
        hashes_.push_back(hash);
        ends_.push_back(offset);
        hash = 0;
        element_start = offset;
      }
      continue;
    }
    for (int i = 0; i < n; ++i) {
      const char c = block[i];
      hash = hash * 3 + SignedByte(c);
      ++offset;
      if (IsSpace(c)) {
        if (hashes_.size() == hashes_.capacity()) Grow(status.size);
        hashes_.push_back(hash);
        ends_.push_back(offset);
        hash = 0;
        element_start = offset;
      }
    }
  }
  // A last piece without its terminator; a final word whose hash is 0 is left out.
  if (offset > element_start && (kind == Kind::kLines || hash != 0)) {
    if (hashes_.size() == hashes_.capacity()) Grow(status.size);
    hashes_.push_back(hash);
    ends_.push_back(offset);
  }
  buffer_fill_ = 0;
  file_at_ = n == 0 ? offset : -1;  // the end of the file, unless a read failed
  return true;
}

void DiffSequence::Bytes(int first, int last, std::string& output) {
  if (first >= last) return;
  long long at = Start(first);
  const long long end = End(last - 1);
  while (at < end) {
    if (at < buffer_start_ || at >= buffer_start_ + buffer_fill_) {
      // Outside the buffered part: seek and refill.
      // Elements are mostly asked for in order, where the last read left the file.
      buffer_start_ = at;
      buffer_fill_ = 0;
      if (at != file_at_) {
        file_at_ = -1;
        if (platform::Seek(descriptor_, at) != at) return;
        file_at_ = at;
      }
      const int n = platform::Read(descriptor_, buffer_, sizeof buffer_);
      file_at_ = n < 0 ? -1 : file_at_ + n;
      if (n <= 0) return;
      buffer_fill_ = n;
    }
    const long long available = buffer_start_ + buffer_fill_ - at;
    const long long take = std::min(available, end - at);
    output.append(buffer_ + (at - buffer_start_), static_cast<std::size_t>(take));
    at += take;
  }
}

bool DiffSequence::Equal(DiffSequence& a, int i, DiffSequence& b, int j) {
  if (!Alike(a, i, b, j)) return false;
  std::string own;  // one sequence against itself needs a second place
  std::string& x = a.compared_;
  std::string& y = &a == &b ? own : b.compared_;
  x.clear();
  y.clear();
  a.Bytes(i, i + 1, x);
  b.Bytes(j, j + 1, y);
  return x == y;
}

}  // namespace depot
