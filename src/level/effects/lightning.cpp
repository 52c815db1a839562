// "env_beam" and "env_lightning": energy beams between named entities, either one persistent beam
// that can be switched and can hurt what stands in it, or a series of strikes sent to the clients
// as temporary beams, with random strikes around a point when no end is named.
#include <cstring>
#include <utility>

#include "entity/beam.h"
#include "entity/factory.h"
#include "entity/saturating_int.h"
#include "entity/temp_entity.h"
#include "entity/util.h"
#include "level/effects/beam_damage.h"

namespace {

constexpr int SF_BEAM_TOGGLE = 0x2;
constexpr int SF_BEAM_RANDOM = 0x4;
constexpr int SF_BEAM_RING = 0x8;
constexpr int SF_BEAM_SHADEIN = 0x80;
constexpr int SF_BEAM_SHADEOUT = 0x100;

// These are beam flags, not spawnflags, and the values overlap: 0x80 is shade-in as a spawnflag
// but shade-out here. Each must be translated, never copied across.
constexpr int kBeamFlagShadeIn = 0x40;
constexpr int kBeamFlagShadeOut = 0x80;

constexpr float kDamageInterval = 0.1f;  // seconds between two damage thinks
constexpr float kFirstStrike = 1;        // seconds after spawn
constexpr float kStrikeUseDelay = 0.1f;
constexpr int kRandomStrikeTries = 10;
constexpr float kShortestZap = 0.1f;  // of the radius
// Draws of the second direction of an area strike before the last one is turned round.
constexpr int kOppositeDirectionDraws = 64;

// A point, for a beam: an entity without a model, or one that only marks a place.
bool IsPointEntity(const CBaseEntity* entity) {
  // Callers use a point's coordinates but refer to other entities by index, so this answer decides
  // the type of the beam.
  if (!entity->m_pVars->modelindex) return true;
  const char* name = entity->ClassName();
  return std::strcmp(name, "info_target") == 0 || std::strcmp(name, "info_landmark") == 0 ||
         std::strcmp(name, "path_corner") == 0;
}

// Lies anywhere in a cube, so its length varies and may be zero; callers normalize it when they
// need a direction.
Vec3 RandomVector() {
  return {g_engine.RandomFloat(-1, 1), g_engine.RandomFloat(-1, 1), g_engine.RandomFloat(-1, 1)};
}

Vec3 RandomDirection() {
  Vec3 direction = RandomVector();
  return direction.IsZero() ? Vec3{0, 0, 1} : direction.Normalize();
}

// The first entity of the name, or null; an empty name names nothing.
CBaseEntity* FirstNamed(StringHandle name) {
  if (!*Text(name)) return nullptr;
  EntitySlot* slot = g_engine.FindEntityByField(nullptr, "targetname", Text(name));
  // Offset 0 is the world's slot, which here means that nothing was found.
  return slot && g_engine.OffsetOfEntity(slot) != 0 ? CBaseEntity::Instance(slot) : nullptr;
}

// Unlike FirstNamed, this may choose a different entity at each call, so repeated strikes can jump
// between entities that share a name.
CBaseEntity* PickNamed(StringHandle name) {
  return *Text(name) ? CBeam::PickRandomNamed(Text(name)) : nullptr;
}

}  // namespace

// IsPersistent decides which of two ways an entity works. A persistent beam sets up its own beam
// fields in Activate and uses ToggleUse and DamageThink. A striking one uses StrikeUse and
// StrikeThink, and shows itself only through temporary entity messages.
class CLightning : public CBeam {
 public:
  void Spawn() override;
  void Precache() override;
  void Activate() override;
  void KeyValue(KeyValueRecord& key) override;

  void ToggleUse(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value);
  void StrikeUse(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value);
  void StrikeThink();
  void DamageThink();

