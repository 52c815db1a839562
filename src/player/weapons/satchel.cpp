// The satchel charge ("weapon_satchel"): a remote explosive thrown as a charge
// ("monster_satchel") that slides to a stop; with the radio then in hand, the primary fire sets
// off every charge of the player within 4096 units.
#include "player/weapons/satchel.h"

#include <cstdio>
#include <cstring>

#include "entity/factory.h"
#include "entity/sound.h"
#include "player/items/grenade.h"
#include "player/skill_data.h"
#include "player/weapons/weapon_common.h"

namespace {

constexpr int kDefaultAmmo = 1;
constexpr int kMaxCarry = 5;
// Bit 1 only goes to the clients in the weapon list.
constexpr int kFlags = 0x1 | kItemFlagLimitInWorld | kItemFlagExhaustible;
// Added to the player's own velocity in Throw, so a charge thrown on the run leaves faster than
// one thrown standing still.
constexpr float kThrowSpeed = 274;
constexpr float kThrowSpin = 400;  // degrees a second of yaw
constexpr float kDetonateRange = 4096;
// A bit number, not a mask: the code shifts 1 by it to set or clear the bit in the player's
// weapons field.
constexpr int kWeaponBit = WEAPON_SATCHEL;

// m_chargeReady.
enum ChargeState : int { kChargeInHand = 0, kChargeOut = 1, kDetonated = 2 };

// View sequences of the charge model and of the radio model.
enum SatchelAnimation : int {
  kFidget = 1,
  kDraw = 2,
  // Number 3 is the holster on the charge model but the firing on the radio model, so a sequence
  // must be picked to match the model in view.
  kChargeHolster = 3,
  kRadioFire = 3,
  kRadioHolster = 4,
};

constexpr const char* kChargeView = "models/v_satchel.mdl";
constexpr const char* kChargeWorld = "models/p_satchel.mdl";
constexpr const char* kRadioView = "models/v_satchel_radio.mdl";
constexpr const char* kRadioWorld = "models/p_satchel_radio.mdl";

constexpr const char* kBounceSounds[] = {"weapons/g_bounce1.wav", "weapons/g_bounce2.wav",
                                         "weapons/g_bounce3.wav"};

}  // namespace

// The thrown charge runs on the three handlers that Spawn installs: SatchelSlide brakes it on
// touch, SatchelThink handles water and the world's edge every 0.1 s, and DetonateUse answers the
// Use call that CSatchel::Detonate makes. The owner field ties it to its player.
class CSatchelCharge : public CGrenade {
 public:
  void Spawn() override;
  void Precache() override;
  void PlayBounceSound() override {
    EmitEntitySound(this, CHAN_VOICE, weapons::AnyOf(kBounceSounds), 1.0f, ATTN_NORM, 0, 100);
  }

  // Saved behaviours.
  void SatchelSlide(CBaseEntity* other);
  void SatchelThink();
};

// The weapon cycles through m_chargeReady. Throw moves it to kChargeOut, Detonate to kDetonated,
// and the next Idle that is due either brings back a charge or retires the empty weapon. Model,
// animations and the meaning of primary fire all follow from that state.
class CSatchel : public CBasePlayerWeapon {
 public:
  void Spawn() override;
  void Precache() override;
  int GiveToPlayer(CBasePlayer* player) override;
  int MergeDuplicate(CBasePlayerItem* held) override;
  int FillItemInfo(ItemInfo* info) override;
  // An empty stock does not bar the weapon while charges are out, because the radio is still
  // needed. Stock 0 with kChargeOut answers yes, stock 0 with kChargeInHand no.
  int MayDeploy() override { return Stock() > 0 || m_chargeReady != kChargeInHand; }
  int Deploy() override;
  void Holster(int skip_local) override;
  int HudSlot() override { return 5; }
  int HasAmmoToUse() override { return MayDeploy(); }
  void PrimaryFire() override;
  void SecondaryFire() override {
    // More charges can be thrown while others are out. After a detonation nothing is thrown until
    // Idle has put a charge back in hand.
    if (m_chargeReady != kDetonated) Throw();
  }
  void Idle() override;

