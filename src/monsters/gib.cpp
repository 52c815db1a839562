/*
 * Throws the pieces of a destroyed victim and runs them until they vanish. Each thrower makes a
 * gib, calls Spawn for the common defaults and only then sets place, velocity, blood colour and
 * its own exceptions, since Spawn would overwrite several of them. Head and random gibs bounce
 * through BounceGibTouch while WaitTillLand polls for rest and starts the fade; sticky gibs drop
 * that think and wait for a touch. The victim's health scales the speed of all three kinds.
 */
#include "monsters/gib.h"

#include <cmath>
#include <cstring>

#include "entity/base_toggle.h"
#include "entity/factory.h"
#include "entity/sentences.h"
#include "entity/sound.h"
#include "entity/util.h"
#include "monsters/material_links.h"
#include "monsters/monster_types.h"
#include "monsters/sound_list.h"

namespace {

constexpr float kMaxGibSpeed = 1500;
constexpr float kLandCheckInterval = 0.5f;
constexpr float kFirstLandCheck = 4;
constexpr float kLifeTime = 25;
constexpr int kBloodDecals = 5;
constexpr int kMeatVolume = 384;
constexpr float kMeatDuration = 25;
constexpr float kStickyLife = 10;

const char* const kHumanGibModel = "models/hgibs.mdl";
const char* const kAlienGibModel = "models/agibs.mdl";
const char* const kLowViolenceGibModel = "models/germangibs.mdl";
const char* const kStickyGibModel = "models/stickygib.mdl";

// Swaps the models of head and random gibs, and turns off both the blood decals of bounces and
// sticky gibs altogether.
bool LowViolence() { return g_language == 1; }

// Returns null when no slot is free or the gib cannot be constructed; in the second case the slot
// is given back first.
CGib* NewGib() {
  EntitySlot* slot = g_engine.CreateEntity();
  if (!slot) return nullptr;
  CGib* gib = ConstructEntity<CGib>(&slot->vars);
  if (!gib) g_engine.RemoveEntity(slot);
  return gib;
}

// Gibs of a badly hurt victim fly faster.
void ScaleByVictimHealth(CGib* gib, CBaseEntity* victim) {
  // Health -30 gives a factor of 0.7, -100 gives 2, and exactly -200 already gives 4.
  float health = victim->m_pVars->health;
  if (health > -50) {
    gib->m_pVars->velocity *= 0.7f;
  } else if (health > -200) {
    gib->m_pVars->velocity *= 2;
  } else {
    gib->m_pVars->velocity *= 4;
  }
}

Vec3 RandomSpin() { return {g_engine.RandomFloat(100, 200), g_engine.RandomFloat(100, 300), 0}; }

}  // namespace

// Leaves m_bloodColor alone, so each thrower sets it afterwards. With kMaterialNone bounces make
// no debris sound until another material is set.
void CGib::Spawn(const char* model) {
  m_pVars->movetype = MOVETYPE_BOUNCE;
  m_pVars->friction = 0.55f;
  m_pVars->renderamt = 255;
  m_pVars->rendermode = 0;
  m_pVars->renderfx = 0;
  m_pVars->solid = SOLID_SLIDEBOX;
  m_pVars->classname = LiteralHandle("gib");
  g_engine.SetModel(Slot(), model);
  UTIL_SetSize(m_pVars, Vec3{}, Vec3{});
  m_pVars->nextthink = g_globals->time + kFirstLandCheck;
  m_lifeTime = kLifeTime;
  SetThink<&CGib::WaitTillLand>();
  SetTouch<&CGib::BounceGibTouch>();
  m_material = kMaterialNone;
  m_cBloodDecals = kBloodDecals;
}

void CGib::ClampVelocity() {
  // Shortens the vector but keeps its direction: a speed of 1600 is multiplied by 0.9375 to give
  // 1500.
  float speed = m_pVars->velocity.Length();
  if (speed > kMaxGibSpeed) m_pVars->velocity = m_pVars->velocity * (kMaxGibSpeed / speed);
}

