/*
 * Works on texts in two ways: some functions edit or split the caller's bytes in place, the others
 * append their result to an output buffer without clearing it. The pack functions append to a
 * stream, and their unpack partners read it back in the same order, moving the input forward
 * through Take. What they return points into the input's bytes, so those bytes must outlive it.
 */
#include "depot_client/support/text_ops.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "depot_client/support/var_dict.h"

namespace depot::TextOps {

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Cuts the length to 0 through what remains, then moves the input past the piece. With 3 bytes
// left, a request for 10 yields 3 and a request for -1 yields none. Corrupt lengths from a stream
// are bounded here.
TextRef Take(TextRef& input, int length) {
  if (length < 0) length = 0;
  if (length > input.length) length = input.length;
  TextRef taken(input.text, length);
  input.text += length;
  input.length -= length;
  return taken;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

unsigned char FoldCase(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

int CompareNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const int d =
        FoldCase(static_cast<unsigned char>(*a)) - FoldCase(static_cast<unsigned char>(*b));
    // With no difference, a NUL in one text is a NUL in both, so neither is read past its end.
    if (d != 0 || *a == 0) return d;
  }
}

int CompareNoCaseN(const char* a, const char* b, int n) {
  for (int i = 0; i < n; ++i) {
    const int d =
        FoldCase(static_cast<unsigned char>(a[i])) - FoldCase(static_cast<unsigned char>(b[i]));
    if (d != 0 || a[i] == 0) return d;
  }
  return 0;
}

// The words point into the buffer, so they hold only until its storage is replaced. The buffer's
// length stays as it was, with NULs now inside it. A last word that reaches the end relies on the
// NUL that already follows the text.
int SplitWords(TextBuffer& buffer, std::span<char*> words) {
  char* p = buffer.Data();
  char* end = p + buffer.Length();
  int count = 0;
  while (p < end && count < static_cast<int>(words.size())) {
    while (p < end && IsSpace(*p)) ++p;
    if (p == end) break;
    words[static_cast<std::size_t>(count++)] = p;
    while (p < end && !IsSpace(*p)) ++p;
    // Stepping past the written NUL matters: it is not white space and would otherwise start a
    // word.
    if (p < end) *p++ = 0;
  }
  return count;
}

int SplitLines(char* text, std::span<char*> lines) {
  int count = 0;
  char* p = text;
  while (*p && count < static_cast<int>(lines.size())) {
    lines[static_cast<std::size_t>(count++)] = p;
    while (*p && *p != '\n' && *p != '\r') ++p;
    // For "\r\n" this clears the "\r" and the next line clears the "\n", so the pair ends one
    // line. "a\r\n\nb" gives "a", "" and "b".
    if (*p == '\r' && p[1] == '\n') *p++ = 0;
    if (*p) *p++ = 0;
  }
  return count;
}

void DumpBytes(const char* bytes, int length) {
  for (int i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c >= 32 && c < 127) {
      std::putchar(c);
    } else {
      std::printf("<%02x>", c);
    }
  }
  std::putchar('\n');
}

void Lower(std::span<char> text) {
  for (char& c : text) c = static_cast<char>(FoldCase(static_cast<unsigned char>(c)));
}

void CapitaliseFirst(std::span<char> text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
}

void Indent(TextBuffer& output, TextRef text) {
  int start = 0;
  while (start < text.length) {
    int end = start;
    while (end < text.length && text.text[end] != '\n') ++end;
    output.AppendChar('\t');
    output.AppendBytes(text.text + start, end - start);
    output.AppendChar('\n');
    // Skips the line feed. A text ending in one gets no extra empty line, and an empty text yields
    // nothing.
    start = end + 1;
  }
}

void ReplaceChar(std::span<char> text, char from, char to) {
  for (char& c : text) {
    if (c == from) c = to;
  }
}

void ReplaceAll(TextBuffer& output, TextRef text, TextRef find, TextRef replacement) {
  const std::string_view all = text.View();
  const std::string_view needle = find.View();
  // An empty needle is found at every position without moving on, so the loop below would not end.
  if (needle.empty()) {
    output.AppendBuffer(text);
    return;
  }
  std::size_t at = 0;
  for (;;) {
    const std::size_t hit = all.find(needle, at);
    if (hit == std::string_view::npos) break;
    output.AppendBytes(all.data() + at, static_cast<int>(hit - at));
    output.AppendBuffer(replacement);
    // The search resumes after the hit and does not look at replacements: "aaa" with "aa" replaced
    // by "b" becomes "ba".
    at = hit + needle.size();
  }
  output.AppendBytes(all.data() + at, static_cast<int>(all.size() - at));
}

