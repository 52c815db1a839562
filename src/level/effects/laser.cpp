/*
 * Turns the map's keys into a beam that aims itself through a repeating think. Each StrikeThink
 * picks a target, traces towards it and passes the result to FireAtPoint, which places the beam's
 * end and the sprite before dealing damage and sparks. The on state is kept only in the
 * kEffectNoDraw bit. TurnOn and TurnOff change that bit together with the sprite and nextthink, so
 * a laser that is off also stops aiming.
 */
#include "level/effects/laser.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "entity/factory.h"
#include "entity/sprite.h"
#include "entity/util.h"
#include "level/effects/beam_damage.h"

namespace {

constexpr float kAimInterval = 0.1f;  // seconds between two aims

}  // namespace

void CLaser::Spawn() {
  EntityVars& v = *m_pVars;
  // Without a texture there is nothing to draw, so the entity removes itself at its next think.
  if (!*Text(v.model)) {
    SetThink<&CBaseEntity::SUB_Remove>();
    v.nextthink = g_globals->time;
    return;
  }
  v.solid = SOLID_NOT;
  Precache();
  SetThink<&CLaser::StrikeThink>();
  v.flags |= kFlagCustomEntity;
  // Both ends start at the origin, and the beam has no length until the first aim.
  InitPointToPoint(v.origin, v.origin);

  const bool has_end_sprite = *Text(m_iszSpriteName) != 0;
  // A sprite already held is kept, so spawning again does not make a second one.
  if (!m_pSprite && has_end_sprite) {
    if (CSprite* sprite = CSprite::CreateSprite(Text(m_iszSpriteName), v.origin, true)) {
      EntityVars& s = *sprite->m_pVars;
      s.rendermode = kRenderGlow;
      s.rendercolor = Vec3{std::trunc(v.rendercolor.x), std::trunc(v.rendercolor.y),
                           std::trunc(v.rendercolor.z)};
      s.renderamt = std::trunc(v.renderamt);
      s.renderfx = v.renderfx;
      m_pSprite = sprite;
    }
  } else if (!has_end_sprite) {
    m_pSprite.Clear();
  }

  // A laser without a name cannot be targeted to switch it on, so it starts on whatever its flag
  // says.
  if (v.targetname && !HasSpawnFlag(SF_BEAM_START_ON)) {
    TurnOff();
  } else {
    TurnOn();
  }
}

void CLaser::Precache() {
  m_pVars->modelindex = g_engine.PrecacheModel(Text(m_pVars->model));
  if (*Text(m_iszSpriteName)) g_engine.PrecacheModel(Text(m_iszSpriteName));
}

void CLaser::KeyValue(KeyValueRecord& key) {
  EntityVars& v = *m_pVars;
  if (TakeKey(key, "LaserTarget", v.message) || TakeKey(key, "texture", v.model) ||
      TakeKey(key, "EndSprite", m_iszSpriteName) || TakeKey(key, "damage", v.dmg)) {
    return;
  }
  int number = 0;
  if (std::strcmp(key.key, "width") == 0) {
    // Fractions are dropped: "7.9" gives a width of 7.
    SetWidth(std::trunc(UTIL_ParseFloat(key.value)));
    key.handled = 1;
  } else if (TakeKey(key, "NoiseAmplitude", number)) {
    SetNoise(number);
  } else if (TakeKey(key, "TextureScroll", number)) {
    SetScrollRate(float(number));
  } else if (TakeKey(key, "framestart", number)) {
    SetFrame(float(number));
  } else {
    key.handled = 0;
  }
}

void CLaser::Use(CBaseEntity* /*activator*/, CBaseEntity* /*caller*/, USE_TYPE use_type,
                 float /*value*/) {
  bool on = IsOn();
  if (!UseChangesState(use_type, on)) return;
  if (on) {
    TurnOff();
  } else {
    TurnOn();
  }
}

void CLaser::TurnOn() {
  m_pVars->effects &= ~kEffectNoDraw;
  if (CSprite* sprite = m_pSprite.As<CSprite>()) sprite->TurnOn();
  // The first aim after switching on does no damage.
  m_pVars->dmgtime = g_globals->time;
  m_pVars->nextthink = g_globals->time;
}

void CLaser::TurnOff() {
  m_pVars->effects |= kEffectNoDraw;
  // Cancels the pending aim but keeps the think function, so TurnOn needs only a new time.
  m_pVars->nextthink = 0;
  if (CSprite* sprite = m_pSprite.As<CSprite>()) sprite->TurnOff();
}

void CLaser::FireAtPoint(TraceResult& trace) {
  SetEndPos(trace.end_pos);
  if (CSprite* sprite = m_pSprite.As<CSprite>()) UTIL_SetOrigin(sprite->m_pVars, trace.end_pos);
  ApplyBeamDamage(*this, trace);
  SparkAtEnds(GetStartPos(), trace.end_pos);
}

void CLaser::StrikeThink() {
  const char* target = Text(m_pVars->message);
  if (*target) {
    // When no entity has the name any more, the beam keeps pointing at the last position found.
    // When several share it, each aim may pick another one.
    if (CBaseEntity* end = PickRandomNamed(target)) m_firePosition = end->m_pVars->origin;
  }
  TraceResult trace;
  UTIL_TraceLine(m_pVars->origin, m_firePosition, kTraceHitMonsters, nullptr, &trace);
  FireAtPoint(trace);
  m_pVars->nextthink = g_globals->time + kAimInterval;
}

ENTITY_FACTORY(env_laser, CLaser)
EXPORT_THINK(CLaser, StrikeThink)
