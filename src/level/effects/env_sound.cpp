// "env_sound": the room acoustics of the players near it. Each one competes for each player it
// can see within its radius; the nearest claims the player and sends its room type.
#include "entity/factory.h"
#include "entity/saturating_int.h"
#include "entity/util.h"
#include "player/player.h"

namespace {

constexpr int kMsgRoomType = 37;
constexpr float kSpreadThinks = 0.5f;  // seconds over which the first thinks are spread
constexpr float kQuickRecheck = 0.25f;
constexpr float kSlowRecheck = 0.75f;

}  // namespace

class CEnvSound : public CPointEntity {
 public:
  void Spawn() override {
    m_pVars->nextthink = g_globals->time + g_engine.RandomFloat(0, kSpreadThinks);
  }
  void KeyValue(KeyValueRecord& key) override {
    if (!TakeKey(key, "radius", m_flRadius) && !TakeKey(key, "roomtype", m_flRoomtype)) {
      key.handled = 0;
    }
  }
  void Think() override;

  float m_flRadius = 0;
  float m_flRoomtype = 0;

 private:
  // The distance to the player when this entity may claim it, else a negative number.
  float RangeTo(CBasePlayer& player);

  SAVE_TABLE(CEnvSound, CPointEntity, FIELD(m_flRadius), FIELD(m_flRoomtype));
};

float CEnvSound::RangeTo(CBasePlayer& player) {
  const Vec3 start = m_pVars->origin + m_pVars->view_ofs;
  const Vec3 end = player.m_pVars->origin + player.m_pVars->view_ofs;
  TraceResult trace;
  UTIL_TraceLine(start, end, kTraceIgnoreMonsters, Slot(), &trace);
  // A line through a water surface, or one that is blocked, does not count.
  if ((trace.in_open && trace.in_water) || trace.fraction != 1.0f) return -1;
  const float range = (trace.end_pos - start).Length();
  return range > m_flRadius ? -1 : range;
}

void CEnvSound::Think() {
  EntityVars& v = *m_pVars;
  EntitySlot* client = g_engine.FindClientInVisibleSet(Slot());
  CBaseEntity* entity = client && g_engine.OffsetOfEntity(client) ? Instance(client) : nullptr;
  if (!entity || !entity->IsPlayer()) {
    v.nextthink = g_globals->time + kSlowRecheck;
    return;
  }
  CBasePlayer& player = *static_cast<CBasePlayer*>(entity);

  if (player.m_pRoomSoundEntity == Slot()) {
    if (player.m_flRoomSoundType != 0 && player.m_flRoomSoundRange != 0) {
      const float range = RangeTo(player);
      if (range >= 0) {
        player.m_flRoomSoundRange = range;
        v.nextthink = g_globals->time + kQuickRecheck;
        return;
      }
      // Out of range: the player keeps its acoustics until another claims it.
      player.m_flRoomSoundRange = 0;
      player.m_flRoomSoundType = 0;
    }
    v.nextthink = g_globals->time + kSlowRecheck;
    return;
  }

  const float range = RangeTo(player);
  if (range >= 0 && (range < player.m_flRoomSoundRange || player.m_flRoomSoundRange == 0)) {
    player.m_pRoomSoundEntity = Slot();
    player.m_flRoomSoundType = m_flRoomtype;
    player.m_flRoomSoundRange = range;
    g_engine.MessageBegin(kMsgOne, kMsgRoomType, nullptr, client);
    g_engine.WriteShort(SaturatingInt(m_flRoomtype));
    g_engine.MessageEnd();
  }
  v.nextthink = g_globals->time + kQuickRecheck;
}

ENTITY_FACTORY(env_sound, CEnvSound)
