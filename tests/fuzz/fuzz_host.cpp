#include "tests/fuzz/fuzz_host.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace wf_fuzz {

host::Host& FreshHost() {
  static std::unique_ptr<host::Host> made;
  if (!made) {
    // A depot object that a map holds finds no server, at once, rather than looking for one.
    setenv("QLPORT", "127.0.0.1:1", 1);
    made = std::make_unique<host::Host>();
    if (!made->LoadModuleFromProgram()) {
      std::fprintf(stderr, "fuzz: the module did not load: %s\n", made->Error().c_str());
      std::abort();
    }
  }
  made->NewGame();
  made->StartEmptyMap("fuzz");
  made->Records().Clear();
  return *made;
}

}  // namespace wf_fuzz
