// The crowbar ("weapon_crowbar"): the melee weapon every player starts with. A swing traces a
// short line in front of the player (a hull when the line misses), hurts what it meets, sounds
// of flesh or of the material, and leaves a decal a moment later.
#include "entity/factory.h"
#include "entity/materials.h"
#include "entity/sound.h"
#include "monsters/combat.h"
#include "player/items/damage_accumulator.h"
#include "player/skill_data.h"
#include "player/weapons/weapon_common.h"
#include "player/weapons/weapon_trace.h"

namespace {

constexpr float kReach = 32;              // units in front of the gun
constexpr Vec3 kHullMins{-16, -16, -18};  // its box, for refining the hit point
constexpr Vec3 kHullMaxs{16, 16, 18};
constexpr float kMissDelay = 0.5f;         // seconds to the next swing after a miss
constexpr float kHitDelay = 0.25f;         // seconds to the next swing after a hit
constexpr float kRetryDelay = 0.1f;        // seconds to the second chance of a miss
constexpr float kDecalDelay = 0.2f;        // seconds from the hit to its decal
constexpr float kRapidSwingWindow = 1.0f;  // seconds: faster single-player swings do half
constexpr float kHolsterDelay = 0.5f;      // seconds
constexpr int kFleshVolume = 128;
constexpr int kWallVolume = 512;
constexpr float kFleshVolumeFactor = 0.1f;

enum CrowbarAnimation : int {
  kDraw = 1,
  kHolster = 2,
  kMiss1 = 4,
  kMiss2 = 5,
  kHit1 = 6,
  kMiss3 = 7,
  kHit2 = 8,
};

constexpr const char* kFleshHits[] = {"weapons/cbar_hitbod1.wav", "weapons/cbar_hitbod2.wav",
                                      "weapons/cbar_hitbod3.wav"};
constexpr const char* kWallHits[] = {"weapons/cbar_hit1.wav", "weapons/cbar_hit2.wav"};

}  // namespace

class CCrowbar : public CBasePlayerWeapon {
 public:
  void Spawn() override;
  void Precache() override;
  int FillItemInfo(ItemInfo* info) override;
  int Deploy() override;
  void Holster(int skip_local) override;
  int HudSlot() override { return 1; }
  void PrimaryFire() override;

  // Saved behaviours.
  void Smack();
  void SwingAgain() { SwingStrike(false); }

 private:
  // One swing; true when it struck something.
  bool SwingStrike(bool first);

  int m_iSwingCount = 0;
  TraceResult m_trLastHit{};
};

void CCrowbar::Spawn() {
  Precache();
  m_iId = WEAPON_CROWBAR;
  g_engine.SetModel(Slot(), "models/w_crowbar.mdl");
  m_iClip = -1;
  StartFalling();
}

void CCrowbar::Precache() {
  g_engine.PrecacheModel("models/v_crowbar.mdl");
  g_engine.PrecacheModel("models/w_crowbar.mdl");
  g_engine.PrecacheModel("models/p_crowbar.mdl");
  for (const char* sample : kWallHits) g_engine.PrecacheSound(sample);
  for (const char* sample : kFleshHits) g_engine.PrecacheSound(sample);
  g_engine.PrecacheSound("weapons/cbar_miss1.wav");
}

int CCrowbar::FillItemInfo(ItemInfo* info) {
  *info = ItemInfo{};
  info->slot = 0;
  info->position = 0;
  info->max_ammo1 = -1;
  info->max_ammo2 = -1;
  info->name = ClassName();
  info->max_clip = -1;
  info->id = WEAPON_CROWBAR;
  return 1;
}

int CCrowbar::Deploy() {
  return DeployWithModels("models/v_crowbar.mdl", "models/p_crowbar.mdl", kDraw, "crowbar", 0);
}

void CCrowbar::Holster(int /*skip_local*/) {
  m_pPlayer->m_flNextAttack = g_globals->time + kHolsterDelay;
  PlayViewAnimation(kHolster);
}

void CCrowbar::PrimaryFire() {
  if (!SwingStrike(true)) {
    SetThink<&CCrowbar::SwingAgain>();
    m_pVars->nextthink = g_globals->time + kRetryDelay;
  }
}

