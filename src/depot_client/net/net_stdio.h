// The command endpoint: connecting runs a command line and talks to it over two pipes; accepting
// (the serving side) talks over standard input and output.
#pragma once

#include "depot_client/net/net_transport.h"
#include "depot_client/platform/platform.h"

namespace depot {

class NetStdioTransport : public NetTransport {
 public:
  // Reads from one descriptor and writes to the other. A child, when given, is waited for once
  // both are closed, as long as a TCP close waits at most; one still running then is reaped
  // later.
  NetStdioTransport(int read_descriptor, int write_descriptor, platform::ChildProcess child = {});
  ~NetStdioTransport() override { Close(); }
  NetStdioTransport(const NetStdioTransport&) = delete;
  NetStdioTransport& operator=(const NetStdioTransport&) = delete;

  TextRef LocalAddress(int) override { return "unknown"; }
  TextRef PeerAddress(int) override { return "unknown"; }
  int Send(const char* bytes, int count, ErrorReport& report) override;
  int Receive(char* buffer, int size, ErrorReport& report) override;
  void Close() override;

 private:
  int read_ = -1;
  int write_ = -1;
  platform::ChildProcess child_;
};

class NetStdioEndPoint : public NetEndPoint {
 public:
  explicit NetStdioEndPoint(TextRef command_line) : command_line_(command_line) {}

  TextRef LocalAddress(int) override { return command_line_; }
  void Listen(ErrorReport&) override { platform::IgnoreInterrupts(); }
  void BindOnly(ErrorReport&) override {}
  void StopListening() override {}
  std::unique_ptr<NetTransport> Connect(ErrorReport& report) override;
  std::unique_ptr<NetTransport> Accept(ErrorReport& report) override;
  bool IsSingle() const override { return true; }

 private:
  TextBuffer command_line_;
};

}  // namespace depot
