// Gzip streams as a depot file of the compressed kind holds them: the input read as a stream,
// in pieces of a size the input picks, and the input itself compressed and read back whole.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "depot_client/support/gzip_stream.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

using depot::ErrorReport;
using depot::GzipStream;

// Reads the stream to its end or its first failure.
std::string Inflate(std::string_view compressed, int piece, ErrorReport& report) {
  std::size_t at = 0;
  GzipStream stream(nullptr, [&](char* buffer, int size, ErrorReport&) {
    int count =
        int(std::min<std::size_t>({std::size_t(size), std::size_t(piece), compressed.size() - at}));
    std::copy_n(compressed.data() + at, count, buffer);
    at += std::size_t(count);
    return count;
  });
  std::string out;
  char buffer[GzipStream::kBufferBytes];
  for (;;) {
    int count = stream.Read(buffer, int(sizeof buffer), report);
    if (count <= 0 || !report.IsEmpty()) break;
    out.append(buffer, std::size_t(count));
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input = wf_fuzz::AsText(data, size);
  int piece = size ? 1 + data[0] % 64 : 1;
  ErrorReport report;
  Inflate(input, piece, report);

  std::string compressed;
  GzipStream writer([&](const char* bytes, int count,
                        ErrorReport&) { compressed.append(bytes, std::size_t(count)); },
                    nullptr);
  ErrorReport written;
  if (!input.empty()) writer.Write(input.data(), int(input.size()), written);
  writer.Write(nullptr, 0, written);
  ErrorReport read;
  if (!written.IsEmpty() || Inflate(compressed, piece, read) != input || !read.IsEmpty()) {
    std::abort();  // what was written does not read back
  }
  return 0;
}
