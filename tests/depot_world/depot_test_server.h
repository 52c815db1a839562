// A depot server on the loopback address for the game's tests. It serves a depot described in
// the stand-in server's text format to any number of connections, one after another, on a
// thread of its own, and lets a test answer a command in its place: with other lines, a broken
// frame, or a connection that ends in mid-answer.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "depot_server/depot_model.h"
#include "depot_server/loopback_socket.h"
#include "depot_server/server_stream.h"

namespace wf_test {

// The sample depot that the walk uses.
std::string SampleDepotText();

struct DepotCommand {
  std::string name;  // without "user-"
  std::vector<std::string> args;
  std::string Text() const;  // name and arguments, separated by blanks
};

enum class Answered {
  kByModel,  // the depot's own answer follows
  kDone,     // the test sent the answer; "release" follows
  kDropped,  // the test ended the connection
};

class DepotTestServer {
 public:
  using Answer = std::function<Answered(const DepotCommand&, depot_server::ServerStream&)>;

  DepotTestServer() = default;
  ~DepotTestServer() { Stop(); }
  DepotTestServer(const DepotTestServer&) = delete;
  DepotTestServer& operator=(const DepotTestServer&) = delete;

  // Serves the depot text on the port (0: any free one); false with the reason in Error().
  bool Start(const std::string& depot_text, int port = 0);
  void Stop();
  bool Running() const { return thread_.joinable(); }
  int Port() const { return port_; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  const std::string& Error() const { return error_; }

  void SetAnswer(Answer answer);
  // The commands served so far, as "name arg arg".
  std::vector<std::string> Commands() const;
  int Connections() const { return connections_; }
  void ClearLog();

 private:
  void Run();
  void Serve(depot_server::ServerStream& stream);

  depot_server::LoopbackSocket listener_;
  std::optional<depot_server::DepotModel> model_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  int port_ = 0;
  std::string error_;
  mutable std::mutex mutex_;  // guards answer_ and commands_
  Answer answer_;
  std::vector<std::string> commands_;
};

// Requests that show output, for answers of a test's own.
depot_server::WireMessage InfoLine(char level, const std::string& text);

}  // namespace wf_test
