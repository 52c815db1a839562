/*
 * Turns objects into named records in the engine's save buffer and back, driven by tables of field
 * descriptions. A set begins with a record that holds the number of field records after it; each
 * record carries its size and a token that stands for its name in the shared token table. Writing
 * leaves out fields whose bytes are all zero, so reading first clears the table's fields and then
 * fills in those that have a record. Entity references travel as numbers from the entity table,
 * behaviours as exported names, times relative to the save's time and positions relative to the
 * landmark when one is in use. Both directions move the same current and used cursor, so sets must
 * be read in the order they were written.
 */
#include "entity/save_restore.h"

#include <cstring>

#include "engine/engine.h"
#include "entity/base_entity.h"
#include "entity/text_compare.h"

namespace {

// The use flag is tested before the touch flag, and a field with neither counts as a think.
behaviour::Shape CalledAs(const FieldDescription& field) {
  if (field.flags & kFieldCalledAsUse) return behaviour::Shape::kUse;
  if (field.flags & kFieldCalledAsTouch) return behaviour::Shape::kTouch;
  return behaviour::Shape::kThink;
}

constexpr int kHeaderSize = 4;  // 16-bit size, 16-bit token
// The largest size that the 16-bit half of a header can hold. An array of 5461 vectors takes 65532
// bytes and fits; 5462 would take 65544 and is refused.
constexpr int kMaxRecordSize = 0xFFFF;

// Moves the low four bits to the top, so no bits are lost as a name grows: 0x61 becomes
// 0x10000006.
std::uint32_t RotateRight4(std::uint32_t h) { return (h >> 4) | (h << 28); }

// Records are packed without padding, so a value may start at an address its type does not allow.
// Copying the bytes avoids a misaligned or wrongly typed access, which would be undefined.
template <typename T>
T LoadUnaligned(const std::uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof(T));
  return value;
}

template <typename T>
void StoreUnaligned(std::uint8_t* at, T value) {
  std::memcpy(at, &value, sizeof(T));
}

// Relies on the five entity types having consecutive numbers, 2 to 6; a new type placed between
// them would be treated as an entity reference.
bool IsEntityType(int type) { return type >= FIELD_ENTITY_OFFSET && type <= FIELD_ENTITY_SLOT; }
bool IsTextType(int type) {
  return type == FIELD_STRING || type == FIELD_MODEL_NAME || type == FIELD_SOUND_NAME;
}

// The slot an entity-typed element refers to.
EntitySlot* ReferencedSlot(int type, const std::uint8_t* element) {
  switch (type) {
    case FIELD_ENTITY_OFFSET:
      return g_engine.EntityOfOffset(LoadUnaligned<int>(element));
    case FIELD_ENTITY_POINTER: {
      auto* entity = LoadUnaligned<CBaseEntity*>(element);
      return entity ? SlotOf(entity->m_pVars) : nullptr;
    }
    case FIELD_ENTITY_HANDLE:
      return LoadUnaligned<EntityHandle>(element).Slot();
    case FIELD_ENTITY_VARS:
      return SlotOf(LoadUnaligned<EntityVars*>(element));
    case FIELD_ENTITY_SLOT:
      return LoadUnaligned<EntitySlot*>(element);
    default:
      return nullptr;
  }
}

// A handle element counts as set when its slot pointer is, whatever the other half holds.
bool IsEmpty(const FieldDescription& field, const std::uint8_t* at) {
  int element_size = FieldMemorySize(field.type);
  int tested = field.type == FIELD_ENTITY_HANDLE ? int(sizeof(EntitySlot*)) : element_size;
  for (int i = 0; i < field.count; ++i) {
    const std::uint8_t* element = at + i * element_size;
    for (int b = 0; b < tested; ++b) {
      if (element[b]) return false;
    }
  }
  return true;
}

}  // namespace

// Gives the stride for walking an array in memory, where kFieldSaveSize gives the stride in a
// record. On 64 bits an entity pointer takes 8 bytes here but 4 in the record. An unknown type
// gives 0, so ReadFields clears nothing for it.
int FieldMemorySize(int type) {
  switch (type) {
    case FIELD_STRING:
    case FIELD_MODEL_NAME:
    case FIELD_SOUND_NAME:
      return int(sizeof(StringHandle));
    case FIELD_ENTITY_POINTER:
    case FIELD_ENTITY_VARS:
    case FIELD_ENTITY_SLOT:
    case FIELD_POINTER:
    case FIELD_FUNCTION:
      return int(sizeof(void*));
    case FIELD_ENTITY_HANDLE:
      return int(sizeof(EntityHandle));
    default:
      return type >= 0 && type < FIELD_TYPE_COUNT ? kFieldSaveSize[type] : 0;
  }
}

