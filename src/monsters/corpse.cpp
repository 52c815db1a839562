// How a monster ends: death activities, gibs or a fade, corpses placed dead, and the fade of
// anything that goes out of sight slowly.
#include <cmath>

#include "monsters/base_monster.h"
#include "monsters/combat.h"
#include "monsters/gib.h"

namespace {

constexpr float kFadeStep = 7;  // render amount per tenth of a second
constexpr int kRandomGibs = 4;
constexpr float kDeathRoom = 64;  // units a falling body needs ahead or behind

}  // namespace

void CBaseEntity::SUB_StartFadeOut() {
  // An entity that already has a render mode keeps its own amount and fades from there.
  if (m_pVars->rendermode == 0) {
    m_pVars->renderamt = 255;
    m_pVars->rendermode = kRenderTransTexture;
  }
  m_pVars->solid = SOLID_NOT;
  m_pVars->avelocity = {};
  m_pVars->nextthink = g_globals->time + 0.1f;
  SetThink<&CBaseEntity::SUB_FadeOut>();
}

void CBaseEntity::SUB_FadeOut() {
  // From 255, 36 steps of 7 leave 3. The next think sets 0 and the one after removes the entity,
  // about 3.9 seconds after the start. The amount never goes below 0.
  if (m_pVars->renderamt > kFadeStep) {
    m_pVars->renderamt -= kFadeStep;
    m_pVars->nextthink = g_globals->time + 0.1f;
  } else {
    m_pVars->renderamt = 0;
    m_pVars->nextthink = g_globals->time + 0.2f;
    SetThink<&CBaseEntity::SUB_Remove>();
  }
}

bool CBaseMonster::ShouldFadeOnDeath() {
  // An owner other than entity 0, the world, also counts, so owned monsters do not leave bodies
  // behind.
  return HasSpawnFlag(SF_MONSTER_FADECORPSE) ||
         (m_pVars->owner && m_pVars->owner != g_engine.EntityOfIndex(0));
}

bool CBaseMonster::GibsAsHuman() {
  int klass = RelationshipClass();
  return klass == CLASS_PLAYER || klass == CLASS_HUMAN_PASSIVE || klass == CLASS_HUMAN_MILITARY ||
         klass == CLASS_PLAYER_ALLY;
}

bool CBaseMonster::GibsAsAlien() {
  int klass = RelationshipClass();
  // A range test: it relies on the class numbers from CLASS_ALIEN_MILITARY to CLASS_INSECT staying
  // contiguous and holding only aliens.
  return klass >= CLASS_ALIEN_MILITARY && klass <= CLASS_INSECT;
}

void CBaseMonster::GibOrFade() {
  bool fade = false;
  if (GibsAsHuman()) {
    fade = g_engine.CvarFloat("violence_hgibs") == 0;
  } else if (GibsAsAlien()) {
    fade = g_engine.CvarFloat("violence_agibs") == 0;
  }
  // From here on TakeDamage and TakeTraceHit return at once, so a body that is being gibbed or
  // faded cannot be killed again.
  m_pVars->takedamage = DAMAGE_NO;
  m_pVars->solid = SOLID_NOT;
  if (fade) {
    FadeCorpse();
  } else {
    // The body is hidden because the gibs take its place. A class that is neither human nor alien
    // also comes here, and Gib then ends it through FadeCorpse.
    m_pVars->effects = kEffectNoDraw;
    Gib();
  }
  m_pVars->deadflag = DEAD_DEAD;
  // Runs after deadflag is set and before health is clamped, so a trigger condition that looks at
  // either sees the real state of the death.
  FireAITrigger();
  if (m_pVars->health < kLowestShownHealth) m_pVars->health = 0;
  // A fading body is left out, because SUB_FadeOut needs time to finish and removes it itself.
  if (ShouldFadeOnDeath() && !fade) UTIL_MarkForRemoval(this);
}

void CBaseMonster::Gib() {
  EmitEntitySound(this, CHAN_WEAPON, "common/bodysplat.wav", 1, ATTN_NORM, 0, PITCH_NORM);
  bool gibbed = false;
  if (GibsAsHuman()) {
    if (g_engine.CvarFloat("violence_hgibs") != 0) {
      CGib::ThrowHeadGib(this);
      CGib::ThrowRandomGibs(this, kRandomGibs, true);
    }
    // Set even when the setting suppresses the gibs, so the body is still removed instead of
    // faded.
    gibbed = true;
  } else if (GibsAsAlien()) {
    if (g_engine.CvarFloat("violence_agibs") != 0) CGib::ThrowRandomGibs(this, kRandomGibs, false);
    gibbed = true;
  }
  // A player entity must outlive its death, so it never gets the removal think.
  if (IsPlayer()) return;
  if (gibbed) {
    SetThink<&CBaseEntity::SUB_Remove>();
    m_pVars->nextthink = g_globals->time;
  } else {
    FadeCorpse();
  }
}