  // For a persistent beam with a name, whether it is shown; for a striking one, whether its
  // strikes have begun.
  int m_active = 0;
  StringHandle m_iszStartEntity;
  StringHandle m_iszEndEntity;
  float m_life = 0;  // seconds a strike lasts; 0 for a persistent beam
  int m_boltWidth = 0;
  int m_noiseAmplitude = 0;
  int m_brightness = 0;
  int m_speed = 0;
  // Counted from the end of one strike's life to the start of the next.
  float m_restrike = 0;  // seconds between strikes
  int m_spriteTexture = 0;
  StringHandle m_iszSpriteName;
  int m_frameStart = 0;
  float m_radius = 0;  // reach of random strikes

 private:
  // A ring with a life of 0 is not persistent: it goes to StrikeThink, which then strikes once and
  // does not repeat.
  bool IsPersistent() const { return m_life == 0 && !HasSpawnFlag(SF_BEAM_RING); }
  void UpdatePersistentBeam();
  // The fields every strike and zap end with.
  void WriteStrikeTail();
  void Zap(Vec3 from, Vec3 to);
  void StrikeFromPoint(Vec3 source);
  void StrikeInArea();

  SAVE_TABLE(CLightning, CBeam, FIELD(m_active), FIELD(m_iszStartEntity), FIELD(m_iszEndEntity),
             FIELD(m_life), FIELD(m_boltWidth), FIELD(m_noiseAmplitude), FIELD(m_brightness),
             FIELD(m_speed), FIELD(m_restrike), FIELD(m_spriteTexture), FIELD(m_iszSpriteName),
             FIELD(m_frameStart), FIELD(m_radius));
};

void CLightning::KeyValue(KeyValueRecord& key) {
  if (TakeKey(key, "LightningStart", m_iszStartEntity) ||
      TakeKey(key, "LightningEnd", m_iszEndEntity) || TakeKey(key, "life", m_life) ||
      TakeKey(key, "BoltWidth", m_boltWidth) || TakeKey(key, "NoiseAmplitude", m_noiseAmplitude) ||
      TakeKey(key, "TextureScroll", m_speed) || TakeKey(key, "StrikeTime", m_restrike) ||
      TakeKey(key, "texture", m_iszSpriteName) || TakeKey(key, "framestart", m_frameStart) ||
      TakeKey(key, "Radius", m_radius) || TakeKey(key, "damage", m_pVars->dmg)) {
    return;
  }
  key.handled = 0;
}

void CLightning::Spawn() {
  EntityVars& v = *m_pVars;
  if (!*Text(m_iszSpriteName)) {
    SetThink<&CBaseEntity::SUB_Remove>();
    v.nextthink = g_globals->time;
    return;
  }
  v.solid = SOLID_NOT;
  Precache();
  v.dmgtime = g_globals->time;

  if (IsPersistent()) {
    ClearThink();
    if (v.dmg > 0) {
      SetThink<&CLightning::DamageThink>();
      v.nextthink = g_globals->time + kDamageInterval;
    }
    // An unnamed persistent beam gets no use function and stays on.
    if (v.targetname) {
      if (HasSpawnFlag(SF_BEAM_START_ON)) {
        m_active = 1;
      } else {
        v.effects = kEffectNoDraw;
        m_active = 0;
        // Cancels the damage think scheduled above, which would otherwise hurt things along a
        // hidden beam. It must come after that block.
        v.nextthink = 0;
      }
      SetUse<&CLightning::ToggleUse>();
    }
    return;
  }

  m_active = 0;
  if (v.targetname) SetUse<&CLightning::StrikeUse>();
  // Without a name nothing can trigger the strikes, so they start by themselves; a named entity
  // waits for StrikeUse unless it is flagged to start on.
  if (!v.targetname || HasSpawnFlag(SF_BEAM_START_ON)) {
    SetThink<&CLightning::StrikeThink>();
    v.nextthink = g_globals->time + kFirstStrike;
  }
}

void CLightning::Precache() {
  m_spriteTexture = g_engine.PrecacheModel(Text(m_iszSpriteName));
  CBeam::Precache();
}

void CLightning::Activate() {
  // The ends are looked up here and not in Spawn, because the entities they name may spawn after
  // this one.
  if (IsPersistent()) UpdatePersistentBeam();
}

