// The handlers of the server's requests ("client-OpenFile" to "client-SetPassword" and the
// dispatcher's "errorHandler"). Each reads the request's variables from the connection, works
// through the interface of the command being served, and replies where the server waits for it.
#pragma once

#include "depot_client/client/client_connection.h"

namespace depot::requests {

inline ClientConnection& ConnectionOf(Rpc& rpc) { return static_cast<ClientConnection&>(rpc); }

// The object under the handle when it is of the kind asked for: files and merges share the
// table, and a handle of the other kind is no handle of this one.
template <class Kind>
Kind* FindHandle(ClientConnection& connection, TextRef handle, ErrorReport& report) {
  HandleObject* object = connection.Handles().Get(handle, report);
  auto* found = dynamic_cast<Kind*>(object);
  if (object && !found) report.AddMessage(msg::handles::kNoSuchHandle).AddArgBuffer(handle);
  return found;
}

// Marks the handle when the request failed, so that later writes do nothing and "client-Ack"
// declines.
inline void MarkOnError(HandleObject* handle, const ErrorReport& report) {
  if (handle && !report.IsEmpty()) handle->SetError();
}

// Files, differences and directories; their errors are counted and shown, never dispatched.
void OpenFile(Rpc& rpc, ErrorReport& report);
void WriteFile(Rpc& rpc, ErrorReport& report);
void CloseFile(Rpc& rpc, ErrorReport& report);
void DeleteFile(Rpc& rpc, ErrorReport& report);
void ChmodFile(Rpc& rpc, ErrorReport& report);
void CheckFile(Rpc& rpc, ErrorReport& report);
void SendFile(Rpc& rpc, ErrorReport& report);
void EditData(Rpc& rpc, ErrorReport& report);
void ScanDir(Rpc& rpc, ErrorReport& report);

// Merges.
void OpenMerge(Rpc& rpc, ErrorReport& report);
void WriteMerge(Rpc& rpc, ErrorReport& report);
void CloseMerge(Rpc& rpc, ErrorReport& report);

// Output.
void OutputInfo(Rpc& rpc, ErrorReport& report);
void OutputText(Rpc& rpc, ErrorReport& report);
void OutputBinary(Rpc& rpc, ErrorReport& report);
void OutputError(Rpc& rpc, ErrorReport& report);
void HandleError(Rpc& rpc, ErrorReport& report);
void FstatInfo(Rpc& rpc, ErrorReport& report);

// Questions, acknowledgements and the password.
void InputData(Rpc& rpc, ErrorReport& report);
void Prompt(Rpc& rpc, ErrorReport& report);
void ErrorPause(Rpc& rpc, ErrorReport& report);
void Ack(Rpc& rpc, ErrorReport& report);
void Crypto(Rpc& rpc, ErrorReport& report);
void SetPassword(Rpc& rpc, ErrorReport& report);
void ErrorHandler(Rpc& rpc, ErrorReport& report);

}  // namespace depot::requests
