// How the player dies and comes back: the death sequence with its HUD messages, the weapon box
// of a dead player, the wait for the animation and a button, and the death camera.
#include <algorithm>

#include "engine/engine.h"
#include "entity/util.h"
#include "monsters/sound_list.h"
#include "player/client_state.h"
#include "player/game_rules.h"
#include "player/hud_messages.h"
#include "player/inventory_links.h"
#include "player/items/slot_list.h"
#include "player/player.h"
#include "player/world_links.h"

namespace {

constexpr float kGibHealth = -40;
constexpr int kGibNever = 1;
constexpr int kGibAlways = 2;
constexpr float kDeathThinkDelay = 0.1f;
constexpr float kCorpseFriction = 20;  // units per second lost on ground each think
constexpr int kDeathFrames = 120;      // frames of death animation before the player may rise
constexpr float kDeathCamDelay = 6;    // seconds, multiplayer
constexpr float kForcedRespawnDelay = 5;
constexpr float kDeathCamHeight = 128;
constexpr float kWeaponBoxLife = 120;  // seconds
constexpr float kWeaponBoxThrow = 1.2f;
constexpr int kMaxPackedWeapons = 20;

}  // namespace

// Tells the rules, lets go of what the player was using, resets the HUD, then takes one of two
// ways out: gibs and an early return, or a body whose further course PlayerDeathThink handles.
void CBasePlayer::Killed(EntityVars* attacker, int gib_mode) {
  EntityVars& v = *m_pVars;
  attacker = AttackerOrWorld(attacker);
  // Called before the state below changes, so the rules still find the movement and flags the
  // player had when killed.
  if (g_pGameRules) g_pGameRules->PlayerKilled(this, attacker, LastKillInflictor);

  if (CBaseEntity* tank = m_pTank.Get()) {
    tank->Use(this, this, USE_TYPE_OFF, 0);
    m_pTank.Clear();
  }
  if (CSound* record = ClientSoundRecord(this)) record->Reset();

  SetPlayerAnimation(PLAYER_DIE);
  v.modelindex = PlayerModelIndex();
  v.deadflag = DEAD_DYING;
  v.movetype = MOVETYPE_TOSS;
  // A tossed entity marked as on the ground stays put, so the flag is cleared to let the body fly;
  // a body not already rising also gets a random push upward.
  v.flags &= ~kFlagOnGround;
  if (v.velocity.z < 10) v.velocity.z += float(g_engine.RandomFloat(0, 300));

  QueueSuitSpeech(nullptr, false, 0);
  const MessageTo me = MessageTo::One(this);
  m_iHealthSent = 0;
  hud::Health(me, 0);
  hud::CurWeapon(me, 0, 0xFF, 0xFF);
  // Wanted and sent values are set together with the message, so SendHudUpdates sees no difference
  // in FOV to send again.
  m_iFOV = 0;
  m_iFovSent = 0;
  hud::SetFOV(me, 0);

  // The mode outranks health: one value gibs at any health, another never does. In between, health
  // must be below -40, so exactly -40 leaves a body.
  if ((v.health < kGibHealth && gib_mode != kGibNever) || gib_mode == kGibAlways) {
    v.solid = SOLID_NOT;
    Gib();
    v.effects |= kEffectNoDraw;
    return;
  }
  DeathSound();
  // Pitch and roll go, yaw stays: the body keeps its heading but is not tilted by where the player
  // looked.
  v.angles.x = 0;
  v.angles.z = 0;
  SetThink<&CBasePlayer::PlayerDeathThink>();
  v.nextthink = g_globals->time + kDeathThinkDelay;
}

void CBasePlayer::DeathSound() {
  static constexpr const char* kPainSounds[] = {"player/pl_pain5.wav", "player/pl_pain6.wav",
                                                "player/pl_pain7.wav"};
  // Picks 4 and 5 have no recording, so about two deaths in five lack the cry; the suit's sentence
  // is requested either way.
  const int pick = g_engine.RandomInt(1, 5);
  if (pick <= 3) EmitEntitySound(this, CHAN_VOICE, kPainSounds[pick - 1], 1.0f, ATTN_NORM, 0, 100);
  PlaySuitGroupSentence(this, "RUZ_DEAD");
}