// A linear search by slot address. The result is a position in the table, or -1 when the slot is
// null or not listed.
int CSaveRestoreBuffer::EntityIndex(const EntitySlot* slot) const {
  if (!slot || !m_pData || !m_pData->entities) return -1;
  for (int i = 0; i < m_pData->entity_count; ++i) {
    if (m_pData->entities[i].slot == slot) return i;
  }
  return -1;
}

int CSaveRestoreBuffer::EntityIndexOfVars(const EntityVars* vars) const {
  return vars ? EntityIndex(vars->containing_slot) : -1;
}

int CSaveRestoreBuffer::EntityIndexOfEntity(const CBaseEntity* entity) const {
  return entity ? EntityIndexOfVars(entity->m_pVars) : -1;
}

int CSaveRestoreBuffer::EntityIndexOfOffset(int offset) const {
  return EntityIndex(g_engine.EntityOfOffset(offset));
}

// The opposite direction, but it compares the number with each entry's id instead of using it as a
// position. The -1 that EntityIndex gives for no entity is turned away at once and comes back as
// null.
EntitySlot* CSaveRestoreBuffer::SlotOfIndex(int number) const {
  if (number < 0 || !m_pData || !m_pData->entities) return nullptr;
  for (int i = 0; i < m_pData->entity_count; ++i) {
    if (m_pData->entities[i].id == number) return m_pData->entities[i].slot;
  }
  return nullptr;
}

// Only adds flags, never clears them, and returns the combined set; 0 means a bad position as well
// as no flags.
int CSaveRestoreBuffer::SetEntityFlags(int position, int flags) {
  if (!m_pData || position < 0 || position >= m_pData->entity_count) return 0;
  m_pData->entities[position].flags |= flags;
  return m_pData->entities[position].flags;
}

// Moves both halves of the cursor together. The distance is cut to what has been used, so the
// cursor cannot go back past the start of the buffer.
void CSaveRestoreBuffer::Rewind(int bytes) {
  if (!m_pData) return;
  if (bytes > m_pData->used) bytes = m_pData->used;
  m_pData->current -= bytes;
  m_pData->used -= bytes;
}

// Finds the name's place in the token table, or claims the first free one on the way, so a lookup
// while reading may add an entry too. The table keeps the caller's pointer and not a copy, so the
// name must live as long as the table is used.
int CSaveRestoreBuffer::TokenHash(const char* name) {
  if (!m_pData || m_pData->token_count <= 0 || !m_pData->tokens) return 0;
  std::uint32_t h = 0;
  for (const char* c = name; *c; ++c) {
    // Characters are sign-extended whatever the platform's plain char is, so that a name hashes
    // alike everywhere. For "ab" the hash goes from 0x61 to 0x10000006 by rotation, then to
    // 0x10000064; in a table of 100 entries the search starts at 56.
    h = RotateRight4(h) ^ std::uint32_t(std::int32_t(static_cast<signed char>(*c)));
  }
  auto count = std::uint32_t(m_pData->token_count);
  std::uint32_t slot = (h % count) & 0xFFFF;
  // Linear probing that wraps round at the end and visits each entry at most once, so a full table
  // ends the loop instead of running forever.
  for (std::uint32_t probe = 0; probe < count; ++probe) {
    std::uint32_t index = (slot + probe) % count;
    const char*& entry = m_pData->tokens[index];
    if (!entry || std::strcmp(entry, name) == 0) {
      entry = name;
      return int(index);
    }
  }
  g_engine.ConsoleMessage(kConsoleLevelData,
                          "CSaveRestoreBuffer :: TokenHash() is COMPLETELY FULL!");
  return 0;
}

// Copies all of the data or none of it. On overflow the buffer is marked full, so a later, smaller
// write cannot slip in behind the gap and be read as something else.
void CSave::WriteBytes(const void* data, int length) {
  if (!m_pData) return;
  if (m_pData->used + length > m_pData->size) {
    g_engine.ConsoleMessage(kConsoleLevelData, "Save/Restore overflow!");
    m_pData->used = m_pData->size;
    return;
  }
  std::memcpy(m_pData->current, data, std::size_t(length));
  m_pData->current += length;
  m_pData->used += length;
}

