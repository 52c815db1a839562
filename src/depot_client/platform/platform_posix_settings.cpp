// The POSIX settings store of the platform interface: the stand-in for the Windows registry.
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "depot_client/platform/platform.h"
#include "depot_client/platform/posix_user_files.h"
#include "depot_client/support/text_ops.h"

namespace depot::platform {

namespace {

// Settings store: the key "software\quillon\environment" of the user is the file
// <config>/registry/software/quillon/environment/values. Each line is a name, "=" and a value,
// with "\", line ends and (in names) "=" escaped by a backslash.
std::string RegistryKeyDirectory(RegistryRoot root, const char* key) {
  std::string path = root == RegistryRoot::kCurrentUser ? UserConfigDirectory() + "/registry"
                                                        : std::string("/etc/wrenfall/registry");
  if (path == "/registry") return {};
  std::string component;
  auto flush = [&]() {
    if (component.empty()) return true;
    if (component == "." || component == "..") return false;
    path += '/';
    path += component;
    component.clear();
    return true;
  };
  for (const char* p = key; *p; ++p) {
    if (*p == '\\' || *p == '/') {
      if (!flush()) return {};
    } else {
      component += static_cast<char>(TextOps::FoldCase(static_cast<unsigned char>(*p)));
    }
  }
  if (!flush()) return {};
  return path;
}

void Escape(std::string_view text, bool is_name, std::string& out) {
  for (char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '=' && is_name) {
      out += "\\=";
    } else {
      out += c;
    }
  }
}

struct StoredValue {
  std::string name;
  std::string value;
};

std::vector<StoredValue> ParseValues(const std::string& contents) {
  std::vector<StoredValue> values;
  std::size_t at = 0;
  while (at < contents.size()) {
    std::size_t end = contents.find('\n', at);
    if (end == std::string::npos) end = contents.size();
    StoredValue entry;
    bool in_name = true;
    bool complete = false;
    for (std::size_t i = at; i < end; ++i) {
      char c = contents[i];
      if (c == '\\' && i + 1 < end) {
        const char next = contents[++i];
        c = next == 'n' ? '\n' : next == 'r' ? '\r' : next;
      } else if (c == '=' && in_name) {
        in_name = false;
        complete = true;
        continue;
      }
      (in_name ? entry.name : entry.value) += c;
    }
    if (complete) values.push_back(std::move(entry));
    at = end + 1;
  }
  return values;
}

bool SameName(const std::string& a, const char* b) {
  return TextOps::CompareNoCase(a.c_str(), b) == 0;
}

}  // namespace

bool RegistryGet(RegistryRoot root, const char* key, const char* name, TextBuffer& value) {
  const std::string directory = RegistryKeyDirectory(root, key);
  std::string contents;
  if (directory.empty() || !ReadWholeFile(directory + "/values", contents)) return false;
  for (const auto& entry : ParseValues(contents)) {
    if (SameName(entry.name, name)) {
      value.AppendBytes(entry.value.data(), static_cast<int>(entry.value.size()));
      return true;
    }
  }
  return false;
}

namespace {
bool StoreValues(const std::string& directory, const char* name, const TextRef* value) {
  std::string contents;
  const std::string path = directory + "/values";
  if (!ReadWholeFile(path, contents) && errno != ENOENT) return false;
  std::string updated;
  bool found = false;
  for (const auto& entry : ParseValues(contents)) {
    if (SameName(entry.name, name)) {
      found = true;
      continue;
    }
    Escape(entry.name, true, updated);
    updated += '=';
    Escape(entry.value, false, updated);
    updated += '\n';
  }
  if (!value && !found) return true;
  if (value) {
    Escape(name, true, updated);
    updated += '=';
    Escape(value->View(), false, updated);
    updated += '\n';
  }
  return WriteFileReplacing(path, updated);
}
}  // namespace

RegistryStatus RegistrySet(RegistryRoot root, const char* key, const char* name, TextRef value) {
  const std::string directory = RegistryKeyDirectory(root, key);
  if (directory.empty()) {
    errno = EINVAL;
    return RegistryStatus::kKeyFailed;
  }
  if (!MakeDirectories(directory)) return RegistryStatus::kKeyFailed;
  return StoreValues(directory, name, &value) ? RegistryStatus::kOk : RegistryStatus::kValueFailed;
}

void RegistryDelete(RegistryRoot root, const char* key, const char* name) {
  const std::string directory = RegistryKeyDirectory(root, key);
  if (!directory.empty()) StoreValues(directory, name, nullptr);
}

}  // namespace depot::platform
