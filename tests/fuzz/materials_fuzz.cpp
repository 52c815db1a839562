// A materials file: read into texture names and letters, then every name, and every line of the
// input as a texture name, looked up.
#include <memory>
#include <string>
#include <string_view>

#include "entity/materials.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text = wf_fuzz::AsText(data, size);
  auto table = std::make_unique<CMaterialTable>();
  table->Parse(text);
  for (int i = 0; i < table->Count(); ++i) table->TextureTypeOf(table->Entry(i).name);
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string line(text.substr(0, end));
    table->TextureTypeOf(line.c_str());
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return 0;
}
