// Texts of the depot client library: a TextRef names bytes owned elsewhere, a TextBuffer owns
// and grows them. Every name and value the library passes around is one of these.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace depot {

// A text pointer and a length (bytes) that owns nothing. A null reference (text == nullptr)
// stands for "no value"; an empty one points at some text and has length 0.
struct TextRef {
  const char* text = nullptr;
  int length = 0;

  constexpr TextRef() = default;
  constexpr TextRef(const char* bytes, int count) : text(bytes), length(count) {}
  // A NUL-terminated text; a null pointer gives the null reference.
  constexpr TextRef(const char* nul_terminated)  // NOLINT(google-explicit-constructor)
      : text(nul_terminated),
        length(nul_terminated ? static_cast<int>(std::char_traits<char>::length(nul_terminated))
                              : 0) {}
  constexpr TextRef(std::string_view view)  // NOLINT(google-explicit-constructor)
      : text(view.data()), length(static_cast<int>(view.size())) {}
  TextRef(const std::string& owner)  // NOLINT(google-explicit-constructor)
      : text(owner.data()), length(static_cast<int>(owner.size())) {}

  constexpr bool IsNull() const { return text == nullptr; }
  constexpr bool Empty() const { return length == 0; }
  constexpr std::string_view View() const {
    return text ? std::string_view(text, static_cast<std::size_t>(length)) : std::string_view();
  }
  friend constexpr bool operator==(TextRef a, TextRef b) { return a.View() == b.View(); }
};

// A growable text. After every append the bytes are followed by a NUL that the length does not
// count; Grow alone writes none. An empty buffer points at one shared empty text and has
// capacity 0; growth follows fixed rules (see Grow) that callers may rely on for capacity.
class TextBuffer {
 public:
  TextBuffer() = default;
  explicit TextBuffer(TextRef source) { AppendBuffer(source); }
  TextBuffer(const TextBuffer& other) { AppendBuffer(other); }
  TextBuffer& operator=(const TextBuffer& other);
  TextBuffer(TextBuffer&& other) noexcept;
  TextBuffer& operator=(TextBuffer&& other) noexcept;
  ~TextBuffer() = default;

  // Lengthens the text by n bytes and returns where they begin; their contents are undefined.
  char* Grow(int n);
  void AppendBytes(const char* bytes, int length);
  void AppendText(const char* text) { AppendBuffer(TextRef(text)); }
  void AppendBuffer(TextRef other) { AppendBytes(other.text, other.length); }
  void AppendChar(char c) { AppendBytes(&c, 1); }
  // Decimal, with a "-" when negative.
  void AppendNumber(int value);

  // Length 0, storage kept (with a NUL at 0 when the storage is owned).
  void Clear();
  // Clearing and appending; the text may lie inside this buffer.
  void Set(TextRef text) {
    Clear();
    AppendBuffer(text);
  }
  // Sets the length to n (at most the length after the last Grow) and writes a NUL after it when
  // the storage has room: used to settle a buffer after reading into grown space.
  void SetLength(int n);

  const char* Text() const { return text_; }
  // Writable bytes; only the first Length() may be written unless Grow made room.
  char* Data() { return text_; }
  int Length() const { return length_; }
  int Capacity() const { return capacity_; }
  bool Empty() const { return length_ == 0; }
  TextRef Ref() const { return {text_, length_}; }
  std::string_view View() const { return {text_, static_cast<std::size_t>(length_)}; }
  operator TextRef() const { return Ref(); }  // NOLINT(google-explicit-constructor)

 private:
  static char* SharedEmpty();

  char* text_ = SharedEmpty();
  int length_ = 0;
  int capacity_ = 0;
  std::unique_ptr<char[]> storage_;
};

// An int formatted with "%d" into storage of its own.
class NumberText {
 public:
  explicit NumberText(int value);
  NumberText(const NumberText&) = delete;
  NumberText& operator=(const NumberText&) = delete;
  const char* Text() const { return digits_; }
  TextRef Ref() const { return {digits_, length_}; }
  operator TextRef() const { return Ref(); }  // NOLINT(google-explicit-constructor)

 private:
  char digits_[12] = {};
  int length_ = 0;
};

}  // namespace depot
