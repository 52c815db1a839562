/*
 * Moves frames over one socket, with raw deflate switched on separately for each direction.
 * Received bytes wait in raw_in_ until ReadExact copies or inflates them for Read, which checks,
 * decodes and records one frame at a time. Outgoing bytes gather in out_, compressed on entry once
 * a deflater exists, and leave only on Flush. A switch affects just the bytes handled after it, so
 * it has to fall at the same point in the stream as the peer's.
 */
#include "depot_server/server_stream.h"

#include <chrono>
#include <thread>

namespace depot_server {

constexpr std::size_t kChunk = 4096;

ServerStream::ServerStream(LoopbackSocket socket) : socket_(std::move(socket)) {}

ServerStream::~ServerStream() {
  if (inflater_) inflateEnd(inflater_.get());
  if (deflater_) deflateEnd(deflater_.get());
}

// The buffer is emptied only when all of it has been consumed; otherwise new bytes go behind the
// unread ones and raw_at_ stays valid.
int ServerStream::FillRaw() {
  if (raw_at_ == raw_in_.size()) {
    raw_in_.clear();
    raw_at_ = 0;
  }
  char buffer[kChunk];
  int got = socket_.Receive(buffer, sizeof buffer, timeout_ms_);
  if (got > 0) raw_in_.append(buffer, static_cast<std::size_t>(got));
  return got;
}

int ServerStream::ReadExact(char* out, std::size_t n) {
  std::size_t have = 0;
  while (have < n) {
    // Checked on each pass, so bytes that were received but not consumed before decompression was
    // switched on are inflated like later ones.
    if (!inflater_) {
      if (raw_at_ < raw_in_.size()) {
        std::size_t take = std::min(n - have, raw_in_.size() - raw_at_);
        raw_in_.copy(out + have, take, raw_at_);
        raw_at_ += take;
        have += take;
        continue;
      }
    } else {
      z_stream& z = *inflater_;
      if (raw_at_ < raw_in_.size()) {
        z.next_in = reinterpret_cast<Bytef*>(raw_in_.data() + raw_at_);
        z.avail_in = static_cast<uInt>(raw_in_.size() - raw_at_);
        z.next_out = reinterpret_cast<Bytef*>(out + have);
        z.avail_out = static_cast<uInt>(n - have);
        int r = inflate(&z, Z_NO_FLUSH);
        // Both positions follow from what inflate left over: with 100 bytes buffered and avail_in
        // down to 30, raw_at_ becomes 70.
        raw_at_ = raw_in_.size() - z.avail_in;
        have = n - z.avail_out;
        // Z_BUF_ERROR only means that no progress was possible, so it is not treated as a failure.
        if (r != Z_OK && r != Z_BUF_ERROR) return -1;
        if (have == n) break;
        if (raw_at_ < raw_in_.size()) continue;
      }
    }
    int got = FillRaw();
    // An end of stream returns the short count, which lets Read tell a clean end (0) from a cut
    // frame. A time-out drops the count, and bytes already taken from raw_in_ are not put back.
    if (got <= 0) return got == 0 ? static_cast<int>(have) : got;
  }
  return static_cast<int>(have);
}

ReadStatus ServerStream::Read(WireMessage& message) {
  auto ended = [this](ReadStatus status) {
    if (status == ReadStatus::kEnd) saw_end_ = true;
    return status;
  };
  char header[kFrameHeaderSize];
  int got = ReadExact(header, sizeof header);
  if (got == -2) return ReadStatus::kTimeout;
  if (got < 0) return ReadStatus::kError;
  if (got == 0) return ended(ReadStatus::kEnd);
  if (got < static_cast<int>(sizeof header)) return ended(ReadStatus::kPartial);
  std::uint32_t length = 0;
  if (!DecodeHeader(std::string_view(header, sizeof header), length)) return ReadStatus::kBadHeader;
  // DecodeHeader has kept length below kMaxFrameLength, so it also fits the int that ReadExact
  // returns. A length of 0 is valid and gives a message without variables.
  std::string body(length, '\0');
  got = ReadExact(body.data(), length);
  if (got == -2) return ReadStatus::kTimeout;
  if (got < 0) return ReadStatus::kError;
  if (static_cast<std::uint32_t>(got) < length) return ended(ReadStatus::kPartial);
  auto decoded = DecodeBody(body);
  if (!decoded) return ReadStatus::kBadBody;
  message = *decoded;
  frames_.push_back({std::string(header, sizeof header), std::move(body), *decoded});
  return ReadStatus::kFrame;
}

// Frames passed over on the way stay in frames_, and message is overwritten by each of them.
bool ServerStream::ReadUntil(std::string_view func, WireMessage& message) {
  while (Read(message) == ReadStatus::kFrame) {
    if (message.Func() == func) return true;
  }
  return false;
}

void ServerStream::SendBytes(std::string_view bytes) {
  if (!deflater_) {
    out_.append(bytes);
    return;
  }
  z_stream& z = *deflater_;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  // Runs until deflate has taken all input; part of the output may stay inside the deflater until
  // Flush.
  while (z.avail_in > 0) {
    char buffer[kChunk];
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    deflate(&z, Z_NO_FLUSH);
    out_.append(buffer, sizeof buffer - z.avail_out);
  }
}

void ServerStream::Send(const WireMessage& message) { SendBytes(message.EncodeFrame()); }

bool ServerStream::Flush() {
  if (deflater_) {
    z_stream& z = *deflater_;
    z.next_in = nullptr;
    z.avail_in = 0;
    // A completely filled buffer may mean that more output is pending, so deflate is called again
    // until space is left. The full flush ends on a byte boundary, letting the peer decode
    // everything sent so far.
    for (;;) {
      char buffer[kChunk];
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof buffer;
      deflate(&z, Z_FULL_FLUSH);
      out_.append(buffer, sizeof buffer - z.avail_out);
      if (z.avail_out != 0) break;
    }
  }
  bool ok = out_.empty() || socket_.SendAll(out_.data(), out_.size());
  out_.clear();
  return ok;
}

bool ServerStream::SendTrickle(std::string_view bytes) {
  // Queued bytes go first to keep the order, since the trickled ones bypass out_ and the deflater.
  if (!Flush()) return false;
  for (char c : bytes) {
    if (!socket_.SendAll(&c, 1)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void ServerStream::StartCompressingOutput() {
  if (deflater_) return;
  Flush();
  // make_unique zeroes the z_stream, so zlib uses its default allocators. The negative window size
  // selects raw deflate, without zlib header or checksum; the inflater has to match it.
  deflater_ = std::make_unique<z_stream>();
  deflateInit2(deflater_.get(), Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
}

void ServerStream::StartDecompressingInput() {
  if (inflater_) return;
  inflater_ = std::make_unique<z_stream>();
  inflateInit2(inflater_.get(), -15);
}

bool ServerStream::WaitForEnd(int timeout_ms) {
  char buffer[kChunk];
  // The deadline is fixed once, so a peer that keeps sending can't extend the wait. What arrives
  // is discarded, and a result of -1 counts as closed too.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    if (left <= 0) return false;
    int got = socket_.Receive(buffer, sizeof buffer, static_cast<int>(left));
    if (got == 0) {
      saw_end_ = true;
      return true;
    }
    if (got < 0) return got == -1;
  }
}

}  // namespace depot_server
