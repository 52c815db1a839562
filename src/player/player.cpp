// The player entity: creation, spawn, precache, save and restore, and its small operations.
#include "player/player.h"

#include <algorithm>

#include "engine/engine.h"
#include "entity/factory.h"
#include "entity/global_state.h"
#include "entity/saturating_int.h"
#include "entity/util.h"
#include "player/game_rules.h"
#include "player/hud_messages.h"
#include "player/items/player_item.h"
#include "player/node_graph_links.h"
#include "player/world_links.h"

namespace {

constexpr float kSpawnHealth = 100;
constexpr float kDrownDamage = 2;    // first drowning hit
constexpr float kFieldOfView = 0.5;  // cosine
constexpr int kFullBattery = 99;     // a spawn starts just below full, so the battery tops up
constexpr float kNoRadiation = 1000;
constexpr float kGeigerStart = 2;  // seconds after spawn
constexpr float kSneakOffTime = 30;
constexpr int kMaxLightLevel = 255;
constexpr Vec3 kStandingMins{-16, -16, -36};
constexpr Vec3 kStandingMaxs{16, 16, 36};
constexpr Vec3 kDuckingMins{-16, -16, -18};
constexpr Vec3 kDuckingMaxs{16, 16, 18};
constexpr Vec3 kViewOffset{0, 0, 28};
constexpr Vec3 kGunOffset{0, 32, 0};

// The player model's index, kept to restore a living player's model every frame.
int g_playerModelIndex = 0;

}  // namespace

int PlayerModelIndex() { return g_playerModelIndex; }

CBasePlayer* PlayerOfSlot(EntitySlot* slot) {
  if (!slot) return nullptr;
  // An occupied slot is never constructed over: if its object is not a player, the result is null
  // rather than a new player.
  if (slot->private_data) return ExistingPlayer(slot);
  return ConstructEntity<CBasePlayer>(&slot->vars);
}

CBasePlayer* ExistingPlayer(EntitySlot* slot) {
  CBaseEntity* entity = CBaseEntity::Instance(slot);
  // Only a real player object: test stand-ins may answer IsPlayer without being one.
  return entity && entity->IsPlayer() ? dynamic_cast<CBasePlayer*>(entity) : nullptr;
}

CBasePlayer* PlayerInClientSlot(int index) { return ExistingPlayer(g_engine.EntityOfIndex(index)); }

// Both boxes are centred on the origin, 72 units tall standing and 36 ducking. The choice rests on
// kFlagDucking alone, so the flags must be up to date before the call.
void CBasePlayer::SetSizeForStance() {
  if (m_pVars->flags & kFlagDucking)
    UTIL_SetSize(m_pVars, kDuckingMins, kDuckingMaxs);
  else
    UTIL_SetSize(m_pVars, kStandingMins, kStandingMaxs);
}

