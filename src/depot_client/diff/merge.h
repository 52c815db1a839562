// Merges of the user's file with the server's revisions. The server opens a merge, streams its
// text in sections tagged by the files they belong to, and closes it; the client then chooses
// an outcome, automatically or by asking the user, and writes the chosen file over the user's.
// Each merge is kept in the connection's handle table under the server's handle.
#pragma once

#include <memory>

#include "depot_client/support/error_report.h"
#include "depot_client/support/handle_table.h"
#include "depot_client/support/text_buffer.h"

namespace depot {

class ConsoleUi;

enum MergeOutcome : int {
  kMergeQuestionFailed = 0,
  kMergeSkip = 1,
  kMergeAcceptMerged = 2,
  kMergeAcceptEdited = 3,
  kMergeAcceptTheirs = 4,
  kMergeAcceptYours = 5,
};

enum MergeKind : int { kMergeTwoWay = 0, kMergeThreeWay = 1, kMergeThreeWayNoBase = 2 };

// Automatic resolution modes: "auto", "safe", "force".
enum MergeMode : int { kMergeAuto = 0, kMergeSafe = 1, kMergeForce = 2 };

// Section bits of the merge text: which files a section belongs to.
namespace MergeBits {
inline constexpr int kBase = 1;
inline constexpr int kTheirs = 2;
inline constexpr int kYours = 4;
inline constexpr int kResult = 8;
inline constexpr int kConflict = 16;
}  // namespace MergeBits

class Merge : public HandleObject {
 public:
  // Names shown in the marker lines; each may be absent.
  virtual void SetNames(TextRef base, TextRef theirs, TextRef yours) = 0;
  virtual void ShowAll() = 0;
  virtual void Open(TextRef path, ErrorReport& report) = 0;
  // One section of the merge text; bits is a decimal text, 0 when absent.
  virtual void Write(TextRef data, TextRef bits, ErrorReport& report) = 0;
  virtual void Close(ErrorReport& report) = 0;
  virtual void Finish(int outcome, ErrorReport& report) = 0;
  virtual void SetPerms(TextRef text, ErrorReport& report) = 0;
  virtual int AutoResolve(int mode) = 0;
  virtual int Resolve(ConsoleUi& ui, ErrorReport& report) = 0;
};

class MergeFactory {
 public:
  MergeFactory() = default;
  MergeFactory(const MergeFactory&) = delete;
  MergeFactory& operator=(const MergeFactory&) = delete;
  virtual ~MergeFactory() = default;

  virtual std::unique_ptr<Merge> Create(int type, int kind);
};

// The library's own factory, one for the module.
MergeFactory& DefaultMergeFactory();

}  // namespace depot
