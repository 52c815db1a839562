// The depot client as the rest of the module uses it. One facade is one connection to the depot
// server, for any number of commands:
//
//   ClientFacade client;                      // reads QLPORT and the other settings
//   ErrorReport report;
//   client.Connect(report);                   // on failure: format the report and stop
//   const char* args[] = {"-m", "10", "//depot/main/..."};
//   client.SetPositionalArgs(3, args);        // after Connect, before the command
//   MyUi ui;                                  // a ConsoleUi that collects the output lines
//   client.RunCommand("changes", &ui);        // the server's answer goes to ui
//   client.Disconnect(report);                // nonzero when anything went wrong
//
// Errors the server reports during a command reach the ui's HandleError and only make
// Disconnect return nonzero; failures of the connection itself land in Disconnect's report.
#pragma once

#include <memory>

#include "depot_client/client/console_ui.h"
#include "depot_client/support/error_report.h"
#include "depot_client/support/var_dict.h"

namespace depot {

class ClientConnection;
class MergeFactory;

class ClientFacade : public VarDict {
 public:
  // Selects the form of SetCwd that also moves the settings file search.
  struct WithSettings {};

  ClientFacade();
  // The interface used by the one-argument RunCommand; not owned.
  explicit ClientFacade(ConsoleUi* default_ui);
  ~ClientFacade() override;

  // Variables read come from the last received message; variables set go into the next one.
  using VarDict::SetVar;
  TextRef GetVar(TextRef name) override;
  void SetVar(TextRef name, TextRef value) override;

  void Connect(ErrorReport& report);
  // Starts the command ("help" when null) and waits until every running command has finished.
  void RunCommand(const char* command, ConsoleUi* ui);
  void RunCommand(const char* command) { RunCommand(command, default_ui_); }
  // Starts a command without waiting. At most three stay in flight: starting a fourth first
  // waits for the oldest to finish.
  void StartCommand(const char* command, ConsoleUi* ui);
  // Waits for the command of that interface, or for all of them when null.
  void WaitCommand(ConsoleUi* ui);
  // Sends the end of the session and closes the connection; safe at any time.
  int Disconnect(ErrorReport& report);

  void SetDefaultUi(ConsoleUi* ui) { default_ui_ = ui; }
  void SetMergeFactory(MergeFactory* factory);
  // 1 when receiving has failed, or sending has while nothing awaits acknowledgement; else 0.
  int IsDropped() const;

  // The identity texts sent with each command; a text set here wins over the settings.
  void SetClient(TextRef text);
  void SetCwd(TextRef text);
  void SetHost(TextRef text);
  void SetPassword(TextRef text);
  void SetPort(TextRef text);
  void SetUser(TextRef text);
  // With settings: also moves the start of the settings file search there.
  void SetCwd(TextRef text, WithSettings);
  // Stores the setting (QLCLIENT, QLHOST, QLPASSWD, QLPORT, QLUSER) and uses its value.
  void DefineClient(TextRef text, ErrorReport& report);
  void DefineHost(TextRef text, ErrorReport& report);
  void DefinePassword(TextRef text, ErrorReport& report);
  void DefinePort(TextRef text, ErrorReport& report);
  void DefineUser(TextRef text, ErrorReport& report);
  const TextBuffer& GetClient();
  const TextBuffer& GetCwd();
  const TextBuffer& GetHost();
  const TextBuffer& GetOs();
  const TextBuffer& GetPassword();
  const TextBuffer& GetPort();
  const TextBuffer& GetUser();

  // A variable of the protocol message sent on connecting: a name and a value, or one text
  // "name=value" (a bare name has an empty value).
  void SetProtocol(TextRef name, TextRef value);
  void SetProtocol(TextRef name_and_value);
  // A variable of the server's protocol message, or a null reference.
  TextRef GetProtocol(TextRef name);

 private:
  std::unique_ptr<ClientConnection> connection_;
  ConsoleUi* default_ui_ = nullptr;
};

}  // namespace depot
