/*
 * Loads a shared library, or takes the running program itself, and translates between exported
 * names and addresses both ways. Open and OpenSelf hand back an object even on failure, with the
 * reason in its error text, so a caller has to ask Usable first. Once there is a handle, the entry
 * points are looked up through Symbol. The destructor gives back only a handle that is owned, and
 * pointers taken from the library must not be used after that.
 */
#include "host/core/module_library.h"

#include <cstdint>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace host {

namespace {

// Copies the bits of a data pointer into a function pointer, which the assertion requires to be of
// the same size.
template <typename Fn>
Fn As(void* symbol) {
  Fn fn;
  static_assert(sizeof(fn) == sizeof(symbol));
  std::memcpy(&fn, &symbol, sizeof(fn));
  return fn;
}

#if defined(_WIN32)
// The export table of a loaded image, searched for the name of one address.
const char* ExportedNameAt(HMODULE module, const void* address) {
  auto* base = reinterpret_cast<const std::uint8_t*>(module);
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return nullptr;
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  if (directory.VirtualAddress == 0) return nullptr;
  // The tables of the image hold offsets from its base, so each one is added to base before use.
  auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
  auto* functions = reinterpret_cast<const DWORD*>(base + exports->AddressOfFunctions);
  auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  auto* ordinals = reinterpret_cast<const WORD*>(base + exports->AddressOfNameOrdinals);
  // The address as an offset, the form the function table uses: 0x10001230 in an image at
  // 0x10000000 becomes 0x1230.
  auto wanted =
      DWORD(reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(base));
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
    // Names and ordinals run in parallel, and the ordinal is the index into the functions. The
    // first name that matches wins.
    if (functions[ordinals[i]] == wanted) return reinterpret_cast<const char*>(base + names[i]);
  }
  return nullptr;
}
#endif

}  // namespace

std::unique_ptr<ModuleLibrary> ModuleLibrary::Open(const std::string& path) {
  std::unique_ptr<ModuleLibrary> library(new ModuleLibrary);
#if defined(_WIN32)
  library->handle_ = LoadLibraryA(path.c_str());
  if (!library->handle_) library->error_ = "cannot load " + path;
#else
  // RTLD_NOW resolves the library's undefined functions here, so a missing one fails the load and
  // not a later call.
  library->handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library->handle_) library->error_ = dlerror();
#endif
  library->owned_ = library->handle_ != nullptr;
  if (library->handle_) library->TakeEntryPoints();
  return library;
}

std::unique_ptr<ModuleLibrary> ModuleLibrary::OpenSelf() {
  std::unique_ptr<ModuleLibrary> library(new ModuleLibrary);
#if defined(_WIN32)
  // This call adds no reference to the program's module, so owned_ stays false and the destructor
  // leaves it alone.
  library->handle_ = GetModuleHandleA(nullptr);
#else
  library->handle_ = dlopen(nullptr, RTLD_NOW);
  library->owned_ = library->handle_ != nullptr;
#endif
  if (!library->handle_) library->error_ = "cannot open the running program";
  if (library->handle_) library->TakeEntryPoints();
  return library;
}

ModuleLibrary::~ModuleLibrary() {
  if (!owned_) return;
#if defined(_WIN32)
  FreeLibrary(static_cast<HMODULE>(handle_));
#else
  dlclose(handle_);
#endif
}

void ModuleLibrary::TakeEntryPoints() {
  give_ = As<GiveFunctionsFn>(Symbol("GiveFnptrsToDll"));
  api_ = As<GetEntityApiFn>(Symbol("GetEntityAPI"));
  api2_ = As<GetEntityApi2Fn>(Symbol("GetEntityAPI2"));
  // One of the two API entry points is enough, but this one is required. The library stays loaded
  // after either error, yet Usable is false.
  if (!give_) {
    error_ = "the module exports no GiveFnptrsToDll";
  } else if (!api_ && !api2_) {
    error_ = "the module exports neither GetEntityAPI nor GetEntityAPI2";
  }
}

void* ModuleLibrary::Symbol(const char* name) const {
  if (!handle_ || !name || !*name) return nullptr;
#if defined(_WIN32)
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
#else
  return dlsym(handle_, name);
#endif
}

const char* ModuleLibrary::NameOf(const void* address) const {
  if (!handle_ || !address) return nullptr;
  auto known = names_.find(address);
  if (known != names_.end()) return known->second.c_str();
#if defined(_WIN32)
  const char* name = ExportedNameAt(static_cast<HMODULE>(handle_), address);
#else
  Dl_info info{};
  // dladdr reports the nearest symbol at or below an address. Without the comparison, an address
  // inside a function would get that function's name.
  if (!dladdr(address, &info) || info.dli_saddr != address || !info.dli_sname) return nullptr;
  const char* name = info.dli_sname;
  // Only a name that leads back to the same address counts as exported.
  if (Symbol(name) != address) return nullptr;
#endif
  if (!name) return nullptr;
  // Only names that were found are stored. The map's elements do not move when it grows, so the
  // pointers handed out earlier stay valid.
  return names_.emplace(address, name).first->second.c_str();
}

}  // namespace host
