// "env_explosion", the explosion a map maker places or a breakable or tank makes, and
// "spark_shower", the bouncing sparks that fly out of it.
#include "level/brushes/effect_links.h"

#include <algorithm>
#include <cstdio>

#include "entity/decals.h"
#include "entity/factory.h"
#include "entity/temp_entity.h"
#include "entity/util.h"
#include "monsters/base_monster.h"
#include "monsters/combat.h"
#include "monsters/monster_types.h"
#include "player/items/player_item.h"

namespace {

constexpr int SF_ENVEXPLOSION_NODAMAGE = 0x1;
constexpr int SF_ENVEXPLOSION_REPEATABLE = 0x2;
constexpr int SF_ENVEXPLOSION_NOFIREBALL = 0x4;
constexpr int SF_ENVEXPLOSION_NOSMOKE = 0x8;
constexpr int SF_ENVEXPLOSION_NODECAL = 0x10;
constexpr int SF_ENVEXPLOSION_NOSPARKS = 0x20;

// A floor for small blasts: below a magnitude of 67 the formula in Spawn gives less than this.
constexpr int kSmallestSpriteScale = 10;  // tenths
constexpr float kFloorProbeAbove = 8;     // units above the origin where the floor probe starts
constexpr float kFloorProbeLength = 40;
constexpr float kSmokeDelay = 0.3f;  // seconds after the fireball
constexpr int kFireballFrameRate = 15;
constexpr int kSmokeFrameRate = 12;
constexpr int kMostSparkShowers = 3;

constexpr float kSparkInterval = 0.1f;  // seconds between two spark bursts
constexpr float kSparkGravity = 0.5f;

}  // namespace

// Use does the blast at once and leaves the smoke and the entity's removal to a think, so the
// entity has to outlive Use by kSmokeDelay.
class CEnvExplosion : public CBaseMonster {
 public:
  void Spawn() override;
  void KeyValue(KeyValueRecord& key) override;
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) override;
  void Smoke();

  // Sets the damage, the sprite scale and how far the blast is lifted off the floor.
  int m_iMagnitude = 0;
  int m_spriteScale = 0;  // tenths, of the fireball and the smoke

  SAVE_TABLE(CEnvExplosion, CBaseMonster, FIELD(m_iMagnitude), FIELD(m_spriteScale));
};

void CEnvExplosion::KeyValue(KeyValueRecord& key) {
  if (!TakeKey(key, "iMagnitude", m_iMagnitude)) key.handled = 0;
}

// The scale comes from the magnitude, so the key must be read first. Magnitude 100 gives 50 * 3 /
// 5 = 30, a scale of 3.0; magnitude 60 gives 6, which is raised to 10. The long long keeps the
// subtraction from overflowing at extreme magnitudes.
void CEnvExplosion::Spawn() {
  m_pVars->solid = SOLID_NOT;
  m_pVars->effects = kEffectNoDraw;
  m_pVars->movetype = MOVETYPE_NONE;
  // Sixty percent of what the magnitude has above 50, in whole numbers.
  m_spriteScale = int(std::max<long long>(kSmallestSpriteScale,
                                          (static_cast<long long>(m_iMagnitude) - 50) * 3 / 5));
}

void CEnvExplosion::Use(CBaseEntity* /*activator*/, CBaseEntity* /*caller*/, USE_TYPE /*use_type*/,
                        float /*value*/) {
  EntityVars& v = *m_pVars;
  v.model = StringHandle{};
  v.solid = SOLID_NOT;

  TraceResult trace;
  // The probe runs from 8 units above the origin to 32 below it, so an origin lying exactly on the
  // floor still finds that floor.
  const Vec3 probe = v.origin + Vec3{0, 0, kFloorProbeAbove};
  UTIL_TraceLine(probe, probe - Vec3{0, 0, kFloorProbeLength}, kTraceIgnoreMonsters, Slot(),
                 &trace);
  // Magnitude 100 lifts by 76 * 0.6 = 45.6 units along the normal. The entity itself moves, so the
  // fireball, the damage, the sparks and the later smoke all use the raised point.
  if (trace.fraction != 1.0f) {
    // Lift the blast off the surface it sits on.
    v.origin = trace.end_pos + trace.plane_normal * (float(m_iMagnitude - 24) * 0.6f);
  }

  if (!HasSpawnFlag(SF_ENVEXPLOSION_NODECAL)) {
    UTIL_DecalAtTraceEnd(trace, g_engine.RandomFloat(0, 1) < 0.5f ? DECAL_SCORCH1 : DECAL_SCORCH2);
  }

  const Vec3 origin = v.origin;
  g_engine.MessageBegin(kMsgPas, kMsgTempEntity, &origin, nullptr);
  g_engine.WriteByte(kTeExplosion);
  WriteCoords(origin);
  g_engine.WriteShort(g_weaponSprites.explosion);
  // Without a fireball the message is still sent, with a scale of 0.
  g_engine.WriteByte(HasSpawnFlag(SF_ENVEXPLOSION_NOFIREBALL) ? 0 : m_spriteScale);
  g_engine.WriteByte(kFireballFrameRate);
  g_engine.WriteByte(0);
  g_engine.MessageEnd();

  if (!HasSpawnFlag(SF_ENVEXPLOSION_NODAMAGE)) {
    BlastFromSelf(m_pVars, m_pVars, float(m_iMagnitude), 0, DMG_BLAST);
  }

  SetThink<&CEnvExplosion::Smoke>();
  v.nextthink = g_globals->time + kSmokeDelay;

  if (!HasSpawnFlag(SF_ENVEXPLOSION_NOSPARKS)) {
    // The direction travels in the angles argument, where CSparkShower::Spawn reads it back. It is
    // zero when the probe met no surface.
    const Vec3 direction = trace.fraction != 1.0f ? trace.plane_normal : Vec3{};
    const int showers = g_engine.RandomInt(0, kMostSparkShowers);
    for (int i = 0; i < showers; ++i) CBaseEntity::Create("spark_shower", origin, direction);
  }
}

