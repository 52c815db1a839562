#include "depot_server/scripted_server.h"

namespace depot_server {

constexpr int kAcceptTimeoutMs = 20000;

bool ScriptedServer::Start(std::vector<Script> scripts) {
  std::string error;
  if (!listener_.Listen(0, error)) return false;
  port_ = listener_.LocalPort();
  thread_ = std::thread(&ScriptedServer::Run, this, std::move(scripts));
  return true;
}

void ScriptedServer::Run(std::vector<Script> scripts) {
  for (auto& script : scripts) {
    LoopbackSocket socket = listener_.Accept(kAcceptTimeoutMs);
    if (!socket.Valid()) break;
    streams_.push_back(std::make_unique<ServerStream>(std::move(socket)));
    script(*streams_.back());
    streams_.back()->Close();
  }
  listener_.Close();
}

void ScriptedServer::Wait() {
  if (thread_.joinable()) thread_.join();
}

bool ReadCommand(ServerStream& stream, WireMessage& command) {
  while (stream.Read(command) == ReadStatus::kFrame) {
    if (command.Func().rfind("user-", 0) == 0) return true;
  }
  return false;
}

}  // namespace depot_server
