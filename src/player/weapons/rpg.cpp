// The rocket launcher ("weapon_rpg"), its laser spot ("laser_spot") and its rocket
// ("rpg_rocket"). The rocket flies toward the spot that the launcher projects where its player
// aims, and lets a contact grenade go every 0.1 s along its heading. While the spot guides a
// rocket, the launcher is neither reloaded nor put away.
#include "entity/factory.h"
#include "entity/sound.h"
#include "entity/temp_entity.h"
#include "monsters/combat.h"
#include "player/items/grenade.h"
#include "player/skill_data.h"
#include "player/weapons/weapon_common.h"

namespace {

constexpr int kClipSize = 1;
constexpr int kMaxCarry = 5;
constexpr int kDefaultAmmo = 1;
constexpr int kDefaultAmmoMultiplayer = 2;
constexpr float kCycle = 1.5f;            // seconds between rockets
constexpr float kReloadDelay = 2.0f;      // seconds
// A little longer than the reload, so the spot comes back just after it.
constexpr float kSpotHideTime = 2.1f;     // seconds the spot is hidden by a reload
constexpr float kSpotToggleDelay = 0.2f;  // seconds
constexpr float kKick = 5;                // degrees of punch
constexpr int kVolume = 1000;
constexpr int kFlash = 512;

enum RpgAnimation : int {
  kIdle = 0,
  kFidget = 1,
  kReloadAnimation = 2,
  kFire = 3,
  kHolster = 4,
  kDraw = 5,
  kDrawUnloaded = 7,
  kIdleUnloaded = 8,
  kFidgetUnloaded = 9,
};

// The rocket.
constexpr float kLaunchSpeed = 250;
constexpr float kIgniteDelay = 0.4f;    // seconds
constexpr float kGuideInterval = 0.1f;  // seconds
constexpr float kBoostTime = 1.0f;      // seconds after ignition of the fast flight
constexpr float kMaxSpeed = 2000;
constexpr float kMaxSpeedInWater = 300;
// Applies only once the boost is over; during the boost a rocket may be slower than this.
constexpr float kDetonateSpeed = 1500;  // a slowing rocket out of water goes off below this
constexpr float kSpotSearchRange = 4096;
constexpr float kGrenadeSpeed = 800;
constexpr float kGrenadeOffset = 16;
constexpr float kRocketSoundAttenuation = 0.5f;

}  // namespace

// A sprite that nothing collides with. CRpg moves it, and rockets find it by class name, so the
// two need no link to each other.
class CLaserSpot : public CBaseEntity {
 public:
  void Spawn() override;
  void Precache() override { g_engine.PrecacheModel("sprites/laserdot.spr"); }
  // The spot is left out of saves; UpdateSpot() makes a new one when the launcher has none.
  int Capabilities() override { return CAP_DONT_SAVE; }

  // Only the drawing stops. The spot is still in the world, and FollowThink() does not test for
  // hiding, so a rocket can still steer by it.
  void HideFor(float seconds);
  // Saved behaviour.
  void Revive() {
    m_pVars->effects &= ~kEffectNoDraw;
    ClearThink();
  }

  static CLaserSpot* MakeSpot();
};

// UpdateSpot() puts the spot where the player aims and runs from both PrimaryFire() and Idle().
// Rockets report their launch and their end here, and that count, together with the spot being on,
// blocks reloading and putting away.
class CRpg : public CBasePlayerWeapon {
 public:
  void Spawn() override;
  void Precache() override;
  int GiveToPlayer(CBasePlayer* player) override {
    return weapons::GiveWithPickupNotice(*this, player);
  }
  int FillItemInfo(ItemInfo* info) override;
  int Deploy() override {
    return DeployWithModels("models/v_rpg.mdl", "models/p_rpg.mdl",
                            m_iClip == 0 ? kDrawUnloaded : kDraw, "rpg", 0);
  }
  // Switching the spot off with the secondary fire also lifts this block, even with a rocket in
  // flight.
  int MayHolster() override { return Guiding() ? 0 : 1; }
  void Holster(int skip_local) override;
  int HudSlot() override { return 4; }
  void PrimaryFire() override;
  void SecondaryFire() override;
  void Reload() override;
  void Idle() override;
  // Idle() moves the spot, so it has to run at all times and not only when the gun is at rest.
  int AlwaysIdle() override { return 1; }

