// Saving and restoring: named blocks of named fields, written into the engine's save buffer from
// one field table per class and read back from it. The byte format is fixed: little-endian,
// no padding, a 16-bit size and a 16-bit token before every record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

#include "engine/records.h"
#include "entity/behaviour.h"
#include "entity/entity_handle.h"

enum FieldType : int {
  FIELD_FLOAT = 0,
  FIELD_STRING = 1,
  FIELD_ENTITY_OFFSET = 2,
  FIELD_ENTITY_POINTER = 3,
  FIELD_ENTITY_HANDLE = 4,
  FIELD_ENTITY_VARS = 5,
  FIELD_ENTITY_SLOT = 6,
  FIELD_VECTOR = 7,
  FIELD_POSITION_VECTOR = 8,
  FIELD_POINTER = 9,
  FIELD_INTEGER = 10,
  FIELD_FUNCTION = 11,
  FIELD_BOOLEAN = 12,
  FIELD_SHORT = 13,
  FIELD_CHARACTER = 14,
  FIELD_TIME = 15,
  FIELD_MODEL_NAME = 16,
  FIELD_SOUND_NAME = 17,
  FIELD_TYPE_COUNT = 18,
};

// Bytes of one element in the save data, by field type.
inline constexpr int kFieldSaveSize[FIELD_TYPE_COUNT] = {4, 4, 4, 4, 4, 4, 4, 12, 12,
                                                         4, 4, 4, 4, 2, 1, 4, 4,  4};
// Bytes of one element in memory, by field type; differs from the saved size for handles and,
// on 64 bits, for pointers and string handles.
int FieldMemorySize(int type);

constexpr int kMaxSavedEntityArray = 64;

// Module-side flags of a behaviour field: how its switch is called (none: as a think).
constexpr std::int16_t kFieldCalledAsTouch = 0x100;
constexpr std::int16_t kFieldCalledAsUse = 0x200;

class CBaseEntity;

class CSaveRestoreBuffer {
 public:
  explicit CSaveRestoreBuffer(SaveRestoreData* data) : m_pData(data) {}

  SaveRestoreData* Data() const { return m_pData; }
  int EntityIndex(const EntitySlot* slot) const;
  int EntityIndexOfVars(const EntityVars* vars) const;
  int EntityIndexOfEntity(const CBaseEntity* entity) const;
  int EntityIndexOfOffset(int offset) const;
  EntitySlot* SlotOfIndex(int number) const;
  int SetEntityFlags(int position, int flags);
  void Rewind(int bytes);
  int TokenHash(const char* name);

 protected:
  SaveRestoreData* m_pData = nullptr;
};

class CSave : public CSaveRestoreBuffer {
 public:
  using CSaveRestoreBuffer::CSaveRestoreBuffer;

  void WriteBytes(const void* data, int length);
  void WriteRecord(const char* name, int size, const void* data);
  void WriteInt(const char* name, const int* values, int count);
  void WriteFloat(const char* name, const float* values, int count);
  void WriteTime(const char* name, const float* values, int count);
  void WriteVector(const char* name, const Vec3* values, int count);
  void WritePositions(const char* name, const Vec3* values, int count);
  void WriteString(const char* name, const StringHandle* values, int count);
  void WriteFunction(const char* name, void* const* function);
  // Writes the set's header record and every non-empty field of the table; 1.
  int WriteFields(const char* set, const void* base, std::span<const FieldDescription> fields);
  int WriteEntityVars(const char* set, const EntityVars* vars);

 private:
  // A record's header; false (and nothing written) when the size does not fit in 16 bits.
  bool BufferHeader(const char* name, int size);
};

struct RecordHeader {
  int size = 0;
  int token = 0;
  const std::uint8_t* data = nullptr;
};

class CSaveReader : public CSaveRestoreBuffer {
 public:
  CSaveReader(SaveRestoreData* data, bool global, bool precache)
      : CSaveRestoreBuffer(data), m_global(global), m_precache(precache) {}

