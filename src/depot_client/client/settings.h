// The values of the library's named settings (server address, identity, password, tools): from
// a settings file found upward from the working directory, the environment, or the per-user and
// per-machine settings store. The first answer for a name is kept for the life of the store.
#pragma once

#include <memory>
#include <vector>

#include "depot_client/platform/platform.h"
#include "depot_client/support/error_report.h"
#include "depot_client/support/text_buffer.h"

namespace depot {

// Where a setting's value came from.
enum class SettingSource {
  kNotLookedUp = 0,
  kUnset = 1,
  kInMemory = 2,
  kEnvironment = 3,
  kConfigFile = 4,
  kServiceKey = 5,
  kUserKey = 6,
  kMachineKey = 7,
};

struct SettingEntry {
  TextBuffer name;
  TextBuffer value;
  SettingSource source = SettingSource::kNotLookedUp;
};

struct RegistryLocation {
  platform::RegistryRoot root = platform::RegistryRoot::kCurrentUser;
  TextBuffer key;
};

class Settings {
 public:
  Settings();

  // The value, or null when it is empty or unset.
  const char* Get(const char* name);
  SettingSource SourceOf(const char* name) { return Lookup(name).source; }
  SettingEntry& Lookup(const char* name);
  void SetInMemory(const char* name, TextRef value);
  // Stores the value at the write location (an empty value deletes it); QLPASSWD is stored
  // sealed for the current user, never in the clear.
  void Set(const char* name, TextRef value, ErrorReport& report);
  // Searches for the file named by QLCONFIG from the directory upward and caches its values.
  void LoadConfig(TextRef directory);
  void UseMachineKey();
  void UseServiceKey(const char* service);

  // One listing line on standard output in the format of the value's source; nothing for a
  // value that is unset or set only in memory. A password is never shown in the clear.
  void ShowSetting(const char* name);
  // ShowSetting of every setting name the library knows, in a fixed order.
  void ListAll();
  // Stores each name of a list ended by a null pointer with its current value, stopping at the
  // first failure.
  void SaveAll(const char* const* names, ErrorReport& report);
  // Writes "name=value" lines for the listed names to the file named by QLCONFIG in the
  // directory; a password is written sealed, and read back clear by LoadConfig.
  void SaveToConfig(TextRef directory, const char* const* names, ErrorReport& report);

 private:
  SettingEntry* Find(const char* name);
  bool ReadRegistry(const RegistryLocation& location, SettingEntry& entry);

  std::vector<std::unique_ptr<SettingEntry>> cache_;  // entries keep their addresses
  RegistryLocation user_location_;
  RegistryLocation machine_location_;
  std::unique_ptr<RegistryLocation> service_location_;
  const RegistryLocation* write_location_ = &user_location_;
};

// The setting names that the connection and the console interface read.
namespace setting {
inline constexpr const char* kPort = "QLPORT";
inline constexpr const char* kUser = "QLUSER";
inline constexpr const char* kClient = "QLCLIENT";
inline constexpr const char* kHost = "QLHOST";
inline constexpr const char* kPassword = "QLPASSWD";
inline constexpr const char* kConfig = "QLCONFIG";
inline constexpr const char* kEditor = "QLEDITOR";
inline constexpr const char* kDiff = "QLDIFF";
inline constexpr const char* kPager = "QLPAGER";
inline constexpr const char* kMerge = "QLMERGE";
}  // namespace setting

}  // namespace depot