// The size is checked before anything is written, so a refused record leaves no trace. Callers
// must then skip the data as well, or it would be taken for the next header.
bool CSave::BufferHeader(const char* name, int size) {
  if (size > kMaxRecordSize) {
    g_engine.ConsoleMessage(kConsoleLevelData,
                            "CSave :: BufferHeader() size parameter exceeds 'short'!");
    return false;
  }
  std::uint8_t header[kHeaderSize];
  StoreUnaligned<std::uint16_t>(header, std::uint16_t(size));
  StoreUnaligned<std::uint16_t>(header + 2, std::uint16_t(TokenHash(name)));
  WriteBytes(header, kHeaderSize);
  return true;
}

void CSave::WriteRecord(const char* name, int size, const void* data) {
  if (BufferHeader(name, size)) WriteBytes(data, size);
}

void CSave::WriteInt(const char* name, const int* values, int count) {
  WriteRecord(name, count * 4, values);
}

void CSave::WriteFloat(const char* name, const float* values, int count) {
  WriteRecord(name, count * 4, values);
}

// Stores times as distances from the save's time, which ReadField adds to the time in force at
// loading: 105 saved at time 100 is stored as 5 and comes back as 25 when the time is 20.
void CSave::WriteTime(const char* name, const float* values, int count) {
  if (!BufferHeader(name, count * 4)) return;
  for (int i = 0; i < count; ++i) {
    float relative = values[i] - m_pData->time;
    WriteBytes(&relative, 4);
  }
}

void CSave::WriteVector(const char* name, const Vec3* values, int count) {
  if (!BufferHeader(name, count * 12)) return;
  for (int i = 0; i < count; ++i) WriteBytes(&values[i], 12);
}

// With a landmark in use, positions are stored relative to it, and ReadField adds the offset valid
// at loading. Plain vectors such as directions must go through WriteVector, which does not shift
// them.
void CSave::WritePositions(const char* name, const Vec3* values, int count) {
  if (!BufferHeader(name, count * 12)) return;
  for (int i = 0; i < count; ++i) {
    Vec3 position = values[i];
    if (m_pData->use_landmark) position -= m_pData->landmark_offset;
    WriteBytes(&position, 12);
  }
}

// The texts lie end to end, each with its terminator. An empty text still takes one byte, which
// keeps the later elements in their places. The size must be summed beforehand because the header
// comes first.
void CSave::WriteString(const char* name, const StringHandle* values, int count) {
  int size = 0;
  for (int i = 0; i < count; ++i) size += int(std::strlen(Text(values[i]))) + 1;
  if (!BufferHeader(name, size)) return;
  for (int i = 0; i < count; ++i) {
    const char* text = Text(values[i]);
    WriteBytes(text, int(std::strlen(text)) + 1);
  }
}

// Stores the exported name, since an address means nothing to another run of the program. A
// function without a name gets no record.
void CSave::WriteFunction(const char* name, void* const* function) {
  const char* exported = g_engine.NameForFunction(*function);
  if (!exported) {
    g_engine.ConsoleMessage(kConsoleLevelData, "Invalid function pointer in entity!");
    return;
  }
  WriteRecord(name, int(std::strlen(exported)) + 1, exported);
}