  void SetGlobalMode(bool global) { m_global = global; }
  bool GlobalMode() const { return m_global; }

  // Copies (or, for a null target, skips) bytes; false when they were not all there.
  bool ReadBytes(void* target, int length);
  int ReadShort();
  int ReadInt();
  RecordHeader ReadHeader();
  // 1 when the set was present and read; 0 when the next record is not this set.
  int ReadFields(const char* set, void* base, std::span<const FieldDescription> fields);
  // The same for a table of an entity's own members: a saved behaviour comes back only when it
  // is an exported one that fits the entity's class and the field.
  template <typename T>
  requires std::is_base_of_v<CBaseEntity, T>
  int ReadFields(const char* set, T* entity, std::span<const FieldDescription> fields) {
    CBaseEntity* outer = m_pOwner;
    m_pOwner = entity;
    int status = ReadFields(set, static_cast<void*>(entity), fields);
    m_pOwner = outer;
    return status;
  }
  int ReadEntityVars(const char* set, EntityVars* vars);
  int ReadField(void* base, std::span<const FieldDescription> fields, int start, int size,
                const char* name, const std::uint8_t* data);

 private:
  bool m_global = false;
  bool m_precache = false;
  CBaseEntity* m_pOwner = nullptr;  // the entity whose fields are being read, if any
};

// The 86 saved variables of an entity, in save order; also the key table for map keys.
std::span<const FieldDescription> EntityVarsFields();

namespace save_detail {

template <typename T>
struct Element {
  using Type = T;
  static constexpr int kCount = 1;
};
template <typename T, std::size_t N>
struct Element<T[N]> {
  using Type = T;
  static constexpr int kCount = int(N);
};

template <typename T>
struct IsTypedHandle : std::false_type {};
template <typename T>
struct IsTypedHandle<EntityHandleOf<T>> : std::true_type {
  static_assert(sizeof(EntityHandleOf<T>) == sizeof(EntityHandle));
};

template <typename T>
constexpr int DeducedType() {
  if constexpr (std::is_same_v<T, float>)
    return FIELD_FLOAT;
  else if constexpr (std::is_same_v<T, int>)
    return FIELD_INTEGER;
  else if constexpr (std::is_same_v<T, StringHandle>)
    return FIELD_STRING;
  else if constexpr (std::is_same_v<T, Vec3>)
    return FIELD_VECTOR;
  else if constexpr (std::is_same_v<T, EntityHandle> || IsTypedHandle<T>::value)
    return FIELD_ENTITY_HANDLE;
  else if constexpr (std::is_same_v<T, EntitySlot*>)
    return FIELD_ENTITY_SLOT;
  else if constexpr (std::is_same_v<T, EntityVars*>)
    return FIELD_ENTITY_VARS;
  else if constexpr (std::is_same_v<T, ThinkFn> || std::is_same_v<T, TouchFn> ||
                     std::is_same_v<T, UseFn>)
    return FIELD_FUNCTION;
  else if constexpr (std::is_pointer_v<T> && std::is_class_v<std::remove_pointer_t<T>>)
    return FIELD_ENTITY_POINTER;
  else if constexpr (std::is_same_v<T, std::int16_t>)
    return FIELD_SHORT;
  else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, std::uint8_t> ||
                     std::is_same_v<T, std::int8_t>)
    return FIELD_CHARACTER;
  else
    static_assert(sizeof(T) == 0, "no field type for this member; name one with FIELD_AS");
}

template <typename T>
constexpr std::int16_t CallFlags() {
  if constexpr (std::is_same_v<T, UseFn>)
    return kFieldCalledAsUse;
  else if constexpr (std::is_same_v<T, TouchFn>)
    return kFieldCalledAsTouch;
  else
    return 0;
}

template <typename Member>
constexpr FieldDescription Describe(const char* name, std::size_t offset, int type,
                                    std::int16_t flags) {
  flags = std::int16_t(flags | CallFlags<typename Element<Member>::Type>());
  return FieldDescription{type, name, int(offset), std::int16_t(Element<Member>::kCount), flags};
}

