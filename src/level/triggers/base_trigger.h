// CBaseTrigger: the invisible brush volumes that act on what enters them. It holds the set-up,
// keys and call-backs that the trigger classes share; several map classes use the same
// call-backs, and the level change volume derives from it too. It saves as CBaseToggle.
#pragma once

#include "entity/base_toggle.h"

// Entity flag bit: the entity's base velocity is in use.
constexpr int kFlagBaseVelocity = 0x400000;

class CBaseTrigger : public CBaseToggle {
 public:
  void KeyValue(KeyValueRecord& key) override;
  int Capabilities() override { return 0; }

  // movedir from non-zero angles, a trigger solid with the brush model, drawn only while the
  // console variable "showtriggers" is set.
  void SetUpVolume();
  // Fires the targets for the activator, then re-arms after the wait or removes the volume.
  void ActivateVolume(CBaseEntity* activator);

  // Shared call-backs, exported under this class.
  void MultiTouch(CBaseEntity* other);
  void MultiWaitOver();
  void CounterUse(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value);
  void ToggleUse(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value);
  void HurtTouch(CBaseEntity* other);
  void TeleportTouch(CBaseEntity* other);
};

// Whether the console variable "showtriggers" asks for invisible volumes to be drawn.
bool TriggersShown();
