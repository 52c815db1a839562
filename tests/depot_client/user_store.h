// A per-user settings store of one test's own: on POSIX a scratch folder named by
// XDG_CONFIG_HOME, on Windows a scratch registry key that stands in for the current user's
// for the rest of this process.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#include <filesystem>
#include <fstream>
#endif

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "temp_dir.h"

namespace depot::testing_support {

class ScratchUserStore {
 public:
#ifdef _WIN32
  ScratchUserStore() {
    name_ = "Software\\wf-depot-test-" + std::to_string(std::random_device()());
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, name_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key_, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, key_), ERROR_SUCCESS);
  }
  ~ScratchUserStore() {
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(key_);
    RegDeleteTreeA(HKEY_CURRENT_USER, name_.c_str());
  }

  // Every value held, one after another: what the store keeps at rest.
  std::string Contents() const { return ContentsOf(key_); }
#else
  ScratchUserStore() { setenv("XDG_CONFIG_HOME", dir_.Path().c_str(), 1); }
  ~ScratchUserStore() { unsetenv("XDG_CONFIG_HOME"); }

  std::string Contents() const {
    std::string all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.Path())) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      all += std::string(std::istreambuf_iterator<char>(in), {});
    }
    return all;
  }
#endif
  ScratchUserStore(const ScratchUserStore&) = delete;
  ScratchUserStore& operator=(const ScratchUserStore&) = delete;

 private:
#ifdef _WIN32
  static std::string ContentsOf(HKEY key) {
    std::string all;
    char name[256];
    BYTE data[4096];
    for (DWORD i = 0;; ++i) {
      DWORD name_size = sizeof name;
      DWORD data_size = sizeof data;
      if (RegEnumValueA(key, i, name, &name_size, nullptr, nullptr, data, &data_size) !=
          ERROR_SUCCESS) {
        break;
      }
      all.append(reinterpret_cast<const char*>(data), data_size);
    }
    for (DWORD i = 0;; ++i) {
      DWORD name_size = sizeof name;
      if (RegEnumKeyExA(key, i, name, &name_size, nullptr, nullptr, nullptr, nullptr) !=
          ERROR_SUCCESS) {
        break;
      }
      HKEY child = nullptr;
      if (RegOpenKeyExA(key, name, 0, KEY_READ, &child) != ERROR_SUCCESS) continue;
      all += ContentsOf(child);
      RegCloseKey(child);
    }
    return all;
  }

  std::string name_;
  HKEY key_ = nullptr;
#else
  TempDir dir_;
#endif
};

}  // namespace depot::testing_support
