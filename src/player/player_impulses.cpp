// Impulses: the logo message, the flashlight, the spray logo, the full HUD resend, and the
// debugging and cheat impulses that only the cheat setting allows. Also the spray can and the
// blood splat that two of them create.
#include "engine/engine.h"
#include "entity/factory.h"
#include "entity/global_state.h"
#include "entity/saturating_int.h"
#include "entity/util.h"
#include "monsters/gib.h"
#include "player/client_state.h"
#include "player/hud_messages.h"
#include "player/node_graph_links.h"
#include "player/player.h"
#include "player/world_links.h"

namespace {

constexpr int kImpulseLogo = 99;
constexpr int kImpulseFlashlight = 100;
constexpr int kImpulseSpray = 201;
constexpr int kImpulseResendHud = 204;
constexpr float kSprayReach = 128;  // units from the eye
constexpr float kLookReach = 8192;  // the entity looked at
constexpr float kTextureReach = 1024;
constexpr float kSprayStep = 0.1f;  // seconds
constexpr float kSprayHeight = 32;
constexpr int kStandardLogoDecal = 10;
constexpr float kGruntDistance = 128;

// A helper starts above the player's origin, facing where the player looks.
void PlaceAbovePlayer(EntityVars& helper, CBasePlayer& owner) {
  // Position and angles are copied once, so the helper keeps its aim even if the player turns or
  // walks away before it thinks.
  helper.origin = owner.m_pVars->origin + Vec3{0, 0, kSprayHeight};
  helper.angles = owner.m_pVars->v_angle;
  helper.owner = owner.Slot();
}

// The can that sprays a player's logo, one frame of it per step.
class CSprayCan : public CBaseEntity {
 public:
  int Capabilities() override { return CAP_DONT_SAVE; }

  void Start(CBasePlayer* owner) {
    EntityVars& v = *m_pVars;
    PlaceAbovePlayer(v, *owner);
    v.frame = 0;
    EmitEntitySound(this, CHAN_VOICE, "player/sprayer.wav", 1.0f, ATTN_NORM, 0, 100);
    // The think is set as unsaved because the entity itself stays out of saved games.
    SetThinkUnsaved<&CSprayCan::SprayThink>();
    v.nextthink = g_globals->time + kSprayStep;
  }

  // Traces the same line at each step and puts one frame of the logo where it ends, until the
  // frames run out or the owner is gone.
  void SprayThink() {
    EntityVars& v = *m_pVars;
    // Looked up afresh from the slot at each step instead of kept as a pointer, so a player who
    // has left ends the spray.
    CBasePlayer* owner = ExistingPlayer(v.owner);
    if (!owner) {
      UTIL_MarkForRemoval(this);
      return;
    }
    UTIL_ComputeBasisVectors(v.angles);
    TraceResult trace;
    UTIL_TraceLine(v.origin, v.origin + g_globals->forward * kSprayReach, kTraceIgnoreMonsters,
                   owner->Slot(), &trace);
    // -1 is what SetCustomSprayFrames stores for an unusable count; the standard logo is then
    // placed in a single step.
    if (owner->m_iSprayFrames == -1) {
      UTIL_DecalAtTraceEnd(trace, kStandardLogoDecal);
      UTIL_MarkForRemoval(this);
      return;
    }
    UTIL_SprayDecalAtTraceEnd(trace, owner->EntityIndex(), SaturatingInt(v.frame), true);
    v.frame += 1;
    // With 3 frames, the steps draw 0, 1 and 2 a tenth of a second apart, and the can goes right
    // after drawing 2.
    if (SaturatingInt(v.frame) >= owner->m_iSprayFrames) {
      UTIL_MarkForRemoval(this);
      return;
    }
    v.nextthink = g_globals->time + kSprayStep;
  }
};

// A splash of blood thrown where the player looks.
class CBloodSplat : public CBaseEntity {
 public:
  int Capabilities() override { return CAP_DONT_SAVE; }

  void Start(CBasePlayer* owner) {
    EntityVars& v = *m_pVars;
    PlaceAbovePlayer(v, *owner);
    SetThinkUnsaved<&CBloodSplat::Spray>();
    v.nextthink = g_globals->time + kSprayStep;
  }

