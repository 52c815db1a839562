#include "depot_client/net/net_stdio.h"

#include <cstdio>

#include "depot_client/net/net_tcp.h"

namespace depot {

NetStdioTransport::NetStdioTransport(int read_descriptor, int write_descriptor,
                                     platform::ChildProcess child)
    : read_(read_descriptor), write_(write_descriptor), child_(child) {}

int NetStdioTransport::Send(const char* bytes, int count, ErrorReport& report) {
  int sent = write_ < 0 ? -1 : platform::Write(write_, bytes, count);
  if (sent < count) {
    report.AddOsError("write", "socket").AddMessage(msg::net::kSendFailed);
    return sent < 0 ? 0 : sent;
  }
  return sent;
}

int NetStdioTransport::Receive(char* buffer, int size, ErrorReport& report) {
  int got = read_ < 0 ? -1 : platform::Read(read_, buffer, size);
  if (got < 0) report.AddOsError("read", "socket").AddMessage(msg::net::kReceiveFailed);
  return got;
}

void NetStdioTransport::Close() {
  if (read_ < 0 && write_ < 0) return;
  if (read_ >= 0) platform::Close(read_);
  if (write_ >= 0 && write_ != read_) platform::Close(write_);
  read_ = write_ = -1;
  if (child_.id != -1) {
    platform::WaitChild(child_);
    child_ = {};
  }
}

std::unique_ptr<NetTransport> NetStdioEndPoint::Connect(ErrorReport& report) {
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
