#include "depot_client/client/console_ui.h"

#include <cstdio>
#include <cstring>

#include "depot_client/platform/platform.h"
#include "depot_client/support/interrupt_list.h"
#include "depot_client/support/var_dict.h"

namespace depot {
namespace {

constexpr int kInputBlock = 4096;
constexpr int kMaxPromptLine = 1023;

void Write(std::FILE* stream, const char* bytes, int length) {
  if (length > 0) std::fwrite(bytes, 1, static_cast<std::size_t>(length), stream);
}

}  // namespace

void ConsoleUi::RestoreEcho(void* data) {
  platform::RestoreConsole(*static_cast<platform::ConsoleMode*>(data));
  std::fputc('\n', stdout);
}

int ConsoleUi::InputData(TextBuffer& data, ErrorReport& report) {
  data.Clear();
  std::fflush(stdout);
  for (;;) {
    char* block = data.Grow(kInputBlock);
    int got = platform::Read(platform::kStandardInput, block, kInputBlock);
    data.SetLength(data.Length() - kInputBlock + (got > 0 ? got : 0));
    if (got == 0) return data.Length();
    if (got < 0) {
      report.AddOsError("read", "stdin");
      return -1;
    }
  }
}

void ConsoleUi::HandleError(const ErrorReport& report) {
  TextBuffer text;
  report.FormatAll(text);
  OutputError(text);
}

void ConsoleUi::OutputError(TextRef text) {
  std::fflush(stdout);
  Write(stderr, text.text, text.length);
  std::fflush(stderr);
}

void ConsoleUi::OutputInfo(char level, TextRef text) {
  if (level == '1') std::fputs("... ", stdout);
  if (level == '2') std::fputs("... ... ", stdout);
  Write(stdout, text.text, text.length);
  std::fputc('\n', stdout);
}

void ConsoleUi::OutputBinary(const char* data, int length) {
  if (length > 0 && !binary_output_) {
    std::fflush(stdout);
    platform::SetBinaryMode(platform::kStandardOutput, true);
    binary_output_ = true;
  } else if (length == 0 && binary_output_) {
    std::fflush(stdout);
    platform::SetBinaryMode(platform::kStandardOutput, false);
    binary_output_ = false;
  }
  Write(stdout, data, length);
}

void ConsoleUi::OutputText(const char* data, int length) { Write(stdout, data, length); }

void ConsoleUi::FstatInfo(VarDict& attributes) {
  TextRef name, value;
  TextBuffer line;
  for (int i = 0; attributes.GetVarAt(i, name, value); ++i) {
    if (name == TextRef("func")) continue;
    line.Set(name);
    line.AppendChar(' ');
    line.AppendBuffer(value);
    OutputInfo(name.View().substr(0, 5) == "other" ? '2' : '1', line);
  }
  OutputInfo('0', TextRef("", 0));
}

void ConsoleUi::Prompt(TextRef message, TextBuffer& reply, bool no_echo, ErrorReport& report) {
  Write(stdout, message.text, message.length);
  std::fflush(stdout);

  platform::ConsoleMode mode;
  bool echo_off = no_echo && platform::EchoOff(mode);
  if (echo_off) InterruptList::Instance().Register(RestoreEcho, &mode);

  reply.Clear();
  char line[kMaxPromptLine + 1];
  if (std::fgets(line, sizeof line, stdin)) {
    std::size_t length = std::strlen(line);
    if (length > 0 && line[length - 1] == '\n') --length;
    reply.AppendBytes(line, static_cast<int>(length));
  } else {
    report.AddMessage(msg::client::kEofReadingTerminal);
  }

  if (echo_off) {
    platform::RestoreConsole(mode);
    std::fputc('\n', stdout);
    InterruptList::Instance().Unregister(&mode);
  }
}

void ConsoleUi::ErrorPause(TextRef text, ErrorReport& report) {
  OutputError(text);
  TextBuffer discarded;
  Prompt("Hit return to continue...", discarded, false, report);
}

void ConsoleUi::ShowHelp(const char* const* lines) {
  for (; *lines; ++lines) {
    std::fputs(*lines, stdout);
    std::fputc('\n', stdout);
  }
}

}  // namespace depot
