// The stand-in server's own view of a depot frame: ordered variables, positional ones with an
// empty name, encoded and decoded independently of the client library.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace depot_server {

constexpr std::uint32_t kMaxFrameLength = 0x1fffffff;
constexpr std::size_t kFrameHeaderSize = 5;

struct WireMessage {
  std::vector<std::pair<std::string, std::string>> vars;  // in wire order; "" names positionals

  WireMessage& Set(std::string_view name, std::string_view value) {
    vars.emplace_back(name, value);
    return *this;
  }
  // First variable of that name, as the client looks it up.
  std::optional<std::string> Get(std::string_view name) const;
  bool Has(std::string_view name) const { return Get(name).has_value(); }
  std::string Func() const { return Get("func").value_or(""); }
  std::vector<std::string> Args() const;

  // The message body: name, NUL, 4-byte little-endian length, value, NUL, for each variable.
  std::string Encode() const;
  // Check byte and length, then the body.
  std::string EncodeFrame() const;
};

// The 5-byte header for a body of the given length.
std::string FrameHeader(std::uint32_t length);
// Whether a header's check byte matches its length bytes; sets the length.
bool DecodeHeader(std::string_view header, std::uint32_t& length);
// Splits a body into variables; fails on a truncated name or value or a missing value NUL.
std::optional<WireMessage> DecodeBody(std::string_view body);

// The wire form of an error report as the client reads it from "client-HandleError".
struct WireReportMessage {
  std::uint32_t code = 0;
  std::string format;
  std::vector<std::string> args;
};
std::string EncodeReport(const std::vector<WireReportMessage>& messages);

}  // namespace depot_server
