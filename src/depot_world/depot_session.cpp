/*
 * Wraps the client facade so that each connection step's error report becomes a yes or no answer
 * plus a formatted text.
 */
#include "depot_world/depot_session.h"

namespace {

constexpr std::size_t kMaxArguments = 4;

}  // namespace

// An empty report means success and leaves error_text_ as it was.
bool DepotSession::Failed() {
  if (report_.IsEmpty()) return false;
  report_.FormatAll(error_text_);
  return true;
}

bool DepotSession::Connect() {
  facade_.Connect(report_);
  return !Failed();
}

void DepotSession::Run(const char* command, std::initializer_list<depot::TextRef> arguments,
                       depot::ConsoleUi& collector) {
  // The positional arguments are NUL-terminated copies, as the dictionary takes them.
  depot::TextBuffer copies[kMaxArguments];
  const char* texts[kMaxArguments] = {};
  int count = 0;
  for (depot::TextRef argument : arguments) {
    // copies has room for four arguments; a fifth and later ones are dropped.
    if (count == int(kMaxArguments)) break;
    copies[count].Set(argument);
    texts[count] = copies[count].Text();
    ++count;
  }
  facade_.SetPositionalArgs(count, texts);
  facade_.RunCommand(command, &collector);
}

bool DepotSession::Disconnect() {
  facade_.Disconnect(report_);
  return !Failed();
}