void CBasePlayer::Spawn() {
  // Players live in the clients' slots, where the engine puts them; one that a map places
  // elsewhere has no client behind it and is refused.
  const int index = EntityIndex();
  if (index < 1 || index > g_globals->max_clients) {
    UTIL_MarkForRemoval(this);
    return;
  }
  EntityVars& v = *m_pVars;
  const float now = g_globals->time;
  v.classname = LiteralHandle("player");
  v.health = kSpawnHealth;
  v.armorvalue = 0;
  v.takedamage = DAMAGE_AIM;
  v.solid = SOLID_SLIDEBOX;
  v.movetype = MOVETYPE_WALK;
  v.max_health = v.health;
  // Assigned rather than or-ed, which drops flags left from the previous life. Without
  // kFlagDucking, SetSizeForStance below picks the standing box.
  v.flags = kFlagClient;
  v.air_finished = now + kAirTime;
  v.dmg = kDrownDamage;
  v.effects = 0;
  v.deadflag = DEAD_NO;
  v.dmg_take = 0;
  v.dmg_save = 0;
  v.friction = 1;
  v.gravity = 1;

  m_bitsHUDDamage = -1;
  m_bitsDamageType = 0;
  m_afPhysicsFlags = 0;
  m_fLongJump = 0;
  g_engine.SetPhysicsValue(Slot(), "slj", "0");
  g_engine.SetPhysicsValue(Slot(), "wf", "1");

  m_iFOV = 0;
  m_iFovSent = -1;
  m_flNextSprayTime = 0;
  m_flTimeStepSound = 0;
  m_iStepLeft = 0;
  m_flFieldOfView = kFieldOfView;
  m_bloodColor = kBloodColorRed;
  m_flGeigerNextTime = now + kGeigerStart;
  m_flNextAttack = now;

  SneakOn();
  m_iFlashBattery = kFullBattery;
  m_flFlashLightTime = 1;
  m_flFallVelocity = 0;

  // Without rules the player keeps its present team and position.
  if (g_pGameRules) {
    g_pGameRules->DefaultTeamFor(this);
    g_pGameRules->PickSpawnSpot(this);
  }

  // The model comes first: modelindex is copied from the result, and the idle sequence is looked
  // up in this model. The box is set afterwards because setting a model also changes the entity's
  // size.
  g_engine.SetModel(Slot(), "models/player.mdl");
  g_playerModelIndex = v.modelindex;
  v.sequence = SequenceForActivity(ACT_IDLE);
  SetSizeForStance();
  v.view_ofs = kViewOffset;
  Precache();
  m_HackedGunPos = kGunOffset;

  m_fSilent = 0;
  m_pLastItem = nullptr;
  m_fInitHUD = 1;
  m_iHideHudSent = -1;
  m_fCurWeaponSent = 0;
  m_pLastSentItem = nullptr;
  m_iArmorSent = -1;
  std::fill(std::begin(m_rgAmmo), std::end(m_rgAmmo), 0);
  std::fill(std::begin(m_rgAmmoSent), std::end(m_rgAmmoSent), 0);
  m_iCrosshairPitchSent = 0;
  m_iCrosshairYawSent = 0;

  if (g_pGameRules) g_pGameRules->PlayerSpawned(this);
}

void CBasePlayer::Precache() {
  // Once the graph reports ready, later spawns skip this step.
  if (NodeGraphNeedsPointers()) {
    g_engine.ConsoleMessage(kConsoleNotice, SetNodeGraphPointers()
                                                ? "**Graph Pointers Set!\n"
                                                : "**Graph pointers were not set!\n");
  }
  m_flGeigerRange = kNoRadiation;
  m_iGeigerRangeSent = int(kNoRadiation);
  m_bitsDamageType = 0;
  m_bitsHUDDamage = -1;
  m_iArmorSent = -1;
  m_iTrain = TRAIN_OFF;
  LinkUserMessages();
  // Only raises the flag, so a HUD setup that is already due is not cancelled.
  if (g_hudInitPending) m_fInitHUD = 1;
}

// The monster's blocks precede "PLAYER", and Restore reads them in the same order. If the base
// part fails, nothing of the player's is written.
int CBasePlayer::Save(CSave& save) {
  if (!CBaseMonster::Save(save)) return 0;
  return save.WriteFields("PLAYER", this, SaveTable());
}

int CBasePlayer::Restore(CSaveReader& reader) {
  if (!CBaseMonster::Restore(reader)) return 0;
  const int status = reader.ReadFields("PLAYER", this, SaveTable());
  EntityVars& v = *m_pVars;
  SaveRestoreData* data = reader.Data();
  if (data && !data->use_landmark) {
    // A new game rather than a level transition: start at a spawn spot.
    g_engine.ConsoleMessage(kConsoleNotice, "No Landmark:%s\n", data->landmark_name);
    if (CBaseEntity* spot = SelectSpawnSpot(this)) {
      // One unit up keeps the player's box from starting in the floor.
      v.origin = spot->m_pVars->origin + Vec3{0, 0, 1};
      v.angles = spot->m_pVars->angles;
    }
  }
  // Clearing the roll keeps the restored view from being tilted. With fixangle set, the client
  // takes over these angles instead of keeping its own.
  v.v_angle.z = 0;
  v.angles = v.v_angle;
  v.fixangle = 1;
  m_bloodColor = kBloodColorRed;
  // The index lives in a global outside the save tables, so it has to be refreshed from the
  // restored entity.
  g_playerModelIndex = v.modelindex;
  SetSizeForStance();
  return status;
}

