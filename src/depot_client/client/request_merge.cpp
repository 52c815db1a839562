// Requests that open, feed and resolve a merge of the user's file with the server's revisions.
#include "depot_client/client/request_handlers.h"
#include "depot_client/diff/merge.h"
#include "depot_client/files/file_object.h"
#include "depot_client/support/text_ops.h"

namespace depot::requests {
namespace {

// Below this protocol level the server does not know the "edit" outcome.
constexpr int kEditOutcomeFrom = 11;

const char* HowOf(int outcome) {
  switch (outcome) {
    case kMergeAcceptMerged:
      return "merged";
    case kMergeAcceptEdited:
      return "edit";
    case kMergeAcceptTheirs:
      return "theirs";
    case kMergeAcceptYours:
      return "yours";
    default:
      return nullptr;
  }
}

}  // namespace

void OpenMerge(Rpc& rpc, ErrorReport&) {
  ClientConnection& connection = ConnectionOf(rpc);
  ErrorReport report;
  TextRef path = rpc.GetVarRequired("path", report);
  TextRef handle = path.IsNull() ? TextRef() : rpc.GetVarRequired("handle", report);
  TextRef func = handle.IsNull() ? TextRef() : rpc.GetVarRequired("func", report);
  if (!func.IsNull()) {
    int kind = func == TextRef("client-OpenMerge2") ? kMergeTwoWay
               : rpc.GetVar("noBase").IsNull()      ? kMergeThreeWay
                                                    : kMergeThreeWayNoBase;
    std::unique_ptr<Merge> merge =
        connection.Merges().Create(FileObject::ParseType(rpc.GetVar("type")), kind);
    Merge* raw = merge.get();
    if (raw && !rpc.GetVar("showAll").IsNull()) raw->ShowAll();
    if (raw && connection.Handles().Set(handle, std::move(merge), report)) {
      raw->SetNames(rpc.GetVar("baseName"), rpc.GetVar("theirName"), rpc.GetVar("yourName"));
      raw->Open(path, report);
      MarkOnError(raw, report);
    }
  }
  connection.ReportHandlerError(report);
}

void WriteMerge(Rpc& rpc, ErrorReport&) {
  ClientConnection& connection = ConnectionOf(rpc);
  ErrorReport report;
  TextRef handle = rpc.GetVarRequired("handle", report);
  TextRef data = handle.IsNull() ? TextRef() : rpc.GetVarRequired("data", report);
  if (!data.IsNull()) {
    Merge* merge = FindHandle<Merge>(connection, handle, report);
    if (merge && !merge->HasError()) {
      merge->Write(data, rpc.GetVar("bits"), report);
      MarkOnError(merge, report);
    }
  }
  connection.ReportHandlerError(report);
}

void CloseMerge(Rpc& rpc, ErrorReport&) {
  ClientConnection& connection = ConnectionOf(rpc);
  ErrorReport report;
  TextRef handle = rpc.GetVarRequired("handle", report);
  Merge* merge = handle.IsNull() ? nullptr : FindHandle<Merge>(connection, handle, report);
  if (!merge) {
    connection.ReportHandlerError(report);
    return;
  }
  merge->Close(report);
  MarkOnError(merge, report);

  TextRef confirm = rpc.GetVar("mergeConfirm");
  TextRef decline = rpc.GetVar("mergeDecline");
  TextRef reply;
  if (merge->HasError()) {
    reply = decline;
  } else if (!confirm.IsNull()) {
    TextRef perms = rpc.GetVar("mergePerms");
    ErrorReport steps;
    if (!perms.IsNull()) merge->SetPerms("rw", steps);
    TextRef automatic = rpc.GetVar("mergeAuto");
    int outcome;
    if (automatic == TextRef("safe")) {
      outcome = merge->AutoResolve(kMergeSafe);
    } else if (automatic == TextRef("force")) {
      outcome = merge->AutoResolve(kMergeForce);
    } else if (automatic == TextRef("auto")) {
      outcome = merge->AutoResolve(kMergeAuto);
    } else {
      outcome = merge->Resolve(connection.CurrentUi(), steps);
    }
    TextRef level = connection.GetProtocol("server2");
    if (outcome == kMergeAcceptEdited &&
        (level.IsNull() || TextOps::UnpackNumber(level) < kEditOutcomeFrom)) {
      outcome = kMergeAcceptMerged;
    }
    reply = confirm;
    if (const char* how = HowOf(outcome)) {
      rpc.SetVar("mergeHow", how);
    } else if (outcome == kMergeQuestionFailed || outcome == kMergeSkip) {
      reply = decline;
    }
    if (steps.IsEmpty()) merge->Finish(outcome, steps);
    if (steps.IsEmpty() && !perms.IsNull()) merge->SetPerms(perms, steps);
    if (!steps.IsEmpty()) {
      reply = decline;
      report.CopyFrom(steps);
    }
  }
  if (!reply.IsNull()) connection.Confirm(reply);
  MarkOnError(merge, report);
  connection.ReportHandlerError(report);
  connection.Handles().Release(merge).reset();
}

}  // namespace depot::requests
