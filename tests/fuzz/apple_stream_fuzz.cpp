// AppleSingle and AppleDouble streams: the input parsed in pieces of a size the input picks, each
// entry collected by the builder, and the built stream delivered and parsed again to the same
// entries.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "depot_client/support/apple_stream.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

using depot::AppleStreamBuilder;
using depot::AppleStreamParser;
using depot::ErrorReport;

// The entries of a stream in the order the parser hands them over.
class EntryLog final : public depot::AppleEntryHandler {
 public:
  bool Accepts(int /*id*/) override { return true; }
  void Begin(int id, ErrorReport& /*report*/) override { entries.push_back({id, {}}); }
  void WriteEntry(const char* bytes, int count, ErrorReport& /*report*/) override {
    entries.back().second.append(bytes, std::size_t(count));
  }
  void End(ErrorReport& /*report*/) override {}

  std::vector<std::pair<int, std::string>> entries;
};

void Parse(std::string_view stream, int piece, std::vector<depot::AppleEntryHandler*> handlers,
           ErrorReport& report) {
  AppleStreamParser parser;
  for (depot::AppleEntryHandler* handler : handlers) parser.AddHandler(handler);
  for (std::size_t at = 0; at < stream.size() && report.IsEmpty(); at += std::size_t(piece)) {
    parser.Feed(stream.data() + at, int(std::min(std::size_t(piece), stream.size() - at)), report);
  }
  if (report.IsEmpty()) parser.Finish(report);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input = wf_fuzz::AsText(data, size);
  int piece = size ? 1 + data[size - 1] % 97 : 1;

  EntryLog first;
  AppleStreamBuilder builder;
  ErrorReport report;
  Parse(input, piece, {&first}, report);
  ErrorReport built_report;
  Parse(input, piece, {&builder}, built_report);
  if (!report.IsEmpty() || !built_report.IsEmpty()) return 0;

  std::string rebuilt;
  char buffer[4096];
  ErrorReport read_report;
  for (int count; (count = builder.Read(buffer, int(sizeof buffer), read_report)) > 0;) {
    rebuilt.append(buffer, std::size_t(count));
  }
  if (!read_report.IsEmpty()) std::abort();  // a stream that parsed must be delivered again
  EntryLog second;
  ErrorReport again;
  Parse(rebuilt, piece, {&second}, again);
  if (!again.IsEmpty() || second.entries != first.entries) std::abort();
  return 0;
}
