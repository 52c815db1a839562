// Byte streams under the message layer: a transport sends and receives bytes on one connection,
// an endpoint makes transports from an address text.
#pragma once

#include <memory>

#include "depot_client/support/debug_levels.h"
#include "depot_client/support/error_report.h"
#include "depot_client/support/text_buffer.h"

namespace depot {

// Flags of address texts: try the host name by reverse lookup, and append ":" and the port.
constexpr int kAddressByName = 0x1;
constexpr int kAddressWithPort = 0x2;

// How long closing a transport waits for the peer to end: a TCP peer its side of the stream
// after the last receive, a command the process itself. It runs on the caller's thread.
constexpr int kCloseWaitMs = 250;

// Whether the network layer's traces of this "net" debug level are on: 1 connections, 4 the
// bytes of every buffered send and receive, 5 each transport operation. They go to standard
// output.
inline bool NetTracing(int level) { return DebugLevels::Get(DebugLevels::kNet) >= level; }

class NetTransport {
 public:
  virtual ~NetTransport() = default;
  virtual TextRef LocalAddress(int flags) = 0;
  virtual TextRef PeerAddress(int flags) = 0;
  // Sends all the bytes; the count sent, or less with the failure in the report.
  virtual int Send(const char* bytes, int count, ErrorReport& report) = 0;
  // Bytes read, 0 at the end of the stream, negative on error (with the report set).
  virtual int Receive(char* buffer, int size, ErrorReport& report) = 0;
  virtual void Close() = 0;
};

class NetEndPoint {
 public:
  virtual ~NetEndPoint() = default;
  // An endpoint for the address: "rsh:" and a command line runs that command and talks to it
  // over pipes; "tcp:" and an address, or any other text, is a TCP address.
  static std::unique_ptr<NetEndPoint> Create(TextRef address, ErrorReport& report);

  virtual TextRef LocalAddress(int flags) = 0;
  virtual void Listen(ErrorReport& report) = 0;
  // Checks that the address could be listened on.
  virtual void BindOnly(ErrorReport& report) = 0;
  virtual void StopListening() = 0;
  virtual std::unique_ptr<NetTransport> Connect(ErrorReport& report) = 0;
  virtual std::unique_ptr<NetTransport> Accept(ErrorReport& report) = 0;
  // Whether the endpoint serves a single connection.
  virtual bool IsSingle() const = 0;
};

}  // namespace depot