// Moves the player from DEAD_DYING through DEAD_DEAD to DEAD_RESPAWNABLE, returning wherever it
// has to wait. One call can pass the first two stages, but the respawn itself takes a later call.
void CBasePlayer::PlayerDeathThink() {
  EntityVars& v = *m_pVars;
  const float now = g_globals->time;

  if (v.flags & kFlagOnGround) {
    const float speed = v.velocity.Length();
    // A slide at 100 drops to 80 by scaling the vector with 0.8, which keeps its direction. Speeds
    // up to 20 stop, and the test for zero speed avoids dividing by it.
    const float slower = std::max(speed - kCorpseFriction, 0.0f);
    v.velocity = speed > 0 ? v.velocity * (slower / speed) : Vec3{};
  }
  if (HasAnyItems()) PackItemsOnDeath();

  // The body waits for its animation, but for no more than 120 counted calls, so one that never
  // reports its end cannot block the respawn.
  if (v.modelindex && !m_fSequenceFinished && v.deadflag == DEAD_DYING) {
    AdvanceFrame(0);
    m_flRespawnFrames += 1;
    if (m_flRespawnFrames < kDeathFrames) return;
  }

  if (v.deadflag == DEAD_DYING) v.deadflag = DEAD_DEAD;
  v.framerate = 0;
  v.effects |= kEffectNoInterpolation;

  // Looking at the scores does not count as asking to respawn.
  const bool button_held = (v.button & ~IN_SCORE) != 0;
  if (v.deadflag == DEAD_DEAD) {
    // Buttons held at death must be let go first; otherwise a player who died firing would skip
    // the wait for a fresh press.
    if (button_held) return;
    if (!g_pGameRules || g_pGameRules->PlayerMayRespawn(this)) {
      // Stamped when the player becomes able to respawn, not when killed; the camera and forced
      // respawn delays both count from here.
      m_flDeathTime = now;
      v.deadflag = DEAD_RESPAWNABLE;
    }
    return;
  }

  // StartDeathCam sets the observer flag, which keeps it from being started again for this death.
  if (InMultiplayer() && now > m_flDeathTime + kDeathCamDelay &&
      !(m_afPhysicsFlags & PFLAG_OBSERVER))
    StartDeathCam();

  if (!button_held) {
    // The forced respawn is due after 5 seconds and the camera after 6, so with the setting on the
    // player normally rises before the camera starts.
    const bool forced = InMultiplayer() && g_engine.CvarFloat("mp_forcerespawn") > 0 &&
                        now > m_flDeathTime + kForcedRespawnDelay;
    if (!forced) return;
  }

  v.button = 0;
  m_flRespawnFrames = 0;
  // The second argument is false after the death camera, which has already called CopyToBodyQueue
  // for this body.
  RespawnPlayer(m_pVars, !(m_afPhysicsFlags & PFLAG_OBSERVER));
  v.nextthink = -1;
}

void CBasePlayer::StartDeathCam() {
  EntityVars& v = *m_pVars;
  // This method zeroes the eye offset itself, so a zero here means there is no standing view left
  // to replace.
  if (v.view_ofs.IsZero()) return;

  Vec3 camera_origin;
  Vec3 camera_angles;
  CBaseEntity* spot = UTIL_NextEntityByClass(nullptr, "info_intermission");
  if (spot) {
    // Steps on up to three times from the first spot and stays on the last one found when the map
    // has fewer.
    for (int more = g_engine.RandomInt(0, 3); more > 0; --more) {
      CBaseEntity* next = UTIL_NextEntityByClass(spot, "info_intermission");
      if (!next) break;
      spot = next;
    }
    CopyToBodyQueue(m_pVars);
    camera_origin = spot->m_pVars->origin;
    camera_angles = spot->m_pVars->v_angle;
  } else {
    // The copy has to be made before the model is cleared and the player moved, while the entity
    // still describes the body.
    CopyToBodyQueue(m_pVars);
    TraceResult trace;
    UTIL_TraceLine(v.origin, v.origin + Vec3{0, 0, kDeathCamHeight}, kTraceIgnoreMonsters, Slot(),
                   &trace);
    // The camera sits 128 units above the body, or lower if a ceiling stops the trace, and looks
    // back down at it.
    camera_origin = trace.end_pos;
    camera_angles = UTIL_AnglesOfVector(v.origin - trace.end_pos);
  }

  m_afPhysicsFlags |= PFLAG_OBSERVER;
  v.view_ofs = Vec3{};
  v.angles = camera_angles;
  v.v_angle = camera_angles;
  v.fixangle = 1;
  v.solid = SOLID_NOT;
  v.takedamage = DAMAGE_NO;
  v.movetype = MOVETYPE_NONE;
  v.modelindex = 0;
  UTIL_SetOrigin(m_pVars, camera_origin);
}

