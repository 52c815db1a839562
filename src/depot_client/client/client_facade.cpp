/*
 * Passes calls on to a single ClientConnection, which is created with the facade and kept until
 * its destruction. The facade itself adds only the default interface, the choice between the two
 * forms of SetCwd and the mapping of each Define method to its setting name. State such as
 * identity, settings and running commands lives in the connection, so the order of calls matters
 * exactly as it does there.
 */
#include "depot_client/client/client_facade.h"

#include "depot_client/client/client_connection.h"

namespace depot {

// Creating the connection object loads the settings but contacts no server; that waits for
// Connect. connection_ is not reassigned later, so the other methods use it without a null test.
ClientFacade::ClientFacade() : connection_(std::make_unique<ClientConnection>()) {}

// The delegated constructor finishes first, so the assignment replaces the null that default_ui_
// starts with.
ClientFacade::ClientFacade(ConsoleUi* default_ui) : ClientFacade() { default_ui_ = default_ui; }

// Defined here because unique_ptr needs the complete ClientConnection to delete it, and the header
// only declares that class.
ClientFacade::~ClientFacade() = default;

void ClientFacade::Connect(ErrorReport& report) { connection_->Connect(report); }

void ClientFacade::RunCommand(const char* command, ConsoleUi* ui) {
  connection_->RunCommand(command, ui);
}

void ClientFacade::StartCommand(const char* command, ConsoleUi* ui) {
  connection_->StartCommand(command, ui);
}

void ClientFacade::WaitCommand(ConsoleUi* ui) { connection_->WaitCommand(ui); }

int ClientFacade::Disconnect(ErrorReport& report) { return connection_->Disconnect(report); }

void ClientFacade::SetMergeFactory(MergeFactory* factory) { connection_->SetMergeFactory(factory); }

int ClientFacade::IsDropped() const { return connection_->IsDropped() ? 1 : 0; }

void ClientFacade::SetClient(TextRef text) { connection_->SetClient(text); }
// Mind the names: this form calls SetCwdText and changes only the text sent, while the
// WithSettings form calls the connection's SetCwd, which loads the settings again.
void ClientFacade::SetCwd(TextRef text) { connection_->SetCwdText(text); }
void ClientFacade::SetHost(TextRef text) { connection_->SetHost(text); }
void ClientFacade::SetPassword(TextRef text) { connection_->SetPassword(text); }
void ClientFacade::SetPort(TextRef text) { connection_->SetPort(text); }
void ClientFacade::SetUser(TextRef text) { connection_->SetUser(text); }
void ClientFacade::SetCwd(TextRef text, WithSettings) { connection_->SetCwd(text); }

// Unlike SetClient, this also writes to the settings store, and the report receives any error from
// doing so.
void ClientFacade::DefineClient(TextRef text, ErrorReport& report) {
  connection_->DefineSetting(setting::kClient, text, report);
}
void ClientFacade::DefineHost(TextRef text, ErrorReport& report) {
  connection_->DefineSetting(setting::kHost, text, report);
}
void ClientFacade::DefinePassword(TextRef text, ErrorReport& report) {
  connection_->DefineSetting(setting::kPassword, text, report);
}
void ClientFacade::DefinePort(TextRef text, ErrorReport& report) {
  connection_->DefineSetting(setting::kPort, text, report);
}
void ClientFacade::DefineUser(TextRef text, ErrorReport& report) {
  connection_->DefineSetting(setting::kUser, text, report);
}

// The getters return the connection's own buffers: the reference is valid while the facade lives,
// and a later Set or Define call changes the text seen through it.
const TextBuffer& ClientFacade::GetClient() { return connection_->GetClient(); }
const TextBuffer& ClientFacade::GetCwd() { return connection_->GetCwd(); }
const TextBuffer& ClientFacade::GetHost() { return connection_->GetHost(); }
const TextBuffer& ClientFacade::GetOs() { return connection_->GetOs(); }
const TextBuffer& ClientFacade::GetPassword() { return connection_->GetPassword(); }
const TextBuffer& ClientFacade::GetPort() { return connection_->GetPort(); }
const TextBuffer& ClientFacade::GetUser() { return connection_->GetUser(); }

// Needed before Connect, since the protocol message goes out while connecting.
void ClientFacade::SetProtocol(TextRef name, TextRef value) {
  connection_->SetProtocol(name, value);
}
void ClientFacade::SetProtocol(TextRef name_and_value) { connection_->SetProtocol(name_and_value); }
TextRef ClientFacade::GetProtocol(TextRef name) { return connection_->GetProtocol(name); }

TextRef ClientFacade::GetVar(TextRef name) { return connection_->GetVar(name); }
void ClientFacade::SetVar(TextRef name, TextRef value) { connection_->SetVar(name, value); }

}  // namespace depot
