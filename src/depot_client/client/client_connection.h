// The client's side of a connection to the depot server: an Rpc that knows the client's
// identity, reads its settings, serves the server's requests and turns a command into the remote
// call "user-" followed by the command name. The ring records at most four commands: starting
// the fourth waits for the oldest to finish, so at most three are in flight once StartCommand
// returns. Each request is served by the interface of the oldest command still running.
#pragma once

#include <array>
#include <optional>

#include "depot_client/client/console_ui.h"
#include "depot_client/client/settings.h"
#include "depot_client/rpc/rpc.h"
#include "depot_client/support/handle_table.h"

namespace depot {

class MergeFactory;

namespace detail {
// Constructed before the Rpc that refers to it, destroyed after it.
struct ServiceHolder {
  RpcService service;
};
}  // namespace detail

class ClientConnection : private detail::ServiceHolder, public Rpc {
 public:
  static constexpr int kRingSize = 4;

  ClientConnection();
  ~ClientConnection() override;

  // Opens the connection to the server at the port setting and sends the protocol message.
  void Connect(ErrorReport& report);
  // Starts the command and waits until every running command has finished.
  void RunCommand(const char* command, ConsoleUi* ui);
  void StartCommand(const char* command, ConsoleUi* ui);
  // Waits for the command of that interface (every command when null).
  void WaitCommand(ConsoleUi* ui);
  // Ends the connection; nonzero when the report was already set, a transport error was copied
  // into it, or the server reported errors while connected.
  int Disconnect(ErrorReport& report);

  // Replies to the request being served with the named function.
  void Confirm(TextRef function);
  void SendIdentity();
  // Counts and shows a handler's error through the current interface, then clears it.
  void ReportHandlerError(ErrorReport& report);
  // Ends the commands: after a fatal client error nothing more is sent for them.
  void SetFatal();
  void CountError() { ++error_count_; }
  int ErrorCount() const { return error_count_; }

  ConsoleUi& CurrentUi();
  HandleTable& Handles() { return *handles_; }
  MergeFactory& Merges() { return *merge_factory_; }
  void SetMergeFactory(MergeFactory* factory);
  Settings& SettingsStore() { return settings_; }

  const TextBuffer& GetClient();
  const TextBuffer& GetCwd();
  const TextBuffer& GetHost();
  const TextBuffer& GetOs();
  const TextBuffer& GetPassword();
  const TextBuffer& GetPort();
  const TextBuffer& GetUser();
  void SetClient(TextRef text) { SetIdentity(client_, text); }
  void SetHost(TextRef text) { SetIdentity(host_, text); }
  void SetPassword(TextRef text) { SetIdentity(password_, text); }
  void SetPort(TextRef text) { SetIdentity(port_, text); }
  void SetUser(TextRef text) { SetIdentity(user_, text); }
  void SetCwdText(TextRef text) { SetIdentity(cwd_, text); }
  // Also moves the start of the settings file search.
  void SetCwd(TextRef text);
  // Stores the setting, then uses its value (QLCLIENT, QLHOST, QLPASSWD, QLPORT or QLUSER).
  void DefineSetting(const char* name, TextRef value, ErrorReport& report);

  void SetProtocol(TextRef name, TextRef value) { service.SetProtocol(name, value); }
  void SetProtocol(TextRef name_and_value) { service.SetProtocol(name_and_value); }

 private:
  struct Identity {
    TextBuffer text;
    bool known = false;  // computed or set
  };
  static void SetIdentity(Identity& identity, TextRef text) {
    identity.text.Set(text);
    identity.known = true;
  }
  // The setting's value when it has one.
  bool FromSetting(Identity& identity, const char* name);

  // Owns what the server left open; emptied (destroying it) whenever the connection ends.
  std::optional<HandleTable> handles_{std::in_place};
  MergeFactory* merge_factory_;
  std::array<ConsoleUi*, kRingSize> ring_{};
  int head_ = 0;
  int tail_ = 0;
  int error_count_ = 0;
  bool fatal_ = false;
  Identity client_, cwd_, host_, os_, port_, user_, password_;
  Settings settings_;
  ConsoleUi own_ui_;  // serves commands started without an interface
};

}  // namespace depot