// Goes over the table twice: once to count, once to write. The rules for leaving out a field must
// stay the same in both passes, or the reader would stop early or run into the next set.
int CSave::WriteFields(const char* set, const void* base,
                       std::span<const FieldDescription> fields) {
  if (!m_pData) return 1;
  const auto* bytes = static_cast<const std::uint8_t*>(base);

  // First decide which records will really be written, so that the count ahead of them is true:
  // a reader takes exactly that many records before the next set begins.
  int written = 0;
  for (const FieldDescription& field : fields) {
    const std::uint8_t* at = bytes + field.offset;
    if (field.type < 0 || field.type >= FIELD_TYPE_COUNT || IsEmpty(field, at)) continue;
    if (field.type == FIELD_FUNCTION && !g_engine.NameForFunction(LoadUnaligned<void*>(at))) {
      continue;
    }
    int size = 0;
    if (IsTextType(field.type)) {
      for (int i = 0; i < field.count; ++i) {
        size += int(std::strlen(
                    Text(LoadUnaligned<StringHandle>(at + i * int(sizeof(StringHandle)))))) +
                1;
      }
    } else if (field.type == FIELD_FUNCTION) {
      size = int(std::strlen(g_engine.NameForFunction(LoadUnaligned<void*>(at)))) + 1;
    } else {
      int count = field.count;
      bool capped = IsEntityType(field.type) || field.type == FIELD_POINTER;
      // The same cap as in the writing pass below: 100 handles are counted as 64 elements, 256
      // bytes.
      if (capped && count > kMaxSavedEntityArray) count = kMaxSavedEntityArray;
      size = count * kFieldSaveSize[field.type];
    }
    // BufferHeader refuses anything larger, so such a field must not be counted.
    if (size <= kMaxRecordSize) ++written;
  }
  // The set's own record: a 4-byte header with the token of the set's name, then the 4-byte count,
  // in the layout ReadFields expects.
  WriteInt(set, &written, 1);

  for (const FieldDescription& field : fields) {
    const std::uint8_t* at = bytes + field.offset;
    if (field.type < 0 || field.type >= FIELD_TYPE_COUNT) {
      g_engine.ConsoleMessage(kConsoleLevelData, "Bad field type\n");
      continue;
    }
    if (IsEmpty(field, at)) continue;
    switch (field.type) {
      case FIELD_FLOAT:
      case FIELD_INTEGER:
      case FIELD_BOOLEAN:
      case FIELD_SHORT:
      case FIELD_CHARACTER:
      case FIELD_VECTOR:
        // These types take the same space in memory as in the record, so the array is copied in
        // one piece: two integers 0 and 7 give a size of 8 and 12 bytes in all.
        WriteRecord(field.name, field.count * kFieldSaveSize[field.type], at);
        break;
      case FIELD_POINTER: {
        // Saved as its low 32 bits; no table describes a raw pointer.
        int values[kMaxSavedEntityArray] = {};
        int count = field.count < kMaxSavedEntityArray ? field.count : kMaxSavedEntityArray;
        for (int i = 0; i < count; ++i) {
          values[i] = int(
              reinterpret_cast<std::intptr_t>(LoadUnaligned<void*>(at + i * int(sizeof(void*)))));
        }
        WriteInt(field.name, values, count);
        break;
      }
      case FIELD_TIME:
        WriteTime(field.name, reinterpret_cast<const float*>(at), field.count);
        break;
      case FIELD_POSITION_VECTOR:
        WritePositions(field.name, reinterpret_cast<const Vec3*>(at), field.count);
        break;
      case FIELD_STRING:
      case FIELD_MODEL_NAME:
      case FIELD_SOUND_NAME:
        WriteString(field.name, reinterpret_cast<const StringHandle*>(at), field.count);
        break;
      case FIELD_FUNCTION:
        WriteFunction(field.name, reinterpret_cast<void* const*>(at));
        break;
      default: {  // the entity types: positions in the entity table
        int count = field.count;
        if (count > kMaxSavedEntityArray) {
          g_engine.ConsoleMessage(kConsoleLevelData,
                                  "Can't save more than %d entities in an array!!!\n",
                                  kMaxSavedEntityArray);
          count = kMaxSavedEntityArray;
        }
        int positions[kMaxSavedEntityArray];
        int element_size = FieldMemorySize(field.type);
        for (int i = 0; i < count; ++i) {
          // An entity that is not in the table is stored as -1 and comes back as null, while the
          // other elements keep their places.
          positions[i] = EntityIndex(ReferencedSlot(field.type, at + i * element_size));
        }
        WriteInt(field.name, positions, count);
        break;
      }
    }
  }
  return 1;
}

int CSave::WriteEntityVars(const char* set, const EntityVars* vars) {
  return WriteFields(set, vars, EntityVarsFields());
}

// On a request that does not fit, nothing is copied and the cursor is set to the end, so the
// message appears once and later reads fail quietly.
bool CSaveReader::ReadBytes(void* target, int length) {
  if (!m_pData || m_pData->used >= m_pData->size) return false;
  if (length < 0 || m_pData->used + length > m_pData->size) {
    g_engine.ConsoleMessage(kConsoleLevelData, "Restore overflow!");
    m_pData->used = m_pData->size;
    return false;
  }
  if (target) std::memcpy(target, m_pData->current, std::size_t(length));
  m_pData->current += length;
  m_pData->used += length;
  return true;
}

