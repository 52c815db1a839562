// The trigger volumes of a map: firing once, repeatedly or after a count, hurting and healing,
// tossing monsters, pushing, teleporting, changing gravity, saving the game, ending a section of
// the game, and ladders.
#include <cmath>

#include "entity/factory.h"
#include "entity/util.h"
#include "level/triggers/base_trigger.h"
#include "monsters/combat.h"
#include "monsters/monster_types.h"
#include "player/player.h"

namespace {

constexpr int SF_HURT_START_OFF = 0x2;
constexpr int SF_PUSH_ONCE = 0x1;
constexpr int SF_PUSH_START_OFF = 0x2;
constexpr int SF_END_SECTION_USE_ONLY = 0x1;

constexpr float kDefaultMultipleWait = 0.2f;  // seconds
constexpr int kDefaultCount = 2;
constexpr float kRadiationInterval = 0.25f;   // seconds
constexpr float kRadiationFirstThink = 0.5f;  // at most this many seconds after spawn
constexpr float kMonsterJumpSpeed = 200;      // units per second, whatever the map says
constexpr float kMonsterJumpHeight = 150;     // added to the upward speed
constexpr float kDefaultPushSpeed = 100;      // units per second
constexpr int kLadderContents = -16;

// When this returns true the entity has already been removed, so a Spawn that calls it must return
// without setting anything up.
bool RemovedInDeathmatch(CBaseEntity* entity) {
  if (g_globals->deathmatch == 0) return false;
  entity->SUB_Remove();
  return true;
}

}  // namespace

class CMultipleTrigger : public CBaseTrigger {
 public:
  void Spawn() override {
    // Only exactly 0 counts as unset; the -1 that COnceTrigger assigns passes through unchanged.
    if (m_flWait == 0) m_flWait = kDefaultMultipleWait;
    // The sound of a firing is played by name, so it must be there before the first touch.
    if (m_pVars->noise) g_engine.PrecacheSound(Text(m_pVars->noise));
    SetUpVolume();
    SetTouch<&CBaseTrigger::MultiTouch>();
  }
};

class COnceTrigger : public CMultipleTrigger {
 public:
  void Spawn() override {
    // Set before the base Spawn, this replaces any wait given by the map and keeps the default of
    // 0.2 seconds from being applied.
    m_flWait = -1;
    CMultipleTrigger::Spawn();
  }
};

// It is driven by uses alone: Spawn sets up no volume and no touch, and a count left at 0 becomes
// 2.
class CCounterTrigger : public CBaseTrigger {
 public:
  void Spawn() override {
    m_flWait = -1;
    if (m_cTriggersLeft == 0) m_cTriggersLeft = kDefaultCount;
    // Its last count fires it as a volume fires, with the volume's sound.
    if (m_pVars->noise) g_engine.PrecacheSound(Text(m_pVars->noise));
    SetUse<&CBaseTrigger::CounterUse>();
  }
};

class CTriggerHurt : public CBaseTrigger {
 public:
  void Spawn() override {
    EntityVars& v = *m_pVars;
    SetUpVolume();
    SetTouch<&CBaseTrigger::HurtTouch>();
    if (v.targetname) {
      SetUse<&CBaseTrigger::ToggleUse>();
    } else {
      ClearUse();
    }
    if (m_bitsDamageInflict & kDamageRadiation) {
      SetThink<&CTriggerHurt::RadiationThink>();
      // The random start spreads the searches, so that radiation volumes spawned together do not
      // all look for a player in the same frame.
      v.nextthink = g_globals->time + g_engine.RandomFloat(0, kRadiationFirstThink);
    }
    // This has to follow SetUpVolume to have the last word on solidity; setting the origin
    // afterwards makes the engine relink the entity with the new state.
    if (HasSpawnFlag(SF_HURT_START_OFF)) v.solid = SOLID_NOT;
    UTIL_SetOrigin(&v, v.origin);
  }

