// The user-interface base class of the depot client library. While a command runs, everything
// the server wants shown, asked or edited goes to the ConsoleUi of that command, one virtual
// operation per kind of request. These defaults talk to the process console (standard input,
// output and error) and to the external tools named by settings; a derived interface overrides
// the operations it wants to handle itself and keeps the rest.
#pragma once

#include <initializer_list>
#include <memory>

#include "depot_client/support/error_report.h"
#include "depot_client/support/text_buffer.h"

namespace depot {

class ClientConnection;
class FileObject;
class Settings;
class VarDict;

class ConsoleUi {
 public:
  ConsoleUi() = default;
  ConsoleUi(const ConsoleUi&) = delete;
  ConsoleUi& operator=(const ConsoleUi&) = delete;
  virtual ~ConsoleUi() = default;

  // Reads all of standard input into data; the length read, or -1 with the report set when a
  // read fails.
  virtual int InputData(TextBuffer& data, ErrorReport& report);
  // Formats the report's messages, newest first, and passes them to OutputError.
  virtual void HandleError(const ErrorReport& report);
  virtual void OutputError(TextRef text);
  // One line of output; level '1' and '2' mark nested lines (shown after "... " and
  // "... ... "), any other level is a top-level line.
  virtual void OutputInfo(char level, TextRef text);
  virtual void OutputBinary(const char* data, int length);
  virtual void OutputText(const char* data, int length);
  // The variables of a file's attributes, as "name value" lines.
  virtual void FstatInfo(VarDict& attributes);
  // Shows the message as it is and reads one line; echo off when no_echo is set.
  virtual void Prompt(TextRef message, TextBuffer& reply, bool no_echo, ErrorReport& report);
  virtual void ErrorPause(TextRef text, ErrorReport& report);
  virtual void EditFile(FileObject& file, ErrorReport& report);
  virtual void DiffFiles(FileObject& a, FileObject& b, bool page, TextRef diff_flags,
                         ErrorReport& report);
  virtual void MergeFiles(FileObject& base, FileObject& theirs, FileObject& yours,
                          FileObject& result, ErrorReport& report);
  // Writes each line of a list ended by a null pointer.
  virtual void ShowHelp(const char* const* lines);
  virtual std::unique_ptr<FileObject> MakeFileObject(int type);
  // Called once when the command that this interface serves has finished.
  virtual void CommandDone() {}

  // Set by the connection when a command starts; not owned.
  void Attach(ClientConnection* connection, Settings* settings) {
    connection_ = connection;
    settings_ = settings;
  }
  ClientConnection* Connection() const { return connection_; }

 protected:
  Settings* SettingsStore() const { return settings_; }
  // One argument of an external tool; a path that begins with "-" is passed as "./-..." so
  // that the tool cannot take it for an option.
  struct ToolArgument {
    TextRef text;
    bool is_path = true;
  };
  // Runs a tool with each argument passed as exactly one argument: piped into the pager as one
  // command line when there is a pager, else started as a program found on the search path.
  // Interrupts are ignored meanwhile; the disposition in place before is put back afterwards.
  void RunTool(const char* tool, std::initializer_list<ToolArgument> arguments, const char* pager,
               ErrorReport& report);
  // A setting through the connection's store (the environment alone before a command started),
  // else the process environment's fall-back variable.
  const char* Tool(const char* setting, const char* fallback);

 private:
  // Puts the console mode back when an interrupt comes while echo is off; the data is the
  // remembered platform::ConsoleMode.
  static void RestoreEcho(void* data);

  ClientConnection* connection_ = nullptr;
  Settings* settings_ = nullptr;
  bool binary_output_ = false;
};

}  // namespace depot