void CGib::WaitTillLand() {
  if (!InsideWorldBounds()) {
    UTIL_MarkForRemoval(this);
    return;
  }
  // Only a velocity of exactly zero counts as landed; until then the check repeats every half
  // second. The fade begins m_lifeTime later, 25 seconds by default, which is as long as the meat
  // smell inserted here lasts.
  if (m_pVars->velocity.IsZero()) {
    SetThink<&CBaseEntity::SUB_StartFadeOut>();
    m_pVars->nextthink = g_globals->time + m_lifeTime;
    if (m_bloodColor != kDontBleed) {
      InsertSound(bits_SOUND_MEAT, m_pVars->origin, kMeatVolume, kMeatDuration);
    }
  } else {
    m_pVars->nextthink = g_globals->time + kLandCheckInterval;
  }
}

void CGib::BounceGibTouch(CBaseEntity* /*other*/) {
  // On the ground each touch keeps 90% of the velocity, 100 becoming 90 and then 81, and lays the
  // gib flat with only its yaw spin left.
  if (m_pVars->flags & FL_ONGROUND) {
    m_pVars->velocity *= 0.9f;
    m_pVars->angles.x = 0;
    m_pVars->angles.z = 0;
    m_pVars->avelocity.x = 0;
    m_pVars->avelocity.z = 0;
  } else {
    if (!LowViolence() && m_cBloodDecals > 0 && m_bloodColor != kDontBleed) {
      TraceResult trace;
      // The trace runs from 8 above the origin to 16 below it. Each decal uses up one of the five
      // the gib starts with.
      Vec3 start = m_pVars->origin + Vec3{0, 0, 8};
      UTIL_TraceLine(start, start - Vec3{0, 0, 24}, kTraceIgnoreMonsters, Slot(), &trace);
      UTIL_BloodDecalAtTraceEnd(trace, m_bloodColor);
      --m_cBloodDecals;
    }
    if (m_material != kMaterialNone && g_engine.RandomInt(0, 2) == 0) {
      // Harder falls sound louder: a vertical speed of 225 gives 0.5 and so a volume of 0.4, and
      // from 450 upward it stays at 0.8.
      float volume = std::fabs(m_pVars->velocity.z) / 450;
      if (volume > 1) volume = 1;
      PlayMaterialDebrisSound(this, m_material, 0.8f * volume);
    }
  }
}

void CGib::StickyGibTouch(CBaseEntity* other) {
  // Removal in ten seconds is set up first; touching anything but the world only moves that same
  // removal to now.
  SetThink<&CBaseEntity::SUB_Remove>();
  m_pVars->nextthink = g_globals->time + kStickyLife;
  if (std::strcmp(other->ClassName(), "worldspawn") != 0) {
    m_pVars->nextthink = g_globals->time;
    return;
  }
  TraceResult trace;
  // Uses the velocity to find the surface ahead, so it has to run before the velocity is cleared
  // below. The gib then faces into the surface and is pinned there.
  UTIL_TraceLine(m_pVars->origin, m_pVars->origin + m_pVars->velocity * 32, kTraceIgnoreMonsters,
                 Slot(), &trace);
  UTIL_BloodDecalAtTraceEnd(trace, m_bloodColor);
  Vec3 facing = -trace.plane_normal;
  g_engine.VectorToAngles(&facing, &m_pVars->angles);
  m_pVars->velocity = {};
  m_pVars->avelocity = {};
  m_pVars->movetype = MOVETYPE_NONE;
}

void CGib::ThrowHeadGib(CBaseEntity* victim) {
  CGib* gib = NewGib();
  if (!gib) return;
  gib->Spawn(LowViolence() ? kLowViolenceGibModel : kHumanGibModel);
  gib->m_pVars->body = 0;
  EntityVars* vars = gib->m_pVars;
  // The head starts at the victim's eyes. The origin must be set before the search for a client,
  // which starts from the gib's slot.
  vars->origin = victim->m_pVars->origin + victim->m_pVars->view_ofs;

  EntitySlot* client = g_engine.FindClientInVisibleSet(gib->Slot());
  if (g_engine.RandomInt(0, 100) <= 5 && client && CBaseEntity::Instance(client)) {
    // Now and then a head flies at a player who can see it.
    Vec3 eye = client->vars.origin + client->vars.view_ofs;
    vars->velocity = (eye - vars->origin).Normalize() * 300;
    // The extra 100 upward makes up for some of the drop on the way.
    vars->velocity.z += 100;
  } else {
    vars->velocity = {g_engine.RandomFloat(-100, 100), g_engine.RandomFloat(-100, 100),
                      g_engine.RandomFloat(200, 300)};
  }
  vars->avelocity = RandomSpin();
  gib->m_bloodColor = victim->GetBloodColor();
  ScaleByVictimHealth(gib, victim);
  gib->ClampVelocity();
}

