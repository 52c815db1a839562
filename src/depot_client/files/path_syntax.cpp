#include "depot_client/files/path_syntax.h"

#include "depot_client/platform/platform.h"
#include "depot_client/support/text_ops.h"

namespace depot {

namespace {

constexpr std::string_view kNoDirectory = "null";

bool IsNtSeparator(char c) { return c == '\\' || c == '/'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool HasDrive(std::string_view text) {
  return text.size() >= 2 && IsLetter(text[0]) && text[1] == ':';
}

// A leading "." or ".." component (followed by a separator or the end); its length with the
// separator, or 0.
template <class IsSeparator>
std::size_t DotComponent(std::string_view name, std::string_view dots, IsSeparator separator) {
  if (name.substr(0, dots.size()) != dots) return 0;
  if (name.size() == dots.size()) return dots.size();
  return separator(name[dots.size()]) ? dots.size() + 1 : 0;
}

// Whether path begins with root, ending at a separator or the end; the rest in remainder.
template <class Equal, class IsSeparator>
bool BelowRoot(std::string_view path, std::string_view root, Equal equal, IsSeparator separator,
               std::string_view& remainder) {
  if (root == kNoDirectory) {
    remainder = path;
    return true;
  }
  if (path.size() < root.size()) return false;
  for (std::size_t i = 0; i < root.size(); ++i) {
    if (!equal(path[i], root[i])) return false;
  }
  if (path.size() > root.size() && !separator(path[root.size()]) &&
      !(root.size() > 0 && separator(root.back()))) {
    return false;
  }
  remainder = path.substr(root.size());
  return true;
}

class NtSyntax final : public PathSyntax {
 public:
  void SetLocal(TextRef directory_text, TextRef name_text) override {
    const TextBuffer directory(directory_text);  // either may be this path itself
    const TextBuffer name(name_text);
    path_.Clear();
    const std::string_view d = directory.View() == kNoDirectory ? "" : directory.View();
    path_.AppendBuffer(d);
    if (!d.empty() && !IsNtSeparator(d.back())) path_.AppendChar('\\');
    for (char c : name.View()) path_.AppendChar(c == '/' ? '\\' : c);
  }

  void SetRelative(TextRef directory_text, TextRef name_text) override {
    const TextBuffer directory(directory_text);
    const TextBuffer name(name_text);
    path_.Clear();
    std::string_view d = directory.View() == kNoDirectory ? "" : directory.View();
    std::string_view n = name.View();
    if (HasDrive(n)) {
      path_.AppendBuffer(n.substr(0, 2));
      n.remove_prefix(2);
      if (HasDrive(d)) d.remove_prefix(2);
    } else if (!(n.size() >= 2 && IsNtSeparator(n[0]) && IsNtSeparator(n[1])) && HasDrive(d)) {
      path_.AppendBuffer(d.substr(0, 2));
      d.remove_prefix(2);
    }
    if (n.empty() || !IsNtSeparator(n[0])) {
      path_.AppendBuffer(d);
      for (;;) {
        if (const std::size_t up = DotComponent(n, "..", IsNtSeparator)) {
          n.remove_prefix(up);
          ToParent(nullptr);
        } else if (const std::size_t here = DotComponent(n, ".", IsNtSeparator)) {
          n.remove_prefix(here);
        } else {
          break;
        }
      }
      if (!path_.Empty() && !IsNtSeparator(path_.View().back()) && !n.empty()) {
        path_.AppendChar('\\');
      }
    }
    path_.AppendBuffer(n);
  }

  int GetCanon(TextRef root, TextBuffer& output) override {
    std::string_view remainder;
    const auto equal = [](char a, char b) {
      if (IsNtSeparator(a) && IsNtSeparator(b)) return true;
      return TextOps::FoldCase(static_cast<unsigned char>(a)) ==
             TextOps::FoldCase(static_cast<unsigned char>(b));
    };
    if (!BelowRoot(path_.View(), root.View(), equal, IsNtSeparator, remainder)) return 0;
    if (!remainder.empty() && !IsNtSeparator(remainder[0])) output.AppendChar('/');
    for (char c : remainder) output.AppendChar(c == '\\' ? '/' : c);
    return 1;
  }

  int ToParent(TextBuffer* removed) override {
    const std::string_view path = path_.View();
    std::size_t root = 0;
    if (HasDrive(path)) {
      root = 2;
    } else if (path.size() >= 2 && IsNtSeparator(path[0]) && IsNtSeparator(path[1])) {
      root = 2;
    }
    if (root < path.size() && IsNtSeparator(path[root])) ++root;
    std::size_t end = path.size();
    while (end > root && IsNtSeparator(path[end - 1])) --end;  // a trailing separator
    if (end <= root) return 0;
    std::size_t start = end;
    while (start > root && !IsNtSeparator(path[start - 1])) --start;
    if (removed) removed->Set(path.substr(start, end - start));
    // Only the one separator in front of the component goes: "c:\a\\b" leaves "c:\a\".
    path_.SetLength(static_cast<int>(start > root ? start - 1 : start));
    return 1;
  }
};

bool IsUnixSeparator(char c) { return c == '/'; }

class UnixSyntax final : public PathSyntax {
 public:
  void SetLocal(TextRef directory_text, TextRef name_text) override {
    const TextBuffer directory(directory_text);
    const TextBuffer name(name_text);
    path_.Clear();
    const std::string_view d = directory.View() == kNoDirectory ? "" : directory.View();
    path_.AppendBuffer(d);
    if (!d.empty() && d.back() != '/' && !name.Empty()) path_.AppendChar('/');
    path_.AppendBuffer(name);
  }

  void SetRelative(TextRef directory_text, TextRef name_text) override {
    const TextBuffer directory(directory_text);
    const TextBuffer name(name_text);
    std::string_view n = name.View();
    path_.Clear();
    if (!n.empty() && n[0] == '/') {
      path_.AppendBuffer(n);
      return;
    }
    path_.AppendBuffer(directory.View() == kNoDirectory ? "" : directory.View());
    for (;;) {
      if (const std::size_t up = DotComponent(n, "..", IsUnixSeparator)) {
        n.remove_prefix(up);
        ToParent(nullptr);
      } else if (const std::size_t here = DotComponent(n, ".", IsUnixSeparator)) {
        n.remove_prefix(here);
      } else {
        break;
      }
    }
    if (!path_.Empty() && path_.View().back() != '/' && !n.empty()) path_.AppendChar('/');
    path_.AppendBuffer(n);
  }

  int GetCanon(TextRef root, TextBuffer& output) override {
    std::string_view remainder;
    const auto equal = [](char a, char b) { return a == b; };
    if (!BelowRoot(path_.View(), root.View(), equal, IsUnixSeparator, remainder)) return 0;
    if (!remainder.empty() && remainder[0] != '/') output.AppendChar('/');
    output.AppendBuffer(remainder);
    return 1;
  }

  int ToParent(TextBuffer* removed) override {
    const std::string_view path = path_.View();
    const std::size_t root = !path.empty() && path[0] == '/' ? 1 : 0;
    std::size_t end = path.size();
    while (end > root && path[end - 1] == '/') --end;
    if (end <= root) return 0;
    std::size_t start = end;
    while (start > root && path[start - 1] != '/') --start;
    if (removed) removed->Set(path.substr(start, end - start));
    std::size_t cut = start;
    while (cut > root && path[cut - 1] == '/') --cut;
    path_.SetLength(static_cast<int>(cut));
    return 1;
  }
};

std::unique_ptr<PathSyntax> Make(int number) {
  switch (number) {
    case kSyntaxUnix:
      return std::make_unique<UnixSyntax>();
    case kSyntaxNt:
      return std::make_unique<NtSyntax>();
    default:
      return nullptr;  // the "vms" and "Mac" syntaxes are not built: nothing here makes them
  }
}

}  // namespace

std::unique_ptr<PathSyntax> PathSyntax::Create(int number) {
  std::unique_ptr<PathSyntax> syntax = Make(number);
  if (!syntax) {
    ModuleReport().AddMessage(msg::paths::kUnknownSyntax).AddArgText("current");
    ModuleReport().PrintAndExit();
  }
  return syntax;
}

std::unique_ptr<PathSyntax> PathSyntax::CreateByName(TextRef name, ErrorReport& report) {
  constexpr struct {
    std::string_view name;
    int number;
  } kNames[] = {{"UNIX", kSyntaxUnix}, {"NT", kSyntaxNt}};
  for (const auto& entry : kNames) {
    if (entry.name == name.View()) return Make(entry.number);
  }
  report.AddMessage(msg::paths::kUnknownSyntax).AddArgBuffer(name);
  return nullptr;
}

std::unique_ptr<PathSyntax> PathSyntax::CreateLocal() {
  return Create(platform::LocalPathSyntax());
}

}  // namespace depot
