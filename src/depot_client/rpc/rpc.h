// The remote-procedure-call object: a variable dictionary whose outgoing side is the next message
// to send and whose incoming side is the last message received. Invoking a remote function sends
// the variables set so far with "func" naming it; dispatching reads messages and runs the local
// function registered under each one's name, including the built-in compression, flow-control and
// end-of-command functions.
#pragma once

#include <memory>

#include "depot_client/rpc/rpc_service.h"
#include "depot_client/rpc/rpc_transport.h"
#include "depot_client/support/var_dict.h"

namespace depot {

class Rpc : public VarDict {
 public:
  explicit Rpc(RpcService& service) : service_(&service) {}
  ~Rpc() override;

  // Variables read come from the last received message; variables set go into the next one.
  using VarDict::SetVar;
  TextRef GetVar(TextRef name) override { return received_->GetVar(name); }
  void SetVar(TextRef name, TextRef value) override {
    if (!value.IsNull()) send_.SetVar(name, value);
  }
  bool GetVarAt(int index, TextRef& name, TextRef& value) override {
    return received_->Vars().GetVarAt(index, name, value);
  }

  void Connect(ErrorReport& report);
  // Flushes (errors into the send report), closes and destroys the transport; nothing when
  // there is none.
  void Close();
  bool IsConnected() const { return transport_ != nullptr; }

  // Returns the size of the message sent, or 0 when nothing was sent.
  int Invoke(TextRef function);
  int InvokeOne(TextRef function);
  void InvokeDuplex(TextRef function);
  void InvokeDuplexRev(TextRef function);
  void FlushDuplex() { FlowControl(1, 0, 0, 0); }
  // Runs incoming messages until the receive report is set, the peer ends the dispatch, or
  // the connection has been dropped.
  void Dispatch();
  void DispatchOne();

  TextRef GetArg(int index) const { return received_->GetArg(index); }
  TextRef GetArgRequired(int index, ErrorReport& report);
  int ArgCount() const { return received_->ArgCount(); }
  void CopyReceivedToSend() { send_.CopyVars(*received_); }
  TextRef GetProtocol(TextRef name) { return peer_protocol_.GetVar(name); }
  void Compress();
  void Release() { Invoke("release"); }
  void Release2() { Invoke("release2"); }
  TextRef GetAddress(int flags);
  TextRef GetPeerAddress(int flags);

  // The open "data"-style value of the next message (see RpcSendBuffer::OpenValue).
  RpcSendBuffer& SendBuffer() { return send_; }
  RpcRecvBuffer& Received() { return *received_; }
  void EndDispatch() { end_of_dispatch_ = true; }
  // Receiving has failed, or sending has while no sent bytes await acknowledgement.
  bool IsDropped() const;

  const ErrorReport& SendReport() const { return send_report_; }
  const ErrorReport& ReceiveReport() const { return receive_report_; }

  void FlowControl(int sent, int reverse, int flush_limit, int window);

 protected:
  RpcService& Service() { return *service_; }

 private:
  friend void RpcBuiltinCompress1(Rpc& rpc, ErrorReport& report);
  friend void RpcBuiltinCompress2(Rpc& rpc, ErrorReport& report);
  friend void RpcBuiltinFlush2(Rpc& rpc, ErrorReport& report);
  friend void RpcBuiltinProtocol(Rpc& rpc, ErrorReport& report);

  bool CheckTransport(ErrorReport& report);

  RpcService* service_;
  std::unique_ptr<RpcTransport> transport_;
  RpcSendBuffer send_;
  RpcRecvBuffer receive_;
  RpcRecvBuffer* received_ = &receive_;  // the buffer handlers read; flow control swaps it
  RpcRecvBuffer peer_protocol_;
  // The function being dispatched, copied out of the message (whose storage is kept from one
  // message to the next). A handler's own dispatching reuses it; nothing reads it after the
  // handler returns.
  TextBuffer dispatching_;
  int sent_since_flush_ = 0;
  int unacknowledged_sent_ = 0;
  int reverse_since_flush_ = 0;
  int unacknowledged_reverse_ = 0;
  bool in_flow_control_ = false;
  bool end_of_dispatch_ = false;
  ErrorReport send_report_;
  ErrorReport receive_report_;
  ErrorReport dispatch_report_;
};

// What the built-in "exit" calls; the default ends the process with the given status.
using RpcExitHook = void (*)(int status);
RpcExitHook SetRpcExitHook(RpcExitHook hook);

}  // namespace depot
