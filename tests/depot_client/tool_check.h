// Comparisons with an outside tool (patch, gzip) that the system running a test may lack. The
// Windows suite's test machine has neither: the suite names a folder in WRENFALL_TOOL_CHECKS,
// a test leaves there what the tool must check, and the suite runs its own tool over it after
// the machine ends. With neither the tool nor the folder, the test fails: scripts/setup installs
// both tools.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace depot::testing_support {

inline constexpr const char* kNoTool =
    "the tool is not installed (scripts/setup installs it) and WRENFALL_TOOL_CHECKS names no "
    "folder for it";

struct ToolCheck {
  bool here = false;   // the tool runs on this system
  std::string folder;  // otherwise, where the files for the suite's tool go; empty without one

  bool Possible() const { return here || !folder.empty(); }
};

// Whether the tool named runs here; if it does not, the folder `kind` below WRENFALL_TOOL_CHECKS,
// made if missing.
inline ToolCheck CheckWith(const std::string& tool, const std::string& kind) {
  ToolCheck check;
  check.here = std::system((tool + " --version > /dev/null 2>&1").c_str()) == 0;
  const char* folder = std::getenv("WRENFALL_TOOL_CHECKS");
  if (!check.here && folder != nullptr && *folder != '\0') {
    check.folder = std::string(folder) + "/" + kind;
    std::error_code ignored;
    std::filesystem::create_directories(check.folder, ignored);
  }
  return check;
}

}  // namespace depot::testing_support