 private:
  void Throw();
  void Detonate();
  void ShowModels(const char* view, const char* world, const char* suffix);
  int Stock() const { return weapons::AmmoStock(m_pPlayer, m_iPrimaryAmmoType); }

  // Saved with the game, so a restored player with charges out still holds the radio.
  int m_chargeReady = kChargeInHand;

 public:
  SAVE_TABLE(CSatchel, CBasePlayerWeapon, FIELD(m_chargeReady));
};

// CSatchel

void CSatchel::Spawn() {
  weapons::SpawnInWorld(*this, WEAPON_SATCHEL, "models/w_satchel.mdl", kDefaultAmmo);
}

void CSatchel::Precache() {
  weapons::PrecacheModels(
      {kChargeView, kRadioView, "models/w_satchel.mdl", kChargeWorld, kRadioWorld});
  UTIL_PrecacheOther("monster_satchel");
}

int CSatchel::GiveToPlayer(CBasePlayer* player) {
  // A refusal by the base ends here, before the weapon bit or the charge state is touched.
  if (!CBasePlayerItem::GiveToPlayer(player)) return 0;
  player->m_pVars->weapons |= 1 << kWeaponBit;
  // A new satchel knows nothing of charges already out.
  m_chargeReady = kChargeInHand;
  return StockOwnAmmo();
}

int CSatchel::MergeDuplicate(CBasePlayerItem* held) {
  // The held item was matched by class name, which save data can give any item.
  auto* satchel = dynamic_cast<CSatchel*>(held);
  // In multiplayer a duplicate is refused until the held satchel is back to kChargeInHand. If the
  // held item is no CSatchel, the cast gives null and the base class decides.
  if (weapons::IsMultiplayer() && satchel && satchel->m_chargeReady != kChargeInHand) return 0;
  return CBasePlayerWeapon::MergeDuplicate(held);
}

int CSatchel::FillItemInfo(ItemInfo* info) {
  *info = ItemInfo{4,           1,  "Satchel Charge", kMaxCarry, nullptr, -1,
                   ClassName(), -1, WEAPON_SATCHEL,   kFlags,    -10};
  return 1;
}

void CSatchel::ShowModels(const char* view, const char* world, const char* suffix) {
  EntityVars& player = *m_pPlayer->m_pVars;
  player.viewmodel = AllocString(view);
  player.weaponmodel = AllocString(world);
  // The suffix goes into a fixed array, so the size bound cuts a longer one and keeps it
  // terminated.
  std::snprintf(m_pPlayer->m_szAnimSuffix, sizeof m_pPlayer->m_szAnimSuffix, "%s", suffix);
}

int CSatchel::Deploy() {
  const float now = g_globals->time;
  m_pPlayer->m_flNextAttack = now + 1.0f;
  m_flTimeWeaponIdle = now + weapons::RandomFloat(10, 15);
  if (m_chargeReady != kChargeInHand) {
    ShowModels(kRadioView, kRadioWorld, "hive");
  } else {
    ShowModels(kChargeView, kChargeWorld, "trip");
  }
  PlayViewAnimation(kDraw);
  return 1;
}

void CSatchel::Holster(int /*skip_local*/) {
  m_pPlayer->m_flNextAttack = g_globals->time + 0.5f;
  // The radio needs sequence 4 here, since 3 on that model would show it firing.
  PlayViewAnimation(m_chargeReady != kChargeInHand ? kRadioHolster : kChargeHolster);
  // A silent sample on the weapon channel cuts off whatever that channel is still playing.
  EmitEntitySound(m_pPlayer, CHAN_WEAPON, "common/null.wav", 1.0f, ATTN_NORM, 0, 100);
  // Nothing left to throw and nothing left to set off: the player loses the weapon. The item is
  // destroyed by a think 0.1 s later, not while its own method is still running. With charges out
  // it stays, even at stock 0.
  if (Stock() <= 0 && m_chargeReady == kChargeInHand) {
    m_pPlayer->m_pVars->weapons &= ~(1 << kWeaponBit);
    SetThink<&CBasePlayerItem::DestroyItem>();
    m_pVars->nextthink = g_globals->time + 0.1f;
  }
}