  // A rocket of this launcher ended.
  void RocketEnded() {
    // The count stops at 0, so a surplus report cannot make it negative.
    if (m_cActiveRockets > 0) --m_cActiveRockets;
  }
  void RocketLaunched() { ++m_cActiveRockets; }

 private:
  bool Guiding() const { return m_fSpotActive && m_cActiveRockets > 0; }
  void UpdateSpot();
  void KillSpot(int gib_mode) {
    // Safe to call with no spot. The handle is cleared so that the next UpdateSpot() makes a fresh
    // one.
    if (CBaseEntity* spot = m_pLaserSpot.Get()) spot->Killed(m_pVars, gib_mode);
    m_pLaserSpot.Clear();
  }

  // The player's choice, apart from whether a spot exists: Holster() removes the spot but leaves
  // this set, so the spot returns when the launcher is drawn.
  int m_fSpotActive = 0;
  int m_cActiveRockets = 0;
  EntityHandleOf<CLaserSpot> m_pLaserSpot;  // none while the spot is off

 public:
  SAVE_TABLE(CRpg, CBasePlayerWeapon, FIELD(m_fSpotActive), FIELD(m_cActiveRockets));
};

// Coasts in an arc for 0.4 s, ignites, then steers every 0.1 s in FollowThink() until it touches
// something, is killed or gets too slow. Each of these ends must call LetLauncherGo() and, after
// the blast, DisownGrenades().
class CRpgRocket : public CGrenade {
 public:
  void Spawn() override;
  void Precache() override;
  void Killed(EntityVars* attacker, int gib_mode) override;

  // Saved behaviours.
  void RocketTouch(CBaseEntity* other);
  void IgniteThink();
  void FollowThink();

  static CRpgRocket* LaunchRocket(Vec3 origin, Vec3 angles, CBasePlayer* owner, CRpg* launcher);

 private:
  // Tells the launcher, once, that this rocket is done; a launcher that is gone hears nothing.
  void LetLauncherGo();
  // The grenades this rocket let go outlive it: once it has burst they have no thrower, so that
  // no later entity in its slot is taken for the attacker of their blasts.
  void DisownGrenades();

  float m_flIgniteTime = 0;
  // Held by handle: the launcher goes with a shooter who dies, is stripped or leaves.
  EntityHandle m_pLauncher;
  int m_iTrail = 0;

 public:
  SAVE_TABLE(CRpgRocket, CGrenade, TIME_FIELD(m_flIgniteTime), FIELD(m_pLauncher));
};

// CLaserSpot

void CLaserSpot::Spawn() {
  Precache();
  EntityVars& vars = *m_pVars;
  vars.movetype = MOVETYPE_NONE;
  // Not solid, so the spot does not stop the traces that place it and search for it.
  vars.solid = SOLID_NOT;
  vars.rendermode = kRenderGlow;
  vars.renderfx = kRenderFxNoDissipation;
  vars.renderamt = 255;
  g_engine.SetModel(Slot(), "sprites/laserdot.spr");
  UTIL_SetOrigin(&vars, vars.origin);
}

void CLaserSpot::HideFor(float seconds) {
  m_pVars->effects |= kEffectNoDraw;
  SetThink<&CLaserSpot::Revive>();
  m_pVars->nextthink = g_globals->time + seconds;
}

CLaserSpot* CLaserSpot::MakeSpot() {
  CLaserSpot* spot = ConstructEntity<CLaserSpot>(nullptr);
  if (!spot) return nullptr;
  spot->Spawn();
  // FollowThink() searches for this name; without it no rocket would find the spot.
  spot->m_pVars->classname = LiteralHandle("laser_spot");
  return spot;
}

// CRpg