void ExpandVars(TextBuffer& output, TextRef text, VarDict& dict) {
  const std::string_view all = text.View();
  std::size_t at = 0;
  TextBuffer name;
  while (at < all.size()) {
    const std::size_t open = all.find('%', at);
    if (open == std::string_view::npos) break;
    output.AppendBytes(all.data() + at, static_cast<int>(open - at));
    const std::size_t close = all.find('%', open + 1);
    if (close == std::string_view::npos) {
      // Steps back to the unpaired "%" so that the final append copies it with the rest.
      at = open;
      break;
    }
    if (close == open + 1) {
      output.AppendChar('%');
    } else {
      name.Set(TextRef(all.data() + open + 1, static_cast<int>(close - open - 1)));
      // The value is appended as it is; a "%" inside it is not expanded again.
      const TextRef value = dict.GetVar(name);
      if (!value.IsNull()) output.AppendBuffer(value);
    }
    at = close + 1;
  }
  if (at < all.size()) output.AppendBytes(all.data() + at, static_cast<int>(all.size() - at));
}

void ToHex(const void* bytes, int length, TextBuffer& output) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const auto* p = static_cast<const unsigned char*>(bytes);
  // The extra byte is room for the NUL. Three bytes grow the text by 7, and SetLength then takes
  // one off and writes the NUL there.
  char* out = output.Grow(length * 2 + 1);
  for (int i = 0; i < length; ++i) {
    out[2 * i] = kDigits[p[i] >> 4];
    out[2 * i + 1] = kDigits[p[i] & 0xf];
  }
  output.SetLength(output.Length() - 1);
}

bool FromHex(TextRef text, unsigned char* output, int length) {
  if (length < 0 || text.length < 2 * length) return false;
  for (int i = 0; i < length; ++i) {
    const int high = HexValue(text.text[2 * i]);
    const int low = HexValue(text.text[2 * i + 1]);
    // Bytes decoded before a bad digit are already in the output, so its contents count only when
    // the result is true. Lower-case digits are refused too.
    if (high < 0 || low < 0) return false;
    output[i] = static_cast<unsigned char>(high << 4 | low);
  }
  return true;
}

void PackInt32(TextBuffer& output, int value) {
  // The shifts work on the unsigned value, so negative numbers keep their bit pattern. 258 is
  // stored as the bytes 2, 1, 0, 0.
  const auto v = static_cast<unsigned int>(value);
  const char bytes[4] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8 & 0xff),
                         static_cast<char>(v >> 16 & 0xff), static_cast<char>(v >> 24 & 0xff)};
  output.AppendBytes(bytes, 4);
}

int UnpackInt32(TextRef& input) {
  if (input.length < 4) {
    // A short remainder is consumed whole, so later reads find an empty input instead of starting
    // in the middle of a number.
    Take(input, input.length);
    return 0;
  }
  const TextRef bytes = Take(input, 4);
  // Reading through unsigned char keeps bytes of 128 and above from spreading their sign over the
  // higher ones.
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.text);
  return static_cast<int>(static_cast<unsigned int>(b[0]) | static_cast<unsigned int>(b[1]) << 8 |
                          static_cast<unsigned int>(b[2]) << 16 |
                          static_cast<unsigned int>(b[3]) << 24);
}

void PackNumber(TextBuffer& output, int value) {
  output.AppendNumber(value);
  output.AppendChar(0);
}

int UnpackNumber(TextRef& input) {
  int i = 0;
  bool negative = false;
  if (i < input.length && input.text[i] == '-') {
    negative = true;
    ++i;
  }
  long long value = 0;
  for (; i < input.length && input.text[i] >= '0' && input.text[i] <= '9'; ++i) {
    // Once past INT_MAX + 1 the value stops growing, which keeps it within long long, while the
    // loop still consumes the digits. The limit lets "-2147483648" come out exactly.
    if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (input.text[i] - '0');
  }
  while (i < input.length && input.text[i] != 0) ++i;  // anything else up to the NUL is skipped
  Take(input, i < input.length ? i + 1 : i);
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

void PackCounted32(TextBuffer& output, TextRef bytes) {
  PackInt32(output, bytes.length);
  output.AppendBuffer(bytes);
}

// Take holds the input by reference and so starts after the length just read. A negative length
// gives an empty piece.
TextRef UnpackCounted32(TextRef& input) { return Take(input, UnpackInt32(input)); }

void PackCountedText(TextBuffer& output, TextRef bytes) {
  // "abc" becomes "3", a NUL and "abc", 5 bytes in all.
  PackNumber(output, bytes.length);
  output.AppendBuffer(bytes);
}

TextRef UnpackCountedText(TextRef& input) { return Take(input, UnpackNumber(input)); }

void PackBytes(TextBuffer& output, TextRef bytes) { output.AppendBuffer(bytes); }

void PackTextUpToNul(TextBuffer& output, const char* text) {
  output.AppendText(text);
  output.AppendChar(0);
}

TextRef UnpackBytes(TextRef& input, int length) { return Take(input, length); }

TextRef UnpackUpToNul(TextRef& input, int limit) {
  if (limit > input.length) limit = input.length;
  int i = 0;
  while (i < limit && input.text[i] != 0) ++i;
  // The piece includes the NUL when one was found; otherwise it ends at the limit and has none.
  return Take(input, i < limit ? i + 1 : i);
}

}  // namespace depot::TextOps
