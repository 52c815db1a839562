// Reading the parts of a studio model that the module uses, straight from the model data that
// the engine keeps in memory: the header, sequences with their events, bone controllers and body
// parts. All integers are 32-bit little-endian, floats 32-bit, at fixed byte offsets.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/vec3.h"

namespace studio {

constexpr int kSequenceSize = 176;
constexpr int kEventSize = 76;
constexpr int kBoneControllerSize = 24;
constexpr int kBodyPartSize = 76;
constexpr int kNameSize = 64;
constexpr int kLabelSize = 32;
constexpr int kEventOptionsSize = 64;
constexpr int kSequenceLooping = 0x1;
constexpr int kRotationTypes = 0x38;  // rotation about x, y or z
constexpr int kFirstClientEvent = 5000;

inline int ReadInt(const std::uint8_t* at) {
  std::int32_t value;
  std::memcpy(&value, at, sizeof(value));
  return value;
}
inline float ReadFloat(const std::uint8_t* at) {
  float value;
  std::memcpy(&value, at, sizeof(value));
  return value;
}
inline Vec3 ReadVec3(const std::uint8_t* at) {
  return {ReadFloat(at), ReadFloat(at + 4), ReadFloat(at + 8)};
}

class Sequence {
 public:
  explicit Sequence(const std::uint8_t* model, const std::uint8_t* at) : m_model(model), m_at(at) {}
  // The label, at most 32 characters and not always terminated.
  const char* Label() const { return reinterpret_cast<const char*>(m_at); }
  float Fps() const { return ReadFloat(m_at + 32); }
  int Flags() const { return ReadInt(m_at + 36); }
  bool Loops() const { return (Flags() & kSequenceLooping) != 0; }
  int Activity() const { return ReadInt(m_at + 40); }
  int ActivityWeight() const { return ReadInt(m_at + 44); }
  int EventCount() const { return ReadInt(m_at + 48); }
  int FrameCount() const { return ReadInt(m_at + 56); }
  Vec3 LinearMovement() const { return ReadVec3(m_at + 76); }
  Vec3 BoxMin() const { return ReadVec3(m_at + 96); }
  Vec3 BoxMax() const { return ReadVec3(m_at + 108); }
  int BlendType(int blender) const { return ReadInt(m_at + 128 + 4 * blender); }
  float BlendStart(int blender) const { return ReadFloat(m_at + 136 + 4 * blender); }
  float BlendEnd(int blender) const { return ReadFloat(m_at + 144 + 4 * blender); }
  int EntryNode() const { return ReadInt(m_at + 160); }
  int ExitNode() const { return ReadInt(m_at + 164); }
  int NodeFlags() const { return ReadInt(m_at + 168); }

  // Event i: its frame, number and options text (64 characters, not always terminated).
  const std::uint8_t* Event(int i) const {
    return m_model + ReadInt(m_at + 52) + std::ptrdiff_t(i) * kEventSize;
  }
  static int EventFrame(const std::uint8_t* event) { return ReadInt(event); }
  static int EventNumber(const std::uint8_t* event) { return ReadInt(event + 4); }
  static const char* EventOptions(const std::uint8_t* event) {
    return reinterpret_cast<const char*>(event + 12);
  }

 private:
  const std::uint8_t* m_model;
  const std::uint8_t* m_at;
};

struct BoneController {
  int type = 0;
  float start = 0;
  float end = 0;
  int index = 0;  // the entity's controller byte it drives
};

struct BodyPart {
  int modelCount = 0;
  int base = 0;
};

// A view of one model's data; empty when the engine has none for the entity.
class Model {
 public:
  explicit Model(const void* data) : m_data(static_cast<const std::uint8_t*>(data)) {}
  explicit operator bool() const { return m_data != nullptr; }
  const std::uint8_t* Data() const { return m_data; }

  // The model's name, at most 64 characters and not always terminated.
  const char* Name() const { return reinterpret_cast<const char*>(m_data + 8); }
  Vec3 EyePosition() const { return ReadVec3(m_data + 76); }

  int SequenceCount() const { return ReadInt(m_data + 164); }
  bool ValidSequence(int index) const { return m_data && index >= 0 && index < SequenceCount(); }
  Sequence SequenceAt(int index) const {
    return Sequence(m_data, m_data + ReadInt(m_data + 168) + std::ptrdiff_t(index) * kSequenceSize);
  }

  int BoneControllerCount() const { return ReadInt(m_data + 148); }
  BoneController BoneControllerAt(int i) const {
    const std::uint8_t* at =
        m_data + ReadInt(m_data + 152) + std::ptrdiff_t(i) * kBoneControllerSize;
    return {ReadInt(at + 4), ReadFloat(at + 8), ReadFloat(at + 12), ReadInt(at + 20)};
  }

  int BodyPartCount() const { return ReadInt(m_data + 204); }
  BodyPart BodyPartAt(int i) const {
    const std::uint8_t* at = m_data + ReadInt(m_data + 208) + std::ptrdiff_t(i) * kBodyPartSize;
    return {ReadInt(at + 64), ReadInt(at + 68)};
  }

  int TransitionWidth() const { return ReadInt(m_data + 236); }
  // The next node from one node toward another (nodes count from 1); 0 for none.
  int TransitionNode(int from, int to) const {
    const std::uint8_t* table = m_data + ReadInt(m_data + 240);
    return table[std::ptrdiff_t(from - 1) * TransitionWidth() + (to - 1)];
  }

 private:
  const std::uint8_t* m_data;
};

}  // namespace studio