void CRpg::Spawn() {
  m_fSpotActive = 1;
  weapons::SpawnInWorld(*this, WEAPON_ROCKET_LAUNCHER, "models/w_rpg.mdl",
                        weapons::IsMultiplayer() ? kDefaultAmmoMultiplayer : kDefaultAmmo);
}

void CRpg::Precache() {
  weapons::PrecacheModels({"models/w_rpg.mdl", "models/v_rpg.mdl", "models/p_rpg.mdl"});
  weapons::PrecacheSounds(
      {"items/9mmclip1.wav", "weapons/rocketfire1.wav", "weapons/glauncher.wav"});
  // Spot and rocket are created during play, so their models and sounds must be loaded with the
  // launcher.
  UTIL_PrecacheOther("laser_spot");
  UTIL_PrecacheOther("rpg_rocket");
}

int CRpg::FillItemInfo(ItemInfo* info) {
  *info = ItemInfo{
      3, 0, "rockets", kMaxCarry, nullptr, -1, ClassName(), kClipSize, WEAPON_ROCKET_LAUNCHER,
      0, 20};
  return 1;
}

void CRpg::Holster(int /*skip_local*/) {
  m_fReloading = 0;
  m_pPlayer->m_flNextAttack = g_globals->time + 0.5f;
  PlayViewAnimation(kHolster);
  KillSpot(GIB_NEVER);
}

void CRpg::UpdateSpot() {
  if (!m_fSpotActive) return;
  CLaserSpot* spot = m_pLaserSpot;
  // Made on first need: after a draw, after the laser is switched on or after a load. If none can
  // be made, the next call tries again.
  if (!spot) {
    spot = CLaserSpot::MakeSpot();
    m_pLaserSpot = spot;
    if (!spot) return;
  }
  CBasePlayer* player = m_pPlayer;
  weapons::ComputeViewVectors(player, false);
  const Vec3 source = player->GunPosition();
  TraceResult trace;
  // The trace passes over the player. Its end is the first thing hit or, if nothing is hit, the
  // far end of the range, so the spot has a place in either case.
  UTIL_TraceLine(source, source + weapons::Forward() * weapons::kHitscanRange, kTraceHitMonsters,
                 player->Slot(), &trace);
  UTIL_SetOrigin(spot->m_pVars, trace.end_pos);
}

void CRpg::PrimaryFire() {
  CBasePlayer* player = m_pPlayer;
  const float now = g_globals->time;
  if (m_iClip > 0) {
    EntityVars& vars = *player->m_pVars;
    weapons::MarkShot(player, kVolume, kFlash);
    PlayViewAnimation(kFire);
    player->SetPlayerAnimation(PLAYER_ATTACK1);
    weapons::ComputeViewVectors(player, false);
    const Vec3 forward = weapons::Forward();
    const Vec3 source =
        player->GunPosition() + forward * 16 + weapons::Right() * 8 - weapons::Up() * 8;
    // Only the part of the speed along the aim counts: running forward at 200 adds 200, backing
    // away takes 200 off and a sidestep adds nothing.
    if (CRpgRocket* rocket = CRpgRocket::LaunchRocket(source, vars.v_angle, player, this)) {
      // The shooter's own forward speed goes with the rocket.
      rocket->m_pVars->velocity += forward * DotProduct(vars.velocity, forward);
    }
    EmitEntitySound(player, CHAN_WEAPON, "weapons/rocketfire1.wav", 0.9f, ATTN_NORM, 0, 100);
    EmitEntitySound(player, CHAN_ITEM, "weapons/glauncher.wav", 0.7f, ATTN_NORM, 0, 100);
    --m_iClip;
    m_flNextPrimaryAttack = m_flTimeWeaponIdle = now + kCycle;
    // Negative pitch kicks the view up, and the kick is added to any punch still there.
    vars.punchangle.x -= kKick;
  } else {
    EmptyClick();
  }
  UpdateSpot();
}

