/*
 * Runs sprites through think functions that turn the time since the last think into frames, growth
 * or fading. Spawning loads the model and its last frame index, on which the later choice to
 * animate depends. For CSprite the effects field doubles as the on/off state, and whichever think
 * was set last decides what the sprite does next. CGlow has no switch and simply loops its frames.
 */
#include "entity/sprite.h"

#include <cmath>

#include "entity/factory.h"
#include "entity/util.h"

namespace {

constexpr float kAnimationStep = 0.1f;  // seconds between animation thinks

}  // namespace

void CSprite::Spawn() {
  m_pVars->solid = SOLID_NOT;
  m_pVars->movetype = MOVETYPE_NONE;
  m_pVars->effects = 0;
  m_pVars->frame = 0;
  // Comes after movetype is cleared, because Precache sets MOVETYPE_FOLLOW for a sprite that has
  // an aiment.
  Precache();
  g_engine.SetModel(Slot(), Text(m_pVars->model));
  // A model of 10 frames gives 9. TurnOn reads this value, so it must be set first.
  m_maxFrame = float(g_engine.ModelFrameCount(m_pVars->modelindex) - 1);
  // A sprite without a targetname starts on, since nothing could switch it on by name.
  if (!m_pVars->targetname || HasSpawnFlag(SF_SPRITE_VISIBLE_AT_START)) {
    TurnOn();
  } else {
    TurnOff();
  }
  // A sprite is turned about its view axis: a map's yaw is its roll.
  if (m_pVars->angles.y != 0 && m_pVars->angles.z == 0) {
    // A yaw of 90 with no roll becomes a roll of 90 with no yaw; a roll that is already set wins.
    m_pVars->angles.z = m_pVars->angles.y;
    m_pVars->angles.y = 0;
  }
}

void CSprite::Precache() {
  g_engine.PrecacheModel(Text(m_pVars->model));
  if (m_pVars->aiment) {
    m_pVars->skin = g_engine.IndexOfEntity(m_pVars->aiment);
    m_pVars->movetype = MOVETYPE_FOLLOW;
  } else {
    m_pVars->skin = 0;
    m_pVars->body = 0;
  }
}

int CSprite::Capabilities() { return HasSpawnFlag(SF_SPRITE_NOT_SAVED) ? CAP_DONT_SAVE : 0; }

void CSprite::Use(CBaseEntity* /*activator*/, CBaseEntity* /*caller*/, USE_TYPE use_type,
                  float /*value*/) {
  bool on = IsOn();
  if (!UseChangesState(use_type, on)) return;
  if (on) {
    TurnOff();
  } else {
    TurnOn();
  }
}

CSprite* CSprite::CreateSprite(const char* sprite, Vec3 origin, bool animate) {
  CSprite* entity = ConstructEntity<CSprite>(nullptr);
  if (!entity) return nullptr;
  entity->InitSprite(sprite, origin);
  entity->m_pVars->classname = LiteralHandle("env_sprite");
  entity->m_pVars->solid = SOLID_NOT;
  // Must follow InitSprite, whose Spawn resets movetype.
  entity->m_pVars->movetype = MOVETYPE_NOCLIP;
  if (animate) entity->TurnOn();
  return entity;
}

void CSprite::InitSprite(const char* sprite, Vec3 origin) {
  m_pVars->model = AllocString(sprite);
  m_pVars->origin = origin;
  Spawn();
}

void CSprite::TurnOff() {
  m_pVars->effects = kEffectNoDraw;
  // A nextthink of 0 stops the thinking, so a hidden sprite does not animate.
  m_pVars->nextthink = 0;
}

void CSprite::TurnOn() {
  m_pVars->effects = 0;
  // Set framerate before this call, as a later change does not start the thinking. A looping
  // sprite needs at least three frames, while a play-once sprite always thinks so that it can turn
  // itself off.
  if ((m_pVars->framerate != 0 && m_maxFrame > 1) || HasSpawnFlag(SF_SPRITE_PLAY_ONCE)) {
    SetThink<&CSprite::AnimateThink>();
    m_pVars->nextthink = g_globals->time;
    m_lastTime = g_globals->time;
  }
  m_pVars->frame = 0;
}

