/*
 * Accepts depot connections one at a time on a background thread and answers each "user-" command
 * from the parsed model or through the test's callback. Start parses the text and opens the port
 * before the thread runs, and Stop joins the thread before closing the listener. The command log
 * and the callback are shared with the test's thread under the mutex, and both outlast a restart.
 */
#include "tests/depot_world/depot_test_server.h"

#include "depot_server/depot_session.h"
#include "tests/depot_world/samples.h"

namespace wf_test {

namespace {

constexpr int kAcceptPollMs = 50;
constexpr int kReadTimeoutMs = 10000;

}  // namespace

std::string SampleDepotText() { return samples::kDepot; }

std::string DepotCommand::Text() const {
  std::string text = name;
  for (const auto& a : args) text += " " + a;
  return text;
}

bool DepotTestServer::Start(const std::string& depot_text, int port) {
  // Assigning to a std::thread that is still joinable would terminate the program, so an earlier
  // run is joined first.
  Stop();
  model_ = depot_server::DepotModel::Parse(depot_text, error_);
  if (!model_) return false;
  if (!depot_server::StartSockets() || !listener_.Listen(port, error_)) return false;
  port_ = listener_.LocalPort();
  stop_ = false;
  thread_ = std::thread(&DepotTestServer::Run, this);
  return true;
}

void DepotTestServer::Stop() {
  if (!thread_.joinable()) return;
  // The flag must be set before the join, since Run's loop ends only on it.
  stop_ = true;
  thread_.join();
  listener_.Close();
}

void DepotTestServer::SetAnswer(Answer answer) {
  std::lock_guard lock(mutex_);
  answer_ = std::move(answer);
}

std::vector<std::string> DepotTestServer::Commands() const {
  std::lock_guard lock(mutex_);
  return commands_;
}

void DepotTestServer::ClearLog() {
  std::lock_guard lock(mutex_);
  commands_.clear();
}

void DepotTestServer::Run() {
  while (!stop_) {
    depot_server::LoopbackSocket socket = listener_.Accept(kAcceptPollMs);
    if (!socket.Valid()) continue;
    ++connections_;
    depot_server::ServerStream stream(std::move(socket));
    stream.SetTimeout(kReadTimeoutMs);
    Serve(stream);
    stream.Close();
  }
}

void DepotTestServer::Serve(depot_server::ServerStream& stream) {
  // Counted per connection: the protocol message goes out once, ahead of the first command's
  // answer.
  int served = 0;
  depot_server::WireMessage message;
  while (!stop_ && stream.Read(message) == depot_server::ReadStatus::kFrame) {
    std::string func = message.Func();
    if (func == "release2") return;
    if (func.rfind("user-", 0) != 0) continue;
    if (served++ == 0) depot_server::SendProtocol(stream, {});
    DepotCommand command{func.substr(5), message.Args()};
    Answer answer;
    {
      std::lock_guard lock(mutex_);
      commands_.push_back(command.Text());
      // Copied so that the callback runs without the lock; it may then call Commands() or
      // SetAnswer() without deadlocking. The command is logged before any answer to it is sent.
      answer = answer_;
    }
    Answered how = answer ? answer(command, stream) : Answered::kByModel;
    // Returning here skips EndCommand, so the client sees the connection close without the end of
    // its answer.
    if (how == Answered::kDropped) return;
    if (how == Answered::kByModel) {
      for (const auto& request :
           model_->Answer(command.name, command.args, depot_server::IdentityOf(message))) {
        stream.Send(request);
      }
    }
    if (!depot_server::EndCommand(stream)) return;
  }
}

depot_server::WireMessage InfoLine(char level, const std::string& text) {
  return depot_server::InfoRequest(level, text);
}

}  // namespace wf_test
