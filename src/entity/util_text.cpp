// Key parsing and bounded formatting of the UTIL_ family.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "entity/util.h"

namespace {

// Module-wide buffers, each overwritten by the next call.
char g_formatBuffer[kFormatBufferSize];
char g_logBuffer[kFormatBufferSize];

}  // namespace

void UTIL_ParseInts(std::span<int> out, const char* text) {
  constexpr std::size_t kMaxText = 127;
  char buffer[kMaxText + 1];
  std::size_t length = std::strlen(text);
  if (length > kMaxText) length = kMaxText;
  std::memcpy(buffer, text, length);
  buffer[length] = 0;

  for (int& value : out) value = 0;
  char* field = buffer;
  for (std::size_t i = 0; i < out.size() && field; ++i) {
    char* blank = std::strchr(field, ' ');
    if (blank) *blank = 0;
    out[i] = std::atoi(field);
    field = blank ? blank + 1 : nullptr;
  }
}

const char* UTIL_StripHashSuffix(const char* text, std::span<char> out) {
  if (out.empty()) return text;
  std::size_t i = 0;
  for (; text[i] && text[i] != '#' && i + 1 < out.size(); ++i) out[i] = text[i];
  out[i] = 0;
  return text + i;
}

const char* UTIL_FormatStatic(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(g_formatBuffer, sizeof(g_formatBuffer), format, args);
  va_end(args);
  return g_formatBuffer;
}

void UTIL_LogFormatted(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(g_logBuffer, sizeof(g_logBuffer), format, args);
  va_end(args);
  g_engine.ConsoleMessage(kConsoleLog, "%s", g_logBuffer);
}
