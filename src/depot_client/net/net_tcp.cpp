#include "depot_client/net/net_tcp.h"

#include <cstdio>

#include "depot_client/platform/platform.h"

namespace depot {
namespace {

constexpr int kListenBacklog = 10;
constexpr int kMaxPort = 65535;

// Four decimal parts of 0 to 255 separated by "."; nothing else counts as a dotted address.
bool ParseDotted(std::string_view text, platform::SocketAddress& address) {
  int part = 0;
  for (std::size_t at = 0; part < 4; ++part) {
    int value = 0, digits = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 4) {
      value = value * 10 + (text[at++] - '0');
      ++digits;
    }
    if (digits == 0 || value > 255) return false;
    address.bytes[part] = static_cast<std::uint8_t>(value);
    if (part < 3 && (at >= text.size() || text[at++] != '.')) return false;
    if (part == 3 && at != text.size()) return false;
  }
  return true;
}

// A message goes out as a full block and then its rest, and the answer is awaited: the rest must
// not wait for the peer to acknowledge the block, which it may delay.
void PrepareConnected(platform::Socket s) {
  platform::SetKeepAlive(s);
  platform::SetNoDelay(s);
}

void SetLoopbackOrAny(bool loopback, platform::SocketAddress& address) {
  const std::uint8_t bytes[4] = {127, 0, 0, 1};
  for (int i = 0; i < 4; ++i) address.bytes[i] = loopback ? bytes[i] : 0;
}

}  // namespace

void NetAddressText(const platform::SocketAddress& address, int flags, TextBuffer& output) {
  output.Clear();
  if (!(flags & kAddressByName) || !platform::ReverseLookup(address, output)) {
    output.Clear();
    for (int i = 0; i < 4; ++i) {
      if (i) output.AppendChar('.');
      output.AppendNumber(address.bytes[i]);
    }
  }
  if (flags & kAddressWithPort) {
    output.AppendChar(':');
    output.AppendNumber(address.port);
  }
}

void NetTcpTransport::TraceAddresses(const char* what) {
  if (!NetTracing(1)) return;
  const TextBuffer local(LocalAddress(kAddressWithPort));
  const TextBuffer peer(PeerAddress(kAddressWithPort));
  std::printf("NetTcpTransport %s %s %s\n", local.Text(), what, peer.Text());
}

NetTcpTransport::NetTcpTransport(platform::Socket socket) : socket_(socket) {
  TraceAddresses("connected to");
}

TextRef NetTcpTransport::LocalAddress(int flags) {
  platform::SocketAddress address;
  if (socket_ != platform::kNoSocket && platform::LocalAddress(socket_, address)) {
    NetAddressText(address, flags, local_address_);
  } else {
    local_address_.Set("unknown");
  }
  return local_address_;
}

TextRef NetTcpTransport::PeerAddress(int flags) {
  platform::SocketAddress address;
  if (socket_ != platform::kNoSocket && platform::PeerAddress(socket_, address)) {
    NetAddressText(address, flags, peer_address_);
  } else {
    peer_address_.Set("unknown");
  }
  return peer_address_;
}

int NetTcpTransport::Send(const char* bytes, int count, ErrorReport& report) {
  last_was_receive_ = false;
  int sent = socket_ == platform::kNoSocket ? -1 : platform::Send(socket_, bytes, count);
  if (sent < count) {
    report.AddNetError("write", "socket").AddMessage(msg::net::kSendFailed);
    return sent < 0 ? 0 : sent;
  }
  if (NetTracing(5)) std::printf("NetTcpTransport send %d bytes\n", sent);
  return sent;
}

int NetTcpTransport::Receive(char* buffer, int size, ErrorReport& report) {
  last_was_receive_ = true;
  int got = socket_ == platform::kNoSocket ? -1 : platform::Receive(socket_, buffer, size);
  if (got < 0) report.AddNetError("read", "socket").AddMessage(msg::net::kReceiveFailed);
  if (NetTracing(5)) std::printf("NetTcpTransport recv %d bytes\n", got);
  return got;
}

void NetTcpTransport::Close() {
  if (socket_ == platform::kNoSocket) return;
  TraceAddresses("closing");
  if (NetTracing(5)) std::printf("NetTcpTransport lastRead=%d\n", last_was_receive_ ? 1 : 0);
  platform::ShutdownSend(socket_);
  if (last_was_receive_ && platform::WaitReadable(socket_, kCloseWaitMs)) {
    char byte;
    platform::Receive(socket_, &byte, 1);
  }
  platform::CloseSocket(socket_);
  socket_ = platform::kNoSocket;
}

NetTcpEndPoint::NetTcpEndPoint(TextRef address, ErrorReport& report) : address_(address) {
  started_ = platform::NetStartup();
  if (!started_) report.AddNetError("WSAStartup failure", "");
}

