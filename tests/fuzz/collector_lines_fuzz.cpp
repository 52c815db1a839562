// The lines of depot answers as the in-game collectors take them: every line of the input, its
// first byte the nesting level, goes to each collector in each of its modes, then what they kept
// is walked as the depot objects walk it.
#include <string>
#include <string_view>

#include "depot_world/collectors.h"
#include "depot_world/file_history.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

void Drain(ItemList& items) {
  while (!items.PopText().Empty()) {
  }
}

template <typename Collector>
void Feed(Collector& collector, std::string_view input) {
  while (!input.empty()) {
    std::size_t end = input.find('\n');
    std::string_view line = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    char level = line.empty() ? '0' : line.front();
    if (!line.empty()) line.remove_prefix(1);
    std::string text(line);
    collector.OutputInfo(level, depot::TextRef(text));
  }
}

template <typename Collector>
void EachMode(std::string_view input) {
  for (auto mode : {kCollectList, kCollectText}) {
    Collector collector;
    collector.mode = decltype(collector.mode)(mode);
    Feed(collector, input);
    Drain(collector.items);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input = wf_fuzz::AsText(data, size);
  EachMode<DepotListCollector>(input);
  EachMode<LineListCollector>(input);
  EachMode<FileListCollector>(input);

  FileHistory history(depot::TextRef("//depot/fuzz"), nullptr);
  FileLogCollector log(&history);
  Feed(log, input);
  for (FileRevision* revision = history.newest.get(); revision; revision = revision->older.get()) {
    Drain(revision->target_paths);
    Drain(revision->target_revisions);
  }

  TextCollector text;
  Feed(text, input);
  text.OutputText(input.data(), int(input.size()));
  return 0;
}
