#include "depot_client/platform/registry_lookup.h"

#ifdef _WIN32
#include <windows.h>

#include <cstring>
#include <vector>
#endif

namespace depot::platform {

#ifdef _WIN32
bool RegistryLookup(RegistryRoot root, const char* key, const char* name, TextBuffer& value) {
  HKEY base = root == RegistryRoot::kCurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
  HKEY handle = nullptr;
  if (RegOpenKeyExA(base, key, 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS) return false;
  DWORD type = 0, size = 0;
  bool found = false;
  LONG result = RegQueryValueExA(handle, name, nullptr, &type, nullptr, &size);
  if (result == ERROR_SUCCESS || result == ERROR_MORE_DATA) {
    // One byte more than asked for: a stored text need not end with its NUL.
    std::vector<char> data(size + 1, '\0');
    result =
        RegQueryValueExA(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    if (result == ERROR_SUCCESS) {
      value.AppendBytes(data.data(), static_cast<int>(strnlen(data.data(), size)));
      found = true;
    }
  }
  RegCloseKey(handle);
  return found;
}
#else
// The POSIX store only reads its files for a lookup.
bool RegistryLookup(RegistryRoot root, const char* key, const char* name, TextBuffer& value) {
  return RegistryGet(root, key, name, value);
}
#endif

}  // namespace depot::platform