void CRpg::SecondaryFire() {
  m_fSpotActive = !m_fSpotActive;
  // Only switching off acts at once; after switching on, the next UpdateSpot() makes the spot.
  if (!m_fSpotActive) KillSpot(GIB_NORMAL);
  m_flNextSecondaryAttack = g_globals->time + kSpotToggleDelay;
}

void CRpg::Reload() {
  if (m_iClip == kClipSize) return;
  const float now = g_globals->time;
  // Set before the guiding test, so a reload refused for a rocket in flight also holds the next
  // shot for 0.5 s.
  m_flNextPrimaryAttack = now + 0.5f;
  if (Guiding()) return;
  if (CLaserSpot* spot = m_pLaserSpot; spot && m_fSpotActive) {
    spot->HideFor(kSpotHideTime);
    // Blocks the toggle while the spot is hidden; otherwise off and on again would bring a visible
    // spot back in mid reload.
    m_flNextSecondaryAttack = now + kSpotHideTime;
  }
  if (ReloadFromStock(kClipSize, kReloadAnimation, kReloadDelay)) {
    m_flTimeWeaponIdle = now + weapons::RandomFloat(10, 15);
  }
}

void CRpg::Idle() {
  // Before the early returns, so the spot follows the aim at each call and not only when an
  // animation is due.
  UpdateSpot();
  ArmEmptyClick();
  const float now = g_globals->time;
  if (m_flTimeWeaponIdle > now) return;
  // With no rockets in stock no idle animation plays, and the test is repeated after 1 s.
  if (weapons::AmmoStock(m_pPlayer, m_iPrimaryAmmoType) <= 0) {
    m_flTimeWeaponIdle = now + 1.0f;
    return;
  }
  const bool unloaded = m_iClip == 0;
  // The fidget needs a roll in the top quarter and the laser off; with the laser on, the plain
  // idle plays each time.
  if (weapons::RandomFloat(0, 1) > 0.75f && !m_fSpotActive) {
    PlayViewAnimation(unloaded ? kFidgetUnloaded : kFidget);
    m_flTimeWeaponIdle = now + 3.0f;
  } else {
    PlayViewAnimation(unloaded ? kIdleUnloaded : kIdle);
    m_flTimeWeaponIdle = now + 6.0f;
  }
}

// CRpgRocket

CRpgRocket* CRpgRocket::LaunchRocket(Vec3 origin, Vec3 angles, CBasePlayer* owner, CRpg* launcher) {
  auto* rocket = static_cast<CRpgRocket*>(CBaseEntity::Create("rpg_rocket", origin, angles));
  if (!rocket) return nullptr;
  // Replaces the plain ExplodeTouch() set by Spawn(), which would neither free the launcher nor
  // disown the grenades.
  rocket->SetTouch<&CRpgRocket::RocketTouch>();
  rocket->m_pLauncher.Set(launcher);
  // Counted here, and taken off again by LetLauncherGo() when the rocket ends.
  if (launcher) launcher->RocketLaunched();
  rocket->m_pVars->owner = owner ? owner->Slot() : nullptr;
  return rocket;
}

void CRpgRocket::Spawn() {
  Precache();
  EntityVars& vars = *m_pVars;
  // Lets gravity, halved below, bend the path until IgniteThink() changes to straight flight.
  vars.movetype = MOVETYPE_BOUNCE;
  vars.solid = SOLID_BBOX;
  g_engine.SetModel(Slot(), "models/rpgrocket.mdl");
  UTIL_SetSize(&vars, Vec3{}, Vec3{});
  UTIL_SetOrigin(&vars, vars.origin);
  vars.classname = LiteralHandle("rpg_rocket");
  SetThink<&CRpgRocket::IgniteThink>();
  SetTouch<&CGrenade::ExplodeTouch>();
  // Launched a little upward; the model's own pitch is put back after.
  vars.angles.x -= 30;
  // Must run between the two pitch changes. For a view pitch of 10, the vectors are built from
  // -20, which is 30 degrees higher, and the model is left with -10, its pitch having the opposite
  // sign to the view's.
  UTIL_ComputeBasisVectors(vars.angles);
  vars.angles.x = -(vars.angles.x + 30);
  vars.velocity = g_globals->forward * kLaunchSpeed;
  vars.gravity = 0.5f;
  vars.nextthink = g_globals->time + kIgniteDelay;
  vars.dmg = gSkillData.plr_rpg;
}

