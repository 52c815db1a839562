// Runs another program to its end, as the other side of a ratio.
#pragma once

#include <string>
#include <vector>

namespace bench {

// Runs the program (looked up on PATH) with the arguments, its standard output going to the
// file at output_path (created or emptied); its exit status, or -1 when it could not run.
int RunProgram(const std::vector<std::string>& command, const std::string& output_path);

}  // namespace bench