void CSatchel::PrimaryFire() {
  switch (m_chargeReady) {
    case kChargeInHand:
      Throw();
      break;
    case kChargeOut:
      Detonate();
      break;
    default:
      break;
  }
}

void CSatchel::Throw() {
  if (Stock() <= 0) return;
  CBasePlayer* player = m_pPlayer;
  EntityVars& vars = *player->m_pVars;
  const float now = g_globals->time;
  // Along the last forward vector that anything computed.
  const Vec3 velocity = g_globals->forward * kThrowSpeed + vars.velocity;
  // The player's slot goes in as the charge's owner. Detonate, DeactivateSatchels and SatchelSlide
  // all recognise the charge by it.
  if (CBaseEntity* charge =
          CBaseEntity::Create("monster_satchel", vars.origin, Vec3{}, player->Slot())) {
    charge->m_pVars->velocity = velocity;
    charge->m_pVars->avelocity.y = kThrowSpin;
  }
  // Only the models change here. The animation suffix stays "trip" for the throw below, and Idle
  // changes it to "hive".
  vars.viewmodel = AllocString(kRadioView);
  vars.weaponmodel = AllocString(kRadioWorld);
  PlayViewAnimation(kDraw);
  player->SetPlayerAnimation(PLAYER_ATTACK1);
  m_chargeReady = kChargeOut;
  weapons::UseAmmo(player, m_iPrimaryAmmoType, 1);
  // Primary fire now means detonate, so it waits longer than another throw does: after a throw at
  // time 20, secondary is ready at 20.5 and primary at 21.
  m_flNextPrimaryAttack = now + 1.0f;
  m_flNextSecondaryAttack = now + 0.5f;
}

void CSatchel::Detonate() {
  CBasePlayer* player = m_pPlayer;
  const float now = g_globals->time;
  PlayViewAnimation(kRadioFire);
  // Copied once, so every step of the search uses the same centre.
  const Vec3 centre = player->m_pVars->origin;
  for (CBaseEntity* entity = UTIL_NextEntityInRadius(nullptr, centre, kDetonateRange); entity;
       entity = UTIL_NextEntityInRadius(entity, centre, kDetonateRange)) {
    if (entity->m_pVars->owner != player->Slot()) continue;
    // The player can own other entities as well, such as a snark that has not touched anything
    // yet, so the owner test alone is not enough.
    if (std::strcmp(entity->ClassName(), "monster_satchel") != 0) continue;
    entity->Use(player, player, USE_TYPE_ON, 0);
  }
  // Set whether or not a charge was in range. One farther off stays in the world with its owner,
  // and a later detonation can still reach it.
  m_chargeReady = kDetonated;
  // The idle time is cut to 0.5 s as well, because Idle is what ends the kDetonated state.
  m_flNextPrimaryAttack = m_flNextSecondaryAttack = m_flTimeWeaponIdle = now + 0.5f;
}

void CSatchel::Idle() {
  const float now = g_globals->time;
  if (m_flTimeWeaponIdle > now) return;
  switch (m_chargeReady) {
    case kChargeInHand:
      PlayViewAnimation(kFidget);
      std::snprintf(m_pPlayer->m_szAnimSuffix, sizeof m_pPlayer->m_szAnimSuffix, "trip");
      break;
    case kChargeOut:
      PlayViewAnimation(kFidget);
      std::snprintf(m_pPlayer->m_szAnimSuffix, sizeof m_pPlayer->m_szAnimSuffix, "hive");
      break;
    default:
      if (Stock() <= 0) {
        // Reset before Retire, since in any other state MayDeploy says yes and Holster keeps the
        // empty item.
        m_chargeReady = kChargeInHand;
        Retire();
        return;
      }
      ShowModels(kChargeView, kChargeWorld, "trip");
      PlayViewAnimation(kDraw);
      // Gives the draw animation half a second before the new charge can be thrown.
      m_flNextPrimaryAttack = m_flNextSecondaryAttack = now + 0.5f;
      m_chargeReady = kChargeInHand;
      break;
  }
  m_flTimeWeaponIdle = now + weapons::RandomFloat(10, 15);
}