void CLightning::UpdatePersistentBeam() {
  CBaseEntity* start = FirstNamed(m_iszStartEntity);
  CBaseEntity* end = FirstNamed(m_iszEndEntity);
  EntityVars& v = *m_pVars;
  if (!start || !end) {
    // An end that names nothing: the beam stays unset, hidden and harmless.
    v.effects |= kEffectNoDraw;
    // Spawn may already have set DamageThink and ToggleUse. Dropping both keeps the beam from
    // doing damage or being switched on without its ends.
    ClearThink();
    ClearUse();
    v.nextthink = 0;
    return;
  }
  bool start_is_point = IsPointEntity(start);
  bool end_is_point = IsPointEntity(end);

  v.skin = 0;
  v.sequence = 0;
  v.rendermode = 0;
  v.flags |= kFlagCustomEntity;
  v.model = m_iszSpriteName;
  v.modelindex = m_spriteTexture;

  // The default covers one point and one entity with a model. If the point is already the start
  // nothing needs swapping; if it is the end, the last branch exchanges the two.
  int type = BEAMTYPE_ENTITY_POINT;
  if (!start_is_point && !end_is_point) {
    type = BEAMTYPE_ENTITIES;
  } else if (start_is_point && end_is_point) {
    type = BEAMTYPE_POINTS;
  } else if (end_is_point) {
    // The point is always the start.
    std::swap(start, end);
  }
  SetType(type);
  if (type == BEAMTYPE_ENTITIES) {
    SetStartEntity(start->EntityIndex());
    SetEndEntity(end->EntityIndex());
  } else {
    v.origin = start->m_pVars->origin;
    if (type == BEAMTYPE_POINTS) {
      SetEndPos(end->m_pVars->origin);
    } else {
      SetEndEntity(end->EntityIndex());
    }
  }

  // Needs the type and both ends, so it follows the block above.
  RelinkToEnds();
  SetWidth(float(m_boltWidth));
  SetNoise(m_noiseAmplitude);
  SetFrame(float(m_frameStart));
  SetScrollRate(float(m_speed));
  // Shade-in wins when both spawnflags are set.
  if (HasSpawnFlag(SF_BEAM_SHADEIN)) {
    SetFlags(kBeamFlagShadeIn);
  } else if (HasSpawnFlag(SF_BEAM_SHADEOUT)) {
    SetFlags(kBeamFlagShadeOut);
  }
}

void CLightning::ToggleUse(CBaseEntity* /*activator*/, CBaseEntity* /*caller*/, USE_TYPE use_type,
                           float /*value*/) {
  EntityVars& v = *m_pVars;
  if (!UseChangesState(use_type, m_active != 0)) return;
  if (m_active) {
    m_active = 0;
    v.effects |= kEffectNoDraw;
    // Stops the damage think; switching on again has to restart it.
    v.nextthink = 0;
    return;
  }
  m_active = 1;
  v.effects &= ~kEffectNoDraw;
  SparkAtEnds(GetStartPos(), GetEndPos());
  if (v.dmg > 0) {
    // A new damage clock: the first damage think after switching on does none.
    v.nextthink = g_globals->time;
    v.dmgtime = g_globals->time;
  }
}

void CLightning::StrikeUse(CBaseEntity* /*activator*/, CBaseEntity* /*caller*/, USE_TYPE use_type,
                           float /*value*/) {
  if (!UseChangesState(use_type, m_active != 0)) return;
  if (m_active) {
    m_active = 0;
    ClearThink();
    m_pVars->nextthink = 0;
  } else {
    SetThink<&CLightning::StrikeThink>();
    m_pVars->nextthink = g_globals->time + kStrikeUseDelay;
  }
  // Without the toggle flag the first use that changes the state is also the last one accepted.
  if (!HasSpawnFlag(SF_BEAM_TOGGLE)) ClearUse();
}