  // Tells the nearest player in sight how far the radiation is, for its counter.
  void RadiationThink() {
    EntityVars& v = *m_pVars;
    const Vec3 origin = v.origin;
    const Vec3 view = v.view_ofs;
    // The engine searches from the entity's origin plus its view offset, and a brush volume's
    // origin is often far from its box. The box centre stands in for the call only; both values
    // are put back straight after, or the volume itself would be displaced.
    v.origin = (v.absmin + v.absmax) * 0.5f;
    v.view_ofs = Vec3{};
    EntitySlot* client = g_engine.FindClientInVisibleSet(Slot());
    v.origin = origin;
    v.view_ofs = view;

    // The engine answers with entity 0, the world, when it finds no client.
    CBaseEntity* found = client && g_engine.IndexOfEntity(client) != 0 ? Instance(client) : nullptr;
    if (found && found->IsPlayer()) {
      auto* player = static_cast<CBasePlayer*>(found);
      const Vec3 middle = (v.absmin + v.absmax) * 0.5f;
      const Vec3 theirs = (player->m_pVars->absmin + player->m_pVars->absmax) * 0.5f;
      const float range = (middle - theirs).Length();
      // The range is only ever lowered here, so the nearest of several volumes wins: after one
      // reports 300, another at 500 leaves it alone.
      if (range <= player->m_flGeigerRange) player->m_flGeigerRange = range;
    }
    v.nextthink = g_globals->time + kRadiationInterval;
  }
};

class CMonsterJumpTrigger : public CBaseTrigger {
 public:
  void Spawn() override {
    EntityVars& v = *m_pVars;
    SetMoveDirFromAngles(&v);
    SetUpVolume();
    v.nextthink = 0;
    // Speed and height are overwritten at every spawn, so values from the map have no effect.
    // Facing along x, the toss is a velocity of (200, 0, 150).
    v.speed = kMonsterJumpSpeed;
    m_flHeight = kMonsterJumpHeight;
    // A named volume starts switched off and waits for a use to enable it.
    if (v.targetname) {
      v.solid = SOLID_NOT;
      UTIL_SetOrigin(&v, v.origin);
      SetUse<&CBaseTrigger::ToggleUse>();
    }
  }
  void Touch(CBaseEntity* other) override {
    if (!other) return;
    EntityVars& o = *other->m_pVars;
    if (!(o.flags & FL_MONSTER)) return;
    // Lifting the monster one unit and dropping its ground flag makes it airborne; left on the
    // ground, it would not take off with the upward speed.
    o.origin.z += 1;
    o.flags &= ~FL_ONGROUND;
    o.velocity = m_pVars->movedir * m_pVars->speed;
    o.velocity.z += m_flHeight;
    // The switch-off comes with the volume's next think, not inside this touch, so other monsters
    // that touch it before then are tossed too.
    m_pVars->nextthink = g_globals->time;
  }
  // After its toss the volume switches itself off.
  void Think() override {
    m_pVars->solid = SOLID_NOT;
    UTIL_SetOrigin(m_pVars, m_pVars->origin);
    ClearThink();
  }
};

class CPushTrigger : public CBaseTrigger {
 public:
  void Spawn() override {
    EntityVars& v = *m_pVars;
    // Yaw 360 points the same way as yaw 0, but the angles are no longer all zero by the time
    // SetUpVolume runs.
    if (v.angles.IsZero()) v.angles.y = 360;
    SetUpVolume();
    if (v.speed == 0) v.speed = kDefaultPushSpeed;
    if (HasSpawnFlag(SF_PUSH_START_OFF)) v.solid = SOLID_NOT;
    SetUse<&CBaseTrigger::ToggleUse>();
    UTIL_SetOrigin(&v, v.origin);
  }
  void Touch(CBaseEntity* other) override {
    if (!other) return;
    EntityVars& o = *other->m_pVars;
    switch (o.movetype) {
      case MOVETYPE_NONE:
      case MOVETYPE_PUSH:
      case MOVETYPE_NOCLIP:
      case MOVETYPE_FOLLOW:
        return;
      default:
        break;
    }
    // Entities that are not solid, and brush models such as doors and platforms, are left alone.
    if (o.solid == SOLID_NOT || o.solid == SOLID_BSP) return;

    const Vec3 push = m_pVars->movedir * m_pVars->speed;
    // A single push goes into the entity's own velocity, which it keeps after leaving, and the
    // first entity that qualifies uses the volume up. The ground flag is dropped only if the
    // result moves upward.
    if (HasSpawnFlag(SF_PUSH_ONCE)) {
      o.velocity += push;
      if (o.velocity.z > 0) o.flags &= ~FL_ONGROUND;
      UTIL_MarkForRemoval(this);
      return;
    }
    Vec3 base = push;
    // The flag tells whether the stored base velocity is current. If it is, pushes add up, so
    // overlapping volumes of 100 along x and 50 along y give (100, 50, 0); if not, the old value
    // is stale and is replaced.
    if (o.flags & kFlagBaseVelocity) base += o.basevelocity;
    o.basevelocity = base;
    o.flags |= kFlagBaseVelocity;
  }
};

class CTeleportTrigger : public CBaseTrigger {
 public:
  void Spawn() override {
    SetUpVolume();
    SetTouch<&CBaseTrigger::TeleportTouch>();
  }
};