// Read as unsigned, so that a record size of 65535 does not turn into -1. Failure gives 0, which
// cannot be told from a stored 0.
int CSaveReader::ReadShort() {
  std::uint16_t value = 0;
  return ReadBytes(&value, 2) ? int(value) : 0;
}

int CSaveReader::ReadInt() {
  std::int32_t value = 0;
  return ReadBytes(&value, 4) ? int(value) : 0;
}

// The data pointer leads into the save buffer itself and is not a copy; the cursor moves on past
// the record.
RecordHeader CSaveReader::ReadHeader() {
  RecordHeader header;
  header.size = ReadShort();
  header.token = ReadShort();
  if (m_pData) header.data = m_pData->current;
  ReadBytes(nullptr, header.size);
  return header;
}

// Reads a set only when its token is next in the buffer, otherwise puts the header back, so a set
// missing from the data does not disturb the one after it. A set cut short by the end of the
// buffer still gives 1, with the fields read so far.
int CSaveReader::ReadFields(const char* set, void* base, std::span<const FieldDescription> fields) {
  if (!m_pData) return 0;
  int before = m_pData->used;
  ReadShort();  // the set record's size is not needed
  int set_token = ReadShort();
  if (set_token != TokenHash(set)) {
    // Back to the header for the next set's reader; at the end of the data, or after an
    // overflow, the reading stays at the end.
    if (m_pData->used < m_pData->size) Rewind(m_pData->used - before);
    return 0;
  }
  int records = ReadInt();

  auto* bytes = static_cast<std::uint8_t*>(base);
  for (const FieldDescription& field : fields) {
    // Global fields keep their present values in global mode. ReadField passes over the same
    // fields; if the two tests differed, a field would be cleared and never filled.
    if (m_global && (field.flags & kFieldGlobal)) continue;
    // A field that was all zero when saved has no record, so without this it would keep whatever
    // value the object holds now.
    std::memset(bytes + field.offset, 0,
                std::size_t(field.count) * std::size_t(FieldMemorySize(field.type)));
  }

  // Index of the last field matched. Records come in table order, so a search that starts just
  // after it usually succeeds at the first comparison.
  int last = -1;
  for (int i = 0; i < records; ++i) {
    // A record that does not lie wholly inside the buffer ends the set.
    if (m_pData->size - m_pData->used < kHeaderSize) {
      g_engine.ConsoleMessage(kConsoleLevelData, "Restore overflow!");
      m_pData->used = m_pData->size;
      break;
    }
    int size = ReadShort();
    int token = ReadShort();
    if (size > m_pData->size - m_pData->used) {
      g_engine.ConsoleMessage(kConsoleLevelData, "Restore overflow!");
      m_pData->used = m_pData->size;
      break;
    }
    const std::uint8_t* data = m_pData->current;
    // The cursor passes the whole record before its contents are looked at, so an unknown name or
    // a field that takes fewer bytes cannot put the next header out of step.
    ReadBytes(nullptr, size);
    if (token >= m_pData->token_count || !m_pData->tokens || !m_pData->tokens[token]) {
      continue;  // a token outside the table names no field
    }
    int found = ReadField(base, fields, last + 1, size, m_pData->tokens[token], data);
    if (found >= 0) last = found;
  }
  return 1;
}

int CSaveReader::ReadEntityVars(const char* set, EntityVars* vars) {
  return ReadFields(set, vars, EntityVarsFields());
}

