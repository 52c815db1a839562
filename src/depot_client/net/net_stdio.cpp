#include "depot_client/net/net_stdio.h"

#include <cstdio>
#include <vector>

#include "depot_client/net/net_tcp.h"

namespace depot {
namespace {

// Commands whose transport was closed before they ended. Each is reaped, without waiting, at a
// later close or connect of a command transport once it has ended.
std::vector<platform::ChildProcess>& Unreaped() {
  static std::vector<platform::ChildProcess> children;
  return children;
}

void ReapEnded() {
  std::erase_if(Unreaped(),
                [](platform::ChildProcess& child) { return platform::WaitChildFor(child, 0); });
}

}  // namespace

NetStdioTransport::NetStdioTransport(int read_descriptor, int write_descriptor,
                                     platform::ChildProcess child)
    : read_(read_descriptor), write_(write_descriptor), child_(child) {}

int NetStdioTransport::Send(const char* bytes, int count, ErrorReport& report) {
  int sent = write_ < 0 ? -1 : platform::Write(write_, bytes, count);
  if (sent < count) {
    report.AddOsError("write", "socket").AddMessage(msg::net::kSendFailed);
    return sent < 0 ? 0 : sent;
  }
  if (NetTracing(5)) std::printf("NetStdioTransport send %d bytes\n", sent);
  return sent;
}

int NetStdioTransport::Receive(char* buffer, int size, ErrorReport& report) {
  int got = read_ < 0 ? -1 : platform::Read(read_, buffer, size);
  if (got < 0) report.AddOsError("read", "socket").AddMessage(msg::net::kReceiveFailed);
  if (NetTracing(5)) std::printf("NetStdioTransport recv %d bytes\n", got);
  return got;
}

void NetStdioTransport::Close() {
  if (read_ < 0 && write_ < 0) return;
  if (read_ >= 0) platform::Close(read_);
  if (write_ >= 0 && write_ != read_) platform::Close(write_);
  read_ = write_ = -1;
  ReapEnded();
  // The command sees the end of its input; one that does not end soon is left running.
  if (child_.id != -1 && !platform::WaitChildFor(child_, kCloseWaitMs)) {
    Unreaped().push_back(child_);
  }
  child_ = {};
}

std::unique_ptr<NetTransport> NetStdioEndPoint::Connect(ErrorReport& report) {
  ReapEnded();
  platform::ChildProcess child;
  if (!platform::StartPipedCommand(command_line_.Text(), child)) {
    report.AddOsError("CreateProcess", command_line_);
    return nullptr;
  }
  return std::make_unique<NetStdioTransport>(child.from_child, child.to_child, child);
}

std::unique_ptr<NetTransport> NetStdioEndPoint::Accept(ErrorReport&) {
  std::fflush(stdout);
  platform::SetBinaryMode(platform::kStandardInput, true);
  platform::SetBinaryMode(platform::kStandardOutput, true);
  return std::make_unique<NetStdioTransport>(platform::kStandardInput, platform::kStandardOutput);
}

std::unique_ptr<NetEndPoint> NetEndPoint::Create(TextRef address, ErrorReport& report) {
  std::string_view text = address.View();
  if (text.substr(0, 4) == "rsh:") return std::make_unique<NetStdioEndPoint>(text.substr(4));
  if (text.substr(0, 4) == "tcp:") text.remove_prefix(4);
  return std::make_unique<NetTcpEndPoint>(text, report);
}

}  // namespace depot
