// Reading the module's small text files (sentences, materials) line by line, as the engine loads
// them whole: a line is at most kConfigLineLimit bytes with its newline, and the rest of a longer
// line is read as the next one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/engine.h"

constexpr std::size_t kConfigLineLimit = 510;

// Takes the next line off the front of text; a zero byte ends what the line holds.
inline std::string_view NextConfigLine(std::string_view& text) {
  std::size_t length = text.size() < kConfigLineLimit ? text.size() : kConfigLineLimit;
  std::size_t newline = text.substr(0, length).find('\n');
  if (newline != std::string_view::npos) length = newline + 1;
  std::string_view line = text.substr(0, length);
  text.remove_prefix(length);
  std::size_t zero = line.find('\0');
  return zero == std::string_view::npos ? line : line.substr(0, zero);
}

inline bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsAsciiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Loads a file of the game folder whole through the engine, hands its text to read and frees it;
// false when the file is missing.
template <typename Read>
bool ReadGameFile(const char* path, Read read) {
  int length = 0;
  std::uint8_t* file = g_engine.LoadFile(path, &length);
  if (!file) return false;
  read(std::string_view(reinterpret_cast<const char*>(file), std::size_t(std::max(length, 0))));
  g_engine.FreeFile(file);
  return true;
}