// A field whose type is named must have that type's size in memory.
template <typename Member>
constexpr bool Fits(int type) {
  using T = typename Element<Member>::Type;
  switch (type) {
    case FIELD_TIME:
    case FIELD_FLOAT:
      return std::is_same_v<T, float>;
    case FIELD_INTEGER:
    case FIELD_BOOLEAN:
      return std::is_same_v<T, int>;
    case FIELD_POSITION_VECTOR:
    case FIELD_VECTOR:
      return std::is_same_v<T, Vec3>;
    case FIELD_MODEL_NAME:
    case FIELD_SOUND_NAME:
    case FIELD_STRING:
      return std::is_same_v<T, StringHandle>;
    case FIELD_CHARACTER:
      return sizeof(T) == 1;
    case FIELD_ENTITY_OFFSET:
      return std::is_same_v<T, int>;
    default:
      return DeducedType<T>() == type;
  }
}

template <typename Member, int kType>
constexpr FieldDescription DescribeAs(const char* name, std::size_t offset, std::int16_t flags) {
  static_assert(Fits<Member>(kType), "the member's type does not fit the named field type");
  return Describe<Member>(name, offset, kType, flags);
}

}  // namespace save_detail

#define WF_OFFSETOF_BEGIN \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")
#define WF_OFFSETOF_END _Pragma("GCC diagnostic pop")

// Rows of a save table, inside SAVE_TABLE or SAVE_FIELDS. FIELD takes the type from the member;
// the others name a type that the member's C++ type does not tell.
#define FIELD(m)                                 \
  save_detail::Describe<decltype(ThisClass::m)>( \
      #m, offsetof(ThisClass, m),                \
      save_detail::DeducedType<typename save_detail::Element<decltype(ThisClass::m)>::Type>(), 0)
#define FIELD_AS(m, type) \
  save_detail::DescribeAs<decltype(ThisClass::m), type>(#m, offsetof(ThisClass, m), 0)
#define FIELD_GLOBAL(m, type) \
  save_detail::DescribeAs<decltype(ThisClass::m), type>(#m, offsetof(ThisClass, m), kFieldGlobal)
#define TIME_FIELD(m) FIELD_AS(m, FIELD_TIME)
#define POSITION_FIELD(m) FIELD_AS(m, FIELD_POSITION_VECTOR)
#define MODEL_FIELD(m) FIELD_AS(m, FIELD_MODEL_NAME)
#define SOUND_FIELD(m) FIELD_AS(m, FIELD_SOUND_NAME)
#define BOOL_FIELD(m) FIELD_AS(m, FIELD_BOOLEAN)

// The class's save table alone: static SaveTable().
#define SAVE_FIELDS(Class, ...)                                                    \
 public:                                                                           \
  static std::span<const FieldDescription> SaveTable() {                           \
    using ThisClass = Class;                                                       \
    WF_OFFSETOF_BEGIN static constexpr FieldDescription kFields[] = {__VA_ARGS__}; \
    WF_OFFSETOF_END return kFields;                                                \
  }                                                                                \
                                                                                   \
 private:                                                                          \
  static_assert(true)

// The save table and the Save and Restore that write and read it as the block named after the
// class, after the base class's blocks. Put it last in the class: it leaves the section private.
#define SAVE_TABLE(Class, Base, ...)                     \
  SAVE_FIELDS(Class, __VA_ARGS__);                       \
                                                         \
 public:                                                 \
  int Save(CSave& save) override {                       \
    if (!Base::Save(save)) return 0;                     \
    return save.WriteFields(#Class, this, SaveTable());  \
  }                                                      \
  int Restore(CSaveReader& reader) override {            \
    if (!Base::Restore(reader)) return 0;                \
    return reader.ReadFields(#Class, this, SaveTable()); \
  }                                                      \
                                                         \
 private:                                                \
  static_assert(true)
