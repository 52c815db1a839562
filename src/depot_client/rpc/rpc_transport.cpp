#include "depot_client/rpc/rpc_transport.h"

#include <algorithm>
#include <new>

namespace depot {
namespace {

constexpr int kHeaderSize = 5;
// The body is read in pieces of at most this size, so that memory grows only as bytes arrive.
constexpr int kReadPiece = 64 * 1024;

}  // namespace

void RpcTransport::SendMessage(const RpcSendBuffer& message, ErrorReport& report) {
  int length = message.Length();
  if (length >= kMaxMessageLength) {
    report.AddMessage(msg::rpc::kBufferTooBig);
    return;
  }
  char header[kHeaderSize];
  for (int i = 0; i < 4; ++i) header[1 + i] = static_cast<char>((length >> (8 * i)) & 0xff);
  header[0] = static_cast<char>(header[1] ^ header[2] ^ header[3] ^ header[4]);
  if (Send(header, kHeaderSize, report) != kHeaderSize) return;
  Send(message.Text().Text(), length, report);
}

int RpcTransport::ReceiveMessage(TextBuffer& message, ErrorReport& report) {
  char header[kHeaderSize];
  int got = Receive(header, kHeaderSize, report);
  if (got <= 0) return got < 0 ? -1 : 0;
  if (header[0] != static_cast<char>(header[1] ^ header[2] ^ header[3] ^ header[4])) {
    report.AddMessage(msg::rpc::kNotAPeer);
    return -1;
  }
  unsigned length = 0;
  for (int i = 3; i >= 0; --i) length = (length << 8) | static_cast<unsigned char>(header[1 + i]);
  if (length >= static_cast<unsigned>(kMaxMessageLength)) {
    report.AddMessage(msg::rpc::kNotAPeer);
    return -1;
  }
  message.Clear();
  int left = static_cast<int>(length);
  while (left > 0) {
    int piece = std::min(left, kReadPiece);
    char* at = nullptr;
    try {
      at = message.Grow(piece);
    } catch (const std::bad_alloc&) {
      message.Clear();
      report.AddMessage(msg::client::kOutOfMemory);
      return -1;
    }
    got = Receive(at, piece, report);
    if (got != piece) {
      message.SetLength(message.Length() - piece);
      if (got == 0) report.AddMessage(msg::rpc::kPartialMessage);
      return -1;
    }
    left -= piece;
  }
  message.SetLength(message.Length());
  return 1;
}

}  // namespace depot
