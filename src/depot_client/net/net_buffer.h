// A transport with 4096-byte send and receive buffers that, once asked, compresses what it sends
// and decompresses what it receives as raw deflate streams.
#pragma once

#include <zlib.h>

#include <memory>

#include "depot_client/net/net_transport.h"

namespace depot {

class NetBuffer : public NetTransport {
 public:
  static constexpr int kBufferSize = 4096;

  explicit NetBuffer(std::unique_ptr<NetTransport> transport);
  ~NetBuffer() override;
  NetBuffer(const NetBuffer&) = delete;
  NetBuffer& operator=(const NetBuffer&) = delete;

  TextRef LocalAddress(int flags) override { return transport_->LocalAddress(flags); }
  TextRef PeerAddress(int flags) override { return transport_->PeerAddress(flags); }
  // Buffers (or compresses) the bytes; full buffers go to the transport.
  int Send(const char* bytes, int count, ErrorReport& report) override;
  // Fills exactly count bytes and returns count; 0 when the stream ends first or the
  // decompression fails (with "Inflate failed!"), negative when a read fails.
  int Receive(char* buffer, int count, ErrorReport& report) override;
  void Close() override { transport_->Close(); }

  // Sends everything buffered; with compression, ends a full-flush block.
  void Flush(ErrorReport& report);
  void StartCompressingOutput(ErrorReport& report);
  // Decompresses everything received afterwards, bytes already buffered first.
  void StartDecompressingInput(ErrorReport& report);

 private:
  int ReceivePlain(char* buffer, int count, ErrorReport& report);
  int ReceiveInflated(char* buffer, int count, ErrorReport& report);
  // Hands the whole deflate output buffer to the transport and gives it back empty.
  bool SendDeflated(int bytes, ErrorReport& report);

  std::unique_ptr<NetTransport> transport_;
  int send_count_ = 0;
  int receive_read_ = 0;
  int receive_end_ = 0;
  char send_buffer_[kBufferSize] = {};
  char receive_buffer_[kBufferSize] = {};
  std::unique_ptr<z_stream> inflater_;
  std::unique_ptr<z_stream> deflater_;
};

}  // namespace depot
