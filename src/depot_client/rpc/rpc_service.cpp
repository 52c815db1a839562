#include "depot_client/rpc/rpc_service.h"

#include <cstring>

namespace depot {

extern const RpcFunction kRpcBuiltins[];

RpcService::RpcService() { Register(kRpcBuiltins); }

void RpcService::SetEndpoint(TextRef address, ErrorReport& report) {
  endpoint_ = NetEndPoint::Create(address, report);
}

void RpcService::SetProtocol(TextRef name_and_value) {
  std::string_view text = name_and_value.View();
  std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) {
    protocol_.SetVar(text, TextRef("", 0));
  } else {
    protocol_.SetVar(text.substr(0, equals), text.substr(equals + 1));
  }
}

void RpcService::Listen(ErrorReport& report) {
  mode_ = RpcMode::kListening;
  if (endpoint_) endpoint_->Listen(report);
  if (!endpoint_ || !report.IsEmpty()) {
    report.AddMessage(msg::rpc::kListenFailed)
        .AddArgBuffer(endpoint_ ? endpoint_->LocalAddress(0) : TextRef(""));
    mode_ = RpcMode::kUnopened;
  }
}

namespace {

// A function's name is the text, without measuring the name first. The text holds no NUL.
bool NameIs(const char* function_name, TextRef text) {
  auto length = static_cast<std::size_t>(text.length);
  return std::strncmp(function_name, text.text, length) == 0 && function_name[length] == '\0';
}

}  // namespace

const RpcFunction* RpcService::Find(TextRef name) const {
  // Every function has a name, and none holds a NUL.
  if (name.length <= 0 || !name.text ||
      std::memchr(name.text, '\0', static_cast<std::size_t>(name.length))) {
    return nullptr;
  }
  if (last_found_ && NameIs(last_found_->name, name)) return last_found_;
  for (auto table = tables_.rbegin(); table != tables_.rend(); ++table) {
    for (const RpcFunction* f = *table; f->name; ++f) {
      if (NameIs(f->name, name)) {
        last_found_ = f;
        return f;
      }
    }
  }
  return nullptr;
}

}  // namespace depot
