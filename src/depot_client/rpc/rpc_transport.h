// The framed stream: a NetBuffer that sends and receives whole messages, each after a 5-byte
// header of a check byte (the exclusive-or of the length bytes) and the length, little-endian.
#pragma once

#include "depot_client/net/net_buffer.h"
#include "depot_client/rpc/rpc_buffers.h"

namespace depot {

constexpr int kMaxMessageLength = 0x1fffffff;

class RpcTransport : public NetBuffer {
 public:
  using NetBuffer::NetBuffer;

  // Frames and queues the message; it goes out at the next flush.
  void SendMessage(const RpcSendBuffer& message, ErrorReport& report);
  // Reads one frame into the buffer: 1 on success, 0 when the stream ended before a header,
  // -1 on error (with the report set).
  int ReceiveMessage(TextBuffer& message, ErrorReport& report);
};

}  // namespace depot
