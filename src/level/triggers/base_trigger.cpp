/*
 * Supplies the call-backs that trigger volumes share: touches that fire, hurt or teleport, and
 * uses that count down or switch the volume on and off. MultiTouch and CounterUse decide whether
 * an event counts and then pass it to ActivateVolume, which checks the master, fires the targets
 * and either re-arms the volume or schedules its removal. HurtTouch and TeleportTouch act on the
 * toucher directly and do not go through that path. State between calls lives in the entity
 * variables, where nextthink serves as the re-arm time and dmgtime, pain_finished and impulse
 * record recent hurts.
 */
#include "level/triggers/base_trigger.h"

#include <cmath>
#include <string_view>

#include "entity/saturating_int.h"
#include "entity/sound.h"
#include "entity/util.h"
#include "monsters/monster_types.h"
#include "player/game_rules.h"

namespace {

// Multiple and once triggers.
constexpr int SF_TRIGGER_ALLOW_MONSTERS = 0x1;
constexpr int SF_TRIGGER_NO_CLIENTS = 0x2;
constexpr int SF_TRIGGER_PUSHABLES = 0x4;
// Counters.
constexpr int SF_COUNTER_NO_MESSAGE = 0x1;
// Hurt volumes.
constexpr int SF_HURT_TARGET_ONCE = 0x1;
constexpr int SF_HURT_NO_PLAYERS = 0x8;
constexpr int SF_HURT_FIRE_CLIENT_ONLY = 0x10;
constexpr int SF_HURT_CLIENT_ONLY = 0x20;
// Teleports.
constexpr int SF_TELEPORT_MONSTERS = 0x1;
constexpr int SF_TELEPORT_NO_CLIENTS = 0x2;

constexpr float kRemoveDelay = 0.1f;   // seconds from a last firing to the removal
constexpr float kHurtInterval = 0.5f;  // seconds between two hurts of one entity
constexpr int kMaxHurtBits = 32;       // players that the hurt mask of a volume can tell apart

bool IsClient(const CBaseEntity* entity) { return (entity->m_pVars->flags & FL_CLIENT) != 0; }
bool IsMonster(const CBaseEntity* entity) { return (entity->m_pVars->flags & FL_MONSTER) != 0; }
bool IsAPlayer(CBaseEntity* entity) { return entity && entity->IsPlayer(); }

const char* CounterMessage(int left) {
  switch (left) {
    case 0:
      return "Sequence completed!";
    case 1:
      return "Only 1 more to go...";
    case 2:
      return "Only 2 more to go...";
    case 3:
      return "Only 3 more to go...";
    default:
      return "There are more to go...";
  }
}

}  // namespace

bool TriggersShown() { return g_engine.CvarFloat("showtriggers") != 0; }

void CBaseTrigger::KeyValue(KeyValueRecord& key) {
  if (TakeKey(key, "damage", m_pVars->dmg)) {
    if (!std::isfinite(m_pVars->dmg)) m_pVars->dmg = 0;  // a hurt volume that is not a number
    return;
  }
  float count = 0;  // a number, of which the whole part counts ("1e1" is 10)
  if (TakeKey(key, "count", count)) {
    m_cTriggersLeft = SaturatingInt(count);
    return;
  }
  if (TakeKey(key, "damagetype", m_bitsDamageInflict)) return;
  CBaseToggle::KeyValue(key);
}

void CBaseTrigger::SetUpVolume() {
  EntityVars& v = *m_pVars;
  if (!v.angles.IsZero()) SetMoveDirFromAngles(&v);
  v.solid = SOLID_TRIGGER;
  v.movetype = MOVETYPE_NONE;
  g_engine.SetModel(Slot(), Text(v.model));
  if (!TriggersShown()) v.effects |= kEffectNoDraw;
}

