// CSprite, an animated sprite that can be switched on and off, follow an entity, expand and
// fade, or die at a time; and CGlow, a sprite that only animates.
#pragma once

#include "entity/base_entity.h"

constexpr int SF_SPRITE_VISIBLE_AT_START = 0x1;
constexpr int SF_SPRITE_PLAY_ONCE = 0x2;
constexpr int SF_SPRITE_NOT_SAVED = 0x8000;

class CSprite : public CBaseEntity {
 public:
  void Spawn() override;
  void Precache() override;
  int Capabilities() override;
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) override;

  // A new sprite entity at the origin, animating at once when animate is set.
  static CSprite* CreateSprite(const char* sprite, Vec3 origin, bool animate);
  void InitSprite(const char* sprite, Vec3 origin);
  void TurnOn();
  void TurnOff();
  bool IsOn() const { return m_pVars->effects != kEffectNoDraw; }
  // Follows an entity's attachment (kept in body).
  void SetAttachment(EntitySlot* entity, int attachment);
  void Animate(float frames);
  void AnimateThink();
  // Animates every frame until dmgtime, then removes itself.
  void AnimateUntilDead();
  // Grows by scale_speed and fades by fade_speed per second until it is gone.
  void Expand(float scale_speed, float fade_speed);
  void ExpandThink();

  float m_lastTime = 0;
  float m_maxFrame = 0;  // the last frame index

  SAVE_TABLE(CSprite, CBaseEntity, TIME_FIELD(m_lastTime), FIELD(m_maxFrame));
};

class CGlow : public CBaseEntity {
 public:
  void Spawn() override;
  int Capabilities() override { return 0; }
  void Think() override;
  void Animate(float frames);

  float m_lastTime = 0;
  float m_maxFrame = 0;

  SAVE_TABLE(CGlow, CBaseEntity, TIME_FIELD(m_lastTime), FIELD(m_maxFrame));
};
