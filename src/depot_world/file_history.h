// The picture of a file's history that its expansion lays out: one FileHistory per depot file
// reached, each filled from its own "filelog", with each revision linked to the revision it was
// integrated from. Following the integration links the graph fetches further files, and it marks
// which revisions take part (the "shown" ones) and collects their change numbers, the layout's
// time axis. Built synchronously inside one touch and deleted once the revision objects exist.
#pragma once

#include <cstdint>
#include <memory>

#include "depot_client/support/text_buffer.h"
#include "depot_world/change_number_set.h"
#include "depot_world/item_list.h"
#include "entity/entity_handle.h"

class CObjectRev;
class FileHistory;
class FileHistoryGraph;

// A revision's action word.
enum RevisionAction : std::int16_t {
  kActionEdit = 1,  // and any unlisted action
  kActionDelete = 2,
  kActionIntegrate = 3,
  kActionAdd = 4,  // and import
  kActionBranch = 5,
};

// How a revision was integrated from its source.
enum IntegrationKind : std::int16_t {
  kIntegrationUnknown = 0,  // a source found without a line of its own
  kIntegrationEdit = 1,     // add or edit, and anything into an add, import or edit revision
  kIntegrationMerge = 2,    // and any unlisted word
  kIntegrationCopy = 3,
  kIntegrationIgnored = 4,
  kIntegrationBranch = 5,
};

class FileRevision {
 public:
  FileRevision(depot::TextRef revision_text, depot::TextRef change_text, FileHistory* owner,
               std::int16_t action_code);
  FileRevision(const FileRevision&) = delete;
  FileRevision& operator=(const FileRevision&) = delete;
  // Frees the older revisions one after another.
  virtual ~FileRevision();

  bool Shown() const { return sources_resolved || targets_resolved; }

  FileRevision* newer = nullptr;  // appended before it; null for the newest
  std::unique_ptr<FileRevision> older;
  FileHistory* history = nullptr;
  depot::TextBuffer revision;  // without '#'
  depot::TextBuffer change;
  std::int16_t action = kActionEdit;
  FileRevision* source = nullptr;  // the revision it was integrated from, when known
  std::uint8_t sources_resolved = 0;
  std::uint8_t targets_resolved = 0;
  depot::TextBuffer source_path;      // empty when it has no source line
  depot::TextBuffer source_revision;  // the last revision of a range
  std::int16_t kind = kIntegrationUnknown;
  ItemList target_paths;
  ItemList target_revisions;          // the rest of each target line after '#'
  EntityHandleOf<CObjectRev> object;  // the revision object that shows it, once made
};

class FileHistory {
 public:
  FileHistory(depot::TextRef file_path, FileHistoryGraph* owner);
  FileHistory(const FileHistory&) = delete;
  FileHistory& operator=(const FileHistory&) = delete;
  // Frees its revisions, then the histories behind it, one after another.
  virtual ~FileHistory();

  // Fills the history from "filelog" on a connection of its own. Failures go to the engine's
  // console; whatever was parsed stays.
  void FetchLog();
  // Appends a revision at the oldest end ("filelog" lists the newest first).
  FileRevision* AddRevision(depot::TextRef revision_text, depot::TextRef change_text,
                            std::int16_t action_code);

  // The build pass over the root's revisions: every one of them is shown.
  void BuildFromRoot();
  // Marks and resolves the revisions from the oldest up to that revision, which is returned;
  // null (with every revision resolved) when there is none of that text.
  FileRevision* ResolveSourcesUpTo(depot::TextRef revision_text);
  // Marks and resolves the revisions from that one to the newest, giving it the source.
  void MarkTargetsFrom(depot::TextRef revision_text, FileRevision* source_revision);

  std::unique_ptr<FileHistory> next;  // the next history of the graph's list
  std::unique_ptr<FileRevision> newest;
  FileRevision* oldest = nullptr;
  FileHistoryGraph* graph = nullptr;
  depot::TextBuffer path;
  bool fetched = false;  // its "filelog" reached the server

 private:
  // Creates the history of each target path of the revision (first pass of a target walk).
  void FindTargets(FileRevision& revision);
  // Resolves the revision's source in the history of its source path.
  void FollowSource(FileRevision& revision);
  // Pops the revision's target pairs and follows each into its history.
  void FollowTargets(FileRevision& revision);
};

class FileHistoryGraph {
 public:
  // Fetches the file's history and everything its integration links reach.
  explicit FileHistoryGraph(depot::TextRef path);
  FileHistoryGraph(const FileHistoryGraph&) = delete;
  FileHistoryGraph& operator=(const FileHistoryGraph&) = delete;
  virtual ~FileHistoryGraph();

  // The root, or the history of that path already fetched, else a new one: behind the relative
  // history, or at the front of the source or target list when the relative history is the
  // root. Null once the graph holds kMaxHistories histories.
  FileHistory* FindOrCreateHistory(depot::TextRef path, bool source, FileHistory* relative);
  FileHistory* AddSourceHistory(depot::TextRef path);
  FileHistory* AddTargetHistory(depot::TextRef path);
  FileHistory* InsertHistoryAfter(depot::TextRef path, FileHistory* relative);

  // Each history costs a connection: the graph stops fetching at this many, root included.
  static constexpr int kMaxHistories = 130;
  // How deep the walks follow integration links; deeper links are left unresolved, so that a
  // server's long chains cannot exhaust the stack.
  static constexpr int kMaxLinkDepth = 200;

  std::unique_ptr<FileHistory> source_histories;
  std::unique_ptr<FileHistory> target_histories;
  std::unique_ptr<FileHistory> root;
  ChangeNumberSet change_numbers;

 private:
  friend class FileHistory;
  // Counts one level of a walk for its lifetime.
  class LinkDepth {
   public:
    explicit LinkDepth(FileHistoryGraph& graph) : graph_(graph) { ++graph_.depth_; }
    ~LinkDepth() { --graph_.depth_; }
    LinkDepth(const LinkDepth&) = delete;
    LinkDepth& operator=(const LinkDepth&) = delete;
    bool TooDeep() const { return graph_.depth_ > kMaxLinkDepth; }

   private:
    FileHistoryGraph& graph_;
  };

  std::unique_ptr<FileHistory> NewHistory(depot::TextRef path);
  FileHistory* PushFront(std::unique_ptr<FileHistory>& list, depot::TextRef path);
  static void FreeList(std::unique_ptr<FileHistory>& list);

  int history_count_ = 0;
  int depth_ = 0;
  bool limit_reported_ = false;
};
