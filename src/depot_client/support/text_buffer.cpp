/*
 * Keeps a byte text in one owned block, or points at a static empty text while nothing is
 * allocated. The appends all come down to AppendBytes, which takes room from Grow and restores the
 * closing NUL. A capacity of 0 marks the shared text, which must not be written.
 */
#include "depot_client/support/text_buffer.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace depot {

namespace {
constexpr int kSmallText = 4096;  // below this a first allocation keeps one spare byte
}  // namespace

char* TextBuffer::SharedEmpty() {
  static char empty[1] = {0};
  return empty;
}

TextBuffer& TextBuffer::operator=(const TextBuffer& other) {
  if (this != &other) {
    Clear();
    AppendBuffer(other);
  }
  return *this;
}

TextBuffer::TextBuffer(TextBuffer&& other) noexcept
    : text_(other.text_),
      length_(other.length_),
      capacity_(other.capacity_),
      storage_(std::move(other.storage_)) {
  // The source goes back to the shared empty text, so it can be appended to again.
  other.text_ = SharedEmpty();
  other.length_ = 0;
  other.capacity_ = 0;
}

TextBuffer& TextBuffer::operator=(TextBuffer&& other) noexcept {
  if (this != &other) {
    storage_ = std::move(other.storage_);
    text_ = other.text_;
    length_ = other.length_;
    capacity_ = other.capacity_;
    other.text_ = SharedEmpty();
    other.length_ = 0;
    other.capacity_ = 0;
  }
  return *this;
}

char* TextBuffer::Grow(int n) {
  const int old_length = length_;
  const int new_length = length_ + n;
  if (new_length > capacity_) {
    if (capacity_ == 0) {
      // A first append of "abc" asks for 4 bytes and gets 5. Three more bytes then need 3 + 4 = 7,
      // so the next block has (7 × 3 + 90) / 2 = 55.
      capacity_ = new_length < kSmallText ? new_length + 1 : new_length;
      storage_ = std::make_unique<char[]>(static_cast<std::size_t>(capacity_));
    } else {
      capacity_ = (new_length * 3 + 90) / 2;
      auto fresh = std::make_unique<char[]>(static_cast<std::size_t>(capacity_));
      std::memcpy(fresh.get(), text_, static_cast<std::size_t>(old_length));
      storage_ = std::move(fresh);
    }
    text_ = storage_.get();
  }
  length_ = new_length;
  return text_ + old_length;
}

void TextBuffer::AppendBytes(const char* bytes, int length) {
  if (length < 0) length = 0;
  // The source may lie inside this buffer, whose storage Grow may replace.
  const bool inside = capacity_ > 0 && bytes >= text_ && bytes < text_ + capacity_;
  if (inside && length_ + length + 1 > capacity_) {
    const std::string copy(bytes, static_cast<std::size_t>(length));
    AppendBytes(copy.data(), length);
    return;
  }
  char* at = Grow(length + 1);
  // Grow counted the byte for the NUL as text; the length leaves it out.
  --length_;
  // A source inside this buffer may overlap the target, which memcpy does not allow.
  if (length > 0) std::memmove(at, bytes, static_cast<std::size_t>(length));
  text_[length_] = 0;
}

void TextBuffer::AppendNumber(int value) {
  NumberText digits(value);
  AppendBuffer(digits);
}

void TextBuffer::Clear() {
  length_ = 0;
  if (capacity_ > 0) text_[0] = 0;
}

void TextBuffer::SetLength(int n) {
  if (n < 0) n = 0;
  // The length can only shrink here; lengthening goes through Grow.
  if (n > length_) n = length_;
  length_ = n;
  if (n < capacity_) text_[n] = 0;
}

NumberText::NumberText(int value) { length_ = std::snprintf(digits_, sizeof digits_, "%d", value); }

}  // namespace depot
