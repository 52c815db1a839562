// The gzip format (RFC 1952) over raw byte operations supplied by the owner: the compressed
// form of the gzip file kind.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "depot_client/support/error_report.h"

namespace depot {

class GzipStream {
 public:
  static constexpr int kBufferBytes = 4096;

  // Writes compressed bytes out; reads compressed bytes in (0 at the end).
  using RawWrite = std::function<void(const char* bytes, int count, ErrorReport& report)>;
  using RawRead = std::function<int(char* buffer, int size, ErrorReport& report)>;

  GzipStream(RawWrite write, RawRead read);
  GzipStream(const GzipStream&) = delete;
  GzipStream& operator=(const GzipStream&) = delete;
  ~GzipStream();

  // Compresses data; an empty write finishes the stream with its trailer.
  void Write(const char* data, int count, ErrorReport& report);
  // Uncompressed bytes, 0 at the end. A stream that ends early or whose trailer does not match
  // its contents adds "Inflate failed!".
  int Read(char* buffer, int size, ErrorReport& report);
  // Ready for a new stream in either direction.
  void Reset();

 private:
  struct Zlib;
  bool StartReading(ErrorReport& report);
  // The next compressed byte for the header and trailer; false at the end of the raw input.
  bool NextByte(std::uint8_t& byte, ErrorReport& report);
  bool FillInput(ErrorReport& report);
  bool CheckTrailer(ErrorReport& report);

  RawWrite write_;
  RawRead read_;
  std::unique_ptr<Zlib> zlib_;
  bool writing_ = false;
  bool reading_ = false;
  bool ended_ = false;  // reading: the stream is over, well or badly
  bool raw_end_ = false;
  std::uint32_t crc_ = 0;
  std::uint32_t length_ = 0;  // uncompressed bytes, modulo 2^32
  char buffer_[kBufferBytes] = {};
};

}  // namespace depot