void CBasePlayer::AddPoints(int score, int allow_negative) {
  EntityVars& v = *m_pVars;
  // Without allow_negative a penalty stops at zero: 3 frags and a score of -5 give max(-5, -3) =
  // -3, leaving 0. A total already below zero stays as it is, and no message goes out. With
  // allow_negative the same call leaves -2.
  if (score < 0 && !allow_negative) {
    if (v.frags < 0) return;
    score = std::max(score, -SaturatingInt(v.frags));
  }
  v.frags += float(score);
  hud::ScoreInfo(MessageTo::All(), EntityIndex(), SaturatingInt(v.frags), m_iDeathCount);
}

void CBasePlayer::AddPointsToTeam(int score, int allow_negative) {
  if (!g_pGameRules) return;
  // Client slots run from 1 to max_clients, and a slot may hold no player. This player is left
  // out, so its own points need a separate AddPoints call.
  for (int i = 1; i <= g_globals->max_clients; ++i) {
    CBaseEntity* other = UTIL_PlayerInSlot(i);
    if (other && other != this && g_pGameRules->RelationBetween(this, other) == GR_TEAMMATE)
      other->AddPoints(score, allow_negative);
  }
}

void CBasePlayer::SneakOn() { m_tSneaking = g_globals->time - 1; }
// m_tSneaking is the time from which sneaking counts. Called at time 100, this stores 130, and
// InSneakMode answers 0 until the clock reaches 130. SneakOn stores a time already past, which
// takes effect at once.
void CBasePlayer::SneakOff() { m_tSneaking = g_globals->time + kSneakOffTime; }
int CBasePlayer::InSneakMode() { return m_tSneaking <= g_globals->time ? 1 : 0; }

// Both tests matter: health may have run out before deadflag changes, and a dying player has a
// deadflag other than DEAD_NO.
int CBasePlayer::IsAlive() { return m_pVars->deadflag == DEAD_NO && m_pVars->health > 0; }

const char* CBasePlayer::TeamName() { return m_pVars ? m_szTeam : ""; }

int CBasePlayer::BecomeProne() {
  m_afPhysicsFlags |= PFLAG_ONBARNACLE;
  return 1;
}

// Scales the view offset at random on each call, so shots spread over the upper body: with the
// standing offset of 28 the point lies 14 to 30.8 units above the centre.
Vec3 CBasePlayer::AimPoint(Vec3 /*looker*/) {
  return Center() + m_pVars->view_ofs * g_engine.RandomFloat(0.5f, 1.1f);
}

// The weapon flash adds to the light at the player's place, capped at 255: 200 with a flash of 100
// gives 255.
int CBasePlayer::LightLevel() {
  return std::min(g_engine.EntityLightLevel(Slot()) + m_iWeaponFlash, kMaxLightLevel);
}

// Armour is added to health so that the damage covers both: 80 health and 50 armour make 130.
void CBasePlayer::GrabbedByBarnacle(EntityVars* barnacle) {
  TakeDamage(barnacle, barnacle, m_pVars->armorvalue + m_pVars->health,
             kDamageSlash | kDamageAlwaysGib);
}

void CBasePlayer::ReleasedByBarnacle() { m_afPhysicsFlags &= ~PFLAG_ONBARNACLE; }

Vec3 CBasePlayer::GunPosition() { return m_pVars->origin + m_pVars->view_ofs; }

ENTITY_FACTORY(player, CBasePlayer)
