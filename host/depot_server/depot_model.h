// A depot read from a text file (format described at the top of the sample depot), and the
// stand-in server's answers to the read-only commands that the game runs against it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "depot_server/wire_message.h"

namespace depot_server {

struct DepotEntry {
  std::string name, date, type, description;
};

struct ChangeEntry {
  int number = 0;
  std::string date, who, description;
};

struct IntegrationEntry {
  std::string how;  // branch, copy, merge, ignored, edit or add
  std::string source;
  int first_revision = 0, last_revision = 0;
};

struct RevisionEntry {
  int revision = 0;
  int change = 0;
  std::string action;  // add, edit, delete, branch, integrate or import
  std::string content;
  std::vector<IntegrationEntry> sources;
};

struct FileEntry {
  std::string path, type;
  std::vector<RevisionEntry> revisions;  // ascending
};

// What the client says about itself with each command.
struct ClientIdentity {
  std::string user, client, host, cwd;
};

class DepotModel {
 public:
  // Parses the text; on failure returns nothing and sets error to "line N: reason".
  static std::optional<DepotModel> Parse(std::string_view text, std::string& error);
  static std::optional<DepotModel> Load(const std::string& path, std::string& error);

  // The requests that answer one command, without the closing "release".
  std::vector<WireMessage> Answer(std::string_view command, const std::vector<std::string>& args,
                                  const ClientIdentity& identity) const;

  const std::vector<DepotEntry>& Depots() const { return depots_; }
  const std::vector<FileEntry>& Files() const { return files_; }

 private:
  const ChangeEntry* FindChange(int number) const;
  const FileEntry* FindFile(std::string_view path) const;
  std::string RevisionSummary(const FileEntry& file, const RevisionEntry& rev) const;
  void AnswerDirs(std::string_view arg, std::vector<WireMessage>& out) const;
  void AnswerFiles(std::string_view arg, std::vector<WireMessage>& out) const;
  void AnswerChanges(const std::vector<std::string>& args, std::vector<WireMessage>& out) const;
  void AnswerFilelog(std::string_view arg, std::vector<WireMessage>& out) const;
  void AnswerPrint(const std::vector<std::string>& args, std::vector<WireMessage>& out) const;
  void AnswerDepotSpec(const std::vector<std::string>& args, std::vector<WireMessage>& out) const;

  std::vector<std::string> info_;
  std::vector<DepotEntry> depots_;
  std::vector<ChangeEntry> changes_;
  std::vector<FileEntry> files_;
};

// Requests the server sends to show output.
WireMessage InfoRequest(char level, std::string_view line);
WireMessage TextRequest(std::string_view data);
// "client-HandleError" carrying one message with one argument.
WireMessage ErrorRequest(std::uint32_t code, std::string_view format, std::string_view arg);

}  // namespace depot_server
