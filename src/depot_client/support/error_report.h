// The error object of the depot client library: every operation that can fail takes one as its
// last argument and adds catalogued messages with their arguments to it.
#pragma once

#include <cstdint>

#include "depot_client/support/messages.h"
#include "depot_client/support/text_buffer.h"

namespace depot {

enum Severity : int {
  kSeverityEmpty = 0,
  kSeverityInfo = 1,
  kSeverityWarning = 2,
  kSeverityFailed = 3,
  kSeverityFatal = 4,
};

class ErrorReport {
 public:
  static constexpr int kMaxMessages = 8;

  ErrorReport() = default;
  ErrorReport(const ErrorReport& other) { CopyFrom(other); }
  ErrorReport& operator=(const ErrorReport& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }

  // The adders return the report so that the message's arguments can follow in one chain.
  ErrorReport& AddMessage(const MessageDef& message);
  // A message whose code word is only the severity, with the text as its format.
  ErrorReport& AddSeverityMessage(int severity, const char* text);
  // Arguments go to the newest recorded message; those of a message past the eighth are dropped.
  ErrorReport& AddArgBuffer(TextRef argument);
  ErrorReport& AddArgText(const char* argument) { return AddArgBuffer(TextRef(argument)); }
  ErrorReport& AddArgNumber(int argument);
  // The operating system's text for the last failure, as "operation: object: text".
  ErrorReport& AddOsError(const char* operation, TextRef object);
  // The socket layer's last error, by its Windows Sockets name or number.
  ErrorReport& AddNetError(const char* operation, TextRef object);
  // The same for a given error code in Windows Sockets numbering.
  ErrorReport& AddNetErrorCode(const char* operation, TextRef object, int code);

  void Clear() { severity_ = kSeverityEmpty; }
  bool IsEmpty() const { return severity_ == kSeverityEmpty; }
  int GetSeverity() const { return severity_; }
  int Generic() const { return generic_; }
  int Count() const { return IsEmpty() ? 0 : count_; }
  int CodeAt(int index) const { return index >= 0 && index < Count() ? codes_[index] : 0; }

  // Appends message index, formatted, and a newline.
  void FormatMessageAt(int index, TextBuffer& output) const;
  // Clears the output, then appends every message, newest first.
  void FormatAll(TextBuffer& output) const;
  // Writes the report to the report stream: "Error <severity>:" and each message after a tab.
  void Print() const;
  // Print and end the process with status -1; nothing when the report is empty.
  void PrintAndExit() const;
  void CopyFrom(const ErrorReport& other);
  // Adds the other report's messages with their arguments, oldest first, as if added here.
  void AppendFrom(const ErrorReport& other);

  // Wire form: decimal numbers each with a NUL; severity, and when that is not 0 the generic
  // code, the count, each message's code word and offset, and the message text as a counted text.
  void Marshal(TextBuffer& output) const;
  // Takes a report from the wire; whatever the peer sent, at most 8 messages with offsets inside
  // the text and a severity from 0 to 4 are kept.
  void Unmarshal(TextRef input);

  // Opens the file for appending as the report stream of every report; when it cannot be opened
  // adds the operating-system message and ends the process.
  void SetLogFile(const char* path);

 private:
  // Where message index's format begins and where its arguments end.
  int EndOfMessage(int index) const;

  int severity_ = kSeverityEmpty;
  int generic_ = 0;
  std::uint8_t count_ = 0;
  bool taking_arguments_ = false;
  int codes_[kMaxMessages] = {};
  int offsets_[kMaxMessages] = {};
  TextBuffer messages_;
};

// The module-wide report for fatal errors raised where no report is passed.
ErrorReport& ModuleReport();

}  // namespace depot
