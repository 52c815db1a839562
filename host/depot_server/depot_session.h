// Serving depot commands on one accepted connection: the protocol exchange, one "user-" command
// after another answered from a DepotModel, each ended by "release", until "release2" or the end.
#pragma once

#include "depot_server/depot_model.h"
#include "depot_server/server_stream.h"

namespace depot_server {

struct SessionOptions {
  int server2 = 11;       // the protocol level the server announces
  int xfiles = 3;         // the file-type level it announces
  bool compress = false;  // ask the client to compress the connection after the first command
};

// The identity variables of a command message.
ClientIdentity IdentityOf(const WireMessage& command);

// Sends the server's "protocol" message.
void SendProtocol(ServerStream& stream, const SessionOptions& options);
// Sends "release" and flushes.
bool EndCommand(ServerStream& stream);

// Serves until the client sends "release2" or the stream ends; returns the commands served.
int ServeSession(ServerStream& stream, const DepotModel& model, const SessionOptions& options);

}  // namespace depot_server
