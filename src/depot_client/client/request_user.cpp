// Requests that ask the user, acknowledge, or prove and store the password.
#include "depot_client/client/request_handlers.h"
#include "depot_client/support/md5.h"

namespace depot::requests {
namespace {

// A password of exactly this length is taken to be a password digest already.
constexpr int kDigestLength = 32;

}  // namespace

void InputData(Rpc& rpc, ErrorReport& report) {
  TextRef confirm = rpc.GetVarRequired("confirm", report);
  if (confirm.IsNull()) return;
  ClientConnection& connection = ConnectionOf(rpc);
  TextBuffer data;
  // A failed read is no end of input: the partial text is not confirmed.
  if (connection.CurrentUi().InputData(data, report) < 0 || !report.IsEmpty()) return;
  rpc.SetVar("data", data);
  connection.Confirm(confirm);
}

void Prompt(Rpc& rpc, ErrorReport& report) {
  TextRef data = rpc.GetVarRequired("data", report);
  TextRef confirm = data.IsNull() ? TextRef() : rpc.GetVarRequired("confirm", report);
  if (confirm.IsNull()) return;
  ClientConnection& connection = ConnectionOf(rpc);
  TextBuffer answer;
  connection.CurrentUi().Prompt(data, answer, !rpc.GetVar("noecho").IsNull(), report);
  if (!report.IsEmpty()) return;
  if (!rpc.GetVar("digest").IsNull() && !answer.Empty()) {
    TextBuffer digest;
    Md5::HexOf(answer, digest);
    answer.Set(digest);
  }
  rpc.SetVar("data", answer);
  connection.Confirm(confirm);
}

void ErrorPause(Rpc& rpc, ErrorReport& report) {
  TextRef data = rpc.GetVarRequired("data", report);
  if (!data.IsNull()) ConnectionOf(rpc).CurrentUi().ErrorPause(data, report);
}

void Ack(Rpc& rpc, ErrorReport& report) {
  TextRef confirm = rpc.GetVarRequired("confirm", report);
  if (confirm.IsNull()) return;
  ClientConnection& connection = ConnectionOf(rpc);
  TextRef handle = rpc.GetVar("handle");
  TextRef reply = confirm;
  if (!handle.IsNull() && connection.Handles().AnyError(handle)) {
    reply = rpc.GetVar("decline");
    if (reply.IsNull()) return;
  }
  connection.Confirm(reply);
}

void Crypto(Rpc& rpc, ErrorReport& report) {
  TextRef confirm = rpc.GetVarRequired("confirm", report);
  TextRef token = confirm.IsNull() ? TextRef() : rpc.GetVarRequired("token", report);
  if (token.IsNull()) return;
  ClientConnection& connection = ConnectionOf(rpc);
  const TextBuffer& password = connection.GetPassword();
  TextBuffer response;
  if (!password.Empty()) {
    TextBuffer key;
    if (password.Length() == kDigestLength) {
      key.Set(password);
    } else {
      Md5::HexOf(password, key);
    }
    Md5 md5;
    md5.Update(token);
    md5.Update(key);
    md5.FinalHex(response);
  }
  rpc.SetVar("token", response);
  rpc.Invoke(confirm);
}

void SetPassword(Rpc& rpc, ErrorReport& report) {
  TextRef data = rpc.GetVarRequired("data", report);
  if (data.IsNull()) return;
  ErrorReport dropped;
  ConnectionOf(rpc).DefineSetting(setting::kPassword, data, dropped);
}

void ErrorHandler(Rpc& rpc, ErrorReport& report) {
  ClientConnection& connection = ConnectionOf(rpc);
  report.AddMessage(msg::client::kFatalClientError);
  connection.CountError();
  connection.CurrentUi().HandleError(report);
  connection.SetFatal();
}

}  // namespace depot::requests
