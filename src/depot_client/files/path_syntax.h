// Local file paths in the syntax of one operating system: joining a directory and a name,
// stepping to the parent, and the canonical "/"-separated form of a path below a root. This
// system builds "NT" (Windows) and "UNIX" (POSIX); the library uses the one of its platform.
#pragma once

#include <memory>

#include "depot_client/support/error_report.h"
#include "depot_client/support/text_buffer.h"

namespace depot {

enum PathSyntaxNumber : int { kSyntaxUnix = 0, kSyntaxVms = 1, kSyntaxNt = 2, kSyntaxMac = 3 };

class PathSyntax {
 public:
  // A syntax by number; an unknown one is fatal: the module-wide report gets "Don't know how to
  // translate paths for OS 'current'!" and the process ends.
  static std::unique_ptr<PathSyntax> Create(int number);
  // The syntax whose name ("UNIX", "NT") equals the text exactly, else null with the message.
  static std::unique_ptr<PathSyntax> CreateByName(TextRef name, ErrorReport& report);
  // The platform's own syntax.
  static std::unique_ptr<PathSyntax> CreateLocal();

  PathSyntax() = default;
  PathSyntax(const PathSyntax&) = delete;
  PathSyntax& operator=(const PathSyntax&) = delete;
  virtual ~PathSyntax() = default;

  // Directory and name joined; a directory "null" means none. Either may be this path itself.
  virtual void SetLocal(TextRef directory, TextRef name) = 0;
  // A name relative to a directory, its leading ".." and "." components resolved.
  virtual void SetRelative(TextRef directory, TextRef name) = 0;
  // The path below root in "/" form into output (appended); 0 when the path is not below it. A
  // root "null" takes the whole path.
  virtual int GetCanon(TextRef root, TextBuffer& output) = 0;
  // Cuts the last component (copied to removed when given); 0 when already at the root.
  virtual int ToParent(TextBuffer* removed) = 0;

  void Set(TextRef path) { path_.Set(path); }
  const TextBuffer& Path() const { return path_; }
  const char* Text() const { return path_.Text(); }

 protected:
  TextBuffer path_;
};

}  // namespace depot