class CTriggerGravity : public CBaseTrigger {
 public:
  void Spawn() override {
    SetUpVolume();
    SetTouch<&CTriggerGravity::GravityTouch>();
  }
  void GravityTouch(CBaseEntity* other) {
    // The gravity stays with the player after leaving; nothing in this class restores it, so a map
    // needs a second volume to change it back.
    if (other && other->IsPlayer()) other->m_pVars->gravity = m_pVars->gravity;
  }
};

class CTriggerSave : public CBaseTrigger {
 public:
  void Spawn() override {
    if (RemovedInDeathmatch(this)) return;
    SetUpVolume();
    SetTouch<&CTriggerSave::SaveTouch>();
  }
  void SaveTouch(CBaseEntity* other) {
    if (!other || !UTIL_MasterAllows(m_sMaster, other) || !other->IsPlayer()) return;
    // The touch is cleared before the command is issued, so a player who stays in the volume
    // cannot ask for a second save.
    ClearTouch();
    UTIL_MarkForRemoval(this);
    g_engine.ServerCommand("autosave\n");
  }
};

class CTriggerEndSection : public CBaseTrigger {
 public:
  void Spawn() override {
    if (RemovedInDeathmatch(this)) return;
    SetUpVolume();
    SetUse<&CTriggerEndSection::EndSectionUse>();
    if (!HasSpawnFlag(SF_END_SECTION_USE_ONLY)) SetTouch<&CTriggerEndSection::EndSectionTouch>();
  }
  void KeyValue(KeyValueRecord& key) override {
    // The section name is kept in the entity's message field, where EndSection reads it.
    if (TakeKey(key, "section", m_pVars->message)) return;
    CBaseTrigger::KeyValue(key);
  }
  void EndSectionUse(CBaseEntity* activator, CBaseEntity*, USE_TYPE, float) {
    // A use without an activator is accepted; one from anything but a network client is ignored
    // and leaves the volume armed.
    if (activator && !activator->IsNetworkClient()) return;
    ClearUse();
    EndSection();
  }
  void EndSectionTouch(CBaseEntity* other) {
    if (!other || !other->IsNetworkClient()) return;
    ClearTouch();
    EndSection();
  }

 private:
  void EndSection() {
    // Without a section name nothing ends, but the volume is still used up.
    if (m_pVars->message) g_engine.EndSection(Text(m_pVars->message));
    UTIL_MarkForRemoval(this);
  }
};

// A volume that the movement code climbs, by its contents.
class CLadderVolume : public CBaseTrigger {
 public:
  // These settings live in Precache, which Spawn calls and a restore runs again, so a loaded
  // ladder gets them back too.
  void Precache() override {
    EntityVars& v = *m_pVars;
    v.solid = SOLID_NOT;
    v.skin = kLadderContents;
    if (!TriggersShown()) {
      v.rendermode = kRenderTransTexture;
      v.renderamt = 0;
    }
    // The ladder is hidden by its zero render amount, not by the no-draw effect, which is cleared
    // even if the map set it.
    v.effects &= ~kEffectNoDraw;
  }
  void Spawn() override {
    Precache();
    g_engine.SetModel(Slot(), Text(m_pVars->model));
    m_pVars->movetype = MOVETYPE_PUSH;
  }
};

ENTITY_FACTORY(trigger, CBaseTrigger)
ENTITY_FACTORY(trigger_multiple, CMultipleTrigger)
ENTITY_FACTORY(trigger_once, COnceTrigger)
ENTITY_FACTORY(trigger_counter, CCounterTrigger)
ENTITY_FACTORY(trigger_hurt, CTriggerHurt)
ENTITY_FACTORY(trigger_monsterjump, CMonsterJumpTrigger)
ENTITY_FACTORY(trigger_push, CPushTrigger)
ENTITY_FACTORY(trigger_teleport, CTeleportTrigger)
ENTITY_FACTORY(info_teleport_destination, CPointEntity)
ENTITY_FACTORY(trigger_gravity, CTriggerGravity)
ENTITY_FACTORY(trigger_autosave, CTriggerSave)
ENTITY_FACTORY(trigger_endsection, CTriggerEndSection)
ENTITY_FACTORY(func_ladder, CLadderVolume)
EXPORT_THINK(CTriggerHurt, RadiationThink)
EXPORT_TOUCH(CTriggerGravity, GravityTouch)
EXPORT_TOUCH(CTriggerSave, SaveTouch)
EXPORT_USE(CTriggerEndSection, EndSectionUse)
EXPORT_TOUCH(CTriggerEndSection, EndSectionTouch)