// CSatchelCharge

void CSatchelCharge::Spawn() {
  Precache();
  EntityVars& vars = *m_pVars;
  vars.movetype = MOVETYPE_BOUNCE;
  vars.solid = SOLID_BBOX;
  g_engine.SetModel(Slot(), "models/w_satchel.mdl");
  UTIL_SetSize(&vars, Vec3{-4, -4, -4}, Vec3{4, 4, 4});
  UTIL_SetOrigin(&vars, vars.origin);
  SetTouch<&CSatchelCharge::SatchelSlide>();
  SetUse<&CGrenade::DetonateUse>();
  SetThink<&CSatchelCharge::SatchelThink>();
  vars.nextthink = g_globals->time + 0.1f;
  // Half gravity flattens the flight until SatchelSlide restores the full value at the first
  // touch.
  vars.gravity = 0.5f;
  vars.friction = 0.8f;
  vars.dmg = gSkillData.plr_satchel;
  vars.sequence = 1;
}

void CSatchelCharge::Precache() {
  g_engine.PrecacheModel("models/grenade.mdl");
  for (const char* sound : kBounceSounds) g_engine.PrecacheSound(sound);
}

void CSatchelCharge::SatchelSlide(CBaseEntity* other) {
  EntityVars& vars = *m_pVars;
  // The charge starts at its owner's origin, so contact with the owner must not count as a
  // landing.
  if (other && other->Slot() == vars.owner) return;
  // It falls normally after its first touch.
  vars.gravity = 1.0f;
  TraceResult trace;
  UTIL_TraceLine(vars.origin, vars.origin - Vec3{0, 0, 10}, kTraceIgnoreMonsters, Slot(), &trace);
  // Something lies within 10 units below, so each touch brakes the slide: 100 units a second
  // become 95, then 90.25.
  if (trace.fraction < 1.0f) {
    vars.velocity *= 0.95f;
    vars.avelocity *= 0.9f;
  }
  const float horizontal = Vec3{vars.velocity.x, vars.velocity.y, 0}.Length();
  // In the air and faster than 10 units a second across the ground; a charge that has settled
  // stays silent.
  if (!(vars.flags & kFlagOnGround) && horizontal > 10) PlayBounceSound();
  AdvanceFrame();
}

void CSatchelCharge::SatchelThink() {
  EntityVars& vars = *m_pVars;
  AdvanceFrame();
  vars.nextthink = g_globals->time + 0.1f;
  if (!InsideWorldBounds()) {
    UTIL_MarkForRemoval(this);
    return;
  }
  if (vars.waterlevel == weapons::kWaterLevelHead) {
    // Floats up out of deep water.
    vars.movetype = MOVETYPE_FLY;
    // From rest the upward speed goes 8, 14.4, 19.52 over successive thinks and levels off near
    // 40, if nothing else acts on it.
    vars.velocity *= 0.8f;
    vars.avelocity *= 0.9f;
    vars.velocity.z += 8;
  } else if (vars.waterlevel != 0) {
    // In shallower water it is pushed down instead. The movetype is left alone, so a charge that
    // floated up keeps flying until it is out of the water.
    vars.velocity.z -= 8;
  } else {
    vars.movetype = MOVETYPE_BOUNCE;
  }
}

void DeactivateSatchels(CBasePlayer* player) {
  if (!player) return;
  // Walks the whole world by class name, with no range limit such as Detonate has.
  for (CBaseEntity* charge = UTIL_NextEntityByClass(nullptr, "monster_satchel"); charge;
       charge = UTIL_NextEntityByClass(charge, "monster_satchel")) {
    if (charge->m_pVars->owner != player->Slot()) continue;
    // Stops it colliding at once. The removal is only marked, so the search can go on from this
    // same entity.
    charge->m_pVars->solid = SOLID_NOT;
    UTIL_MarkForRemoval(charge);
  }
}

ENTITY_FACTORY(weapon_satchel, CSatchel)
ENTITY_FACTORY(monster_satchel, CSatchelCharge)
EXPORT_TOUCH(CSatchelCharge, SatchelSlide)
EXPORT_THINK(CSatchelCharge, SatchelThink)
