// The built module file as an engine sees it: loaded by its path, its entry points found by
// name, the interface version agreed and the behaviours found by their exported names.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "engine/module_table.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

// Owns one load of the module for the length of a test. Find needs a successful load, so the tests
// assert Loaded() first.
class ModuleFile {
 public:
  ModuleFile() {
#if defined(_WIN32)
    m_handle = LoadLibraryA(WRENFALL_MODULE_FILE);
#else
    // The "./" makes dlopen take the name as a path instead of searching the library directories.
    // RTLD_NOW resolves undefined functions at once, so a missing one fails the load rather than a
    // later call.
    m_handle = dlopen("./" WRENFALL_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
#endif
  }
  ~ModuleFile() {
#if defined(_WIN32)
    if (m_handle) FreeLibrary(static_cast<HMODULE>(m_handle));
#else
    if (m_handle) dlclose(m_handle);
#endif
  }
  // A copy would release the same handle a second time.
  ModuleFile(const ModuleFile&) = delete;
  ModuleFile& operator=(const ModuleFile&) = delete;

  bool Loaded() const { return m_handle != nullptr; }
  void* Find(const char* name) const {
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(m_handle), name));
#else
    return dlsym(m_handle, name);
#endif
  }

 private:
  void* m_handle = nullptr;
};

using GetEntityApiFn = int (*)(ModuleFunctionTable*, int);
using GetEntityApi2Fn = int (*)(ModuleFunctionTable*, int*);

TEST(ModuleFile, ExportsItsEntryPointsAndAgreesOnTheVersion) {
  ModuleFile module;
  ASSERT_TRUE(module.Loaded());
  ASSERT_NE(module.Find("GiveFnptrsToDll"), nullptr);
  auto get_api = reinterpret_cast<GetEntityApiFn>(module.Find("GetEntityAPI"));
  auto get_api2 = reinterpret_cast<GetEntityApi2Fn>(module.Find("GetEntityAPI2"));
  ASSERT_NE(get_api, nullptr);
  ASSERT_NE(get_api2, nullptr);

  // A version the module does not speak leaves the caller's table as it was.
  ModuleFunctionTable table;
  // The fill gives the first byte a known value, so a write to it by the refused call shows up.
  std::memset(&table, 0xAB, sizeof(table));
  EXPECT_EQ(get_api(&table, 139), 0);
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(&table)[0], 0xAB);
  // The right version does not help without a table to fill.
  EXPECT_EQ(get_api(nullptr, kInterfaceVersion), 0);
  EXPECT_EQ(get_api(&table, kInterfaceVersion), 1);
  EXPECT_NE(table.HandleSpawn, nullptr);

  // GetEntityAPI2 takes the version by pointer and writes the module's own number back even when
  // it refuses. That lets a caller retry: 139 is refused and replaced, and the same call then
  // succeeds.
  int version = 0;
  EXPECT_EQ(get_api2(nullptr, &version), 0);
  EXPECT_EQ(version, kInterfaceVersion);
  version = 139;
  EXPECT_EQ(get_api2(&table, &version), 0);
  EXPECT_EQ(version, kInterfaceVersion);
  EXPECT_EQ(get_api2(&table, &version), 1);
}

// The lookup uses the plain spelling, "::" included, so a behaviour exported only under a mangled
// name would not be found.
TEST(ModuleFile, ExportsFactoriesAndBehavioursUnderTheirLiteralNames) {
  ModuleFile module;
  ASSERT_TRUE(module.Loaded());
  for (const char* name : {"info_player_start", "DelayedUse", "CBaseDelay::DelayThink",
                           "CBaseEntity::SUB_Remove", "CBaseEntity::SUB_CallUseToggle"}) {
    EXPECT_NE(module.Find(name), nullptr) << name;
  }
}

}  // namespace
