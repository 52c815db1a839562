// Requests that show the server's output through the current interface.
#include "depot_client/client/request_handlers.h"

namespace depot::requests {

void OutputInfo(Rpc& rpc, ErrorReport& report) {
  TextRef data = rpc.GetVarRequired("data", report);
  if (data.IsNull()) return;
  TextRef level = rpc.GetVar("level");
  ConnectionOf(rpc).CurrentUi().OutputInfo(level.Empty() ? '0' : level.text[0], data);
}

void OutputText(Rpc& rpc, ErrorReport& report) {
  TextRef data = rpc.GetVarRequired("data", report);
  if (!data.IsNull()) ConnectionOf(rpc).CurrentUi().OutputText(data.text, data.length);
}

void OutputBinary(Rpc& rpc, ErrorReport& report) {
  TextRef data = rpc.GetVarRequired("data", report);
  if (!data.IsNull()) ConnectionOf(rpc).CurrentUi().OutputBinary(data.text, data.length);
}

void OutputError(Rpc& rpc, ErrorReport& report) {
  ClientConnection& connection = ConnectionOf(rpc);
  if (rpc.GetVar("warning").IsNull()) connection.CountError();
  TextRef data = rpc.GetVarRequired("data", report);
  if (!data.IsNull()) connection.CurrentUi().OutputError(data);
}

void HandleError(Rpc& rpc, ErrorReport& report) {
  TextRef data = rpc.GetVarRequired("data", report);
  if (data.IsNull()) return;
  ErrorReport received;
  received.Unmarshal(data);
  ClientConnection& connection = ConnectionOf(rpc);
  if (received.GetSeverity() != kSeverityWarning) connection.CountError();
  connection.CurrentUi().HandleError(received);
}

void FstatInfo(Rpc& rpc, ErrorReport&) {
  ClientConnection& connection = ConnectionOf(rpc);
  connection.CurrentUi().FstatInfo(connection);
}

}  // namespace depot::requests
