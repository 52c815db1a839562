/*
 * Turns plain bytes into a gzip stream and back, with zlib doing the raw deflate work and the
 * header and trailer handled here. Write sends the header, compressed blocks and trailer to the
 * raw write operation; Read pulls compressed bytes through FillInput, which feeds both inflate and
 * the byte-wise parsing of header and trailer. Both directions share buffer_, the z_stream, the
 * running checksum and the length, so an object works in one direction at a time and needs Reset
 * before the next stream. Once a stream has ended, well or badly, further calls in that direction
 * return at once.
 */
#include "depot_client/support/gzip_stream.h"

#include <zlib.h>

#include <cstring>

namespace depot {

namespace {
constexpr int kRawWindowBits = -15;  // a raw stream; the gzip framing is ours
constexpr int kMemoryLevel = 8;
constexpr std::uint8_t kHeader[10] = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3};  // no flags, OS 3
constexpr int kFlagHeaderCrc = 2;
constexpr int kFlagExtra = 4;
constexpr int kFlagName = 8;
constexpr int kFlagComment = 16;
}  // namespace

struct GzipStream::Zlib {
  z_stream stream{};
  bool deflating = false;
  bool inflating = false;

  // The flags tell which zlib state exists, so calling this twice, or before any stream was
  // started, frees nothing wrongly. Zeroing the z_stream also drops unread input, which would
  // otherwise be taken as the start of the next stream.
  void End() {
    if (deflating) deflateEnd(&stream);
    if (inflating) inflateEnd(&stream);
    deflating = inflating = false;
    stream = z_stream{};
  }
  ~Zlib() { End(); }
};

GzipStream::GzipStream(RawWrite write, RawRead read)
    : write_(std::move(write)), read_(std::move(read)), zlib_(std::make_unique<Zlib>()) {}

// Defined here because unique_ptr can destroy a Zlib only where that type is complete.
GzipStream::~GzipStream() = default;

void GzipStream::Reset() {
  zlib_->End();
  writing_ = reading_ = ended_ = raw_end_ = false;
  crc_ = 0;
  length_ = 0;
}

void GzipStream::Write(const char* data, int count, ErrorReport& report) {
  z_stream& z = zlib_->stream;
  if (!writing_) {
    // Set before the initialisation, so a failed one is not tried again: later writes stop at the
    // ended_ test.
    writing_ = true;
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kRawWindowBits, kMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
      report.AddMessage(msg::compression::kDeflateInitFailed);
      ended_ = true;
      return;
    }
    zlib_->deflating = true;
    write_(reinterpret_cast<const char*>(kHeader), sizeof kHeader, report);
    crc_ = static_cast<std::uint32_t>(crc32(0, Z_NULL, 0));
    z.next_out = reinterpret_cast<Bytef*>(buffer_);
    z.avail_out = kBufferBytes;
  }
  if (ended_) return;
  // An empty write as the very first call still passes through the set-up above, and so yields a
  // complete gzip stream with no contents.
  const bool finish = count == 0;
  if (!finish) {
    crc_ = static_cast<std::uint32_t>(
        crc32(crc_, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(count)));
    length_ += static_cast<std::uint32_t>(count);
  }
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
  z.avail_in = static_cast<uInt>(count);
  for (;;) {
    const int result = deflate(&z, finish ? Z_FINISH : Z_NO_FLUSH);
    // Z_BUF_ERROR only means that no progress was possible, as when the previous round filled the
    // buffer exactly and nothing was left to emit; it is not a failure.
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
      report.AddMessage(msg::compression::kDeflateFailed);
      ended_ = true;
      return;
    }
    const bool full = z.avail_out == 0;
    if (full || (finish && result == Z_STREAM_END)) {
      write_(buffer_, kBufferBytes - static_cast<int>(z.avail_out), report);
      z.next_out = reinterpret_cast<Bytef*>(buffer_);
      z.avail_out = kBufferBytes;
    }
    // A full buffer may mean that deflate holds more output, so the loop goes round again even
    // with all input consumed. When finishing, only Z_STREAM_END proves that everything is out.
    if (finish ? result == Z_STREAM_END : (z.avail_in == 0 && !full)) break;
  }
  if (!finish) return;
  // Cleared before deflateEnd so that End does not release the same state a second time.
  zlib_->deflating = false;
  if (deflateEnd(&z) != Z_OK) report.AddMessage(msg::compression::kDeflateEndFailed);
  std::uint8_t trailer[8];
  for (int i = 0; i < 4; ++i) {
    // Checksum and length go out lowest byte first: a length of 0x1234 becomes 34 12 00 00.
    trailer[i] = static_cast<std::uint8_t>(crc_ >> (8 * i));
    trailer[4 + i] = static_cast<std::uint8_t>(length_ >> (8 * i));
  }
  write_(reinterpret_cast<const char*>(trailer), sizeof trailer, report);
  ended_ = true;
}

