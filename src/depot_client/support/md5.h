// The MD5 message digest (RFC 1321), used for file digests, password answers and prompts.
#pragma once

#include <cstdint>

#include "depot_client/support/text_buffer.h"

namespace depot {

class Md5 {
 public:
  static constexpr int kDigestBytes = 16;

  Md5() { Reset(); }
  void Reset();
  void Update(const void* bytes, std::size_t count);
  void Update(TextRef text) { Update(text.text, static_cast<std::size_t>(text.length)); }
  // Ends the message and writes the 16 digest bytes; the state must be Reset before reuse.
  void Final(std::uint8_t digest[kDigestBytes]);
  // Ends the message and appends the digest as 32 upper-case hexadecimal digits.
  void FinalHex(TextBuffer& output);

  // The digest of one text as 32 upper-case hexadecimal digits, appended to output.
  static void HexOf(TextRef text, TextBuffer& output);

 private:
  void Transform(const std::uint8_t block[64]);

  std::uint32_t state_[4] = {};
  std::uint64_t bit_count_ = 0;
  std::uint8_t buffer_[64] = {};
};

}  // namespace depot
