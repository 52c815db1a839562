// The entry function that every fuzz target defines. The fuzzer calls it with each input it
// makes, the replay program with each file of the kept corpus; it returns 0, and a fault it finds
// ends the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace wf_fuzz {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace wf_fuzz