// The clients read these fields by position, so their order and sizes must not change. The life
// goes out in tenths of a second: 1.5 becomes 15.
void CLightning::WriteStrikeTail() {
  const EntityVars& v = *m_pVars;
  g_engine.WriteShort(m_spriteTexture);
  g_engine.WriteByte(m_frameStart);
  g_engine.WriteByte(SaturatingInt(v.framerate));
  g_engine.WriteByte(SaturatingInt(m_life * 10));
  g_engine.WriteByte(m_boltWidth);
  g_engine.WriteByte(m_noiseAmplitude);
  g_engine.WriteByte(SaturatingInt(v.rendercolor.x));
  g_engine.WriteByte(SaturatingInt(v.rendercolor.y));
  g_engine.WriteByte(SaturatingInt(v.rendercolor.z));
  g_engine.WriteByte(SaturatingInt(v.renderamt));
  g_engine.WriteByte(m_speed);
}

void CLightning::StrikeThink() {
  EntityVars& v = *m_pVars;
  // The next strike is scheduled before any early return, so one that finds no entity is tried
  // again later. With a life of 0.5 and a restrike of 2 the next comes after 2.5 seconds, or after
  // 0.5 to 2.5 with SF_BEAM_RANDOM. A life of 0 schedules nothing.
  if (m_life != 0) {
    float pause = HasSpawnFlag(SF_BEAM_RANDOM) ? g_engine.RandomFloat(0, m_restrike) : m_restrike;
    v.nextthink = g_globals->time + m_life + pause;
  }
  m_active = 1;

  // With no end named, a random surface serves as the end: around this entity if the start is
  // unnamed too, else around the named start.
  if (!*Text(m_iszEndEntity)) {
    if (!*Text(m_iszStartEntity)) {
      StrikeInArea();
    } else if (CBaseEntity* source = PickNamed(m_iszStartEntity)) {
      StrikeFromPoint(source->m_pVars->origin);
    } else {
      g_engine.ConsoleMessage(kConsoleNotice, "env_beam: unknown entity \"%s\"\n",
                              Text(m_iszStartEntity));
    }
    return;
  }

  CBaseEntity* start = PickNamed(m_iszStartEntity);
  CBaseEntity* end = PickNamed(m_iszEndEntity);
  if (!start || !end) return;
  bool start_is_point = IsPointEntity(start);
  bool end_is_point = IsPointEntity(end);
  // A ring needs two entity indexes. This has to be checked before MessageBegin, since a message
  // once begun must be completed.
  if ((start_is_point || end_is_point) && HasSpawnFlag(SF_BEAM_RING)) return;

  g_engine.MessageBegin(kMsgAllUnreliable, kMsgTempEntity, nullptr, nullptr);
  if (start_is_point || end_is_point) {
    if (!end_is_point) {
      // The point goes to the end.
      std::swap(start, end);
      // The flags must follow the entities, because the next test reads start_is_point. The order
      // is the reverse of UpdatePersistentBeam, which puts the point first.
      std::swap(start_is_point, end_is_point);
    }
    if (start_is_point) {
      g_engine.WriteByte(kTeBeamPoints);
      WriteCoords(start->m_pVars->origin);
    } else {
      g_engine.WriteByte(kTeBeamEntityPoint);
      g_engine.WriteShort(start->EntityIndex());
    }
    WriteCoords(end->m_pVars->origin);
  } else {
    g_engine.WriteByte(HasSpawnFlag(SF_BEAM_RING) ? kTeBeamRing : kTeBeamEntities);
    g_engine.WriteShort(start->EntityIndex());
    g_engine.WriteShort(end->EntityIndex());
  }
  WriteStrikeTail();
  g_engine.MessageEnd();

  // Taken after a possible swap. For a ring too, the sparks and the damage follow the straight
  // line between the two origins.
  const Vec3 from = start->m_pVars->origin;
  const Vec3 to = end->m_pVars->origin;
  SparkAtEnds(from, to);
  if (v.dmg > 0) {
    TraceResult trace;
    UTIL_TraceLine(from, to, kTraceHitMonsters, nullptr, &trace);
    // Each strike does dmg once, whatever the time since the last.
    v.dmgtime = g_globals->time - 1;
    ApplyBeamDamage(*this, trace);
  }
}