void CRpgRocket::Precache() {
  g_engine.PrecacheModel("models/rpgrocket.mdl");
  m_iTrail = g_engine.PrecacheModel("sprites/smoke.spr");
  g_engine.PrecacheSound("weapons/rocket1.wav");
}

void CRpgRocket::LetLauncherGo() {
  // A launcher that no longer exists gives null here. Clearing the handle makes a second call do
  // nothing, so one rocket is never counted off twice.
  if (CRpg* launcher = m_pLauncher.As<CRpg>()) launcher->RocketEnded();
  m_pLauncher.Clear();
}

void CRpgRocket::DisownGrenades() {
  for (CBaseEntity* grenade = UTIL_NextEntityByClass(nullptr, "grenade"); grenade;
       grenade = UTIL_NextEntityByClass(grenade, "grenade")) {
    // The slot is compared, so grenades of players and of other rockets keep their thrower.
    if (grenade->m_pVars->owner == Slot()) grenade->m_pVars->owner = nullptr;
  }
}

void CRpgRocket::Killed(EntityVars* attacker, int gib_mode) {
  LetLauncherGo();
  CGrenade::Killed(attacker, gib_mode);
  // Comes after the base class, so that blasts up to this point still have their thrower.
  DisownGrenades();
}

void CRpgRocket::RocketTouch(CBaseEntity* other) {
  LetLauncherGo();
  // Stops the motor sound that IgniteThink() started on this channel.
  EmitEntitySound(this, CHAN_VOICE, "weapons/rocket1.wav", 0, ATTN_NONE, SND_STOP, 100);
  ExplodeTouch(other);
  DisownGrenades();
}

void CRpgRocket::IgniteThink() {
  EntityVars& vars = *m_pVars;
  vars.movetype = MOVETYPE_FLY;
  // Also serves as the mark that the motor is burning: FollowThink() tests it to shut the motor
  // down once.
  vars.effects |= weapons::kEffectLight;
  EmitEntitySound(this, CHAN_VOICE, "weapons/rocket1.wav", 1.0f, kRocketSoundAttenuation, 0, 100);

  g_engine.MessageBegin(kMsgAllUnreliable, kMsgTempEntity, nullptr, nullptr);
  g_engine.WriteByte(kTeBeamFollow);
  g_engine.WriteShort(EntityIndex());
  g_engine.WriteShort(m_iTrail);
  // Counted in tenths of a second, so the smoke lasts 4 s.
  g_engine.WriteByte(40);  // life
  g_engine.WriteByte(5);   // width
  g_engine.WriteByte(224);
  g_engine.WriteByte(224);
  g_engine.WriteByte(255);
  g_engine.WriteByte(255);  // brightness
  g_engine.MessageEnd();

  // FollowThink() measures the boost from this moment, not from the launch.
  m_flIgniteTime = g_globals->time;
  SetThink<&CRpgRocket::FollowThink>();
  vars.nextthink = g_globals->time + kGuideInterval;
}