  void Spray() {
    EntityVars& v = *m_pVars;
    // With language 1 no decal is made, but the removal below is still scheduled.
    if (g_language != 1) {
      UTIL_ComputeBasisVectors(v.angles);
      TraceResult trace;
      UTIL_TraceLine(v.origin, v.origin + g_globals->forward * kSprayReach, kTraceIgnoreMonsters,
                     v.owner, &trace);
      UTIL_BloodDecalAtTraceEnd(trace, kBloodColorRed);
    }
    // The second think replaces this one and removes the entity a step later.
    SetThinkUnsaved<&CBaseEntity::SUB_Remove>();
    v.nextthink = g_globals->time + kSprayStep;
  }
};

template <typename T>
T* CreateHelper() {
  return ConstructEntity<T>(nullptr);
}

// The eye's trace along the view, ignoring monsters or not.
TraceResult TraceFromEye(CBasePlayer* player, float reach, MonstersMode monsters) {
  EntityVars& v = *player->m_pVars;
  // Uses the view angles without the punch, and overwrites the shared basis vectors in g_globals.
  UTIL_ComputeBasisVectors(v.v_angle);
  const Vec3 eye = v.origin + v.view_ofs;
  TraceResult trace;
  UTIL_TraceLine(eye, eye + g_globals->forward * reach, monsters, player->Slot(), &trace);
  return trace;
}

// Null when the line hits nothing within reach or ends on the world, which is entity 0; callers
// test for it.
CBaseEntity* EntityLookedAt(CBasePlayer* player) {
  const TraceResult trace = TraceFromEye(player, kLookReach, kTraceHitMonsters);
  if (trace.fraction == 1.0f || !trace.hit_entity) return nullptr;
  if (g_engine.IndexOfEntity(trace.hit_entity) == 0) return nullptr;
  return CBaseEntity::Instance(trace.hit_entity);
}

}  // namespace

// PlayerUse runs on each call, with or without an impulse. Numbers without a case of their own, 0
// included, go on to CheatImpulse.
void CBasePlayer::RunImpulse() {
  PlayerUse();
  EntityVars& v = *m_pVars;
  const int impulse = v.impulse;
  switch (impulse) {
    case kImpulseLogo:
      // An id of 0 means the message is not registered, so the impulse works as a switch. Showing
      // has to register before it sends, and hiding has to send before it forgets.
      if (HudMessageId(HudMessage::Logo) == 0) {
        RegisterLogoMessage();
        hud::Logo(MessageTo::One(this), 1);
      } else {
        hud::Logo(MessageTo::One(this), 0);
        ForgetLogoMessage();
      }
      break;
    case kImpulseFlashlight:
      if (FlashlightIsOn())
        FlashlightTurnOff();
      else
        FlashlightTurnOn();
      break;
    case kImpulseSpray: {
      if (g_globals->time < m_flNextSprayTime) break;
      const TraceResult trace = TraceFromEye(this, kSprayReach, kTraceIgnoreMonsters);
      // A spray with no surface in reach ends here, before the next allowed time is set, so a miss
      // does not cost the player the wait.
      if (trace.fraction == 1.0f) break;
      m_flNextSprayTime = g_globals->time + g_engine.CvarFloat("decalfrequency");
      if (CSprayCan* can = CreateHelper<CSprayCan>()) can->Start(this);
      break;
    }
    case kImpulseResendHud:
      // Each sent copy is given a value that cannot match a living player's state, or its sent
      // flag is cleared, so the call below finds differences and sends at once.
      m_iHealthSent = -1;
      m_iArmorSent = -1;
      m_iTrain |= TRAIN_OFF;
      m_fCurWeaponSent = 0;
      m_fWeaponListSent = 0;
      SendHudUpdates();
      break;
    default:
      CheatImpulse(impulse);
      break;
  }
  // Cleared after the switch for every case, so cases leave with break: a return inside would keep
  // the impulse set, to run again on the next call.
  v.impulse = 0;
}

