// The game module as the host sees it: a library (or the running program itself) that exports
// three entry points, one factory per map class and its behaviours under "Class::Member" names.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/module_table.h"

namespace host {

using GiveFunctionsFn = void(WF_SYSTEM_CALL*)(EngineFunctionTable*, EngineGlobals*);
using GetEntityApiFn = int (*)(ModuleFunctionTable*, int);
using GetEntityApi2Fn = int (*)(ModuleFunctionTable*, int*);
using FactoryFn = void (*)(EntityVars*);

class ModuleLibrary {
 public:
  // Loads the library file; on failure Error() tells why and the library is not usable.
  static std::unique_ptr<ModuleLibrary> Open(const std::string& path);
  // Takes the exports of the running program, into which the module's objects were linked.
  static std::unique_ptr<ModuleLibrary> OpenSelf();
  ~ModuleLibrary();
  ModuleLibrary(const ModuleLibrary&) = delete;
  ModuleLibrary& operator=(const ModuleLibrary&) = delete;

  bool Usable() const { return handle_ != nullptr && error_.empty(); }
  const std::string& Error() const { return error_; }

  GiveFunctionsFn GiveFunctions() const { return give_; }
  GetEntityApiFn GetEntityApi() const { return api_; }
  GetEntityApi2Fn GetEntityApi2() const { return api2_; }

  // An exported symbol by its literal name, or null.
  void* Symbol(const char* name) const;
  // The exported name of an address, or null when nothing is exported at exactly that address.
  const char* NameOf(const void* address) const;

 private:
  ModuleLibrary() = default;
  void TakeEntryPoints();

  void* handle_ = nullptr;
  bool owned_ = false;
  std::string error_;
  GiveFunctionsFn give_ = nullptr;
  GetEntityApiFn api_ = nullptr;
  GetEntityApi2Fn api2_ = nullptr;
  // Names that NameOf gave out stay alive as long as the library.
  mutable std::unordered_map<const void*, std::string> names_;
};

}  // namespace host