// Keeps itself going while the beam is on; ToggleUse stops it by clearing nextthink.
void CLightning::DamageThink() {
  m_pVars->nextthink = g_globals->time + kDamageInterval;
  TraceResult trace;
  UTIL_TraceLine(GetStartPos(), GetEndPos(), kTraceHitMonsters, nullptr, &trace);
  ApplyBeamDamage(*this, trace);
}

// Draws a strike between two fixed points with sparks at its ends, and does no damage.
void CLightning::Zap(Vec3 from, Vec3 to) {
  g_engine.MessageBegin(kMsgAllUnreliable, kMsgTempEntity, nullptr, nullptr);
  g_engine.WriteByte(kTeBeamPoints);
  WriteCoords(from);
  WriteCoords(to);
  WriteStrikeTail();
  g_engine.MessageEnd();
  SparkAtEnds(from, to);
}

// Looks for a surface within m_radius in up to ten random directions and strikes the first that
// fits. If none does, nothing is drawn this time.
void CLightning::StrikeFromPoint(Vec3 source) {
  for (int attempt = 0; attempt < kRandomStrikeTries; ++attempt) {
    Vec3 direction = RandomDirection();
    TraceResult trace;
    UTIL_TraceLine(source, source + direction * m_radius, kTraceIgnoreMonsters, Slot(), &trace);
    // With a radius of 500, a surface nearer than 50 units is passed over as too short a bolt.
    if ((trace.end_pos - source).Length() < m_radius * kShortestZap) continue;
    // The trace reached its full length without meeting a surface, so the bolt would end in empty
    // air.
    if (trace.fraction == 1.0f) continue;
    Zap(source, trace.end_pos);
    return;
  }
}

// Joins two surfaces on different sides of the entity; the bolt need not pass through the entity
// itself. A try that fails any test starts over with new directions, ten times at most.
void CLightning::StrikeInArea() {
  const Vec3 source = m_pVars->origin;
  for (int attempt = 0; attempt < kRandomStrikeTries; ++attempt) {
    Vec3 first = RandomDirection();
    TraceResult trace1;
    UTIL_TraceLine(source, source + first * m_radius, kTraceIgnoreMonsters, Slot(), &trace1);
    if (trace1.fraction == 1.0f) continue;

    Vec3 second = RandomVector();
    // A positive dot product means that both directions point to the same side. After 64 random
    // vectors that all do, the last is reversed, which makes the product negative and ends the
    // loop.
    for (int draw = 1; DotProduct(first, second) > 0; ++draw) {
      second = draw < kOppositeDirectionDraws ? RandomVector() : second * -1.0f;
    }
    second = second.Normalize();
    TraceResult trace2;
    UTIL_TraceLine(source, source + second * m_radius, kTraceIgnoreMonsters, Slot(), &trace2);
    if (trace2.fraction == 1.0f) continue;
    // Two hits close together, as in a corner, would give a bolt shorter than a tenth of the
    // radius.
    if ((trace1.end_pos - trace2.end_pos).Length() < m_radius * kShortestZap) continue;

    TraceResult between;
    UTIL_TraceLine(trace1.end_pos, trace2.end_pos, kTraceIgnoreMonsters, Slot(), &between);
    // Something solid stands between the two surfaces, and the bolt would pass through it.
    if (between.fraction != 1.0f) continue;
    Zap(trace1.end_pos, trace2.end_pos);
    return;
  }
}

// Both names create the same class, so only keys and spawnflags make two such entities behave
// differently.
ENTITY_FACTORY(env_beam, CLightning)
ENTITY_FACTORY(env_lightning, CLightning)
EXPORT_USE(CLightning, ToggleUse)
EXPORT_USE(CLightning, StrikeUse)
EXPORT_THINK(CLightning, StrikeThink)
EXPORT_THINK(CLightning, DamageThink)