void CBaseTrigger::ActivateVolume(CBaseEntity* activator) {
  EntityVars& v = *m_pVars;
  // The pending think is itself the lock. With a wait of 2, a firing at 10.0 sets nextthink to
  // 12.0 and activations before then are dropped. The same test blocks a second firing during the
  // short delay before removal.
  if (v.nextthink > g_globals->time) return;  // still waiting to re-arm
  if (!UTIL_MasterAllows(m_sMaster, activator)) return;

  if (v.noise) EmitEntitySound(this, CHAN_VOICE, Text(v.noise), VOL_NORM, ATTN_NORM, 0, PITCH_NORM);
  m_hActivator = activator;
  UseTargets(activator, USE_TYPE_TOGGLE, 0);
  if (v.message && IsAPlayer(activator)) UTIL_SendHudText(Text(v.message), activator);

  if (m_flWait > 0) {
    SetThink<&CBaseTrigger::MultiWaitOver>();
    v.nextthink = g_globals->time + m_flWait;
  } else {
    // A volume that cannot fire again is gone once its firing is done.
    ClearTouch();
    // The removal is left to a later think because this code may still be running inside a touch
    // or use of the volume.
    SetThink<&CBaseEntity::SUB_Remove>();
    v.nextthink = g_globals->time + kRemoveDelay;
  }
}

// Players count unless a flag excludes them, while monsters and pushable brushes count only when
// their flag is set.
void CBaseTrigger::MultiTouch(CBaseEntity* other) {
  if (!other) return;
  const bool counts = (IsClient(other) && !HasSpawnFlag(SF_TRIGGER_NO_CLIENTS)) ||
                      (IsMonster(other) && HasSpawnFlag(SF_TRIGGER_ALLOW_MONSTERS)) ||
                      (HasSpawnFlag(SF_TRIGGER_PUSHABLES) &&
                       std::string_view(other->ClassName()) == "func_pushable");
  if (counts) ActivateVolume(other);
}

// Nothing needs re-arming here, since ActivateVolume compares the time with nextthink by itself.
void CBaseTrigger::MultiWaitOver() { ClearThink(); }

void CBaseTrigger::CounterUse(CBaseEntity* activator, CBaseEntity*, USE_TYPE, float) {
  // The subtraction is done in 64 bits so that it cannot overflow an int. With a count of 3, the
  // uses leave 2, 1 and 0, and the third one fires; later uses go below zero and return early.
  m_cTriggersLeft = SaturatingNarrow(std::int64_t(m_cTriggersLeft) - 1);
  m_hActivator = activator;
  if (m_cTriggersLeft < 0) return;

  const bool tell = activator && std::string_view(activator->ClassName()) == "player" &&
                    !HasSpawnFlag(SF_COUNTER_NO_MESSAGE);
  if (tell) g_engine.ConsoleMessage(kConsoleNotice, "%s", CounterMessage(m_cTriggersLeft));
  if (m_cTriggersLeft == 0) ActivateVolume(activator);
}

void CBaseTrigger::ToggleUse(CBaseEntity*, CBaseEntity*, USE_TYPE, float) {
  EntityVars& v = *m_pVars;
  if (v.solid == SOLID_NOT) {
    v.solid = SOLID_TRIGGER;
    g_globals->retouch_count += 1;  // have the engine run the touches of the volume again
  } else {
    v.solid = SOLID_NOT;
  }
  // The origin does not change. Setting it links the volume into the world again, so that the
  // engine takes note of the new solidity.
  UTIL_SetOrigin(&v, v.origin);
}