NetTcpEndPoint::~NetTcpEndPoint() {
  StopListening();
  if (started_) platform::NetCleanup();
}

bool NetTcpEndPoint::Parse(Purpose purpose, platform::SocketAddress& out, ErrorReport& report) {
  std::string_view text = address_.View();
  std::size_t colon = text.find(':');
  TextBuffer host, port;
  if (colon != std::string_view::npos) {
    host.Set(text.substr(0, colon));
    port.Set(text.substr(colon + 1));
  } else if (purpose == Purpose::kBindOnly) {
    host.Set(text);
    port.Set("0");
  } else {
    port.Set(text);
  }

  std::string_view digits = port.View();
  if (digits.empty()) {
    out.port = 0;
  } else if (digits[0] >= '0' && digits[0] <= '9') {
    long value = 0;
    bool valid = digits.size() <= 5;
    for (char c : digits) {
      valid = valid && c >= '0' && c <= '9';
      value = value * 10 + (c - '0');
    }
    if (!valid || value > kMaxPort) {
      report.AddMessage(msg::net::kServiceUnknown).AddArgBuffer(port);
      return false;
    }
    out.port = static_cast<int>(value);
  } else if (!platform::ResolveService(port.Text(), out.port)) {
    report.AddMessage(msg::net::kServiceUnknown).AddArgBuffer(port);
    return false;
  }

  if (host.Empty()) {
    SetLoopbackOrAny(purpose == Purpose::kConnect, out);
  } else if (!ParseDotted(host.View(), out) && !platform::ResolveHost(host.Text(), out)) {
    report.AddMessage(msg::net::kHostUnknown).AddArgBuffer(host);
    return false;
  }
  return true;
}

TextRef NetTcpEndPoint::LocalAddress(int flags) {
  platform::SocketAddress address;
  if (listener_ != platform::kNoSocket && platform::LocalAddress(listener_, address)) {
    NetAddressText(address, flags, local_address_);
    return local_address_;
  }
  return address_;
}

bool NetTcpEndPoint::Bind(Purpose purpose, ErrorReport& report) {
  StopListening();
  platform::SocketAddress address;
  if (!started_ || !Parse(purpose, address, report)) return false;
  listener_ = platform::OpenTcpSocket();
  if (listener_ == platform::kNoSocket) {
    report.AddNetError("socket", address_);
    return false;
  }
  platform::SetReuseAddress(listener_);
  if (!platform::Bind(listener_, address) ||
      (purpose == Purpose::kListen && !platform::Listen(listener_, kListenBacklog))) {
    report.AddNetError("bind", address_);
    StopListening();
    return false;
  }
  return true;
}

void NetTcpEndPoint::Listen(ErrorReport& report) {
  if (!Bind(Purpose::kListen, report)) {
    report.AddMessage(msg::net::kListenFailed).AddArgBuffer(address_);
  } else if (NetTracing(1)) {
    std::printf("NetTcpEndPoint %s listening\n", TextBuffer(LocalAddress(kAddressWithPort)).Text());
  }
}

void NetTcpEndPoint::BindOnly(ErrorReport& report) {
  if (!Bind(Purpose::kBindOnly, report)) {
    report.AddMessage(msg::net::kListenFailed).AddArgBuffer(address_);
  }
  StopListening();
}

void NetTcpEndPoint::StopListening() {
  if (listener_ == platform::kNoSocket) return;
  platform::CloseSocket(listener_);
  listener_ = platform::kNoSocket;
}

std::unique_ptr<NetTransport> NetTcpEndPoint::Connect(ErrorReport& report) {
  platform::SocketAddress address;
  platform::Socket s = platform::kNoSocket;
  if (started_ && Parse(Purpose::kConnect, address, report)) {
    s = platform::OpenTcpSocket();
    if (s != platform::kNoSocket && NetTracing(5)) {
      std::printf("NetTcpEndpoint connect on %d\n", static_cast<int>(s));
    }
    if (s == platform::kNoSocket) {
      report.AddNetError("socket", address_);
    } else if (!platform::Connect(s, address)) {
      report.AddNetError("connect", address_);
      platform::CloseSocket(s);
      s = platform::kNoSocket;
    }
  }
  if (s == platform::kNoSocket) {
    report.AddMessage(msg::net::kConnectFailed).AddArgBuffer(address_);
    return nullptr;
  }
  PrepareConnected(s);
  return std::make_unique<NetTcpTransport>(s);
}

std::unique_ptr<NetTransport> NetTcpEndPoint::Accept(ErrorReport& report) {
  platform::Socket s =
      listener_ == platform::kNoSocket ? platform::kNoSocket : platform::Accept(listener_, nullptr);
  if (s == platform::kNoSocket) {
    report.AddNetError("accept", "socket").AddMessage(msg::net::kAcceptFailed);
    return nullptr;
  }
  PrepareConnected(s);
  return std::make_unique<NetTcpTransport>(s);
}

}  // namespace depot
