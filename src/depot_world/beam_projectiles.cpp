/*
 * Launches fast, undrawn projectiles that are seen only by the trail they leave. Each Shoot goes
 * through ShootBeam, which places the entity and calls its Spawn; that hands a Kind to SpawnAs,
 * which sets up movement, size and callbacks. Trail then announces the coloured trail to the
 * clients, and Hit passes a touch on, marks the surface and removes the beam.
 */
#include "depot_world/beam_projectiles.h"

#include "entity/factory.h"
#include "entity/temp_entity.h"
#include "entity/util.h"

namespace {

constexpr const char* kTrailSprite = "sprites/smoke.spr";
constexpr const char* kBeamModel = "models/rpgrocket.mdl";
constexpr float kSpeed = 2000;        // units a second
constexpr float kFirstThink = 0.01f;  // seconds
constexpr int kTrailLife = 8;         // tenths of a second
constexpr int kTrailWidth = 4;
constexpr int kTrailBrightness = 255;
constexpr float kHitBack = 32;  // the trace after a hit starts this far behind the beam
constexpr float kHitReach = 64;

template <typename Beam>
Beam* ShootBeam(Vec3 origin, Vec3 angles, CBaseEntity* owner) {
  Beam* beam = ConstructEntity<Beam>(nullptr);
  if (!beam) return nullptr;
  // Origin and angles must be set before Spawn, because SpawnAs reads the origin and flips the
  // pitch. The owner is set only afterwards, so Spawn cannot rely on it.
  UTIL_SetOrigin(beam->m_pVars, origin);
  beam->m_pVars->angles = angles;
  beam->Spawn();
  beam->m_pVars->owner = owner ? owner->Slot() : nullptr;
  return beam;
}

}  // namespace

void CBeamProjectile::Precache() {
  m_iTrail = g_engine.PrecacheModel(kTrailSprite);
  g_engine.PrecacheModel(kBeamModel);
}

void CBeamProjectile::SpawnAs(const Kind& kind) {
  // Kept for later, since Trail reads the colours when it runs.
  m_kind = kind;
  Precache();
  EntityVars* vars = m_pVars;
  g_engine.SetModel(Slot(), kBeamModel);
  vars->movetype = MOVETYPE_FLY;
  vars->solid = SOLID_BBOX;
  vars->rendermode = kRenderTransTexture;
  vars->renderamt = 0;  // not drawn: only the trail shows
  UTIL_SetSize(vars, kind.mins, kind.maxs);
  UTIL_SetOrigin(vars, vars->origin);
  vars->classname = LiteralHandle(kind.classname);
  SetThinkUnsaved<&CBeamProjectile::Trail>();
  SetTouchUnsaved<&CBeamProjectile::Hit>();
  // The direction comes from the global forward vector, not from the angles given to Shoot, so
  // that vector must hold the aim at the time of the call.
  vars->velocity = g_globals->forward * kSpeed;
  vars->angles.x = -vars->angles.x;
  vars->gravity = 0;
  vars->dmg = kind.damage;
  vars->nextthink = UTIL_CurrentTime() + kFirstThink;
}

// Sends one message that ties the trail to this entity's index. It sets no new think time, so it
// does not schedule itself again.
void CBeamProjectile::Trail() {
  g_engine.MessageBegin(kMsgAllUnreliable, kMsgTempEntity, nullptr, nullptr);
  g_engine.WriteByte(kTeBeamFollow);
  g_engine.WriteShort(EntityIndex());
  g_engine.WriteShort(m_iTrail);
  g_engine.WriteByte(kTrailLife);
  g_engine.WriteByte(kTrailWidth);
  g_engine.WriteByte(m_kind.red);
  g_engine.WriteByte(m_kind.green);
  g_engine.WriteByte(m_kind.blue);
  g_engine.WriteByte(kTrailBrightness);
  g_engine.MessageEnd();
}

void CBeamProjectile::Hit(CBaseEntity* other) {
  // When two beams meet, each would pass the touch to the other's Hit without end.
  if (m_fInHit || !other || (other->m_pVars->flags & kFlagKillMe)) return;
  EntitySlot* self = Slot();
  // A slot can be reused for another entity, so the free flag alone would not show that this beam
  // is gone; a changed serial number does.
  const int serial = self->serial_number;
  EntitySlot* hit = other->Slot();  // the touch may free the other entity
  m_fInHit = true;
  other->Touch(this);
  if (self->free || self->serial_number != serial) return;  // removed meanwhile
  // Members may be touched again only after the check above, as the beam may have been removed
  // during the other's Touch.
  m_fInHit = false;
  m_pVars->enemy = hit;

  // A beam that has been stopped has no direction to normalise, so straight up stands in.
  Vec3 direction = m_pVars->velocity.IsZero() ? Vec3{0, 0, 1} : m_pVars->velocity.Normalize();
  Vec3 start = m_pVars->origin - direction * kHitBack;
  TraceResult trace;
  // The line runs from 32 units behind the beam to 32 ahead, so it can cross a surface that the
  // beam already rests against.
  UTIL_TraceLine(start, start + direction * kHitReach, kTraceHitMonsters, Slot(), &trace);
  // Wholly inside a solid, the beam flies on.
  if (trace.all_solid) return;
  UTIL_DecalAtTraceEnd(trace, 0);
  SUB_Remove();
}

void CShortBeam::Spawn() {
  SpawnAs({"proj_short", {-0.1f, -0.1f, -0.1f}, {0.1f, 0.1f, 0.1f}, 0, 0, 255, 10});
}

void CLongBeam::Spawn() { SpawnAs({"proj_long", {}, {}, 0, 255, 0, 20}); }

void CExpandBeam::Spawn() { SpawnAs({"proj_expand", {}, {}, 255, 0, 0, 40}); }

CShortBeam* CShortBeam::Shoot(Vec3 origin, Vec3 angles, CBaseEntity* owner) {
  return ShootBeam<CShortBeam>(origin, angles, owner);
}

CLongBeam* CLongBeam::Shoot(Vec3 origin, Vec3 angles, CBaseEntity* owner) {
  return ShootBeam<CLongBeam>(origin, angles, owner);
}

CExpandBeam* CExpandBeam::Shoot(Vec3 origin, Vec3 angles, CBaseEntity* owner) {
  return ShootBeam<CExpandBeam>(origin, angles, owner);
}
