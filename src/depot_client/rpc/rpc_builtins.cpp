// The functions that every peer answers: compression, echo, exit, flow control, the protocol
// exchange and the end of a command.
#include <cstdio>
#include <cstdlib>

#include "depot_client/rpc/rpc.h"
#include "depot_client/support/text_ops.h"

namespace depot {
namespace {

void ExitProcess(int status) { std::exit(status); }

RpcExitHook exit_hook = ExitProcess;

constexpr int kExitStatus = 1;

int NumberVar(Rpc& rpc, const char* name, bool& present) {
  TextRef value = rpc.GetVar(name);
  present = !value.IsNull();
  return present ? TextOps::UnpackNumber(value) : 0;
}

void Echo(Rpc& rpc, ErrorReport&) {
  TextRef arg = rpc.GetVar("arg");
  std::fwrite(arg.text ? arg.text : "", 1, static_cast<std::size_t>(arg.length), stdout);
  std::fputc('\n', stdout);
}

void Exit(Rpc&, ErrorReport&) { exit_hook(kExitStatus); }

void Flush1(Rpc& rpc, ErrorReport&) {
  rpc.CopyReceivedToSend();
  rpc.Invoke("flush2");
}

void Release(Rpc& rpc, ErrorReport&) { rpc.EndDispatch(); }

}  // namespace

void RpcBuiltinCompress1(Rpc& rpc, ErrorReport&) {
  rpc.Invoke("compress2");
  if (!rpc.transport_) return;
  rpc.transport_->StartDecompressingInput(rpc.receive_report_);
  rpc.transport_->StartCompressingOutput(rpc.send_report_);
}

void RpcBuiltinCompress2(Rpc& rpc, ErrorReport&) {
  if (rpc.transport_) rpc.transport_->StartDecompressingInput(rpc.receive_report_);
}

void RpcBuiltinFlush2(Rpc& rpc, ErrorReport&) {
  bool present = false;
  int fseq = NumberVar(rpc, "fseq", present);
  if (present) rpc.unacknowledged_sent_ -= fseq;
  int rseq = NumberVar(rpc, "rseq", present);
  if (present) rpc.unacknowledged_reverse_ -= rseq;
}

void RpcBuiltinProtocol(Rpc& rpc, ErrorReport& report) {
  rpc.peer_protocol_.Text().Set(rpc.received_->Text());
  rpc.peer_protocol_.Parse(report);
}

extern const RpcFunction kRpcBuiltins[] = {
    {"compress1", RpcBuiltinCompress1},
    {"compress2", RpcBuiltinCompress2},
    {"echo", Echo},
    {"exit", Exit},
    {"flush1", Flush1},
    {"flush2", RpcBuiltinFlush2},
    {"protocol", RpcBuiltinProtocol},
    {"release", Release},
    {"release2", Release},
    {nullptr, nullptr},
};

RpcExitHook SetRpcExitHook(RpcExitHook hook) {
  RpcExitHook previous = exit_hook;
  exit_hook = hook ? hook : ExitProcess;
  return previous;
}

}  // namespace depot
