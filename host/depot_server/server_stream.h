// One accepted connection seen from the stand-in server: frames in and out, optional raw-deflate
// compression in each direction, and a record of every frame read and of the end of the stream.
#pragma once

#include <zlib.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "depot_server/loopback_socket.h"
#include "depot_server/wire_message.h"

namespace depot_server {

enum class ReadStatus { kFrame, kEnd, kBadHeader, kPartial, kBadBody, kTimeout, kError };

struct RecordedFrame {
  std::string header;  // the 5 header bytes as received (after decompression)
  std::string body;    // the message bytes
  WireMessage message;
};

class ServerStream {
 public:
  explicit ServerStream(LoopbackSocket socket);
  ~ServerStream();
  ServerStream(const ServerStream&) = delete;
  ServerStream& operator=(const ServerStream&) = delete;

  // Reads one frame into message and records it; any other status ends the stream's reading.
  ReadStatus Read(WireMessage& message);
  // Reads frames until one whose "func" is the name; false when the stream ends first.
  bool ReadUntil(std::string_view func, WireMessage& message);

  // Queues a frame (compressed once output compression is on); Flush sends what is queued.
  void Send(const WireMessage& message);
  void SendBytes(std::string_view bytes);
  bool Flush();
  // Sends bytes one send call at a time, pausing between them, outside any compression.
  bool SendTrickle(std::string_view bytes);

  void StartCompressingOutput();
  void StartDecompressingInput();

  void ShutdownSend() { socket_.ShutdownSend(); }
  void Close() { socket_.Close(); }
  // Waits for the peer to close; true when it did within the time limit.
  bool WaitForEnd(int timeout_ms);

  const std::vector<RecordedFrame>& Frames() const { return frames_; }
  bool SawEnd() const { return saw_end_; }
  void SetTimeout(int ms) { timeout_ms_ = ms; }

 private:
  int ReadExact(char* out, std::size_t n);  // bytes read, fewer at end; -1 error, -2 time-out
  int FillRaw();

  LoopbackSocket socket_;
  int timeout_ms_ = 15000;
  std::string raw_in_;  // bytes received and not yet consumed
  std::size_t raw_at_ = 0;
  std::string out_;  // bytes queued to send
  std::unique_ptr<z_stream> inflater_;
  std::unique_ptr<z_stream> deflater_;
  std::vector<RecordedFrame> frames_;
  bool saw_end_ = false;
};

}  // namespace depot_server
