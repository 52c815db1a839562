#include "depot_server/depot_session.h"

namespace depot_server {

ClientIdentity IdentityOf(const WireMessage& command) {
  return {command.Get("user").value_or(""), command.Get("client").value_or(""),
          command.Get("host").value_or(""), command.Get("cwd").value_or("")};
}

void SendProtocol(ServerStream& stream, const SessionOptions& options) {
  WireMessage protocol;
  protocol.Set("server2", std::to_string(options.server2))
      .Set("xfiles", std::to_string(options.xfiles))
      .Set("func", "protocol");
  stream.Send(protocol);
}

bool EndCommand(ServerStream& stream) {
  WireMessage release;
  release.Set("func", "release");
  stream.Send(release);
  return stream.Flush();
}

int ServeSession(ServerStream& stream, const DepotModel& model, const SessionOptions& options) {
  int served = 0;
  WireMessage message;
  while (stream.Read(message) == ReadStatus::kFrame) {
    std::string func = message.Func();
    if (func == "release2") break;
    if (func == "compress2") {
      stream.StartDecompressingInput();
      continue;
    }
    if (func.rfind("user-", 0) != 0) continue;  // "protocol", "flush2" and replies need no answer
    if (served == 0) {
      SendProtocol(stream, options);
      if (options.compress) {
        WireMessage compress;
        compress.Set("func", "compress1");
        stream.Send(compress);
        stream.StartCompressingOutput();
      }
    }
    for (const auto& request : model.Answer(func.substr(5), message.Args(), IdentityOf(message))) {
      stream.Send(request);
    }
    ++served;
    if (!EndCommand(stream)) break;
  }
  return served;
}

}  // namespace depot_server