void CGib::ThrowRandomGibs(CBaseEntity* victim, int count, bool human) {
  EntityVars* from = victim->m_pVars;
  for (int i = 0; i < count; ++i) {
    CGib* gib = NewGib();
    // Stops the whole loop when entities run out; gibs already thrown stay.
    if (!gib) return;
    if (LowViolence()) {
      gib->Spawn(kLowViolenceGibModel);
      gib->m_pVars->body = g_engine.RandomInt(0, 3);
    } else if (human) {
      gib->Spawn(kHumanGibModel);
      // Starts at 1 because body 0 of this model is the one ThrowHeadGib uses.
      gib->m_pVars->body = g_engine.RandomInt(1, 5);
    } else {
      gib->Spawn(kAlienGibModel);
      gib->m_pVars->body = g_engine.RandomInt(0, 3);
    }
    EntityVars* vars = gib->m_pVars;
    // A random point inside the victim's box, raised by 1: with absmin.x 100 and size.x 32, x
    // falls between 100 and 132.
    vars->origin.x = from->absmin.x + from->size.x * g_engine.RandomFloat(0, 1);
    vars->origin.y = from->absmin.y + from->size.y * g_engine.RandomFloat(0, 1);
    vars->origin.z = from->absmin.z + from->size.z * g_engine.RandomFloat(0, 1) + 1;
    // Flies against the stored attack direction, with up to a quarter added or taken on each axis
    // to spread the pieces.
    Vec3 velocity = -LastAttackDirection;
    velocity.x += g_engine.RandomFloat(-0.25f, 0.25f);
    velocity.y += g_engine.RandomFloat(-0.25f, 0.25f);
    velocity.z += g_engine.RandomFloat(-0.25f, 0.25f);
    vars->velocity = velocity * g_engine.RandomFloat(300, 400);
    vars->avelocity = RandomSpin();
    gib->m_bloodColor = victim->GetBloodColor();
    ScaleByVictimHealth(gib, victim);
    // Replaces the slide box from Spawn, and the zero size is then set again for the new solid
    // type.
    vars->solid = SOLID_BBOX;
    UTIL_SetSize(vars, Vec3{}, Vec3{});
    gib->ClampVelocity();
  }
}

void CGib::SpawnStickyGibs(CBaseEntity* victim, Vec3 origin, int count) {
  if (LowViolence()) return;
  for (int i = 0; i < count; ++i) {
    CGib* gib = NewGib();
    if (!gib) return;
    gib->Spawn(kStickyGibModel);
    EntityVars* vars = gib->m_pVars;
    vars->body = g_engine.RandomInt(0, 2);
    vars->origin = origin + Vec3{g_engine.RandomFloat(-3, 3), g_engine.RandomFloat(-3, 3),
                                 g_engine.RandomFloat(-3, 3)};
    Vec3 velocity = -LastAttackDirection;
    velocity.x += g_engine.RandomFloat(-0.15f, 0.15f);
    velocity.y += g_engine.RandomFloat(-0.15f, 0.15f);
    velocity.z += g_engine.RandomFloat(-0.15f, 0.15f);
    vars->velocity = velocity * 900;
    vars->avelocity = {g_engine.RandomFloat(250, 400), g_engine.RandomFloat(250, 400), 0};
    gib->m_bloodColor = victim->GetBloodColor();
    ScaleByVictimHealth(gib, victim);
    // Overrides the bounce from Spawn, so the gib falls without rebounding.
    vars->movetype = MOVETYPE_TOSS;
    vars->solid = SOLID_BBOX;
    UTIL_SetSize(vars, Vec3{}, Vec3{});
    // Drops WaitTillLand; a sticky gib's removal is scheduled by its first touch instead.
    gib->ClearThink();
    gib->SetTouch<&CGib::StickyGibTouch>();
  }
}

// The three handlers of this class that are passed to SetThink or SetTouch; a new one belongs here
// too.
EXPORT_THINK(CGib, WaitTillLand)
EXPORT_TOUCH(CGib, BounceGibTouch)
EXPORT_TOUCH(CGib, StickyGibTouch)
