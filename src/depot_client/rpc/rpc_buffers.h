// The two sides of a message: RpcSendBuffer builds the next one to send, RpcRecvBuffer holds and
// indexes the last one received. A message is a run of variables, each the name, a NUL, the value
// length (4 bytes, little-endian), the value and a NUL; an empty name is a positional argument.
#pragma once

#include <vector>

#include "depot_client/support/error_report.h"
#include "depot_client/support/text_buffer.h"
#include "depot_client/support/var_dict.h"

namespace depot {

class RpcRecvBuffer;

class RpcSendBuffer {
 public:
  void SetVar(TextRef name, TextRef value);
  // Appends the name and room for the length, and leaves the value open: the caller appends its
  // bytes to the returned text until CloseValue.
  TextBuffer& OpenValue(TextRef name);
  void CloseValue();
  // Every named variable of the received message but "data", in order, up to the first "func".
  void CopyVars(RpcRecvBuffer& received);
  // Appends every variable of another message being built.
  void CopyFrom(const RpcSendBuffer& other);
  void Clear() {
    text_.Clear();
    open_at_ = 0;
  }
  const TextBuffer& Text() const { return text_; }
  int Length() const { return text_.Length(); }

 private:
  void AppendName(TextRef name);

  TextBuffer text_;
  int open_at_ = 0;  // just after the length bytes of the open value; 0 when none is open
};

class RpcRecvBuffer {
 public:
  // The raw message; fill it, then Parse.
  TextBuffer& Text() { return text_; }
  // Indexes the message. A variable that runs past the end or lacks its closing NUL rejects the
  // whole message (a correct peer never sends one): false with the report set.
  bool Parse(ErrorReport& report);
  void Clear();

  StrPtrDict& Vars() { return vars_; }
  TextRef GetVar(TextRef name) { return vars_.GetVar(name); }
  int ArgCount() const { return static_cast<int>(args_.size()); }
  // Positional argument index, or a null reference.
  TextRef GetArg(int index) const;

 private:
  TextBuffer text_;
  StrPtrDict vars_;
  std::vector<TextRef> args_;
};

}  // namespace depot
