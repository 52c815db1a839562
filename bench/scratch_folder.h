// The benchmarks' input files, made once per run in a temporary folder that goes with the run.
#pragma once

#include <string>

namespace bench {

// The folder, made on first use and removed at exit.
const std::string& ScratchFolder();
// A path inside it.
std::string ScratchPath(const std::string& name);

// Two texts of 100,000 lines, the second with 1% of its lines changed; their paths.
const std::string& DiffOldFile();
const std::string& DiffNewFile();
// 256 MB of pseudo-random bytes; its path.
const std::string& BigFile();

}  // namespace bench
