#include "depot_client/net/net_buffer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace depot {
namespace {

// "<what> <count>: " and the bytes, printable ones as they are and others as "<%02x>".
void TraceBytes(const char* what, const char* bytes, int count) {
  if (!NetTracing(4)) return;
  std::printf("NetBuffer %s %d: ", what, count);
  for (int i = 0; i < count; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte >= 0x20 && byte < 0x7f) {
      std::putchar(byte);
    } else {
      std::printf("<%02x>", byte);
    }
  }
  std::putchar('\n');
}

}  // namespace

NetBuffer::NetBuffer(std::unique_ptr<NetTransport> transport) : transport_(std::move(transport)) {}

NetBuffer::~NetBuffer() {
  if (inflater_) inflateEnd(inflater_.get());
  if (deflater_) deflateEnd(deflater_.get());
}

bool NetBuffer::SendDeflated(int bytes, ErrorReport& report) {
  bool sent = bytes == 0 || transport_->Send(send_buffer_, bytes, report) == bytes;
  deflater_->next_out = reinterpret_cast<Bytef*>(send_buffer_);
  deflater_->avail_out = kBufferSize;
  return sent;
}

int NetBuffer::Send(const char* bytes, int count, ErrorReport& report) {
  if (deflater_) {
    z_stream& z = *deflater_;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
    z.avail_in = static_cast<uInt>(count);
    send_count_ = 1;  // something waits for the next flush
    while (z.avail_in > 0) {
      if (deflate(&z, Z_NO_FLUSH) != Z_OK) {
        report.AddMessage(msg::compression::kDeflateFailed);
        return 0;
      }
      if (z.avail_out == 0 && !SendDeflated(kBufferSize, report)) return 0;
    }
    return count;
  }
  TraceBytes("snd", bytes, count);
  int left = count;
  while (left > 0) {
    if (send_count_ == kBufferSize) {
      send_count_ = 0;
      if (transport_->Send(send_buffer_, kBufferSize, report) != kBufferSize) return 0;
    }
    if (send_count_ == 0 && left >= kBufferSize) {
      if (transport_->Send(bytes, kBufferSize, report) != kBufferSize) return 0;
      bytes += kBufferSize;
      left -= kBufferSize;
      continue;
    }
    int take = std::min(left, kBufferSize - send_count_);
    std::memcpy(send_buffer_ + send_count_, bytes, static_cast<std::size_t>(take));
    send_count_ += take;
    bytes += take;
    left -= take;
  }
  return count;
}

void NetBuffer::Flush(ErrorReport& report) {
  if (send_count_ == 0) return;
  if (NetTracing(5)) std::printf("NetBuffer flush\n");
  int waiting = send_count_;
  send_count_ = 0;  // nothing waits afterwards, whether or not the transport took it
  if (!deflater_) {
    transport_->Send(send_buffer_, waiting, report);
    return;
  }
  z_stream& z = *deflater_;
  z.next_in = nullptr;
  z.avail_in = 0;
  for (;;) {
    int r = deflate(&z, Z_FULL_FLUSH);
    if (r != Z_OK && r != Z_BUF_ERROR) {
      report.AddMessage(msg::compression::kDeflateFailed);
      return;
    }
    if (z.avail_out != 0) {
      SendDeflated(kBufferSize - static_cast<int>(z.avail_out), report);
      return;
    }
    if (!SendDeflated(kBufferSize, report)) return;
  }
}

int NetBuffer::ReceivePlain(char* buffer, int count, ErrorReport& report) {
  int have = 0;
  while (have < count) {
    if (receive_read_ < receive_end_) {
      int take = std::min(count - have, receive_end_ - receive_read_);
      std::memcpy(buffer + have, receive_buffer_ + receive_read_, static_cast<std::size_t>(take));
      receive_read_ += take;
      have += take;
      continue;
    }
    int wanted = count - have;
    if (wanted >= kBufferSize) {
      int got = transport_->Receive(buffer + have, kBufferSize, report);
      if (got <= 0) return got;
      have += got;
      continue;
    }
    int got = transport_->Receive(receive_buffer_, kBufferSize, report);
    if (got <= 0) return got;
    receive_read_ = 0;
    receive_end_ = got;
  }
  return count;
}

int NetBuffer::ReceiveInflated(char* buffer, int count, ErrorReport& report) {
  z_stream& z = *inflater_;
  z.next_out = reinterpret_cast<Bytef*>(buffer);
  z.avail_out = static_cast<uInt>(count);
  while (z.avail_out > 0) {
    if (z.avail_in == 0) {
      int got = transport_->Receive(receive_buffer_, kBufferSize, report);
      if (got <= 0) return got;
      z.next_in = reinterpret_cast<Bytef*>(receive_buffer_);
      z.avail_in = static_cast<uInt>(got);
    }
    int r = inflate(&z, Z_NO_FLUSH);
    // The end of the compressed stream before the count is filled is the end of the input.
    if (r == Z_STREAM_END) return z.avail_out == 0 ? count : 0;
    if (r != Z_OK && r != Z_BUF_ERROR) {
      report.AddMessage(msg::compression::kInflateFailed);
      return 0;
    }
  }
  return count;
}

int NetBuffer::Receive(char* buffer, int count, ErrorReport& report) {
  if (count <= 0) return 0;
  const int got =
      inflater_ ? ReceiveInflated(buffer, count, report) : ReceivePlain(buffer, count, report);
  if (got == count) TraceBytes("rcv", buffer, count);
  return got;
}

void NetBuffer::StartCompressingOutput(ErrorReport& report) {
  if (deflater_) return;
  if (NetTracing(5)) std::printf("NetBuffer send compressing\n");
  Flush(report);
  auto z = std::make_unique<z_stream>();
  if (deflateInit2(z.get(), Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    report.AddMessage(msg::compression::kDeflateInitFailed);
    return;
  }
  z->next_out = reinterpret_cast<Bytef*>(send_buffer_);
  z->avail_out = kBufferSize;
  deflater_ = std::move(z);
}

void NetBuffer::StartDecompressingInput(ErrorReport& report) {
  if (inflater_) return;
  if (NetTracing(5)) std::printf("NetBuffer recv compressing\n");
  auto z = std::make_unique<z_stream>();
  if (inflateInit2(z.get(), -15) != Z_OK) {
    report.AddMessage(msg::compression::kInflateInitFailed);
    return;
  }
  z->next_in = reinterpret_cast<Bytef*>(receive_buffer_ + receive_read_);
  z->avail_in = static_cast<uInt>(receive_end_ - receive_read_);
  receive_read_ = receive_end_ = 0;
  inflater_ = std::move(z);
}

}  // namespace depot