void CBaseTrigger::HurtTouch(CBaseEntity* other) {
  if (!other) return;
  EntityVars& v = *m_pVars;
  const float now = g_globals->time;
  if (other->m_pVars->takedamage == DAMAGE_NO) return;
  const bool player = other->IsPlayer() != 0;
  if (HasSpawnFlag(SF_HURT_CLIENT_ONLY) && !player) return;
  if (HasSpawnFlag(SF_HURT_NO_PLAYERS) && player) return;

  // pain_finished is the time of the last hurt and dmgtime the end of the interval after it. The
  // second test lets other entities that touch in the same time stamp be hurt too, instead of only
  // the first one handled.
  const bool waiting = v.dmgtime > now && now != v.pain_finished;
  if (InMultiplayer()) {
    // Each player is hurt at most once per half second, each on a bit of its own.
    const int index = other->EntityIndex();
    // Player 1 has bit value 1 and player 3 has 4. If player 1 is hurt at 10.0, player 3 can still
    // be hurt at 10.2, which makes the mask 5, while player 1 is turned away. The range test keeps
    // the shift within the width of the mask.
    const unsigned bit = index >= 1 && index <= kMaxHurtBits ? 1u << (index - 1) : 0u;
    unsigned hurt = unsigned(v.impulse);
    if (v.dmgtime > now) {
      if (now != v.pain_finished) {
        if (!player || (hurt & bit)) return;
      }
    } else {
      hurt = 0;
    }
    if (player) hurt |= bit;
    v.impulse = int(hurt);
  } else if (waiting) {
    return;
  }

  // The damage key is a rate per second: 10 takes 5 at each hurt, and -10 gives 5 health instead.
  const float amount = v.dmg * kHurtInterval;
  if (amount >= 0) {
    other->TakeDamage(m_pVars, m_pVars, amount, m_bitsDamageInflict);
  } else {
    other->TakeHealth(-amount, m_bitsDamageInflict);
  }
  v.pain_finished = now;
  v.dmgtime = now + kHurtInterval;

  if (v.target && !(HasSpawnFlag(SF_HURT_FIRE_CLIENT_ONLY) && !player)) {
    UseTargets(other, USE_TYPE_TOGGLE, 0);
    // Only the target is dropped; the volume goes on hurting.
    if (HasSpawnFlag(SF_HURT_TARGET_ONCE)) v.target = StringHandle{};
  }
}

void CBaseTrigger::TeleportTouch(CBaseEntity* other) {
  if (!other) return;
  EntityVars& o = *other->m_pVars;
  if (!(o.flags & (FL_CLIENT | FL_MONSTER))) return;
  if (!UTIL_MasterAllows(m_sMaster, other)) return;
  const bool player = other->IsPlayer() != 0;
  if (!player) {
    if (!HasSpawnFlag(SF_TELEPORT_MONSTERS)) return;
  } else if (HasSpawnFlag(SF_TELEPORT_NO_CLIENTS)) {
    return;
  }
  if (!m_pVars->target) return;
  CBaseEntity* destination = UTIL_NextEntityByName(nullptr, Text(m_pVars->target));
  if (!destination) return;

  Vec3 position = destination->m_pVars->origin;
  // A player's origin lies above its feet by -mins.z. With mins.z at -36 and a destination at
  // height 100, the origin goes to 137 and the feet to 101, one unit clear of the spot. Other
  // entities are just raised by that one unit.
  if (player) position.z -= o.mins.z;
  position.z += 1;
  o.flags &= ~FL_ONGROUND;
  UTIL_SetOrigin(&o, position);
  o.angles = destination->m_pVars->angles;
  if (player) o.v_angle = destination->m_pVars->angles;
  // Has the client take over the angles set here; otherwise the player's own view angles would
  // win.
  o.fixangle = 1;
  o.velocity = Vec3{};
  o.basevelocity = Vec3{};
}

EXPORT_TOUCH(CBaseTrigger, MultiTouch)
EXPORT_THINK(CBaseTrigger, MultiWaitOver)
EXPORT_USE(CBaseTrigger, CounterUse)
EXPORT_USE(CBaseTrigger, ToggleUse)
EXPORT_TOUCH(CBaseTrigger, HurtTouch)
EXPORT_TOUCH(CBaseTrigger, TeleportTouch)