void CCrowbar::Smack() { GunshotDecal(&m_trLastHit, BULLET_PLAYER_CROWBAR); }

bool CCrowbar::SwingStrike(bool first) {
  // The second chance of a miss may come after the crowbar was put away or taken.
  if (!m_pPlayer) return false;
  CBasePlayer* player = m_pPlayer;
  const float now = g_globals->time;

  weapons::ComputeViewVectors(player, false);
  const Vec3 forward = weapons::Forward();
  const Vec3 source = player->GunPosition();
  Vec3 end = source + forward * kReach;

  TraceResult trace;
  UTIL_TraceLine(source, end, kTraceHitMonsters, player->Slot(), &trace);
  if (trace.fraction >= 1.0f) {
    UTIL_TraceHull(source, end, kTraceHitMonsters, kHullHead, player->Slot(), &trace);
    if (trace.fraction < 1.0f) {
      CBaseEntity* hit = CBaseEntity::Instance(trace.hit_entity);
      if (!hit || hit->IsBrushModel()) {
        weapons::RefineHullHit(source, &trace, kHullMins, kHullMaxs, player->Slot());
      }
      end = trace.end_pos;
    }
  }

  if (trace.fraction >= 1.0f) {
    if (first) {
      static constexpr int kMisses[] = {kMiss1, kMiss2, kMiss3};
      PlayViewAnimation(kMisses[m_iSwingCount++ % 3]);
      m_flNextPrimaryAttack = now + kMissDelay;
      EmitEntitySound(player, CHAN_WEAPON, "weapons/cbar_miss1.wav", 1.0f, ATTN_NORM, 0,
                      94 + weapons::RandomInt(0, 15));
      player->SetPlayerAnimation(PLAYER_ATTACK1);
    }
    return false;
  }

  CBaseEntity* struck = weapons::StruckEntity(trace);
  static constexpr int kHits[] = {kHit1, kHit2};
  PlayViewAnimation(kHits[m_iSwingCount++ % 2]);
  player->SetPlayerAnimation(PLAYER_ATTACK1);

  ResetPendingDamage();
  if (struck) {
    const bool rested = m_flNextPrimaryAttack + kRapidSwingWindow < now;
    float damage = gSkillData.plr_crowbar;
    if (!rested && !weapons::IsMultiplayer()) damage *= 0.5f;
    struck->TakeTraceHit(player->m_pVars, damage, g_globals->forward, &trace, DMG_CLUB);
  }
  ApplyPendingDamage(player->m_pVars, player->m_pVars);
  m_flNextPrimaryAttack = now + kHitDelay;

  // The hit may have killed the player or freed what it struck: look again.
  struck = weapons::StruckEntity(trace);
  float volume_factor = 1.0f;
  const int relationship = struck ? struck->RelationshipClass() : 0;
  if (struck && relationship != 0 && relationship != 1) {
    EmitEntitySound(player, CHAN_WEAPON, weapons::AnyOf(kFleshHits), 1.0f, ATTN_NORM, 0, 100);
    player->m_iWeaponVolume = kFleshVolume;
    if (!struck->IsAlive()) return true;
    volume_factor = kFleshVolumeFactor;
  } else {
    float volume =
        PlayTextureHitSound(trace, source, source + (end - source) * 2, BULLET_PLAYER_CROWBAR);
    if (weapons::IsMultiplayer()) volume = 1.0f;
    const char* sample = weapons::AnyOf(kWallHits);  // drawn before the pitch
    EmitEntitySound(player, CHAN_ITEM, sample, volume, ATTN_NORM, 0, 98 + weapons::RandomInt(0, 3));
  }

  m_trLastHit = trace;
  SetThink<&CCrowbar::Smack>();
  m_pVars->nextthink = now + kDecalDelay;
  player->m_iWeaponVolume = int(volume_factor * kWallVolume);
  return true;
}

ENTITY_FACTORY(weapon_crowbar, CCrowbar)
EXPORT_THINK(CCrowbar, Smack)
EXPORT_THINK(CCrowbar, SwingAgain)
