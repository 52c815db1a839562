// The simplest brush entities: switchable walls, conveyor belts, invisible monster walls and
// brushes that only look solid; and "info_target", a named point that others aim at.
#include <cmath>

#include "entity/base_toggle.h"
#include "entity/factory.h"
#include "entity/saturating_int.h"
#include "entity/util.h"
#include "level/movers/mover_support.h"

namespace {

constexpr int SF_WALL_START_OFF = 0x1;
// The same bit as the toggle wall's start-off flag; which meaning applies depends on the class
// that tests it.
constexpr int SF_CONVEYOR_VISUAL = 0x1;
constexpr int SF_CONVEYOR_NOTSOLID = 0x2;
constexpr float kDefaultConveyorSpeed = 100;  // units per second
constexpr float kSpeedFractionScale = 16;     // four fraction bits

}  // namespace

class CWallBrush : public CBaseEntity {
 public:
  void Spawn() override;
  int Capabilities() override { return 0; }
  void Use(CBaseEntity*, CBaseEntity*, USE_TYPE use_type, float) override {
    // The frame flips between 0 and 1, and the current one counts as the on state when a use asks
    // for on or off.
    if (UseChangesState(use_type, m_pVars->frame != 0)) m_pVars->frame = 1 - m_pVars->frame;
  }
};

class CToggleWallBrush : public CWallBrush {
 public:
  void Spawn() override {
    // The wall's spawn makes the brush solid, so it has to run before TurnOff takes that away.
    CWallBrush::Spawn();
    if (HasSpawnFlag(SF_WALL_START_OFF)) TurnOff();
  }
  void Use(CBaseEntity*, CBaseEntity*, USE_TYPE use_type, float) override {
    // Solidity is the state itself; no separate field has to be kept in step with it.
    const bool on = m_pVars->solid != SOLID_NOT;
    if (!UseChangesState(use_type, on)) return;
    if (on)
      TurnOff();
    else
      TurnOn();
  }

 private:
  void TurnOff() {
    m_pVars->solid = SOLID_NOT;
    m_pVars->effects |= kEffectNoDraw;
    // Setting the origin to itself relinks the entity in the engine, so that collision follows the
    // new solid type. TurnOn does the same.
    UTIL_SetOrigin(m_pVars, m_pVars->origin);
  }
  void TurnOn() {
    m_pVars->solid = SOLID_BSP;
    m_pVars->effects &= ~kEffectNoDraw;
    UTIL_SetOrigin(m_pVars, m_pVars->origin);
  }
};

class CConveyorBrush : public CWallBrush {
 public:
  void Spawn() override;
  void Use(CBaseEntity*, CBaseEntity*, USE_TYPE, float) override {
    // Each use reverses the belt whatever the use type, and the colour has to be encoded again to
    // carry the new sign.
    m_pVars->speed = -m_pVars->speed;
    EncodeSpeed();
  }

 private:
  // The movement code and the clients read the speed from the render colour.
  void EncodeSpeed() {
    EntityVars& v = *m_pVars;
    // Red holds the sign, green the high part and blue the low byte. A speed of 100 gives 1600,
    // which is 6 * 256 + 64, so the colour is 0, 6, 64; at -100 red is 1. Green fits a byte for
    // speeds below 4096.
    const int n = SaturatingInt(std::fabs(v.speed) * kSpeedFractionScale);
    v.rendercolor = Vec3{v.speed < 0 ? 1.0f : 0.0f, float(n >> 8), float(n & 255)};
  }
};

class CMonsterClipBrush : public CWallBrush {
 public:
  void Spawn() override {
    CWallBrush::Spawn();
    // The brush is hidden unless showtriggers is on when it spawns.
    if (g_engine.CvarFloat("showtriggers") == 0) m_pVars->effects = kEffectNoDraw;
    m_pVars->flags |= kFlagMonsterClip;
  }
  // Overridden to do nothing, since the wall's version would flip the texture frame.
  void Use(CBaseEntity*, CBaseEntity*, USE_TYPE, float) override {}
};

class CIllusionaryBrush : public CBaseToggle {
 public:
  void Spawn() override {
    EntityVars& v = *m_pVars;
    v.angles = Vec3{};
    v.movetype = MOVETYPE_NONE;
    v.solid = SOLID_NOT;
    g_engine.SetModel(Slot(), Text(v.model));
  }
  void KeyValue(KeyValueRecord& key) override {
    float skin = 0;
    if (TakeKey(key, "skin", skin)) {
      m_pVars->skin = SaturatingInt(skin);
      return;
    }
    CBaseToggle::KeyValue(key);
  }
  int Capabilities() override { return 0; }
};

void CWallBrush::Spawn() {
  EntityVars& v = *m_pVars;
  v.angles = Vec3{};
  v.movetype = MOVETYPE_PUSH;
  v.solid = SOLID_BSP;
  g_engine.SetModel(Slot(), Text(v.model));
  v.flags |= kFlagWorldBrush;
}

void CConveyorBrush::Spawn() {
  EntityVars& v = *m_pVars;
  // Must come before the wall's spawn, which zeroes the angles that the direction is taken from.
  SetMoveDirFromAngles(m_pVars);
  CWallBrush::Spawn();
  // A visual-only belt keeps its encoded speed but lacks the flag that marks it as a conveyor.
  if (!HasSpawnFlag(SF_CONVEYOR_VISUAL)) v.flags |= kFlagConveyor;
  if (HasSpawnFlag(SF_CONVEYOR_NOTSOLID)) {
    // Overrides the solid type that the wall's spawn has just set.
    v.solid = SOLID_NOT;
    v.skin = 0;
  }
  // The default has to be in place before the speed is encoded, or the colour would say 0.
  if (v.speed == 0) v.speed = kDefaultConveyorSpeed;
  EncodeSpeed();
}

ENTITY_FACTORY(func_wall, CWallBrush)
ENTITY_FACTORY(func_wall_toggle, CToggleWallBrush)
ENTITY_FACTORY(func_conveyor, CConveyorBrush)
ENTITY_FACTORY(func_monsterclip, CMonsterClipBrush)
ENTITY_FACTORY(func_illusionary, CIllusionaryBrush)
ENTITY_FACTORY(info_target, CPointEntity)