// Call it after spawning, which sets movetype itself. A null entity changes nothing.
void CSprite::SetAttachment(EntitySlot* entity, int attachment) {
  if (!entity) return;
  m_pVars->skin = g_engine.IndexOfEntity(entity);
  m_pVars->body = attachment;
  m_pVars->aiment = entity;
  m_pVars->movetype = MOVETYPE_FOLLOW;
}

void CSprite::Animate(float frames) {
  m_pVars->frame += frames;
  if (m_pVars->frame > m_maxFrame) {
    if (HasSpawnFlag(SF_SPRITE_PLAY_ONCE)) {
      TurnOff();
    } else if (m_maxFrame > 0) {
      // With a last frame of 9, frame 9.5 wraps to 0.5. The check above keeps fmod from dividing
      // by 0 for a single frame.
      m_pVars->frame = std::fmod(m_pVars->frame, m_maxFrame);
    }
  }
}

void CSprite::AnimateThink() {
  // Read before Animate, which may call TurnOff; setting nextthink afterwards would undo that
  // stop.
  const bool was_on = IsOn();
  Animate((g_globals->time - m_lastTime) * m_pVars->framerate);
  // A play-once sprite that has just turned itself off stops thinking; one hidden in another
  // way keeps its clock.
  if (was_on && !IsOn()) return;
  m_pVars->nextthink = g_globals->time + kAnimationStep;
  m_lastTime = g_globals->time;
}

void CSprite::AnimateUntilDead() {
  if (g_globals->time > m_pVars->dmgtime) {
    UTIL_MarkForRemoval(this);
    return;
  }
  AnimateThink();
  // Replaces the 0.1 second step, and also keeps a finished play-once sprite thinking until it can
  // be removed.
  m_pVars->nextthink = g_globals->time;
}

// The rates travel to ExpandThink in speed and health. This think replaces AnimateThink, so the
// frame stands still meanwhile.
void CSprite::Expand(float scale_speed, float fade_speed) {
  m_pVars->speed = scale_speed;
  m_pVars->health = fade_speed;
  SetThink<&CSprite::ExpandThink>();
  m_pVars->nextthink = g_globals->time;
  m_lastTime = g_globals->time;
}

void CSprite::ExpandThink() {
  float elapsed = g_globals->time - m_lastTime;
  m_pVars->scale += m_pVars->speed * elapsed;
  // A renderamt of 100 with a fade speed of 250 loses about 25 a step and is gone after some 0.4
  // seconds.
  m_pVars->renderamt -= m_pVars->health * elapsed;
  if (m_pVars->renderamt > 0) {
    m_pVars->nextthink = g_globals->time + kAnimationStep;
    m_lastTime = g_globals->time;
  } else {
    m_pVars->renderamt = 0;
    UTIL_MarkForRemoval(this);
  }
}

void CGlow::Spawn() {
  m_pVars->solid = SOLID_NOT;
  m_pVars->movetype = MOVETYPE_NONE;
  m_pVars->effects = 0;
  m_pVars->frame = 0;
  g_engine.PrecacheModel(Text(m_pVars->model));
  g_engine.SetModel(Slot(), Text(m_pVars->model));
  m_maxFrame = float(g_engine.ModelFrameCount(m_pVars->modelindex) - 1);
  if (m_maxFrame > 1 && m_pVars->framerate != 0) {
    m_pVars->nextthink = g_globals->time + kAnimationStep;
  }
  m_lastTime = g_globals->time;
}

void CGlow::Think() {
  Animate((g_globals->time - m_lastTime) * m_pVars->framerate);
  m_pVars->nextthink = g_globals->time + kAnimationStep;
  m_lastTime = g_globals->time;
}

void CGlow::Animate(float frames) {
  // Wraps the sum at once: with a last frame of 9, 8.75 plus 1 gives 0.75.
  if (m_maxFrame > 0) m_pVars->frame = std::fmod(m_pVars->frame + frames, m_maxFrame);
}

// CreateSprite writes the same env_sprite as its classname, so the two must be changed together.
ENTITY_FACTORY(env_sprite, CSprite)
ENTITY_FACTORY(env_glow, CGlow)
EXPORT_THINK(CSprite, AnimateThink)
EXPORT_THINK(CSprite, AnimateUntilDead)
EXPORT_THINK(CSprite, ExpandThink)
