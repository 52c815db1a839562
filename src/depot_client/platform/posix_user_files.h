// The per-user configuration folder, and the whole-file reads and replacements, that the POSIX
// settings store and data protection share.
#pragma once

#include <string>

namespace depot::platform {

// Creates every missing directory of path (a directory itself), mode 0700.
bool MakeDirectories(const std::string& path);
// The per-user configuration folder of the library; empty when no home is known.
std::string UserConfigDirectory();
bool ReadWholeFile(const std::string& path, std::string& contents);
// Writes a file in one step: a fresh file beside it, then a rename over it.
bool WriteFileReplacing(const std::string& path, const std::string& contents);

}  // namespace depot::platform