// The one test of the cheat setting for all the cases below; a new cheat belongs in this switch to
// be covered by it.
void CBasePlayer::CheatImpulse(int impulse) {
  if (g_cheatsSetting == 0) return;
  EntityVars& v = *m_pVars;
  switch (impulse) {
    case 76:
      // The first use just sets the flag and prints the notice; a grunt appears only on uses that
      // find the flag set.
      if (g_clientState.grunt_o_matic) {
        // Built from yaw alone, so the grunt is placed level with the player even when the body is
        // pitched.
        UTIL_ComputeBasisVectors(Vec3{0, v.angles.y, 0});
        CBaseEntity::Create("monster_human_grunt", v.origin + g_globals->forward * kGruntDistance,
                            v.angles);
      } else {
        g_clientState.grunt_o_matic = 1;
        g_engine.ConsoleMessage(kConsoleNotice, "You must now restart to use Grunt-o-matic.\n");
      }
      break;
    case 101: {
      static constexpr const char* kEverything[] = {
          "item_suit",       "item_battery",    "weapon_crowbar",     "weapon_9mmhandgun",
          "ammo_9mmclip",    "weapon_shotgun",  "ammo_buckshot",      "weapon_9mmAR",
          "ammo_9mmAR",      "ammo_ARgrenades", "weapon_handgrenade", "weapon_tripmine",
          "weapon_short",    "weapon_357",      "ammo_357",           "weapon_crossbow",
          "ammo_crossbow",   "weapon_egon",     "weapon_gauss",       "ammo_gaussclip",
          "weapon_rpg",      "ammo_rpgclip",    "weapon_satchel",     "weapon_snark",
          "weapon_hornetgun"};
      // Set just for the length of the loop, so that code reached from GiveNamedItem can tell this
      // bulk gift from a single one.
      g_givingAll = true;
      for (const char* name : kEverything) GiveNamedItem(name);
      g_givingAll = false;
      break;
    }
    case 102:
      CGib::ThrowRandomGibs(this, 1, true);
      CGib::ThrowRandomGibs(this, 1, false);
      break;
    case 103:
      if (CBaseEntity* looked = EntityLookedAt(this)) {
        // Things looked at that are not monsters give null here and print nothing.
        if (CBaseMonster* monster = looked->GetMonsterPointer()) monster->PrintAIState();
      }
      break;
    case 104:
      g_globalEntityStates.Dump();
      break;
    case 105:
      g_engine.ConsoleMessage(kConsoleNotice,
                              m_fSilent ? "Player is audible\n" : "Player is silent\n");
      m_fSilent = !m_fSilent;
      break;
    case 106:
      if (CBaseEntity* looked = EntityLookedAt(this)) {
        EntityVars& l = *looked->m_pVars;
        g_engine.ConsoleMessage(kConsoleNotice, "Classname: %s", Text(l.classname));
        if (l.targetname)
          g_engine.ConsoleMessage(kConsoleNotice, " - Targetname: %s\n", Text(l.targetname));
        else
          g_engine.ConsoleMessage(kConsoleNotice, " - TargetName: No Targetname\n");
        g_engine.ConsoleMessage(kConsoleNotice, "Model: %s\n", Text(l.model));
        if (l.globalname)
          g_engine.ConsoleMessage(kConsoleNotice, "Globalname: %s\n", Text(l.globalname));
      }
      break;
    case 107: {
      const TraceResult trace = TraceFromEye(this, kTextureReach, kTraceIgnoreMonsters);
      if (trace.hit_entity) {
        // The texture query takes both ends of the line, so the line that TraceFromEye used is
        // rebuilt here with the same reach.
        UTIL_ComputeBasisVectors(v.v_angle);
        const Vec3 eye = v.origin + v.view_ofs;
        const Vec3 end = eye + g_globals->forward * kTextureReach;
        if (const char* texture = g_engine.TraceTextureName(trace.hit_entity, &eye, &end))
          g_engine.ConsoleMessage(kConsoleNotice, "Texture: %s\n", texture);
      }
      break;
    }
    case 195:
      CBaseEntity::Create("node_viewer_fly", v.origin, v.angles);
      break;
    case 196:
      CBaseEntity::Create("node_viewer_large", v.origin, v.angles);
      break;
    case 197:
      CBaseEntity::Create("node_viewer_human", v.origin, v.angles);
      break;
    case 199: {
      const int node = NearestNodeTo(v.origin, *this);
      g_engine.ConsoleMessage(kConsoleNotice, "%d\n", node);
      // No graph, or no node near: nothing to draw.
      if (node >= 0) DrawNodeLinks(node);
      break;
    }
    case 202: {
      const TraceResult trace = TraceFromEye(this, kSprayReach, kTraceIgnoreMonsters);
      // The surface must be within 128 units of the eye; the splat then makes its own trace from
      // above the player's origin.
      if (trace.fraction == 1.0f) break;
      if (CBloodSplat* splat = CreateHelper<CBloodSplat>()) splat->Start(this);
      break;
    }
    case 203:
      if (CBaseEntity* looked = EntityLookedAt(this)) {
        // Entities that cannot take damage are left alone.
        if (looked->m_pVars->takedamage != DAMAGE_NO) looked->SetThink<&CBaseEntity::SUB_Remove>();
      }
      break;
    default:
      break;
  }
}

// Counts from 1 to 7 are kept; others, such as 0 or 8, become -1, which SprayThink answers with
// the standard logo.
void CBasePlayer::SetCustomSprayFrames(int frames) {
  m_iSprayFrames = frames >= 1 && frames <= 7 ? frames : -1;
}

// Changes the one frozen bit and keeps the other flags; repeating a call with the same value has
// no further effect.
void CBasePlayer::SetControlAllowed(bool allowed) {
  if (allowed)
    m_pVars->flags &= ~kFlagFrozen;
  else
    m_pVars->flags |= kFlagFrozen;
}
