// The hand grenade ("weapon_handgrenade"): the primary fire pulls the pin and letting go throws a
// timed grenade whose fuse started with the pin, harder the higher the aim. The last one thrown
// takes the weapon with it.
#include "entity/factory.h"
#include "entity/sound.h"
#include "player/items/grenade.h"
#include "player/skill_data.h"
#include "player/weapons/weapon_common.h"

namespace {

constexpr int kDefaultAmmo = 5;
constexpr int kMaxCarry = 10;
constexpr int kFlags = kItemFlagLimitInWorld | kItemFlagExhaustible;
constexpr float kFuse = 3;  // seconds from the pin
constexpr float kMaxThrowSpeed = 500;
constexpr float kThrowOffset = 16;   // units in front of the eyes
constexpr float kThrowDelay = 0.5f;  // seconds
constexpr int kWeaponBit = WEAPON_HANDGRENADE;

// m_flThrowDoneTime once the throw sequence has finished.
constexpr float kThrowSequenceDone = -1;

enum GrenadeAnimation : int {
  kIdle = 0,
  kFidget = 1,
  kPinPull = 2,
  kThrowSlow = 3,
  kThrowFast = 4,
  kHolster = 6,
  kDraw = 7,
};

}  // namespace

class CHandGrenadeWeapon : public CBasePlayerWeapon {
 public:
  void Spawn() override;
  void Precache() override;
  int FillItemInfo(ItemInfo* info) override;
  int Deploy() override {
    m_flThrowDoneTime = kThrowSequenceDone;
    return DeployWithModels("models/v_grenade.mdl", "models/p_grenade.mdl", kDraw, "crowbar", 0);
  }
  // Never while cooking.
  int MayHolster() override { return m_flPinPulledTime == 0 ? 1 : 0; }
  void Holster(int skip_local) override;
  int HudSlot() override { return 5; }
  void PrimaryFire() override;
  void Idle() override;

 private:
  void Throw();
  int Stock() const { return weapons::AmmoStock(m_pPlayer, m_iPrimaryAmmoType); }

  float m_flPinPulledTime = 0;  // 0 when not cooking
  float m_flThrowDoneTime = 0;  // 0 while cooking, the throw's time after, -1 when done
};

void CHandGrenadeWeapon::Spawn() {
  Precache();
  m_iId = WEAPON_HANDGRENADE;
  g_engine.SetModel(Slot(), "models/w_grenade.mdl");
  // Only the weapon's own value: a thrown grenade always bursts with its own 100.
  m_pVars->dmg = gSkillData.plr_hand_grenade;
  m_iDefaultAmmo = kDefaultAmmo;
  StartFalling();
}

void CHandGrenadeWeapon::Precache() {
  for (const char* model :
       {"models/w_grenade.mdl", "models/v_grenade.mdl", "models/p_grenade.mdl"}) {
    g_engine.PrecacheModel(model);
  }
}

int CHandGrenadeWeapon::FillItemInfo(ItemInfo* info) {
  *info = ItemInfo{4,           0,  "Hand Grenade",     kMaxCarry, nullptr, -1,
                   ClassName(), -1, WEAPON_HANDGRENADE, kFlags,    5};
  return 1;
}

void CHandGrenadeWeapon::Holster(int /*skip_local*/) {
  m_pPlayer->m_flNextAttack = g_globals->time + 0.5f;
  if (Stock() > 0) {
    PlayViewAnimation(kHolster);
  } else {
    // The last one is gone: so is the weapon.
    m_pPlayer->m_pVars->weapons &= ~(1 << kWeaponBit);
    SetThink<&CBasePlayerItem::DestroyItem>();
    m_pVars->nextthink = g_globals->time + 0.1f;
  }
  EmitEntitySound(m_pPlayer, CHAN_WEAPON, "common/null.wav", 1.0f, ATTN_NORM, 0, 100);
}

void CHandGrenadeWeapon::PrimaryFire() {
  if (m_flPinPulledTime != 0 || Stock() <= 0) return;
  const float now = g_globals->time;
  m_flPinPulledTime = now;
  m_flThrowDoneTime = 0;
  PlayViewAnimation(kPinPull);
  m_flTimeWeaponIdle = now + kThrowDelay;
}

void CHandGrenadeWeapon::Throw() {
  CBasePlayer* player = m_pPlayer;
  EntityVars& vars = *player->m_pVars;
  const float now = g_globals->time;

  // Up throws far, down drops at the feet.
  Vec3 aim = vars.v_angle + vars.punchangle;
  aim.x = aim.x < 0 ? aim.x * 0.8888888888888888f - 10 : aim.x * 1.1111111111111112f - 10;
  float speed = (90 - aim.x) * 4;
  if (speed > kMaxThrowSpeed) speed = kMaxThrowSpeed;
  UTIL_ComputeBasisVectors(aim);
  const Vec3 forward = weapons::Forward();
  const Vec3 start = vars.origin + vars.view_ofs + forward * kThrowOffset;
  const Vec3 velocity = forward * speed + vars.velocity;
  float fuse = m_flPinPulledTime - now + kFuse;
  if (fuse < 0) fuse = 0;
  CGrenade::ShootTimedGrenade(&vars, start, velocity, fuse);

  PlayViewAnimation(speed < kMaxThrowSpeed ? kThrowSlow : kThrowFast);
  player->SetPlayerAnimation(PLAYER_ATTACK1);
  m_flPinPulledTime = 0;
  m_flNextPrimaryAttack = m_flTimeWeaponIdle = now + kThrowDelay;
  weapons::UseAmmo(player, m_iPrimaryAmmoType, 1);
  if (Stock() == 0) {
    m_flNextPrimaryAttack = m_flNextSecondaryAttack = m_flTimeWeaponIdle = now + kThrowDelay;
  }
}

void CHandGrenadeWeapon::Idle() {
  const float now = g_globals->time;
  if (m_flThrowDoneTime == 0) m_flThrowDoneTime = now;
  if (m_flTimeWeaponIdle > now) return;

  if (m_flPinPulledTime != 0) {
    Throw();
    return;
  }
  if (m_flThrowDoneTime > 0) {
    m_flPinPulledTime = 0;
    if (Stock() > 0) {
      PlayViewAnimation(kDraw);
      m_flTimeWeaponIdle = now + weapons::RandomFloat(10, 15);
      m_flThrowDoneTime = kThrowSequenceDone;
    } else {
      Retire();
    }
    return;
  }
  if (Stock() > 0) {
    if (weapons::RandomFloat(0, 1) <= 0.75f) {
      PlayViewAnimation(kIdle);
      m_flTimeWeaponIdle = now + weapons::RandomFloat(10, 15);
    } else {
      PlayViewAnimation(kFidget);
      m_flTimeWeaponIdle = now + 2.5f;
    }
  }
}

ENTITY_FACTORY(weapon_handgrenade, CHandGrenadeWeapon)
