// Requests that create, write, replace, remove, examine, send and edit local files. Their errors
// are counted and shown through the interface; the server learns of them through declined
// replies and "client-Ack", and the command goes on.
#include <algorithm>

#include "depot_client/client/open_file_handle.h"
#include "depot_client/client/request_handlers.h"
#include "depot_client/files/path_syntax.h"
#include "depot_client/support/text_ops.h"

namespace depot::requests {
namespace {

constexpr int kSendBlock = 4096;

bool Present(Rpc& rpc, const char* name) { return !rpc.GetVar(name).IsNull(); }

// Several required variables at once: false (with the first missing one reported) unless all.
bool Require(Rpc& rpc, std::initializer_list<std::pair<const char*, TextRef*>> vars,
             ErrorReport& report) {
  for (const auto& [name, value] : vars) {
    *value = rpc.GetVarRequired(name, report);
    if (value->IsNull()) return false;
  }
  return true;
}

// A file object for the request's "path" of its "type" (text when absent).
std::unique_ptr<FileObject> MakeFile(ClientConnection& connection, TextRef path, TextRef type) {
  auto file = connection.CurrentUi().MakeFileObject(FileObject::ParseType(type));
  if (file) file->SetPath(path);
  return file;
}

// The request's own file object; "path" and "type" are read here.
std::unique_ptr<FileObject> MakeRequestFile(Rpc& rpc, ErrorReport& report) {
  TextRef path = rpc.GetVarRequired("path", report);
  return path.IsNull() ? nullptr : MakeFile(ConnectionOf(rpc), path, rpc.GetVar("type"));
}

int Number(TextRef text) { return TextOps::UnpackNumber(text); }

}  // namespace

void OpenFile(Rpc& rpc, ErrorReport&) {
  ClientConnection& connection = ConnectionOf(rpc);
  ErrorReport report;
  TextRef path, handle, func;
  OpenFileHandle* open = nullptr;
  if (Require(rpc, {{"path", &path}, {"handle", &handle}, {"func", &func}}, report)) {
    TextRef type = rpc.GetVar("type");
    std::unique_ptr<FileObject> file = MakeFile(connection, path, type);
    auto object = std::make_unique<OpenFileHandle>();
    open = object.get();
    if (!file || !connection.Handles().Set(handle, std::move(object), report)) {
      open = nullptr;
    } else if (func == TextRef("client-OpenDiff")) {
      open->diff = true;
      open->local_path.Set(path);
      open->diff_flags.Set(rpc.GetVar("diffFlags"));
      file->SetTemporary(true);
      file->MakeTempPath();
      file->Open(kFileWrite, report);
      open->file = std::move(file);
    } else {
      int status = file->Stat();
      if (Present(rpc, "noclobber") && (status & FileStat::kWritable)) {
        // Refused before anything is made: the writable file stays as the user left it.
        report.AddMessage(msg::client::kCantClobber).AddArgBuffer(path);
      } else if (status & FileStat::kExists) {
        open->replaced = std::move(file);
        file = MakeFile(connection, path, type);
        file->MakeTempPathNear(path);
        file->SetTemporary(true);
      } else {
        FileObject::MakeParentDirs(path, report);
        if (!report.IsEmpty()) {
          report.AddMessage(msg::client::kCantCreateDirectory).AddArgBuffer(path);
        } else {
          file->SetTemporary(true);
        }
      }
      if (report.IsEmpty()) {
        file->SetWritableFlag(rpc.GetVar("perms") == TextRef("rw"));
        TextRef time = rpc.GetVar("time");
        if (!time.IsNull()) file->SetModTimeOnClose(Number(time));
        file->Open(kFileWrite, report);
        open->file = std::move(file);
      }
    }
  }
  MarkOnError(open, report);
  connection.ReportHandlerError(report);
}

void WriteFile(Rpc& rpc, ErrorReport&) {
  ClientConnection& connection = ConnectionOf(rpc);
  ErrorReport report;
  TextRef handle, data;
  if (Require(rpc, {{"handle", &handle}, {"data", &data}}, report)) {
    OpenFileHandle* open = FindHandle<OpenFileHandle>(connection, handle, report);
    if (open && !open->HasError() && open->file) {
      open->file->Write(data.text, data.length, report);
      MarkOnError(open, report);
    }
  }
  connection.ReportHandlerError(report);
}

void CloseFile(Rpc& rpc, ErrorReport&) {
  ClientConnection& connection = ConnectionOf(rpc);
  ErrorReport report;
  TextRef handle = rpc.GetVarRequired("handle", report);
  OpenFileHandle* open =
      handle.IsNull() ? nullptr : FindHandle<OpenFileHandle>(connection, handle, report);
  if (open && open->file) {
    FileObject& file = *open->file;
    file.Close(report);
    MarkOnError(open, report);
    if (!open->HasError()) {
      if (open->diff) {
        auto local = connection.CurrentUi().MakeFileObject(file.Type());
        local->SetPath(open->local_path);
        connection.CurrentUi().DiffFiles(file, *local, false, open->diff_flags, report);
      } else if (Present(rpc, "commit")) {
        if (open->replaced) file.RenameTo(*open->replaced, report);
        MarkOnError(open, report);
        if (report.IsEmpty()) file.SetTemporary(false);
      }
    }
  }
  connection.ReportHandlerError(report);
  // Without a commit the written file goes with the handle.
  if (open) connection.Handles().Release(open).reset();
}

void DeleteFile(Rpc& rpc, ErrorReport&) {
  ClientConnection& connection = ConnectionOf(rpc);
  ErrorReport report;
  std::unique_ptr<FileObject> file = MakeRequestFile(rpc, report);
  TextRef handle = rpc.GetVar("handle");
  if (file && Present(rpc, "noclobber") && !handle.IsNull() &&
      (file->Stat() & FileStat::kWritable)) {
    // A placeholder records the refusal, so that a later "client-Ack" of the handle declines.
    auto placeholder = std::make_unique<OpenFileHandle>();
    HandleObject* raw = placeholder.get();
    if (connection.Handles().Set(handle, std::move(placeholder), report)) {
      raw->SetError();
      report.AddMessage(msg::client::kCantClobber).AddArgBuffer(file->Path());
      connection.ReportHandlerError(report);
      connection.Handles().Release(raw).reset();
      return;
    }
  } else if (file) {
    file->Remove(nullptr);
    if (Present(rpc, "rmdir")) FileObject::RemoveEmptyParents(file->Path());
  }
  connection.ReportHandlerError(report);
}

void ChmodFile(Rpc& rpc, ErrorReport&) {
  ClientConnection& connection = ConnectionOf(rpc);
  ErrorReport report;
  TextRef perms;
  std::unique_ptr<FileObject> file = MakeRequestFile(rpc, report);
  if (file && Require(rpc, {{"perms", &perms}}, report)) file->SetPerms(perms, report);
  connection.ReportHandlerError(report);
}

namespace {

struct KindRule {
  int kind;
  const char* name;
  int min_xfiles;
  int action_below;
  int action_at_or_above;
  const char* fallback;
};

// How a file of each detected kind is added, by the server's file-type level.
constexpr KindRule kKindRules[] = {
    {1, "text", 0, 0, 0, "text"},      {257, "xtext", 0, 2, 0, "text"},
    {2, "binary", 0, 0, 0, "binary"},  {258, "xbinary", 0, 2, 0, "binary"},
    {514, "apple", 4, 2, 0, "binary"}, {1026, "ubinary", 3, 2, 0, "binary"},
    {6, "symlink", 1, 3, 0, nullptr},  {7, "resource", 2, 3, 0, nullptr},
    {8, "special", -1, 3, 3, nullptr}, {5, "directory", -1, 3, 3, nullptr},
    {9, "missing", -1, 1, 1, "text"},  {10, "unreadable", -1, 1, 1, "text"},
    {11, "empty", -1, 1, 1, "text"},
};

const KindRule& RuleFor(int kind) {
  for (const KindRule& rule : kKindRules) {
    if (rule.kind == kind) return rule;
  }
  return kKindRules[0];
}

}  // namespace

void CheckFile(Rpc& rpc, ErrorReport&) {
  ClientConnection& connection = ConnectionOf(rpc);
  ErrorReport report;
  TextRef confirm;
  std::unique_ptr<FileObject> file = MakeRequestFile(rpc, report);
  if (!file || !Require(rpc, {{"confirm", &confirm}}, report)) {
    connection.ReportHandlerError(report);
    return;
  }
  TextRef type = rpc.GetVar("type");
  TextBuffer reply_type, status("exists");
  if (!type.IsNull()) {
    reply_type.Set(type);
    TextRef digest = rpc.GetVar("digest");
    if (!(file->Stat() & FileStat::kExists)) {
      status.Set("missing");
    } else if (!digest.IsNull()) {
      ErrorReport dropped;
      TextBuffer computed;
      file->Digest(computed, dropped);
      if (dropped.IsEmpty() && TextRef(computed) == digest) status.Set("same");
    }
  } else {
    TextRef level = connection.GetProtocol("xfiles");
    int xfiles = level.IsNull() ? -1 : Number(level);
    const KindRule& rule = RuleFor(file->DetectKind());
    int action = xfiles < rule.min_xfiles ? rule.action_below : rule.action_at_or_above;
    TextRef forced = rpc.GetVar("forceType");
    TextBuffer line(file->Path());
    switch (action) {
      case 0:
        reply_type.Set(forced.IsNull() ? TextRef(rule.name) : forced);
        break;
      case 1:
        reply_type.Set(forced.IsNull() ? TextRef(rule.fallback) : forced);
        line.AppendText(" - ");
        line.AppendText(rule.name);
        line.AppendText(", assuming ");
        line.AppendBuffer(reply_type);
        line.AppendText(".");
        connection.CurrentUi().OutputInfo('\0', line);
        break;
      case 2:
        reply_type.Set(rule.fallback);
        line.AppendText(" - using ");
        line.AppendText(rule.fallback);
        line.AppendText(" instead of ");
        line.AppendText(rule.name);
        connection.CurrentUi().OutputInfo('\0', line);
        break;
      default:
        line.AppendText(" - ");
        line.AppendText(rule.name);
        line.AppendText(" file can't be added.");
        connection.CurrentUi().OutputInfo('\0', line);
        connection.CountError();
        return;
    }
  }
  rpc.SetVar("type", reply_type);
  rpc.SetVar("status", status);
  connection.Confirm(confirm);
  connection.ReportHandlerError(report);
}

void SendFile(Rpc& rpc, ErrorReport&) {
  ClientConnection& connection = ConnectionOf(rpc);
  ErrorReport report;
  TextRef handle, open, write, confirm, decline;
  std::unique_ptr<FileObject> file = MakeRequestFile(rpc, report);
  if (!file || !Require(rpc,
                        {{"handle", &handle},
                         {"open", &open},
                         {"write", &write},
                         {"confirm", &confirm},
                         {"decline", &decline}},
                        report)) {
    connection.ReportHandlerError(report);
    return;
  }
  if (int time = file->ModTime()) rpc.SetVar("time", time);
  connection.Confirm(open);

  file->Open(kFileRead, report);
  if (report.IsEmpty()) {
    RpcSendBuffer& message = rpc.SendBuffer();
    while (rpc.SendReport().IsEmpty() && rpc.ReceiveReport().IsEmpty()) {
      TextBuffer& data = message.OpenValue("data");
      char* block = data.Grow(kSendBlock);
      int got = file->Read(block, kSendBlock, report);
      // Only the bytes really read stay in the value.
      data.SetLength(data.Length() - kSendBlock + std::max(got, 0));
      message.CloseValue();
      if (got <= 0 || !report.IsEmpty()) break;  // the empty value heads the closing reply
      rpc.SetVar("handle", handle);
      rpc.Invoke(write);
    }
    file->Close(report);
    TextRef perms = rpc.GetVar("perms");
    if (report.IsEmpty() && !perms.IsNull()) file->SetPerms(perms, report);
  }
  connection.Confirm(report.IsEmpty() ? confirm : decline);
  connection.ReportHandlerError(report);
}

void EditData(Rpc& rpc, ErrorReport&) {
  ClientConnection& connection = ConnectionOf(rpc);
  ErrorReport report;
  TextRef data = rpc.GetVarRequired("data", report);
  if (data.IsNull()) {
    connection.ReportHandlerError(report);
    return;
  }
  TextRef confirm = rpc.GetVar("confirm");
  auto file = connection.CurrentUi().MakeFileObject(FileType::kText);
  file->SetTemporary(true);
  file->MakeTempPath();
  file->SetWritableFlag(!confirm.IsNull());
  file->Open(kFileWrite, report);
  if (report.IsEmpty()) file->Write(data.text, data.length, report);
  file->Close(report);
  TextBuffer edited;
  if (report.IsEmpty()) connection.CurrentUi().EditFile(*file, report);
  if (report.IsEmpty()) {
    file->Open(kFileRead, report);
    if (report.IsEmpty()) file->ReadAll(edited, report);
    file->Close(report);
  }
  file->Remove(nullptr);
  TextRef reply = report.IsEmpty() ? confirm : rpc.GetVar("decline");
  if (!reply.IsNull()) {
    if (Present(rpc, "compare")) rpc.SetVar("compare", TextRef(edited) == data ? "same" : "diff");
    rpc.SetVar("data", edited);
    connection.Confirm(reply);
  }
  connection.ReportHandlerError(report);
}

void ScanDir(Rpc& rpc, ErrorReport& dispatch_report) {
  ClientConnection& connection = ConnectionOf(rpc);
  ErrorReport report;
  TextRef dir = rpc.GetVarRequired("dir", dispatch_report);
  TextRef confirm = dir.IsNull() ? TextRef() : rpc.GetVarRequired("confirm", dispatch_report);
  if (confirm.IsNull()) return;
  auto directory = MakeFile(connection, dir, TextRef());
  TextArray entries = directory->ScanDir(report);
  entries.Sort(false);
  auto path = PathSyntax::CreateLocal();
  for (int i = 0; i < entries.Count(); ++i) {
    const TextBuffer& name = *entries.Get(i);
    path->SetLocal(dir, name);
    auto entry = MakeFile(connection, path->Path(), TextRef());
    int status = entry->Stat();
    if (status & FileStat::kDirectory) {
      rpc.SetVar("dir", name);
    } else if (status & FileStat::kExists) {
      rpc.SetVar("file", name);
    }
  }
  connection.ReportHandlerError(report);
  connection.Confirm(confirm);
}

}  // namespace depot::requests
