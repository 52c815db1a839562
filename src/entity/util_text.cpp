// Bounded copying and formatting of the UTIL_ family.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "entity/util.h"

namespace {

// Module-wide buffers, each overwritten by the next call.
char g_formatBuffer[kFormatBufferSize];
// Kept apart from the format buffer, so that logging does not overwrite a string that
// UTIL_FormatStatic returned.
char g_logBuffer[kFormatBufferSize];

}  // namespace

// Returns the place where copying stopped: the '#', the end of the text, or the first character
// that did not fit. "ab#1" copies "ab" and returns "#1".
const char* UTIL_StripHashSuffix(const char* text, std::span<char> out) {
  if (out.empty()) return text;
  std::size_t i = 0;
  for (; text[i] && text[i] != '#' && i + 1 < out.size(); ++i) out[i] = text[i];
  out[i] = 0;
  return text + i;
}

void UTIL_CopyCut(std::span<char> out, const char* text) {
  if (out.empty()) return;
  if (!text) text = "";
  const std::size_t length = strnlen(text, out.size() - 1);
  // The move allows text to lie inside out itself.
  std::memmove(out.data(), text, length);
  out[length] = 0;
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
  // Passed as an argument, so that percent signs in the finished text are not read as formats.
  g_engine.ConsoleMessage(kConsoleLog, "%s", g_logBuffer);
}
