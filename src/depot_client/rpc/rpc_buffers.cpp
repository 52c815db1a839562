#include "depot_client/rpc/rpc_buffers.h"

#include <cstring>

#include "depot_client/support/text_ops.h"

namespace depot {
namespace {

constexpr int kLengthBytes = 4;

void WriteLength(char* at, int length) {
  auto n = static_cast<unsigned>(length);
  for (int i = 0; i < kLengthBytes; ++i) at[i] = static_cast<char>((n >> (8 * i)) & 0xff);
}

unsigned ReadLength(const char* at) {
  unsigned n = 0;
  for (int i = kLengthBytes - 1; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(at[i]);
  return n;
}

}  // namespace

void RpcSendBuffer::AppendName(TextRef name) {
  if (open_at_) CloseValue();
  text_.AppendBuffer(name);
  text_.AppendChar('\0');
  text_.Grow(kLengthBytes);
  open_at_ = text_.Length();
}

void RpcSendBuffer::SetVar(TextRef name, TextRef value) {
  AppendName(name);
  text_.AppendBuffer(value);
  CloseValue();
}

TextBuffer& RpcSendBuffer::OpenValue(TextRef name) {
  AppendName(name);
  return text_;
}

void RpcSendBuffer::CloseValue() {
  if (!open_at_) return;
  WriteLength(text_.Data() + open_at_ - kLengthBytes, text_.Length() - open_at_);
  text_.AppendChar('\0');
  open_at_ = 0;
}

void RpcSendBuffer::CopyVars(RpcRecvBuffer& received) {
  TextRef name, value;
  for (int i = 0; received.Vars().GetVarAt(i, name, value); ++i) {
    if (name == TextRef("func")) break;
    if (name == TextRef("data")) continue;
    SetVar(name, value);
  }
}

void RpcSendBuffer::CopyFrom(const RpcSendBuffer& other) {
  if (open_at_) CloseValue();
  text_.AppendBuffer(other.text_);
}

void RpcRecvBuffer::Clear() {
  text_.Clear();
  vars_.Clear();
  args_.clear();
}

bool RpcRecvBuffer::Parse(ErrorReport& report) {
  vars_.Clear();
  args_.clear();
  const char* text = text_.Text();
  const std::size_t size = static_cast<std::size_t>(text_.Length());
  std::size_t at = 0;
  while (at < size) {
    const void* nul = std::memchr(text + at, '\0', size - at);
    std::size_t name_end =
        nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : size;
    if (size - name_end < 1 + kLengthBytes) break;
    std::size_t value_at = name_end + 1 + kLengthBytes;
    std::size_t length = ReadLength(text + name_end + 1);
    if (size - value_at < length + 1 || text[value_at + length] != '\0') break;
    TextRef name(text + at, static_cast<int>(name_end - at));
    TextRef value(text + value_at, static_cast<int>(length));
    if (name.Empty()) {
      args_.push_back(value);
    } else {
      vars_.SetVar(name, value);
    }
    at = value_at + length + 1;
  }
  if (at == size) return true;
  vars_.Clear();
  args_.clear();
  report.AddMessage(msg::rpc::kNotAPeer);
  return false;
}

TextRef RpcRecvBuffer::GetArg(int index) const {
  return index >= 0 && index < ArgCount() ? args_[static_cast<std::size_t>(index)] : TextRef();
}

}  // namespace depot
