// The three delta encoders: before the engine sends an entity's state as a difference, they mark
// the fields that need not go (the client knows them better) or must go.
#include <cstring>

#include "engine/engine.h"
#include "engine/network_state.h"
#include "entity/base_entity.h"
#include "player/network/network_entries.h"
#include "player/network/state_conversion.h"

namespace {

constexpr int kFieldNameSize = 32;
constexpr int kBeamTypeMask = 15;

// The engine's index of each field an encoder touches, looked up the first time it runs.
template <int kCount>
struct DeltaFields {
  struct Entry {
    char name[kFieldNameSize];
    int index;
  };
  Entry entries[kCount];
  bool looked_up = false;

  void LookUp(DeltaDescription* delta) {
    if (looked_up) return;
    for (Entry& entry : entries) entry.index = g_engine.FindDeltaField(delta, entry.name);
    looked_up = true;
  }
  void Clear(DeltaDescription* delta, int first, int count) const {
    for (int i = first; i < first + count; ++i) g_engine.ClearDeltaField(delta, entries[i].index);
  }
  void Set(DeltaDescription* delta, int first, int count) const {
    for (int i = first; i < first + count; ++i) g_engine.SetDeltaField(delta, entries[i].index);
  }
};

// Field positions within the tables below.
constexpr int kOrigin = 0;  // three fields
constexpr int kAngles = 3;  // three fields
constexpr int kSkin = 6;
constexpr int kSequence = 7;
constexpr int kAnimTime = 8;

DeltaFields<6> g_entityFields = {{{"origin[0]", 0},
                                  {"origin[1]", 0},
                                  {"origin[2]", 0},
                                  {"angles[0]", 0},
                                  {"angles[1]", 0},
                                  {"angles[2]", 0}}};
DeltaFields<3> g_playerFields = {{{"origin[0]", 0}, {"origin[1]", 0}, {"origin[2]", 0}}};
DeltaFields<9> g_customFields = {{{"origin[0]", 0},
                                  {"origin[1]", 0},
                                  {"origin[2]", 0},
                                  {"angles[0]", 0},
                                  {"angles[1]", 0},
                                  {"angles[2]", 0},
                                  {"skin", 0},
                                  {"sequence", 0},
                                  {"animtime", 0}}};

const EntityState& StateOf(const std::uint8_t* bytes) {
  return *reinterpret_cast<const EntityState*>(bytes);
}

// The receiving client's own player: it knows where it is.
bool IsReceivingPlayer(const EntityState& to) {
  return to.number - 1 == g_engine.CurrentPlayerIndex();
}

// A follower's origin comes from what it follows; a change of what it follows must be sent.
template <int kCount>
void EncodeFollowing(const DeltaFields<kCount>& fields, DeltaDescription* delta,
                     const EntityState& from, const EntityState& to) {
  if (to.movetype == MOVETYPE_FOLLOW && to.aiment != 0) {
    fields.Clear(delta, kOrigin, 3);
  } else if (from.aiment != to.aiment) {
    fields.Set(delta, kOrigin, 3);
  }
}

void EntityEncode(DeltaDescription* delta, const std::uint8_t* from_bytes,
                  const std::uint8_t* to_bytes) {
  g_entityFields.LookUp(delta);
  const EntityState& from = StateOf(from_bytes);
  const EntityState& to = StateOf(to_bytes);
  if (IsReceivingPlayer(to)) g_entityFields.Clear(delta, kOrigin, 3);
  if (to.extra_value1 != 0 && to.extra_value2 != 0) g_entityFields.Clear(delta, kOrigin, 6);
  EncodeFollowing(g_entityFields, delta, from, to);
}

void PlayerEncode(DeltaDescription* delta, const std::uint8_t* from_bytes,
                  const std::uint8_t* to_bytes) {
  g_playerFields.LookUp(delta);
  const EntityState& from = StateOf(from_bytes);
  const EntityState& to = StateOf(to_bytes);
  if (IsReceivingPlayer(to)) g_playerFields.Clear(delta, kOrigin, 3);
  EncodeFollowing(g_playerFields, delta, from, to);
}

// What a beam of each type carries: its end points live in origin and angles, its entities in
// skin and sequence.
void CustomEncode(DeltaDescription* delta, const std::uint8_t* from_bytes,
                  const std::uint8_t* to_bytes) {
  g_customFields.LookUp(delta);
  const EntityState& from = StateOf(from_bytes);
  const EntityState& to = StateOf(to_bytes);
  int beam_type = to.render_mode & kBeamTypeMask;
  bool keep_origin = beam_type == 0 || beam_type == 1;
  bool keep_angles = beam_type == 0;
  bool keep_entities = beam_type == 1 || beam_type == 2;
  if (!keep_origin) g_customFields.Clear(delta, kOrigin, 3);
  if (!keep_angles) g_customFields.Clear(delta, kAngles, 3);
  if (!keep_entities) {
    g_customFields.Clear(delta, kSkin, 1);
    g_customFields.Clear(delta, kSequence, 1);
  }
  if (network::IntegerPart(from.animtime) == network::IntegerPart(to.animtime)) {
    g_customFields.Clear(delta, kAnimTime, 1);
  }
}

}  // namespace

void RegisterDeltaEncoders() {
  g_engine.RegisterDeltaEncoder("Entity_Encode", EntityEncode);
  g_engine.RegisterDeltaEncoder("Custom_Encode", CustomEncode);
  g_engine.RegisterDeltaEncoder("Player_Encode", PlayerEncode);
}
