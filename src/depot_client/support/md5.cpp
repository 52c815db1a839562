/*
 * Computes MD5 digests over input that may arrive in pieces of any size. Update collects bytes
 * into 64-byte blocks and passes each full one to Transform, which mixes it into the four state
 * words; Final pads the message, adds its length and writes the state out. The bit count does
 * double duty, as the length to append and as the record of how full buffer_ is. A new message
 * needs Reset first, which the constructor also does.
 */
#include "depot_client/support/md5.h"

#include <cstring>
#include <utility>

#include "depot_client/support/text_ops.h"

namespace depot {

namespace {

constexpr std::uint32_t kInitial[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

// Per-step left rotations and the sine-derived constants of the four rounds.
constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Needs n from 1 to 31, since a shift by 32 is undefined; the table above holds 4 to 23.
constexpr std::uint32_t RotateLeft(std::uint32_t x, int n) { return x << n | x >> (32 - n); }

// The four rounds' mixing functions and message word orders, each written so that b, the
// previous step's result, enters as late as it can: the steps form one long chain, and what
// does not wait for b is worked out beside it. (The second round's two halves have no bit in
// common, so it may add them.)
template <int kStep>
constexpr std::uint32_t MixBeside(std::uint32_t /*b*/, std::uint32_t c, std::uint32_t d) {
  if constexpr (kStep >= 16 && kStep < 32) {
    // Together with d & b from Mix this picks b where a bit of d is 1 and c where it is 0.
    return ~d & c;
  } else {
    return 0;
  }
}

template <int kStep>
constexpr std::uint32_t Mix(std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  if constexpr (kStep < 16) {
    // Picks c where a bit of b is 1 and d where it is 0: with b all ones, d ^ (c ^ d) leaves c.
    return d ^ (b & (c ^ d));
  } else if constexpr (kStep < 32) {
    return d & b;
  } else if constexpr (kStep < 48) {
    return b ^ (c ^ d);
  } else {
    return c ^ (b | ~d);
  }
}

// Each round uses all 16 words once, because the multipliers 5, 3 and 7 are odd. Step 16 takes
// word 81 % 16 = 1, step 32 word 101 % 16 = 5 and step 48 word 336 % 16 = 0.
constexpr int WordOf(int step) {
  if (step < 16) return step;
  if (step < 32) return (5 * step + 1) % 16;
  if (step < 48) return (3 * step + 5) % 16;
  return (7 * step) % 16;
}

template <int kStep>
inline void Step(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                 const std::uint32_t* m) {
  const std::uint32_t beside = a + kSine[kStep] + m[WordOf(kStep)] + MixBeside<kStep>(b, c, d);
  a = b + RotateLeft(beside + Mix<kStep>(b, c, d), kShift[kStep]);
}

// The 64 steps written out, four at a time: each step's result becomes the next step's b, so
// the names turn round by one each step.
template <int... kQuads>
inline void Steps(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d,
                  const std::uint32_t* m, std::integer_sequence<int, kQuads...>) {
  ((Step<4 * kQuads>(a, b, c, d, m), Step<4 * kQuads + 1>(d, a, b, c, m),
    Step<4 * kQuads + 2>(c, d, a, b, m), Step<4 * kQuads + 3>(b, c, d, a, m)),
   ...);
}

}  // namespace

void Md5::Reset() {
  // buffer_ may keep old bytes, as a bit count of 0 marks it empty.
  std::memcpy(state_, kInitial, sizeof state_);
  bit_count_ = 0;
}

void Md5::Transform(const std::uint8_t block[64]) {
  std::uint32_t m[16];
  for (int i = 0; i < 16; ++i) {
    // Words are read lowest byte first whatever the host's byte order. The casts come before the
    // shifts because a byte of 0x80 or more, promoted to int, would not fit when shifted by 24.
    m[i] = static_cast<std::uint32_t>(block[4 * i]) |
           static_cast<std::uint32_t>(block[4 * i + 1]) << 8 |
           static_cast<std::uint32_t>(block[4 * i + 2]) << 16 |
           static_cast<std::uint32_t>(block[4 * i + 3]) << 24;
  }
  std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  Steps(a, b, c, d, m, std::make_integer_sequence<int, 16>{});
  // After 64 steps, a multiple of four, the turning names are back in place, so each word is added
  // to its own predecessor.
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

void Md5::Update(const void* bytes, std::size_t count) {
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  // Taken before the count grows. With 70 bytes seen, 6 are waiting; 100 more fill the block with
  // 58 and leave 42 in buffer_.
  std::size_t used = static_cast<std::size_t>(bit_count_ / 8 % 64);
  bit_count_ += static_cast<std::uint64_t>(count) * 8;
  if (used > 0) {
    const std::size_t take = count < 64 - used ? count : 64 - used;
    std::memcpy(buffer_ + used, p, take);
    used += take;
    p += take;
    count -= take;
    if (used < 64) return;
    Transform(buffer_);
  }
  for (; count >= 64; p += 64, count -= 64) Transform(p);
  if (count > 0) std::memcpy(buffer_, p, count);
}

void Md5::Final(std::uint8_t digest[kDigestBytes]) {
  // Saved first, because the padding also passes through Update and raises bit_count_.
  const std::uint64_t bits = bit_count_;
  std::uint8_t length[8];
  for (int i = 0; i < 8; ++i) length[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  static constexpr std::uint8_t kPadding[64] = {0x80};
  const std::size_t used = static_cast<std::size_t>(bits / 8 % 64);
  // Pads to 56 bytes modulo 64, leaving room for the 8 length bytes. After 3 bytes it adds 53;
  // after 60 it adds 60, running into a further block. The most is 64, at 56 used, which is the
  // size of kPadding.
  Update(kPadding, used < 56 ? 56 - used : 120 - used);
  Update(length, 8);
  for (int i = 0; i < 4; ++i) {
    // Lowest byte first again: a state word of 0x67452301 is written as 01 23 45 67.
    for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<std::uint8_t>(state_[i] >> (8 * j));
  }
}

void Md5::FinalHex(TextBuffer& output) {
  std::uint8_t digest[kDigestBytes];
  Final(digest);
  TextOps::ToHex(digest, kDigestBytes, output);
}

void Md5::HexOf(TextRef text, TextBuffer& output) {
  Md5 md5;
  md5.Update(text);
  md5.FinalHex(output);
}

}  // namespace depot
