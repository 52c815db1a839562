// A depot server for tests: listens on 127.0.0.1 at a free port and, on a thread of its own,
// accepts connections one after another and plays one script on each.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "depot_server/server_stream.h"

namespace depot_server {

class ScriptedServer {
 public:
  using Script = std::function<void(ServerStream&)>;

  ScriptedServer() = default;
  ~ScriptedServer() { Wait(); }
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  // Starts listening and serving; each script serves one connection, in order.
  bool Start(std::vector<Script> scripts);
  int Port() const { return port_; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

  // Waits until every script has run (or no further connection came in time).
  void Wait();
  // After Wait: what each connection received.
  std::size_t ConnectionCount() const { return streams_.size(); }
  const ServerStream& Connection(std::size_t i) const { return *streams_.at(i); }

 private:
  void Run(std::vector<Script> scripts);

  LoopbackSocket listener_;
  int port_ = 0;
  std::thread thread_;
  std::vector<std::unique_ptr<ServerStream>> streams_;
};

// Reads the client's "protocol" and its next "user-" command into command; false otherwise.
bool ReadCommand(ServerStream& stream, WireMessage& command);

}  // namespace depot_server
