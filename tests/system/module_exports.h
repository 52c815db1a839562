// The names in a built module file's export table, read from the file the way a loader reads
// it: the dynamic symbol table of an ELF library, the export directory of a Windows one.
#pragma once

#include <string>
#include <vector>

namespace wf_system {

// Every exported function's name, in the table's order; empty with the reason in error when
// the file cannot be read as a library.
std::vector<std::string> ExportedFunctions(const std::string& path, std::string& error);

// The exported names that are map classes: neither an entry point nor a behaviour
// ("Class::Member") nor a compiler's own symbol.
std::vector<std::string> FactoryNames(const std::vector<std::string>& exports);

}  // namespace wf_system