// Chooses what to drop, fills a box with it, then strips the player whatever the policies were.
// Without game rules nothing is dropped. The stripping also keeps PlayerDeathThink from packing
// again.
void CBasePlayer::PackItemsOnDeath() {
  EntityVars& v = *m_pVars;
  const int weapons_policy =
      g_pGameRules ? g_pGameRules->DeadPlayerWeaponsPolicy(this) : GR_PLR_DROP_GUN_NO;
  const int ammo_policy =
      g_pGameRules ? g_pGameRules->DeadPlayerAmmoPolicy(this) : GR_PLR_DROP_AMMO_NO;

  if (weapons_policy != GR_PLR_DROP_GUN_NO || ammo_policy != GR_PLR_DROP_AMMO_NO) {
    CBasePlayerItem* packed[kMaxPackedWeapons] = {};
    int packed_count = 0;
    CBasePlayerItem* active = ActiveItem();
    if (weapons_policy == GR_PLR_DROP_GUN_ACTIVE) {
      if (active) packed[packed_count++] = active;
    } else if (weapons_policy == GR_PLR_DROP_GUN_ALL) {
      for (int slot = 0; slot < MAX_ITEM_TYPES; ++slot) {
        for (CBasePlayerItem* item : ItemsInSlot(slot)) {
          // Weapons beyond the array's 20 places are not packed.
          if (packed_count < kMaxPackedWeapons) packed[packed_count++] = item;
        }
      }
    }

    bool packed_ammo[MAX_AMMO_SLOTS] = {};
    if (ammo_policy == GR_PLR_DROP_AMMO_ALL) {
      for (int i = 0; i < MAX_AMMO_SLOTS; ++i) packed_ammo[i] = m_rgAmmo[i] > 0;
    } else if (ammo_policy == GR_PLR_DROP_AMMO_ACTIVE && active) {
      // The index is checked because it goes straight into the ammo arrays. If both types are the
      // same, the flag still has that ammo packed once.
      for (int index : {active->PrimaryAmmoType(), active->SecondaryAmmoType()}) {
        if (index >= 0 && index < MAX_AMMO_SLOTS && m_rgAmmo[index] > 0) packed_ammo[index] = true;
      }
    }

    Vec3 angles = v.angles;
    angles.x = 0;
    angles.z = 0;
    // If no box could be made, the player is stripped all the same.
    if (CWeaponBox* box = CreateWeaponBox(v.origin, angles, this)) {
      box->SetThink<&CBaseEntity::SUB_Remove>();
      box->m_pVars->nextthink = g_globals->time + kWeaponBoxLife;
      for (int i = 0; i < MAX_AMMO_SLOTS; ++i) {
        const char* name = AmmoRegistry()[std::size_t(i)].name;
        if (packed_ammo[i] && name) box->PackAmmo(LiteralHandle(name), m_rgAmmo[i]);
      }
      for (int i = 0; i < packed_count; ++i) box->PackWeapon(packed[i]);
      box->m_pVars->velocity = v.velocity * kWeaponBoxThrow;
    }
  }
  // Has to be last: the packing above reads the ammo counts and weapons from the player.
  StripAllItems(true);
}
EXPORT_THINK(CBasePlayer, PlayerDeathThink)