void CRpgRocket::FollowThink() {
  EntityVars& vars = *m_pVars;
  const float now = g_globals->time;
  // The model's pitch is stored with its sign turned, so the ordinary view vectors would point the
  // wrong way up or down.
  UTIL_MakeVectorsPitchFlipped(vars.angles);
  const Vec3 forward = g_globals->forward;
  // With no spot found, the rocket flies straight on.
  Vec3 target = forward;
  // A limit on the score below, not on the distance: a spot dead ahead scores 0 however far away
  // it is.
  float best = kSpotSearchRange;

  // Any spot counts, another player's too: the one needing the least turn, by distance.
  for (CBaseEntity* spot = UTIL_NextEntityByClass(nullptr, "laser_spot"); spot;
       spot = UTIL_NextEntityByClass(spot, "laser_spot")) {
    TraceResult trace;
    UTIL_TraceLine(vars.origin, spot->m_pVars->origin, kTraceHitMonsters, Slot(), &trace);
    // The spot lies on a surface, so the trace may stop a little short of it; a clear path for 90
    // percent of the way is enough.
    if (trace.fraction < 0.9f) continue;
    Vec3 direction = spot->m_pVars->origin - vars.origin;
    const float distance = direction.Length();
    direction = direction.Normalize();
    const float dot = DotProduct(direction, forward);
    // Spots behind the rocket are ignored. One 1000 units away with dot 0.9 scores 100 and beats
    // one at 300 units with dot 0.5, which scores 150.
    if (dot > 0 && distance * (1 - dot) < best) {
      best = distance * (1 - dot);
      target = direction;
    }
  }

  vars.angles = UTIL_AnglesOfVector(target);
  // Taken before the velocity changes, since both branches below build on the old speed.
  const float speed = vars.velocity.Length();
  bool detonated = false;
  if (now - m_flIgniteTime < kBoostTime) {
    // Four fifths of the speed turn to the target at once and one fifth keeps the old course.
    // Flying straight, the rocket gains 400 each think: 250, 650, 1050, 1450, 1850, then the cap
    // of 2000.
    vars.velocity = vars.velocity * 0.2f + target * (speed * 0.8f + 400);
    if (vars.waterlevel == weapons::kWaterLevelHead) {
      if (vars.velocity.Length() > kMaxSpeedInWater) {
        vars.velocity = vars.velocity.Normalize() * kMaxSpeedInWater;
      }
      // Draws bubbles along the path of the last 0.1 s, at most 30 units at the water limit.
      UTIL_BubbleLine(vars.origin - vars.velocity * 0.1f, vars.origin, 4);
    } else if (vars.velocity.Length() > kMaxSpeed) {
      vars.velocity = vars.velocity.Normalize() * kMaxSpeed;
    }
  } else {
    // True only at the first think after the boost; clearing the effects keeps the sound from
    // being stopped again each time.
    if (vars.effects & weapons::kEffectLight) {
      vars.effects = 0;
      EmitEntitySound(this, CHAN_VOICE, "weapons/rocket1.wav", 0, ATTN_NONE, SND_STOP, 100);
    }
    // In straight flight 0.998 of the speed is left, so 2000 becomes 1996. A turn costs far more:
    // at 90 degrees about 0.82 is left, or 1645. Hard steering therefore brings the rocket below
    // kDetonateSpeed sooner.
    vars.velocity = vars.velocity * 0.2f + target * speed * 0.798f;
    // A rocket even partly in water does not go off from being slow.
    if (vars.waterlevel == 0 && vars.velocity.Length() < kDetonateSpeed) {
      LetLauncherGo();
      Detonate();
      detonated = true;
    }
  }

  // Uses the heading from before this think's turn. The rocket is passed as the thrower, which is
  // how DisownGrenades() recognises its grenades.
  ShootContactGrenade(&vars, vars.origin + vars.view_ofs + forward * kGrenadeOffset,
                      forward * kGrenadeSpeed);
  // Waits until here because the grenade just released would be missed if this ran right after
  // Detonate().
  if (detonated) DisownGrenades();
  // Also after a detonation: the smoke then follows 0.1 s after the blast.
  vars.nextthink = now + kGuideInterval;
}

// MakeSpot() builds its spot without this table, but the precache by name in CRpg::Precache() and
// the creation of rockets go by these names.
ENTITY_FACTORY(weapon_rpg, CRpg)
ENTITY_FACTORY(laser_spot, CLaserSpot)
ENTITY_FACTORY(rpg_rocket, CRpgRocket)
EXPORT_THINK(CLaserSpot, Revive)
EXPORT_TOUCH(CRpgRocket, RocketTouch)
EXPORT_THINK(CRpgRocket, IgniteThink)
EXPORT_THINK(CRpgRocket, FollowThink)