// Refills only when zlib has used up its input, since read_ overwrites buffer_. The end of the raw
// input is remembered, so read_ is not called again after it.
bool GzipStream::FillInput(ErrorReport& report) {
  z_stream& z = zlib_->stream;
  if (z.avail_in > 0) return true;
  if (raw_end_) return false;
  const int n = read_(buffer_, kBufferBytes, report);
  if (n <= 0) {
    raw_end_ = true;
    return false;
  }
  z.next_in = reinterpret_cast<Bytef*>(buffer_);
  z.avail_in = static_cast<uInt>(n);
  return true;
}

bool GzipStream::NextByte(std::uint8_t& byte, ErrorReport& report) {
  z_stream& z = zlib_->stream;
  if (!FillInput(report)) return false;
  // Takes the byte from zlib's own input position, so header parsing, inflate and the trailer
  // check follow one another without losing bytes already buffered.
  byte = *z.next_in++;
  --z.avail_in;
  return true;
}

bool GzipStream::StartReading(ErrorReport& report) {
  reading_ = true;
  z_stream& z = zlib_->stream;
  if (inflateInit2(&z, kRawWindowBits) != Z_OK) {
    report.AddMessage(msg::compression::kInflateInitFailed);
    return false;
  }
  zlib_->inflating = true;
  std::uint8_t header[10];
  for (auto& byte : header) {
    if (!NextByte(byte, report)) {
      report.AddMessage(msg::compression::kGzipMagicWrong);
      return false;
    }
  }
  if (header[0] != kHeader[0] || header[1] != kHeader[1] || header[2] != kHeader[2]) {
    report.AddMessage(msg::compression::kGzipMagicWrong);
    return false;
  }
  const int flags = header[3];
  std::uint8_t byte = 0;
  bool ok = true;
  // The optional fields must be consumed in this order, extra, name, comment, header checksum, for
  // inflate to start on the first compressed byte.
  if (flags & kFlagExtra) {  // skipped whatever its length
    std::uint8_t low = 0;
    std::uint8_t high = 0;
    ok = NextByte(low, report) && NextByte(high, report);
    // The shift binds tighter than the or: low 0x05 and high 0x01 give 0x0105, so 261 bytes are
    // skipped.
    for (int left = low | high << 8; ok && left > 0; --left) ok = NextByte(byte, report);
  }
  if (ok && (flags & kFlagName)) {
    do ok = NextByte(byte, report);
    while (ok && byte != 0);
  }
  if (ok && (flags & kFlagComment)) {
    do ok = NextByte(byte, report);
    while (ok && byte != 0);
  }
  if (ok && (flags & kFlagHeaderCrc)) ok = NextByte(byte, report) && NextByte(byte, report);
  if (!ok) {
    report.AddMessage(msg::compression::kInflateFailed);
    return false;
  }
  crc_ = static_cast<std::uint32_t>(crc32(0, Z_NULL, 0));
  return true;
}

bool GzipStream::CheckTrailer(ErrorReport& report) {
  std::uint8_t trailer[8];
  for (auto& byte : trailer) {
    if (!NextByte(byte, report)) return false;
  }
  std::uint32_t crc = 0;
  std::uint32_t length = 0;
  // Going from the highest index down rebuilds the low-byte-first numbers: 34 12 00 00 gives
  // 0x1234.
  for (int i = 3; i >= 0; --i) {
    crc = crc << 8 | trailer[i];
    length = length << 8 | trailer[4 + i];
  }
  return crc == crc_ && length == length_;
}

int GzipStream::Read(char* buffer, int size, ErrorReport& report) {
  if (ended_ || size <= 0) return 0;
  if (!reading_ && !StartReading(report)) {
    ended_ = true;
    return 0;
  }
  z_stream& z = zlib_->stream;
  z.next_out = reinterpret_cast<Bytef*>(buffer);
  z.avail_out = static_cast<uInt>(size);
  bool failed = false;
  while (z.avail_out > 0) {
    if (!FillInput(report)) {  // the compressed stream stopped before its end
      failed = true;
      break;
    }
    const int result = inflate(&z, Z_NO_FLUSH);
    if (result == Z_STREAM_END) {
      ended_ = true;
      break;
    }
    if (result != Z_OK && result != Z_BUF_ERROR) {
      failed = true;
      break;
    }
  }
  // Bytes produced before a failure are still counted and returned, with the message in the
  // report; the next call returns 0.
  const int produced = size - static_cast<int>(z.avail_out);
  crc_ = static_cast<std::uint32_t>(
      crc32(crc_, reinterpret_cast<const Bytef*>(buffer), static_cast<uInt>(produced)));
  length_ += static_cast<std::uint32_t>(produced);
  // Checked only after the last bytes have entered crc_ and length_, because the trailer covers
  // the whole uncompressed contents.
  if (ended_ && !failed && !CheckTrailer(report)) failed = true;
  if (failed) {
    report.AddMessage(msg::compression::kInflateFailed);
    ended_ = true;
  }
  return produced;
}

}  // namespace depot