// Searches the table from start, wrapping round, and returns the index of the field with this
// name, or -1. The index comes back even when nothing was stored, so the caller's search position
// still moves on. Fields that have changed places since the save are found by the wrapping.
int CSaveReader::ReadField(void* base, std::span<const FieldDescription> fields, int start,
                           int size, const char* name, const std::uint8_t* data) {
  int count = int(fields.size());
  if (count == 0) return -1;
  auto* bytes = static_cast<std::uint8_t*>(base);
  for (int n = 0; n < count; ++n) {
    int index = (start + n) % count;
    const FieldDescription& field = fields[std::size_t(index)];
    if (!field.name || !name || !EqualsIgnoringCase(field.name, name)) continue;
    if (m_global && (field.flags & kFieldGlobal)) return index;
    if (field.type < 0 || field.type >= FIELD_TYPE_COUNT) return index;

    std::uint8_t* target = bytes + field.offset;
    int save_size = kFieldSaveSize[field.type];
    int memory_size = FieldMemorySize(field.type);
    const std::uint8_t* text = data;
    const std::uint8_t* end = data + size;
    for (int j = 0; j < field.count; ++j) {
      std::uint8_t* element = target + j * memory_size;
      if (IsTextType(field.type)) {
        // The j-th terminated text of the record, read only inside it.
        if (text >= end) break;
        const void* nul = std::memchr(text, 0, std::size_t(end - text));
        if (!nul) break;
        const char* value = reinterpret_cast<const char*>(text);
        text = static_cast<const std::uint8_t*>(nul) + 1;
        StringHandle handle;
        // An empty text gives a default handle, with no string allocated and nothing precached.
        if (*value) {
          handle = AllocString(value);
          if (m_precache && field.type == FIELD_MODEL_NAME) g_engine.PrecacheModel(value);
          if (m_precache && field.type == FIELD_SOUND_NAME) g_engine.PrecacheSound(value);
        }
        StoreUnaligned(element, handle);
        continue;
      }
      if (field.type == FIELD_FUNCTION) {
        // The name is accepted only if its terminator lies inside the record, because the lookup
        // reads it as a C string.
        const void* nul = size > 0 ? std::memchr(data, 0, std::size_t(size)) : nullptr;
        void* function = nullptr;
        if (nul && data[0])
          function = g_engine.FunctionFromName(reinterpret_cast<const char*>(data));
        // Any exported name could be found by the lookup, but calling a function through the wrong
        // signature, or on an object of the wrong class, is undefined. With an owner known, a
        // function that does not fit is dropped. Fields read without an owner do not get this
        // check.
        if (function && m_pOwner && !behaviour::Fits(function, CalledAs(field), m_pOwner)) {
          g_engine.ConsoleMessage(
              kConsoleLevelData, "Restore: %s is not a behaviour of %s; %s left empty\n",
              reinterpret_cast<const char*>(data), m_pOwner->ClassName(), field.name);
          function = nullptr;
        }
        StoreUnaligned(element, function);
        // One record holds one function name, so only the first element is filled.
        break;
      }
      // An array that has grown since the save keeps its extra elements as they were cleared: with
      // 24 bytes for three vectors, the third would need 36 and is left at zero.
      if ((j + 1) * save_size > size) break;  // the record holds no more elements
      const std::uint8_t* from = data + j * save_size;
      switch (field.type) {
        case FIELD_TIME: {
          float value = LoadUnaligned<float>(from) + m_pData->time;
          StoreUnaligned(element, value);
          break;
        }
        case FIELD_POSITION_VECTOR: {
          Vec3 value = LoadUnaligned<Vec3>(from);
          if (m_pData->use_landmark) value += m_pData->landmark_offset;
          StoreUnaligned(element, value);
          break;
        }
        case FIELD_POINTER:
          StoreUnaligned(element, reinterpret_cast<void*>(std::intptr_t(LoadUnaligned<int>(from))));
          break;
        case FIELD_ENTITY_OFFSET:
        case FIELD_ENTITY_POINTER:
        case FIELD_ENTITY_HANDLE:
        case FIELD_ENTITY_VARS:
        case FIELD_ENTITY_SLOT: {
          // Pointers and handles are rebuilt from what the slot holds now, so the entities must
          // already exist when the fields are read; a slot without one gives null.
          EntitySlot* slot = SlotOfIndex(LoadUnaligned<int>(from));
          if (field.type == FIELD_ENTITY_SLOT) {
            StoreUnaligned(element, slot);
          } else if (field.type == FIELD_ENTITY_VARS) {
            StoreUnaligned(element, VarsOf(slot));
          } else if (field.type == FIELD_ENTITY_POINTER) {
            StoreUnaligned(element, slot ? static_cast<CBaseEntity*>(slot->private_data) : nullptr);
          } else if (field.type == FIELD_ENTITY_OFFSET) {
            StoreUnaligned(element, slot ? g_engine.OffsetOfEntity(slot) : 0);
          } else {
            EntityHandle handle;
            handle.Set(slot ? static_cast<CBaseEntity*>(slot->private_data) : nullptr);
            StoreUnaligned(element, handle);
          }
          break;
        }
        default:  // raw: floats, integers, flags, vectors, shorts and characters
          // Copying save_size bytes fills the element exactly, because for the types that reach
          // this case FieldMemorySize returns the saved size.
          std::memcpy(element, from, std::size_t(save_size));
          break;
      }
    }
    return index;
  }
  return -1;
}