void CEnvExplosion::Smoke() {
  if (!HasSpawnFlag(SF_ENVEXPLOSION_NOSMOKE)) {
    const Vec3 origin = m_pVars->origin;
    g_engine.MessageBegin(kMsgPas, kMsgTempEntity, &origin, nullptr);
    g_engine.WriteByte(kTeSmoke);
    WriteCoords(origin);
    g_engine.WriteShort(g_weaponSprites.smoke);
    g_engine.WriteByte(m_spriteScale);
    g_engine.WriteByte(kSmokeFrameRate);
    g_engine.MessageEnd();
  }
  // Use schedules this think whatever the flags, so an explosion without smoke is removed here
  // too.
  if (!HasSpawnFlag(SF_ENVEXPLOSION_REPEATABLE)) UTIL_MarkForRemoval(this);
}

// The magnitude goes in as key text, as a map would give it. The order matters: KeyValue before
// Spawn, which derives the sprite scale from it, and the damage flag before Use, which reads it.
void CreateExplosion(Vec3 centre, Vec3 angles, EntitySlot* owner, int magnitude, bool damage) {
  CBaseEntity* explosion = CBaseEntity::Create("env_explosion", centre, angles, owner);
  if (!explosion) return;
  char text[16];
  std::snprintf(text, sizeof text, "%3d", magnitude);
  KeyValueRecord key{"env_explosion", "iMagnitude", text, 0};
  explosion->KeyValue(key);
  if (!damage) explosion->m_pVars->spawnflags |= SF_ENVEXPLOSION_NODAMAGE;
  explosion->Spawn();
  explosion->Use(nullptr, nullptr, USE_TYPE_TOGGLE, 0);
}

// Sparks that bounce away from an explosion; the life left, in seconds, is kept in speed.
class CSparkShower : public CBaseEntity {
 public:
  int Capabilities() override { return CAP_DONT_SAVE; }
  void Spawn() override;
  void Think() override;
  void Touch(CBaseEntity* other) override;
};

// On a floor, with normal (0, 0, 1), the upward speed is 200 to 300 plus 200, so 400 to 500, with
// up to 100 sideways on each axis. A ceiling gives the same downwards. A zero direction still
// rises at 200.
void CSparkShower::Spawn() {
  EntityVars& v = *m_pVars;
  // The angles given at creation are the direction to fly in.
  Vec3 velocity = v.angles * g_engine.RandomFloat(200, 300);
  velocity.x += g_engine.RandomFloat(-100, 100);
  velocity.y += g_engine.RandomFloat(-100, 100);
  velocity.z += velocity.z >= 0 ? 200 : -200;
  v.velocity = velocity;
  v.movetype = MOVETYPE_BOUNCE;
  v.gravity = kSparkGravity;
  v.nextthink = g_globals->time + kSparkInterval;
  v.solid = SOLID_NOT;
  g_engine.SetModel(Slot(), "models/grenade.mdl");
  // Set after the model, so that the point size is the one that stays.
  UTIL_SetSize(m_pVars, Vec3{}, Vec3{});
  v.effects |= kEffectNoDraw;
  v.speed = g_engine.RandomFloat(0.5f, 1.5f);
  // Cleared only now, since the velocity above was computed from them.
  v.angles = Vec3{};
}

// Each think is one burst and costs 0.1 of the life. A life of 0.75 gives eight bursts: 0.05 is
// left after the seventh, and the eighth removes the entity.
void CSparkShower::Think() {
  UTIL_Sparks(m_pVars->origin);
  m_pVars->speed -= kSparkInterval;
  if (m_pVars->speed > 0) {
    m_pVars->nextthink = g_globals->time + kSparkInterval;
  } else {
    UTIL_MarkForRemoval(this);
  }
  // Lets the sparks go on moving, and makes the next Touch damp them strongly only if the flag has
  // been set again.
  m_pVars->flags &= ~FL_ONGROUND;
}

void CSparkShower::Touch(CBaseEntity* /*other*/) {
  EntityVars& v = *m_pVars;
  v.velocity = v.velocity * ((v.flags & FL_ONGROUND) ? 0.1f : 0.6f);
  // Horizontal speed under about 3.2 units a second counts as at rest. The entity is not removed
  // here: the next think makes a last burst and then removes it.
  if (v.velocity.x * v.velocity.x + v.velocity.y * v.velocity.y < 10) v.speed = 0;
}

ENTITY_FACTORY(env_explosion, CEnvExplosion)
ENTITY_FACTORY(spark_shower, CSparkShower)
EXPORT_THINK(CEnvExplosion, Smoke)
