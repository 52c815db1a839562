/*
 * Runs commands over an Rpc connection: each becomes a remote call, and the requests the server
 * sends back are served through the interface at the head of the ring. StartCommand adds at tail_,
 * WaitCommand removes at head_, and equal indices mean an empty ring. Identity texts are worked
 * out when first asked for, from the settings and then from fallbacks, and are sent ahead of each
 * command. After a fatal error commands are no longer sent, until a Connect succeeds.
 */
#include "depot_client/client/client_connection.h"

#include <cstdlib>

#include "depot_client/diff/merge.h"
#include "depot_client/platform/platform.h"
#include "depot_client/support/text_ops.h"

namespace depot {

extern const RpcFunction kServerRequests[];

namespace {

// The server's address when no setting names one.
constexpr const char* kDefaultPort = "quillon:1666";
// Servers below this protocol level expect the identity in every reply.
constexpr int kIdentityInRepliesBelow = 6;

void FirstEnvironment(TextBuffer& output, const char* name) {
  if (const char* value = std::getenv(name)) output.Set(value);
}

}  // namespace

ClientConnection::ClientConnection() : Rpc(service), merge_factory_(&DefaultMergeFactory()) {
  own_ui_.Attach(this, &settings_);
  // GetCwd uses no settings, so it can supply the directory from which they are loaded.
  settings_.LoadConfig(GetCwd());
  service.Register(kServerRequests);
  service.SetProtocol("cmpfile", TextRef("", 0));
  service.SetProtocol("client", "51");
}

ClientConnection::~ClientConnection() = default;

// Null restores the default factory, so Merges always has one to return. The factory is not owned
// and must outlive its use here.
void ClientConnection::SetMergeFactory(MergeFactory* factory) {
  merge_factory_ = factory ? factory : &DefaultMergeFactory();
}

bool ClientConnection::FromSetting(Identity& identity, const char* name) {
  if (const char* value = settings_.Get(name)) {
    identity.text.Set(value);
    return true;
  }
  return false;
}

// The first call fixes the port: settings loaded later don't change it, only SetPort or
// DefineSetting does.
const TextBuffer& ClientConnection::GetPort() {
  if (!port_.known && !FromSetting(port_, setting::kPort)) port_.text.Set(kDefaultPort);
  port_.known = true;
  return port_.text;
}

const TextBuffer& ClientConnection::GetUser() {
  if (!user_.known && !FromSetting(user_, setting::kUser)) {
    FirstEnvironment(user_.text, "USERNAME");
    if (user_.text.Empty() && !platform::UserName(user_.text)) user_.text.Clear();
    if (user_.text.Empty()) user_.text.Set("nouser");
  }
  user_.known = true;
  // Runs on every call, because SetUser may have stored a text with spaces: "build agent" becomes
  // "build_agent".
  for (int i = 0; i < user_.text.Length(); ++i) {
    if (user_.text.Data()[i] == ' ') user_.text.Data()[i] = '_';
  }
  return user_.text;
}

const TextBuffer& ClientConnection::GetHost() {
  if (host_.known) return host_.text;
  if (!FromSetting(host_, setting::kHost)) {
    host_.text.Clear();
    // A failed lookup clears the text, so that nothing it left behind stops the next source from
    // being tried.
    if (!platform::HostName(host_.text)) host_.text.Clear();
    if (host_.text.Empty() && !platform::ComputerName(host_.text)) host_.text.Clear();
    if (host_.text.Empty()) FirstEnvironment(host_.text, "COMPUTERNAME");
    if (host_.text.Empty() && IsConnected()) host_.text.Set(GetAddress(kAddressByName));
    if (host_.text.Empty()) {
      // Not kept: a later connection may still find the address.
      host_.text.Set("nohost");
      return host_.text;
    }
  }
  host_.known = true;
  return host_.text;
}

const TextBuffer& ClientConnection::GetClient() {
  if (!client_.known && !FromSetting(client_, setting::kClient)) {
    std::string_view host = GetHost().View();
    // Keeps the part before the first dot, "build7" for "build7.lab"; without a dot find returns
    // npos and the whole name is used.
    client_.text.Set(host.substr(0, host.find('.')));
  }
  client_.known = true;
  return client_.text;
}

const TextBuffer& ClientConnection::GetCwd() {
  if (!cwd_.known) {
    cwd_.text.Clear();
    FirstEnvironment(cwd_.text, "PWD");
    // PWD is taken as it stands; only the process's own directory gets a lower-case drive.
    if (cwd_.text.Empty()) {
      if (!platform::CurrentDirectory(cwd_.text)) cwd_.text.Clear();
      if (!cwd_.text.Empty() && cwd_.text.Data()[0] >= 'A' && cwd_.text.Data()[0] <= 'Z') {
        cwd_.text.Data()[0] = static_cast<char>(cwd_.text.Data()[0] - 'A' + 'a');
      }
    }
    cwd_.known = true;
  }
  return cwd_.text;
}

const TextBuffer& ClientConnection::GetOs() {
  if (!os_.known) {
    // The name of the local path syntax, which tells the server how to write local paths.
    os_.text.Set(platform::LocalPathSyntax() == 2 ? "NT" : "UNIX");
    os_.known = true;
  }
  return os_.text;
}

const TextBuffer& ClientConnection::GetPassword() {
  if (!password_.known && !FromSetting(password_, setting::kPassword)) password_.text.Clear();
  password_.known = true;
  return password_.text;
}

void ClientConnection::SetCwd(TextRef text) {
  SetIdentity(cwd_, text);
  // Identities that are already known keep their text; the newly loaded settings reach only those
  // not asked for yet.
  settings_.LoadConfig(text);
}

void ClientConnection::DefineSetting(const char* name, TextRef value, ErrorReport& report) {
  settings_.Set(name, value, report);
  struct Named {
    const char* name;
    Identity* identity;
  };
  // Other names are only stored. For these five the identity is replaced at once, because a text
  // already known would hide the new setting.
  for (const Named& n : {Named{setting::kClient, &client_}, Named{setting::kHost, &host_},
                         Named{setting::kPassword, &password_}, Named{setting::kPort, &port_},
                         Named{setting::kUser, &user_}}) {
    if (TextRef(name) == TextRef(n.name)) SetIdentity(*n.identity, value);
  }
}

void ClientConnection::Connect(ErrorReport& report) {
  // Each step runs only while the report is empty. A report already filled on entry prevents the
  // attempt and still gets the connect message added.
  if (report.IsEmpty()) {
    service.SetEndpoint(GetPort(), report);
    if (report.IsEmpty()) Rpc::Connect(report);
    if (report.IsEmpty()) fatal_ = false;  // a fatal error ends one connection's commands
  }
  if (!report.IsEmpty()) report.AddMessage(msg::client::kConnectFailed);
}

ConsoleUi& ClientConnection::CurrentUi() {
  // The slot is null both for a command started without an interface and when the ring is empty;
  // own_ui_ serves either case.
  ConsoleUi* ui = ring_[static_cast<std::size_t>(head_)];
  return ui ? *ui : own_ui_;
}

void ClientConnection::SendIdentity() {
  SetVar("client", GetClient());
  SetVar("cwd", GetCwd());
  SetVar("host", GetHost());
  SetVar("os", GetOs());
  SetVar("user", GetUser());
}

void ClientConnection::StartCommand(const char* command, ConsoleUi* ui) {
  ring_[static_cast<std::size_t>(tail_)] = ui;
  if (ui) ui->Attach(this, &settings_);
  if (fatal_) {
    SendBuffer().Clear();  // the arguments set for it go nowhere
  } else {
    TextBuffer function("user-");
    function.AppendText(command ? command : "help");
    SendIdentity();
    Invoke(function);
  }
  int next = (tail_ + 1) % kRingSize;
  // Moving tail_ onto head_ would make a full ring look empty, so room is made first. With head_ 0
  // and tail_ 3, next is 0: the command in slot 0, if it has an interface, is finished, head_
  // becomes 1 and tail_ 0, leaving three in flight.
  if (next == head_) WaitCommand(ring_[static_cast<std::size_t>(head_)]);
  tail_ = next;
}

// Commands finish oldest first, so waiting for one interface also finishes those started before
// its command. An interface that is not in the ring makes this wait for all of them.
void ClientConnection::WaitCommand(ConsoleUi* ui) {
  while (head_ != tail_) {
    ConsoleUi& current = CurrentUi();
    bool last = ui && &current == ui;
    // After a fatal error the remaining commands are not dispatched, but their interfaces still
    // get CommandDone and leave the ring.
    if (!fatal_) Dispatch();
    // A broken connection serves no more requests: what the server left open goes now.
    if (IsDropped()) handles_.emplace();
    current.CommandDone();
    // An interface may outlive the connection; it keeps no pointer into it.
    if (&current != &own_ui_) current.Attach(nullptr, nullptr);
    // Clearing the slot makes CurrentUi fall back to own_ui_ rather than return an interface whose
    // command is over.
    ring_[static_cast<std::size_t>(head_)] = nullptr;
    head_ = (head_ + 1) % kRingSize;
    if (last) break;
  }
}

void ClientConnection::RunCommand(const char* command, ConsoleUi* ui) {
  StartCommand(command, ui);
  WaitCommand(nullptr);
}

int ClientConnection::Disconnect(ErrorReport& report) {
  Release2();
  Close();
  // Whatever the server left open dies with the connection: half-written files are removed.
  handles_.emplace();
  // A report filled by the caller is left as it is. Otherwise a send error takes precedence over a
  // receive error, and with neither, counted errors alone still give a nonzero result.
  if (!report.IsEmpty()) return 1;
  if (!SendReport().IsEmpty()) {
    report.CopyFrom(SendReport());
  } else {
    report.CopyFrom(ReceiveReport());
  }
  return !report.IsEmpty() || error_count_ != 0;
}

void ClientConnection::Confirm(TextRef function) {
  TextRef level = GetProtocol("server2");
  // A server that announced no level counts as old: a missing level or "5" gets the identity, "6"
  // does not.
  bool old_server = level.IsNull();
  if (!old_server) {
    TextRef digits = level;
    old_server = TextOps::UnpackNumber(digits) < kIdentityInRepliesBelow;
  }
  if (old_server) SendIdentity();
  CopyReceivedToSend();
  Invoke(function);
}

void ClientConnection::ReportHandlerError(ErrorReport& report) {
  if (report.IsEmpty()) return;
  ++error_count_;
  CurrentUi().HandleError(report);
  // Cleared once shown, so the caller can go on with the same report and the error is not counted
  // twice.
  report.Clear();
}

void ClientConnection::SetFatal() {
  // The flag makes StartCommand discard later commands and WaitCommand skip their dispatch;
  // EndDispatch deals with the one under way.
  fatal_ = true;
  EndDispatch();
}

}  // namespace depot
