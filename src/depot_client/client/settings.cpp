#include "depot_client/client/settings.h"

#include <cstdio>
#include <cstdlib>

#include "depot_client/files/file_object.h"
#include "depot_client/files/path_syntax.h"
#include "depot_client/platform/platform.h"
#include "depot_client/support/text_ops.h"

namespace depot {
namespace {

constexpr const char* kEnvironmentKey = "software\\quillon\\environment";
// A sealed password is stored as this prefix and the sealed bytes in hexadecimal, so that a
// plain value typed by a user is still read unchanged.
constexpr std::string_view kSealedPrefix = "sealed:";

// The settings that the listing shows, in its order.
constexpr const char* kListedNames[] = {
    "QLCONFIG",    "QLCLIENT",      "QLDEBUG",    "QLDIFF",   "QLEDITOR",    "QLHOST",
    "QLJOURNAL",   "QLLOG",         "QLMERGE",    "QLPAGER",  "QLPORT",      "QLPASSWD",
    "QLROOT",      "QLUSER",        "QLFTPPORT",  "QLFTPLOG", "QLFTPSYSLOG", "QLFTPPREFIX",
    "QLFTPCHANGE", "QLFTPTEMPLATE", "QLFTPDEBUG",
};

// What a listing shows in place of a password.
constexpr const char* kHiddenValue = "********";

bool IsPassword(const char* name) { return TextOps::CompareNoCase(name, setting::kPassword) == 0; }

// What the listing line of a value from each source adds after "name=value"; null where a source
// is not listed.
const char* ListingSuffix(SettingSource source) {
  switch (source) {
    case SettingSource::kEnvironment:
      return "";
    case SettingSource::kConfigFile:
      return " (config)";
    case SettingSource::kServiceKey:
      return " (set -S)";
    case SettingSource::kUserKey:
      return " (set)";
    case SettingSource::kMachineKey:
      return " (set -s)";
    default:
      return nullptr;
  }
}

void Seal(TextRef clear, TextBuffer& stored) {
  TextBuffer sealed;
  stored.Clear();
  if (!platform::ProtectData(clear, sealed)) return;
  stored.AppendBuffer(TextRef(kSealedPrefix));
  TextOps::ToHex(sealed.Text(), sealed.Length(), stored);
}

// Replaces a sealed value by its clear text; a value that is not sealed stays as it is.
void Unseal(TextBuffer& value) {
  std::string_view text = value.View();
  if (text.substr(0, kSealedPrefix.size()) != kSealedPrefix) return;
  TextRef hex = text.substr(kSealedPrefix.size());
  if (hex.length % 2) return;
  TextBuffer sealed;
  char* bytes = sealed.Grow(hex.length / 2);
  if (!TextOps::FromHex(hex, reinterpret_cast<unsigned char*>(bytes), hex.length / 2)) return;
  sealed.SetLength(hex.length / 2);
  TextBuffer clear;
  if (platform::UnprotectData(sealed, clear)) value.Set(clear);
}

}  // namespace

Settings::Settings() {
  user_location_.key.Set(kEnvironmentKey);
  machine_location_.root = platform::RegistryRoot::kLocalMachine;
  machine_location_.key.Set(kEnvironmentKey);
}

SettingEntry* Settings::Find(const char* name) {
  for (auto& entry : cache_) {
    if (TextOps::CompareNoCase(entry->name.Text(), name) == 0) return entry.get();
  }
  return nullptr;
}

bool Settings::ReadRegistry(const RegistryLocation& location, SettingEntry& entry) {
  entry.value.Clear();
  if (!platform::RegistryGet(location.root, location.key.Text(), entry.name.Text(), entry.value)) {
    entry.value.Clear();
    return false;
  }
  if (IsPassword(entry.name.Text())) Unseal(entry.value);
  return true;
}

SettingEntry& Settings::Lookup(const char* name) {
  SettingEntry* entry = Find(name);
  if (!entry) {
    cache_.push_back(std::make_unique<SettingEntry>());
    entry = cache_.back().get();
    entry->name.Set(name);
  }
  if (entry->source != SettingSource::kNotLookedUp) return *entry;
  if (service_location_ && ReadRegistry(*service_location_, *entry)) {
    entry->source = SettingSource::kServiceKey;
  } else if (const char* environment = std::getenv(name)) {
    entry->value.Set(environment);
    entry->source = SettingSource::kEnvironment;
  } else if (ReadRegistry(user_location_, *entry)) {
    entry->source = SettingSource::kUserKey;
  } else if (ReadRegistry(machine_location_, *entry)) {
    entry->source = SettingSource::kMachineKey;
  } else {
    entry->value.Clear();
    entry->source = SettingSource::kUnset;
  }
  return *entry;
}

const char* Settings::Get(const char* name) {
  SettingEntry& entry = Lookup(name);
  return entry.value.Empty() ? nullptr : entry.value.Text();
}

void Settings::SetInMemory(const char* name, TextRef value) {
  SettingEntry& entry = Lookup(name);
  entry.value.Set(value);
  entry.source = SettingSource::kInMemory;
}

void Settings::Set(const char* name, TextRef value, ErrorReport& report) {
  const RegistryLocation& location = *write_location_;
  if (value.IsNull() || value.Empty()) {
    platform::RegistryDelete(location.root, location.key.Text(), name);
  } else {
    TextBuffer stored(value);
    if (IsPassword(name)) Seal(value, stored);
    if (stored.Empty()) {
      report.AddOsError("registry", "set key");
      return;
    }
    switch (platform::RegistrySet(location.root, location.key.Text(), name, stored)) {
      case platform::RegistryStatus::kOk:
        if (std::getenv(name)) {
          report.AddMessage(msg::settings::kEnvironmentHidesRegistry).AddArgText(name);
        }
        break;
      case platform::RegistryStatus::kKeyFailed:
        report.AddOsError("registry", "create key");
        return;
      case platform::RegistryStatus::kValueFailed:
        report.AddOsError("registry", "set key");
        break;
    }
  }
  if (SettingEntry* entry = Find(name)) entry->source = SettingSource::kNotLookedUp;
}

void Settings::LoadConfig(TextRef directory) {
  const char* name = Get(setting::kConfig);
  if (!name) return;
  auto folder = PathSyntax::CreateLocal();
  folder->Set(directory);
  auto path = PathSyntax::CreateLocal();
  for (;;) {
    path->SetLocal(folder->Path(), name);
    auto file = FileObject::Create(FileType::kText);
    file->SetPath(path->Path());
    ErrorReport report;
    file->Open(kFileRead, report);
    if (report.IsEmpty()) {
      TextBuffer line;
      while (file->ReadLine(line, report)) {
        std::string_view text = line.View();
        std::size_t equals = text.find('=');
        if (equals == std::string_view::npos) continue;
        TextBuffer key(text.substr(0, equals));
        SettingEntry& entry = Lookup(key.Text());
        entry.value.Set(text.substr(equals + 1));
        if (IsPassword(key.Text())) Unseal(entry.value);
        entry.source = SettingSource::kConfigFile;
      }
      file->Close(report);
      return;
    }
    if (!folder->ToParent(nullptr)) return;
  }
}

void Settings::ShowSetting(const char* name) {
  SettingEntry& entry = Lookup(name);
  const char* suffix = ListingSuffix(entry.source);
  if (!suffix) return;
  const bool hidden = IsPassword(name) && !entry.value.Empty();
  std::printf("%s=%s%s\n", name, hidden ? kHiddenValue : entry.value.Text(), suffix);
}

void Settings::ListAll() {
  for (const char* name : kListedNames) ShowSetting(name);
}

void Settings::SaveAll(const char* const* names, ErrorReport& report) {
  for (; *names; ++names) {
    // The value is copied: storing it resets the entry, whose text a later lookup replaces.
    TextBuffer value(Lookup(*names).value);
    Set(*names, value, report);
    if (report.GetSeverity() >= kSeverityFailed) return;
  }
}

void Settings::SaveToConfig(TextRef directory, const char* const* names, ErrorReport& report) {
  const char* config = Get(setting::kConfig);
  if (!config) {
    report.AddMessage(msg::settings::kCantSaveConfig);
    return;
  }
  auto path = PathSyntax::CreateLocal();
  path->SetLocal(directory, config);
  auto file = FileObject::Create(FileType::kText);
  file->SetPath(path->Path());
  file->Open(kFileWrite, report);
  if (!report.IsEmpty()) return;
  TextBuffer line;
  for (; *names && report.IsEmpty(); ++names) {
    const SettingEntry& entry = Lookup(*names);
    line.Set(*names);
    line.AppendChar('=');
    if (IsPassword(*names) && !entry.value.Empty()) {
      TextBuffer sealed;
      Seal(entry.value, sealed);
      if (sealed.Empty()) {
        report.AddOsError("protect", *names);
        break;
      }
      line.AppendBuffer(sealed);
    } else {
      line.AppendBuffer(entry.value);
    }
    line.AppendChar('\n');
    file->Write(line.Text(), line.Length(), report);
  }
  file->Close(report);
}

void Settings::UseMachineKey() { write_location_ = &machine_location_; }

void Settings::UseServiceKey(const char* service) {
  service_location_ = std::make_unique<RegistryLocation>();
  service_location_->root = platform::RegistryRoot::kLocalMachine;
  service_location_->key.Set("SYSTEM\\CurrentControlSet\\Services\\");
  service_location_->key.AppendText(service);
  service_location_->key.AppendText("\\Parameters");
  write_location_ = service_location_.get();
}

}  // namespace depot
