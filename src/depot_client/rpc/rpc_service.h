// What the connections of one endpoint share: the endpoint, the tables of local functions that
// the peer may invoke, and the variables sent with "protocol".
#pragma once

#include <memory>
#include <vector>

#include "depot_client/net/net_transport.h"
#include "depot_client/rpc/rpc_buffers.h"

namespace depot {

class Rpc;

struct RpcFunction {
  const char* name;  // null ends a table
  void (*handler)(Rpc& rpc, ErrorReport& report);
};

enum class RpcMode { kUnopened = 0, kListening = 1, kConnecting = 2 };

class RpcService {
 public:
  RpcService();

  void SetEndpoint(TextRef address, ErrorReport& report);
  NetEndPoint* Endpoint() { return endpoint_.get(); }
  // Tables registered later are searched first.
  void Register(const RpcFunction* table) {
    tables_.push_back(table);
    last_found_ = nullptr;
  }
  void SetProtocol(TextRef name, TextRef value) { protocol_.SetVar(name, value); }
  // "name=value", or a bare name with an empty value.
  void SetProtocol(TextRef name_and_value);
  void Listen(ErrorReport& report);
  const RpcFunction* Find(TextRef name) const;

  RpcMode Mode() const { return mode_; }
  const RpcSendBuffer& Protocol() const { return protocol_; }

 private:
  RpcMode mode_ = RpcMode::kConnecting;
  std::vector<const RpcFunction*> tables_;
  // A server sends the same function many times over (a line of output each): the last one
  // found is tried first.
  mutable const RpcFunction* last_found_ = nullptr;
  std::unique_ptr<NetEndPoint> endpoint_;
  RpcSendBuffer protocol_;
};

}  // namespace depot
