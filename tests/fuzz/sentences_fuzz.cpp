// A sentences file: read into names and groups, then every group picked from at random and in
// order, and every name looked up as a sample.
#include <memory>
#include <string>

#include "entity/sentences.h"
#include "tests/fuzz/fuzz_host.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

constexpr int kPicksPerGroup = 3;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  wf_fuzz::FreshHost();
  auto table = std::make_unique<CSentenceTable>();
  table->Parse(wf_fuzz::AsText(data, size));
  char sample[kSentenceSampleSize];
  for (int i = 0; i < table->SentenceCount(); ++i) {
    std::string name = std::string("!") + table->SentenceName(i);
    table->Index(name.c_str(), sample);
  }
  for (int g = 0; g < table->GroupCount(); ++g) {
    table->GroupIndex(table->Group(g).name);
    for (int pick = 0; pick < kPicksPerGroup; ++pick) table->PickRandom(g, sample);
  }
  table->PickRandom(table->GroupCount(), sample);
  table->Index("!", sample);
  return 0;
}
