#include "depot_client/rpc/rpc.h"

namespace depot {
namespace {

// Flow control of duplex calls: a "flush1" goes out once more than this many bytes were sent
// since the last one, and sending waits while more than the window is unacknowledged.
constexpr int kFlushLimit = 700;
constexpr int kWindow = 2000;

}  // namespace

Rpc::~Rpc() = default;

bool Rpc::CheckTransport(ErrorReport& report) {
  if (transport_) return true;
  if (report.IsEmpty()) report.AddMessage(msg::rpc::kUnopenedRpc);
  return false;
}

void Rpc::Connect(ErrorReport& report) {
  if (transport_) {
    report.AddMessage(msg::rpc::kConnectExisting);
    return;
  }
  send_.Clear();
  sent_since_flush_ = unacknowledged_sent_ = reverse_since_flush_ = unacknowledged_reverse_ = 0;
  in_flow_control_ = end_of_dispatch_ = false;
  send_report_.Clear();
  receive_report_.Clear();

  std::unique_ptr<NetTransport> stream;
  NetEndPoint* endpoint = service_->Endpoint();
  if (endpoint && service_->Mode() == RpcMode::kConnecting) {
    stream = endpoint->Connect(report);
  } else if (endpoint && service_->Mode() == RpcMode::kListening) {
    stream = endpoint->Accept(report);
  } else if (report.IsEmpty()) {
    report.AddMessage(msg::rpc::kUnopenedRpc);
  }
  if (!stream) {
    receive_report_.CopyFrom(report);
    send_report_.CopyFrom(report);
    return;
  }
  transport_ = std::make_unique<RpcTransport>(std::move(stream));
  send_.CopyFrom(service_->Protocol());
  Invoke("protocol");
  transport_->Flush(send_report_);
}

void Rpc::Close() {
  if (!transport_) return;
  transport_->Flush(send_report_);
  transport_->Close();
  transport_.reset();
}

int Rpc::InvokeOne(TextRef function) {
  if (!send_report_.IsEmpty() || !receive_report_.IsEmpty() || !CheckTransport(send_report_)) {
    send_.Clear();
    return 0;
  }
  send_.SetVar("func", function);
  transport_->SendMessage(send_, send_report_);
  if (!send_report_.IsEmpty()) {
    send_report_.AddMessage(msg::rpc::kCantInvoke).AddArgBuffer(function);
    send_.Clear();
    return 0;
  }
  int size = send_.Length();
  send_.Clear();
  return size;
}

int Rpc::Invoke(TextRef function) {
  int size = InvokeOne(function);
  if (unacknowledged_reverse_ != 0) FlowControl(size, 0, kFlushLimit, kWindow);
  return size;
}

void Rpc::InvokeDuplex(TextRef function) {
  FlowControl(InvokeOne(function), 0, kFlushLimit, kWindow);
}

void Rpc::InvokeDuplexRev(TextRef function) {
  int size = InvokeOne(function);
  FlowControl(size, size, kFlushLimit, kWindow);
}

bool Rpc::IsDropped() const {
  return !receive_report_.IsEmpty() || (!send_report_.IsEmpty() && unacknowledged_sent_ == 0);
}

void Rpc::Dispatch() {
  if (!CheckTransport(receive_report_)) return;
  while (receive_report_.IsEmpty() && !end_of_dispatch_ && !IsDropped()) DispatchOne();
  end_of_dispatch_ = false;
}

void Rpc::DispatchOne() {
  if (!CheckTransport(receive_report_)) return;
  transport_->Flush(send_report_);
  received_->Clear();
  int got = transport_->ReceiveMessage(received_->Text(), receive_report_);
  if (got <= 0) {
    receive_report_.AddMessage(msg::rpc::kPartnerClosed);
    return;
  }
  if (!received_->Parse(receive_report_)) return;
  TextRef name = GetVarRequired("func", receive_report_);
  if (name.IsNull()) return;
  // The name points into the message, which a handler's own dispatching may replace.
  dispatching_.Set(name);
  const TextBuffer& function = dispatching_;

  dispatch_report_.Clear();
  const RpcFunction* f = service_->Find(function);
  if (!f) f = service_->Find("funcHandler");
  if (f) {
    f->handler(*this, dispatch_report_);
    if (dispatch_report_.IsEmpty()) return;
    if (dispatch_report_.GetSeverity() == kSeverityFatal) {
      dispatch_report_.AddMessage(msg::rpc::kOperationFailed).AddArgText(f->name);
    }
  } else {
    dispatch_report_.AddMessage(msg::rpc::kUnregisteredFunction).AddArgBuffer(function);
  }
  if (const RpcFunction* handler = service_->Find("errorHandler")) {
    handler->handler(*this, dispatch_report_);
  } else {
    dispatch_report_.Print();
  }
}

TextRef Rpc::GetArgRequired(int index, ErrorReport& report) {
  TextRef arg = GetArg(index);
  if (arg.IsNull()) report.AddMessage(msg::rpc::kMissingPositional);
  return arg;
}

void Rpc::Compress() {
  Invoke("compress1");
  if (transport_) transport_->StartCompressingOutput(send_report_);
}

TextRef Rpc::GetAddress(int flags) {
  return transport_ ? transport_->LocalAddress(flags) : TextRef();
}

TextRef Rpc::GetPeerAddress(int flags) {
  return transport_ ? transport_->PeerAddress(flags) : TextRef();
}

void Rpc::FlowControl(int sent, int reverse, int flush_limit, int window) {
  sent_since_flush_ += sent;
  unacknowledged_sent_ += sent;
  reverse_since_flush_ += reverse;
  unacknowledged_reverse_ += reverse;
  if (in_flow_control_) return;
  in_flow_control_ = true;

  RpcRecvBuffer* aside = nullptr;
  RpcRecvBuffer fresh;
  while (receive_report_.IsEmpty() && !end_of_dispatch_ && !IsDropped()) {
    if (sent_since_flush_ > flush_limit && send_report_.IsEmpty()) {
      if (sent_since_flush_) send_.SetVar("fseq", NumberText(sent_since_flush_));
      if (reverse_since_flush_) send_.SetVar("rseq", NumberText(reverse_since_flush_));
      InvokeOne("flush1");
      sent_since_flush_ = reverse_since_flush_ = 0;
    } else if (unacknowledged_sent_ <= window && send_report_.IsEmpty()) {
      break;
    } else {
      if (!aside) {
        aside = received_;
        received_ = &fresh;
      }
      DispatchOne();
    }
  }
  if (aside) received_ = aside;
  in_flow_control_ = false;
}

}  // namespace depot
