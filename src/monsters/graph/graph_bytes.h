// Little-endian reading and writing of the graph file's fields, one at a time, so that the file
// has the same bytes whatever the word size of the program that writes or reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "engine/vec3.h"

class ByteWriter {
 public:
  void U8(std::uint8_t value) { m_bytes.push_back(value); }
  void I16(std::int16_t value) {
    // Shifting the unsigned pattern keeps negative values exact: −2 becomes 0xFFFE and is written
    // as FE, then FF.
    auto bits = std::uint16_t(value);
    U8(std::uint8_t(bits));
    U8(std::uint8_t(bits >> 8));
  }
  void I32(std::int32_t value) {
    auto bits = std::uint32_t(value);
    for (int shift = 0; shift < 32; shift += 8) U8(std::uint8_t(bits >> shift));
  }
  void F32(float value) {
    std::uint32_t bits;
    // Copies the bit pattern, not the numeric value, so a float comes back from F32 of the reader
    // bit for bit.
    std::memcpy(&bits, &value, sizeof(bits));
    I32(std::int32_t(bits));
  }
  void Vector(Vec3 value) {
    F32(value.x);
    F32(value.y);
    F32(value.z);
  }
  void Bytes(const void* data, std::size_t length) {
    auto* bytes = static_cast<const std::uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), bytes, bytes + length);
  }
  void Zeros(std::size_t length) { m_bytes.resize(m_bytes.size() + length, 0); }

  std::size_t size() const { return m_bytes.size(); }
  std::span<const std::uint8_t> bytes() const { return m_bytes; }

 private:
  std::vector<std::uint8_t> m_bytes;
};

// Reads fields from a buffer; once a read runs past the end every later read fails too.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

  // The position never passes the size, so the subtraction cannot wrap, and a huge length cannot
  // overflow as it could in a sum.
  bool Has(std::size_t length) const { return m_ok && m_bytes.size() - m_position >= length; }
  std::size_t Remaining() const { return m_bytes.size() - m_position; }
  bool Ok() const { return m_ok; }

  std::uint8_t U8() {
    // Failed reads return zero, so a caller may read many fields and check Ok once at the end.
    if (!Has(1)) return Fail();
    return m_bytes[m_position++];
  }
  std::int16_t I16() {
    if (!Has(2)) return Fail();
    auto bits = std::uint16_t(m_bytes[m_position] | m_bytes[m_position + 1] << 8);
    m_position += 2;
    return std::int16_t(bits);
  }
  std::int32_t I32() {
    if (!Has(4)) return Fail();
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
      bits |= std::uint32_t(m_bytes[m_position + std::size_t(i)]) << (8 * i);
    m_position += 4;
    return std::int32_t(bits);
  }
  float F32() {
    auto bits = std::uint32_t(I32());
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
  }
  Vec3 Vector() {
    float x = F32();
    float y = F32();
    float z = F32();
    return {x, y, z};
  }
  void Bytes(void* out, std::size_t length) {
    // An empty read succeeds even at the end of the buffer, and out may then be null, as for an
    // empty array.
    if (length == 0) return;
    if (!Has(length)) {
      Fail();
      // The output is cleared so that the caller never sees leftover memory after a failed read.
      std::memset(out, 0, length);
      return;
    }
    std::memcpy(out, m_bytes.data() + m_position, length);
    m_position += length;
  }
  void Skip(std::size_t length) {
    if (!Has(length)) {
      Fail();
      return;
    }
    m_position += length;
  }

 private:
  std::uint8_t Fail() {
    m_ok = false;
    // Moving to the end makes Remaining zero as well, so no later read can pick up in the middle
    // of a field.
    m_position = m_bytes.size();
    return 0;
  }

  std::span<const std::uint8_t> m_bytes;
  std::size_t m_position = 0;
  bool m_ok = true;
};
