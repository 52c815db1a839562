// TCP endpoints and transports. An address is "host:port", or a port alone (the loopback host
// when connecting, any local address when listening); a port is decimal or a service name.
#pragma once

#include "depot_client/net/net_transport.h"
#include "depot_client/platform/platform.h"

namespace depot {

// The address as text: flags kAddressByName tries a reverse lookup first, kAddressWithPort
// appends ":" and the port.
void NetAddressText(const platform::SocketAddress& address, int flags, TextBuffer& output);

class NetTcpTransport : public NetTransport {
 public:
  explicit NetTcpTransport(platform::Socket socket);
  ~NetTcpTransport() override { Close(); }
  NetTcpTransport(const NetTcpTransport&) = delete;
  NetTcpTransport& operator=(const NetTcpTransport&) = delete;

  TextRef LocalAddress(int flags) override;
  TextRef PeerAddress(int flags) override;
  int Send(const char* bytes, int count, ErrorReport& report) override;
  int Receive(char* buffer, int size, ErrorReport& report) override;
  // After a receive the peer may still be answering: sending is shut down first so that it sees
  // the end, and its close is awaited only for a short bounded time.
  void Close() override;

 private:
  // "NetTcpTransport <local> <what> <peer>" at "net" level 1, addresses dotted with the port.
  void TraceAddresses(const char* what);

  platform::Socket socket_;
  TextBuffer local_address_;
  TextBuffer peer_address_;
  bool last_was_receive_ = false;
};

class NetTcpEndPoint : public NetEndPoint {
 public:
  // Starts the socket library; a failure is reported and the endpoint stays inert.
  NetTcpEndPoint(TextRef address, ErrorReport& report);
  ~NetTcpEndPoint() override;
  NetTcpEndPoint(const NetTcpEndPoint&) = delete;
  NetTcpEndPoint& operator=(const NetTcpEndPoint&) = delete;

  TextRef LocalAddress(int flags) override;
  void Listen(ErrorReport& report) override;
  void BindOnly(ErrorReport& report) override;
  void StopListening() override;
  std::unique_ptr<NetTransport> Connect(ErrorReport& report) override;
  std::unique_ptr<NetTransport> Accept(ErrorReport& report) override;
  bool IsSingle() const override { return false; }

 private:
  enum class Purpose { kListen, kBindOnly, kConnect };
  bool Parse(Purpose purpose, platform::SocketAddress& out, ErrorReport& report);
  // Creates and binds the listening socket; false with the report set.
  bool Bind(Purpose purpose, ErrorReport& report);

  TextBuffer address_;
  platform::Socket listener_ = platform::kNoSocket;
  TextBuffer local_address_;
  bool started_ = false;
};

}  // namespace depot
