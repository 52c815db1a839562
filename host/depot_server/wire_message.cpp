/*
 * Converts lists of variables to the bytes of a frame and back, and builds the body of an error
 * report. A frame is a check byte, four length bytes and the body; header and body are decoded
 * separately because a reader needs the length before it can fetch the rest. Lengths are written
 * and read byte by byte, so the result does not depend on the machine's byte order.
 */
#include "depot_server/wire_message.h"

#include <algorithm>

namespace depot_server {
namespace {

// Lowest byte first: 300 (0x12c) becomes 2c 01 00 00.
void PutLength(std::string& out, std::uint32_t n) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xff));
}

std::uint32_t GetLength(std::string_view bytes) {
  std::uint32_t n = 0;
  // The cast keeps bytes from 0x80 up from being sign-extended over the rest of n.
  for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(bytes[i]);
  return n;
}

}  // namespace

std::optional<std::string> WireMessage::Get(std::string_view name) const {
  for (const auto& [n, v] : vars) {
    // An empty name finds nothing, even though positionals carry one; those are reached through
    // Args.
    if (!name.empty() && n == name) return v;
  }
  return std::nullopt;
}

std::vector<std::string> WireMessage::Args() const {
  std::vector<std::string> args;
  for (const auto& [n, v] : vars) {
    if (n.empty()) args.push_back(v);
  }
  return args;
}

std::string WireMessage::Encode() const {
  std::string out;
  for (const auto& [n, v] : vars) {
    out += n;
    out.push_back('\0');
    PutLength(out, static_cast<std::uint32_t>(v.size()));
    out += v;
    out.push_back('\0');
  }
  return out;
}

std::string WireMessage::EncodeFrame() const {
  std::string body = Encode();
  return FrameHeader(static_cast<std::uint32_t>(body.size())) + body;
}

std::string FrameHeader(std::uint32_t length) {
  std::string header(1, '\0');
  PutLength(header, length);
  // For a length of 300 the check byte is 0x2c ^ 0x01 = 0x2d.
  header[0] = static_cast<char>(header[1] ^ header[2] ^ header[3] ^ header[4]);
  return header;
}

bool DecodeHeader(std::string_view header, std::uint32_t& length) {
  if (header.size() != kFrameHeaderSize) return false;
  if (header[0] != static_cast<char>(header[1] ^ header[2] ^ header[3] ^ header[4])) return false;
  length = GetLength(header.substr(1));
  return length < kMaxFrameLength;
}

std::optional<WireMessage> DecodeBody(std::string_view body) {
  WireMessage message;
  std::size_t at = 0;
  while (at < body.size()) {
    std::size_t nul = body.find('\0', at);
    // GetLength reads four bytes unchecked, so they must be present behind the name's NUL.
    if (nul == std::string_view::npos || body.size() - nul - 1 < 4) return std::nullopt;
    std::string name(body.substr(at, nul - at));
    std::uint32_t length = GetLength(body.substr(nul + 1, 4));
    std::size_t value_at = nul + 5;
    // value_at is at most body.size() after the check above, so the subtraction can't wrap. The
    // extra 1 is the value's closing NUL.
    if (body.size() - value_at < std::size_t{length} + 1 || body[value_at + length] != '\0') {
      return std::nullopt;
    }
    message.vars.emplace_back(std::move(name), std::string(body.substr(value_at, length)));
    at = value_at + length + 1;
  }
  return message;
}

std::string EncodeReport(const std::vector<WireReportMessage>& messages) {
  auto number = [](std::string& out, long long n) {
    out += std::to_string(n);
    out.push_back('\0');
  };
  std::string out;
  if (messages.empty()) {
    number(out, 0);
    return out;
  }
  std::uint32_t severity = 0, generic = 0;
  for (const auto& m : messages) {
    // The highest severity wins and, on a tie, the last message with it supplies generic: code
    // 0x30120000 gives severity 3 and generic 0x12.
    if ((m.code >> 28) >= severity) {
      severity = m.code >> 28;
      generic = (m.code >> 16) & 0xff;
    }
  }
  std::string text;
  std::vector<std::size_t> offsets;
  for (const auto& m : messages) {
    // Offsets count from the start of text: format "ab" with argument "c" fills 5 bytes with its
    // NULs, so the next message starts at 5.
    offsets.push_back(text.size());
    text += m.format;
    text.push_back('\0');
    for (const auto& a : m.args) {
      text += a;
      text.push_back('\0');
    }
  }
  number(out, severity);
  number(out, generic);
  number(out, static_cast<long long>(messages.size()));
  for (std::size_t i = 0; i < messages.size(); ++i) {
    number(out, messages[i].code);
    number(out, static_cast<long long>(offsets[i]));
  }
  // The text contains NULs itself, so its size is sent ahead of it.
  number(out, static_cast<long long>(text.size()));
  out += text;
  return out;
}

}  // namespace depot_server
