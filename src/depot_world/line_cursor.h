// Reading one line of depot output field by field. Every step stops at the end of the line, so a
// line of unexpected form is read as far as its markers go and leaves the rest empty.
#pragma once

#include <cstddef>
#include <string_view>

#include "depot_client/support/text_buffer.h"

class LineCursor {
 public:
  explicit LineCursor(depot::TextRef line) : line_(line.View()) {}

  bool AtEnd() const { return at_ >= line_.size(); }
  // The character under the cursor, or 0 at the end.
  char Peek(std::size_t ahead = 0) const {
    return at_ + ahead < line_.size() ? line_[at_ + ahead] : '\0';
  }
  void Skip(std::size_t count) { at_ = count < line_.size() - at_ ? at_ + count : line_.size(); }
  // The text up to the stop character (or the end), leaving the cursor on the stop character.
  std::string_view TakeUntil(char stop) {
    std::size_t end = line_.find(stop, at_);
    if (end == std::string_view::npos) end = line_.size();
    std::string_view taken = line_.substr(at_, end - at_);
    at_ = end;
    return taken;
  }
  // The text up to the first of two stop characters (or the end).
  std::string_view TakeUntilEither(char a, char b) {
    std::size_t end = at_;
    while (end < line_.size() && line_[end] != a && line_[end] != b) ++end;
    std::string_view taken = line_.substr(at_, end - at_);
    at_ = end;
    return taken;
  }
  // Moves past the next stop character; false (and the cursor at the end) when there is none.
  bool SkipPast(char stop) {
    TakeUntil(stop);
    if (AtEnd()) return false;
    ++at_;
    return true;
  }
  std::string_view Rest() const { return line_.substr(at_); }

 private:
  std::string_view line_;
  std::size_t at_ = 0;
};