void CBaseMonster::FadeCorpse() {
  // Animation and movement are frozen first, so the body fades in place.
  m_pVars->framerate = 0;
  m_pVars->velocity = {};
  m_pVars->avelocity = {};
  m_pVars->movetype = MOVETYPE_NONE;
  m_pVars->animtime = g_globals->time;
  m_pVars->effects |= kEffectNoInterpolation;
  SUB_StartFadeOut();
}

int CBaseMonster::DeathActivity() {
  // Once dying has begun, the activity already chosen is kept, so a later hit cannot switch the
  // animation.
  if (m_pVars->deadflag != DEAD_NO) return m_IdealActivity;

  UTIL_ComputeBasisVectors(m_pVars->angles);
  // LastAttackDirection points at the attacker, so its negation is the way the body is pushed. A
  // monster facing its attacker gets -1 and falls backward; one hit from behind gets 1 and falls
  // forward. Hits from the side stay near 0 and give the simple death.
  float dot = DotProduct(g_globals->forward, -LastAttackDirection);
  int by_direction = ACT_DIESIMPLE;
  if (dot > 0.3f) {
    by_direction = ACT_DIEFORWARD;
  } else if (dot <= -0.3f) {
    by_direction = ACT_DIEBACKWARD;
  }

  int activity;
  if (m_LastHitGroup == HITGROUP_HEAD || m_LastHitGroup == HITGROUP_STOMACH) {
    activity = m_LastHitGroup == HITGROUP_HEAD ? ACT_DIE_HEADSHOT : ACT_DIE_GUTSHOT;
    // A model without the head or stomach animation uses the directional fall; if that is missing
    // too, the check below settles on the simple death.
    if (!HasActivity(activity) && by_direction != ACT_DIESIMPLE) activity = by_direction;
  } else {
    activity = by_direction;
  }
  if (!HasActivity(activity)) activity = ACT_DIESIMPLE;

  // A body needs room to fall the way it was pushed.
  if (activity == ACT_DIEFORWARD || activity == ACT_DIEBACKWARD) {
    // The basis vectors are shared globals, so they are computed again right before use.
    UTIL_ComputeBasisVectors(m_pVars->angles);
    Vec3 reach = g_globals->forward * (activity == ACT_DIEFORWARD ? kDeathRoom : -kDeathRoom);
    TraceResult trace;
    Vec3 centre = Center();
    UTIL_TraceHull(centre, centre + reach, kTraceHitMonsters, kHullHead, Slot(), &trace);
    if (trace.fraction != 1.0f) activity = ACT_DIESIMPLE;
  }
  return activity;
}

void CBaseMonster::InitCorpse() {
  ZeroControllers();
  m_pVars->solid = SOLID_BBOX;
  m_pVars->movetype = MOVETYPE_TOSS;
  m_pVars->frame = 0;
  ReloadSequenceInfo();
  m_pVars->framerate = 0;
  // BecomeCorpse halves max_health to get the corpse's health, so the maximum is first set from
  // the current health: 8 gives a corpse with health 4.
  m_pVars->max_health = m_pVars->health;
  m_pVars->deadflag = DEAD_DEAD;
  // The corpse falls as a point. CorpseFallThink gives it the box of its sequence once it rests on
  // the ground, and until then checks every tenth of a second.
  UTIL_SetSize(m_pVars, Vec3{}, Vec3{});
  UTIL_SetOrigin(m_pVars, m_pVars->origin);
  BecomeCorpse();
  SetThink<&CBaseMonster::CorpseFallThink>();
  m_pVars->nextthink = g_globals->time + 0.5f;
}

void CBaseMonster::CorpseFallThink() {
  if (m_pVars->flags & FL_ONGROUND) {
    ClearThink();
    SizeToSequence();
    UTIL_SetOrigin(m_pVars, m_pVars->origin);
  } else {
    m_pVars->nextthink = g_globals->time + 0.1f;
  }
}

// Traces down from the four corners of the box, in diagonal pairs, and fails as soon as one drop
// is longer than the one before. Drops of 4, 4, 4, 4 pass; 4, 4, 9 fail at the third corner. A
// corner with nothing below it counts as 100 units.
bool CBaseMonster::IsFlatCorpseBox() {
  constexpr float kDrop = 100;
  float half_x = m_pVars->size.x / 2;
  float half_y = m_pVars->size.y / 2;
  const Vec3 corners[4] = {
      {half_x, half_y, 0}, {-half_x, -half_y, 0}, {-half_x, half_y, 0}, {half_x, -half_y, 0}};
  float previous = 0;
  for (int i = 0; i < 4; ++i) {
    Vec3 start = m_pVars->origin + corners[i];
    TraceResult trace;
    UTIL_TraceLine(start, start - Vec3{0, 0, kDrop}, kTraceIgnoreMonsters, Slot(), &trace);
    float drop = (start - trace.end_pos).Length();
    if (i > 0 && drop > previous) return false;
    previous = drop;
  }
  return true;
}

EXPORT_THINK(CBaseEntity, SUB_StartFadeOut)
EXPORT_THINK(CBaseEntity, SUB_FadeOut)
