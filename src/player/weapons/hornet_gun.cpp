// The hornet gun ("weapon_hornetgun") and its hornets ("hornet"). The gun needs no pickups: its
// hornets grow back one every 0.5 s up to 8, but only while the gun is in hand. A hornet from the
// primary fire hunts the nearest enemy; the secondary fire darts them straight ahead.
#include "entity/factory.h"
#include "entity/sound.h"
#include "entity/temp_entity.h"
#include "monsters/base_monster.h"
#include "monsters/combat.h"
#include "player/hud_messages.h"
#include "player/skill_data.h"
#include "player/weapons/weapon_common.h"

namespace {

constexpr int kMaxHornets = 8;
constexpr float kRefillInterval = 0.5f;  // seconds per hornet grown back
// An empty gun is a passing state, since Reload() gives hornets back with time.
constexpr int kFlags = kItemFlagNoAutoReload | kItemFlagNoAutoSwitchEmpty;
// Shorter than kRefillInterval, so no hornet grows back while the trigger is held: each shot moves
// the refill 0.5 s on and the next comes after 0.25 s. A full stock of 8 is gone 1.75 s after the
// first shot.
constexpr float kTrackCycle = 0.25f;  // seconds between hunting hornets
constexpr float kDartCycle = 0.1f;    // seconds between darts
constexpr float kTrackSpeed = 300;
constexpr float kDartSpeed = 1200;
constexpr int kTrackVolume = 200;
constexpr int kDartVolume = 600;
constexpr int kFlash = 128;

enum HornetGunAnimation : int {
  kIdle = 0,
  kFidgetSway = 1,
  kFidgetShake = 2,
  kHolster = 3,
  kDraw = 4,
  kShoot = 5,
};

// The eight muzzle offsets of rapid fire, in (up, right) units.
struct MuzzleOffset {
  float up;
  float right;
};
// Runs clockwise round a 16 unit square as the shooter sees it, starting at the top.
// SecondaryFire() adds one entry to the usual muzzle point for each dart.
constexpr MuzzleOffset kMuzzlePattern[] = {{8, 0},  {8, 8},   {0, 8},  {-8, 8},
                                           {-8, 0}, {-8, -8}, {0, -8}, {8, -8}};

// The hornet.
constexpr float kStopAttackTime = 5.0f;  // seconds a hornet hunts
constexpr float kStopAttackTimeMultiplayer = 3.5f;
// A red hornet's top speed, which TrackTarget() cuts while it is turning; an orange one keeps its
// speed in turns.
constexpr float kRedSpeed = 600;
constexpr float kOrangeSpeed = 800;
constexpr float kDartLife = 4;  // seconds
constexpr float kSightRange = 512;
constexpr float kDashRange = 300;  // units from the enemy of the single-play dash

// m_iHornetType.
enum HornetType : int { kRed = 0, kOrange = 1 };

constexpr const char* kFireSounds[] = {"agrunt/ag_fire1.wav", "agrunt/ag_fire2.wav",
                                       "agrunt/ag_fire3.wav"};
constexpr const char* kBuzzSounds[] = {"hornet/ag_buzz1.wav", "hornet/ag_buzz2.wav",
                                       "hornet/ag_buzz3.wav"};
constexpr const char* kHitSounds[] = {"hornet/ag_hornethit1.wav", "hornet/ag_hornethit2.wav",
                                      "hornet/ag_hornethit3.wav"};

// Set by the hornet's precache: the puff of a dash and the trail.
int g_iHornetPuff = 0;
// Both indices are shared by all hornets. Spawn() calls Precache() first, so they are set before
// Trail() or a dash sends them to clients.
int g_iHornetTrail = 0;

}  // namespace

// Spawn() arms StartTrack() for 0.1 s later, which hands over to TrackTarget(), the think that
// steers until time runs out. SecondaryFire() swaps in StartDart() before that first think, and
// the dart is then never steered. Both kinds end through SUB_Remove, either on a timer or after
// DieTouch().
class CHornet : public CBaseMonster {
 public:
  void Spawn() override;
  void Precache() override;
  int RelationshipClass() override;
  int TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage,
                 int damage_type) override;
  int GetRelationship(CBaseEntity* other) override;

  // Saved behaviours.
  void StartTrack();
  void StartDart();
  void TrackTarget();
  void TrackTouch(CBaseEntity* other);
  // Unlike TrackTouch(), a dart asks for no relationship: the first thing it touches ends it.
  void DartTouch(CBaseEntity* other) { DieTouch(other); }
  void DieTouch(CBaseEntity* other);

 private:
  void Trail();
  // Uses the same channel as the hit sound in DieTouch(), so a sting cuts off a buzz.
  void Buzz() {
    EmitEntitySound(this, CHAN_VOICE, weapons::AnyOf(kBuzzSounds), 0.8f, ATTN_NORM, 0, 100);
  }
  // False also when the owner is gone, so callers must treat "no owner" and "owner without the
  // flag" alike.
  bool OwnerFlag(int flag) const {
    CBaseEntity* owner = weapons::LiveEntity(m_pVars->owner);
    return owner && (owner->m_pVars->flags & flag);
  }

  // An absolute game time, hence the TIME_FIELD in the save table. A dash sets it to the current
  // time so that the next think is the last.
  float m_flStopAttack = 0;
  int m_iHornetType = kRed;
  float m_flFlySpeed = 0;

 public:
  SAVE_TABLE(CHornet, CBaseMonster, TIME_FIELD(m_flStopAttack), FIELD(m_iHornetType),
             FIELD(m_flFlySpeed));
};

// The gun has no clip: its hornets are the player's ammunition stock. Both fires and Idle() call
// Reload() first, which adds the hornets that have come due, so no separate timer is needed.
class CHornetGunWeapon : public CBasePlayerWeapon {
 public:
  void Spawn() override;
  void Precache() override;
  int GiveToPlayer(CBasePlayer* player) override;
  int FillItemInfo(ItemInfo* info) override;
  int Deploy() override {
    return DeployWithModels("models/v_hgun.mdl", "models/p_hgun.mdl", kDraw, "hive", 0);
  }
  void Holster(int skip_local) override;
  int HudSlot() override { return 4; }
  // Answers yes even with no hornets, because the stock refills without pickups.
  int HasAmmoToUse() override { return 1; }
  void PrimaryFire() override;
  void SecondaryFire() override;
  // The recharge.
  void Reload() override;
  void Idle() override;

 private:
  int Hornets() const { return weapons::AmmoStock(m_pPlayer, m_iPrimaryAmmoType); }
  // A hornet from the gun; null when none could be made.
  CBaseEntity* Release(Vec3 source, Vec3 velocity);
  // The refill clock must restart here. While the stock is full the refill time goes stale, and
  // without the reset the next Reload() would replace the spent hornet at once.
  void AfterShot(int volume) {
    m_flHornetRefillTime = g_globals->time + kRefillInterval;
    weapons::UseAmmo(m_pPlayer, m_iPrimaryAmmoType, 1);
    weapons::MarkShot(m_pPlayer, volume, kFlash);
    PlayViewAnimation(kShoot);
    m_pPlayer->SetPlayerAnimation(PLAYER_ATTACK1);
  }

  // The game time after which the next hornet is due. It means something only while the stock is
  // below kMaxHornets.
  float m_flHornetRefillTime = 0;
  // Index of the next dart's entry in kMuzzlePattern, from 0 to 7.
  int m_iMuzzlePattern = 0;
};

// CHornetGunWeapon

void CHornetGunWeapon::Spawn() {
  m_iMuzzlePattern = 0;
  weapons::SpawnInWorld(*this, WEAPON_HORNETGUN, "models/w_hgun.mdl", kMaxHornets);
}

void CHornetGunWeapon::Precache() {
  weapons::PrecacheModels({"models/v_hgun.mdl", "models/w_hgun.mdl", "models/p_hgun.mdl"});
  // Hornets are created in the middle of play, when it is too late to precache, so their models
  // and sounds are loaded along with the gun.
  UTIL_PrecacheOther("hornet");
}

int CHornetGunWeapon::GiveToPlayer(CBasePlayer* player) {
  // If the base class refuses the gun, the player gets neither the hornets nor the pickup notice.
  if (!CBasePlayerWeapon::GiveToPlayer(player)) return 0;
  if (weapons::IsMultiplayer()) weapons::SetAmmoStock(player, m_iPrimaryAmmoType, kMaxHornets);
  hud::WeapPickup(MessageTo::One(player), m_iId);
  return 1;
}

// The -1 after the class name is where the other guns put their clip size; here it means shots
// come straight from the stock.
int CHornetGunWeapon::FillItemInfo(ItemInfo* info) {
  *info = ItemInfo{3,           3,  "Hornets",        kMaxHornets, nullptr, -1,
                   ClassName(), -1, WEAPON_HORNETGUN, kFlags,      10};
  return 1;
}

void CHornetGunWeapon::Holster(int /*skip_local*/) {
  // Holds back the player's next attack for 0.5 s while the holster animation plays.
  m_pPlayer->m_flNextAttack = g_globals->time + 0.5f;
  PlayViewAnimation(kHolster);
  // So that the gun can always be drawn again.
  if (Hornets() == 0) weapons::SetAmmoStock(m_pPlayer, m_iPrimaryAmmoType, 1);
}

// Adds one hornet for each refill time that has passed since the last call. With 3 hornets, the
// last shot at 10.0 s and a call at 11.6 s, those due at 10.5, 11.0 and 11.5 are added: the stock
// is 6 and the next is due at 12.0. Neither Deploy() nor Holster() moves the clock, so time spent
// holstered counts at the next call.
void CHornetGunWeapon::Reload() {
  const float now = g_globals->time;
  while (Hornets() < kMaxHornets && m_flHornetRefillTime < now) {
    weapons::SetAmmoStock(m_pPlayer, m_iPrimaryAmmoType, Hornets() + 1);
    // Steps from the due time and not from now, so the part of an interval already waited is kept.
    m_flHornetRefillTime += kRefillInterval;
  }
}

CBaseEntity* CHornetGunWeapon::Release(Vec3 source, Vec3 velocity) {
  // The player's slot goes in at creation because CHornet::Spawn() reads the owner to choose the
  // damage and to place the firing sound.
  CBaseEntity* hornet =
      CBaseEntity::Create("hornet", source, m_pPlayer->m_pVars->v_angle, m_pPlayer->Slot());
  if (hornet) hornet->m_pVars->velocity = velocity;
  return hornet;
}

void CHornetGunWeapon::PrimaryFire() {
  // Comes before the stock test so that a hornet which has just come due can be fired by this very
  // call.
  Reload();
  if (Hornets() <= 0) return;
  const float now = g_globals->time;
  // Fills the vectors that Forward(), Right() and Up() return, so it must run before they are
  // read.
  weapons::ComputeViewVectors(m_pPlayer, false);
  const Vec3 forward = weapons::Forward();
  Release(m_pPlayer->GunPosition() + forward * 16 + weapons::Right() * 8 - weapons::Up() * 12,
          forward * kTrackSpeed);
  AfterShot(kTrackVolume);
  // The cadence holds across uneven frames; after a pause it starts again from now.
  m_flNextPrimaryAttack += kTrackCycle;
  // With the next shot due at 10.00 s and fired at 10.02 s, the following one is due at 10.25, not
  // 10.27. After a pause until 15 s the sum of 10.50 lies in the past, so 15.25 is used.
  if (m_flNextPrimaryAttack < now) m_flNextPrimaryAttack = now + kTrackCycle;
  m_flTimeWeaponIdle = now + weapons::RandomFloat(10, 15);
}

void CHornetGunWeapon::SecondaryFire() {
  Reload();
  if (Hornets() <= 0) return;
  const float now = g_globals->time;
  weapons::ComputeViewVectors(m_pPlayer, false);
  const Vec3 forward = weapons::Forward();
  const MuzzleOffset& offset = kMuzzlePattern[m_iMuzzlePattern];
  // Wraps from 7 back to 0. The offset above was taken with the old index, so the first dart uses
  // entry 0.
  m_iMuzzlePattern = (m_iMuzzlePattern + 1) % int(std::size(kMuzzlePattern));
  Vec3 source = m_pPlayer->GunPosition() + forward * 16 + weapons::Right() * 8 - weapons::Up() * 12;
  // Entry 3, for example, is 8 down and 8 right; with the base offset the dart starts 16 units
  // right of the gun position and 20 below it.
  source = source + weapons::Up() * offset.up + weapons::Right() * offset.right;
  if (CBaseEntity* hornet = Release(source, forward * kDartSpeed)) {
    // A dart is never steered, so its model is turned along its flight once, here.
    hornet->m_pVars->angles = UTIL_AnglesOfVector(hornet->m_pVars->velocity);
    // Replaces the StartTrack() think set by Spawn() but keeps its time, so StartDart() runs 0.1 s
    // after the launch.
    hornet->SetThink<&CHornet::StartDart>();
  }
  AfterShot(kDartVolume);
  // A dart holds back both triggers, while a hunting hornet above delays only the primary one.
  m_flNextPrimaryAttack = m_flNextSecondaryAttack = now + kDartCycle;
  m_flTimeWeaponIdle = now + weapons::RandomFloat(10, 15);
  // Positive pitch tips the view down, here by up to 2 degrees.
  m_pPlayer->m_pVars->punchangle.x = weapons::RandomFloat(0, 2);
}

void CHornetGunWeapon::Idle() {
  // Runs ahead of the early return so that hornets keep growing while no animation is due.
  Reload();
  const float now = g_globals->time;
  if (m_flTimeWeaponIdle > now) return;
  // The first numbers are rising limits for one roll between 0 and 1: a roll of 0.8 passes 0.75
  // and picks kFidgetSway. The odds are 75, 12.5 and 12.5 percent.
  static constexpr weapons::IdleChoice kIdles[] = {
      {0.75f, kIdle, 3.75f}, {0.875f, kFidgetSway, 2.5f}, {1.0f, kFidgetShake, 2.1875f}};
  weapons::PlayIdleChoice(*this, weapons::RandomFloat(0, 1), kIdles);
}

// CHornet

void CHornet::Spawn() {
  Precache();
  EntityVars& vars = *m_pVars;
  const float now = g_globals->time;
  vars.movetype = MOVETYPE_FLY;
  vars.solid = SOLID_BBOX;
  vars.takedamage = DAMAGE_YES;
  vars.flags |= kFlagMonster;
  // A hornet can be shot down by a single point of damage.
  vars.health = 1;
  m_flStopAttack = now + (weapons::IsMultiplayer() ? kStopAttackTimeMultiplayer : kStopAttackTime);
  // The least dot product between heading and target, which gives a cone of about 26 degrees to
  // each side.
  m_flFieldOfView = 0.9f;
  // Rolls of 3, 4 and 5 give orange, so three hornets in five are the fast kind.
  if (weapons::RandomInt(1, 5) > 2) {
    m_iHornetType = kOrange;
    m_flFlySpeed = kOrangeSpeed;
  } else {
    m_iHornetType = kRed;
    m_flFlySpeed = kRedSpeed;
  }
  g_engine.SetModel(Slot(), "models/hornet.mdl");
  UTIL_SetSize(&vars, Vec3{-4, -4, -4}, Vec3{4, 4, 4});
  // Covers the first 0.1 s, until StartTrack() or StartDart() puts its own touch in place.
  SetTouch<&CHornet::DieTouch>();
  SetThink<&CHornet::StartTrack>();

  CBaseEntity* owner = weapons::LiveEntity(vars.owner);
  // The shot is heard from the shooter, or from the hornet itself when no live owner is found.
  EmitEntitySound(owner ? owner : this, CHAN_WEAPON, weapons::AnyOf(kFireSounds), 1.0f, ATTN_NORM,
                  0, 100);
  // Fixed at launch: a shooter who leaves later does not change the damage.
  vars.dmg = OwnerFlag(kFlagClient) ? gSkillData.plr_hornet_damage : gSkillData.hornet_dmg;
  vars.nextthink = now + 0.1f;
  // Needs the model set above, and gives AdvanceFrame() in TrackTarget() its sequence data.
  ReloadSequenceInfo();
}

void CHornet::Precache() {
  g_engine.PrecacheModel("models/hornet.mdl");
  for (const char* sound : kFireSounds) g_engine.PrecacheSound(sound);
  for (const char* sound : kBuzzSounds) g_engine.PrecacheSound(sound);
  for (const char* sound : kHitSounds) g_engine.PrecacheSound(sound);
  g_iHornetPuff = g_engine.PrecacheModel("sprites/muz1.spr");
  g_iHornetTrail = g_engine.PrecacheModel("sprites/laserbeam.spr");
}

int CHornet::RelationshipClass() {
  // Looked up afresh on each call, so a player's hornet counts as an alien weapon once its owner
  // is gone.
  return OwnerFlag(kFlagClient) ? CLASS_PLAYER_BIOWEAPON : CLASS_ALIEN_BIOWEAPON;
}

int CHornet::TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage,
                        int damage_type) {
  // Clears the request to gib before forbidding it, so the two flags never reach the base class
  // together.
  damage_type = (damage_type & ~DMG_ALWAYSGIB) | DMG_NEVERGIB;
  return CBaseMonster::TakeDamage(inflictor, attacker, damage, damage_type);
}

int CHornet::GetRelationship(CBaseEntity* other) {
  // Hornets leave each other alone.
  if (other && other->m_pVars->modelindex == m_pVars->modelindex) return R_NO;
  return CBaseMonster::GetRelationship(other);
}

void CHornet::Trail() {
  // The message is unreliable: if it is lost, that client merely sees no trail. The fields must
  // keep the order of the beam-follow effect: entity, sprite, life in tenths of a second, width,
  // three colour bytes and brightness.
  g_engine.MessageBegin(kMsgAllUnreliable, kMsgTempEntity, nullptr, nullptr);
  g_engine.WriteByte(kTeBeamFollow);
  g_engine.WriteShort(EntityIndex());
  g_engine.WriteShort(g_iHornetTrail);
  g_engine.WriteByte(10);  // life
  g_engine.WriteByte(2);   // width
  if (m_iHornetType == kRed) {
    g_engine.WriteByte(179);
    g_engine.WriteByte(39);
    g_engine.WriteByte(14);
  } else {
    g_engine.WriteByte(255);
    g_engine.WriteByte(128);
    g_engine.WriteByte(0);
  }
  g_engine.WriteByte(128);  // brightness
  g_engine.MessageEnd();
}

void CHornet::StartTrack() {
  Trail();
  SetTouch<&CHornet::TrackTouch>();
  SetThink<&CHornet::TrackTarget>();
  m_pVars->nextthink = g_globals->time + 0.1f;
}

void CHornet::StartDart() {
  Trail();
  SetTouch<&CHornet::DartTouch>();
  SetThink<&CBaseEntity::SUB_Remove>();
  // The only end of a dart that hits nothing. At 1200 units a second it covers about 4800 units
  // from here.
  m_pVars->nextthink = g_globals->time + kDartLife;
}

void CHornet::TrackTarget() {
  EntityVars& vars = *m_pVars;
  const float now = g_globals->time;
  AdvanceFrame();
  if (now > m_flStopAttack) {
    // Without this, the hornet could still sting in the 0.1 s before it is removed.
    ClearTouch();
    SetThink<&CBaseEntity::SUB_Remove>();
    vars.nextthink = now + 0.1f;
    return;
  }

  // Searches only while no enemy is held, so the hornet stays with its first choice until that
  // entity is gone. Look() must come first, since BestVisibleEnemy() picks from what it saw.
  if (!m_hEnemy.Get()) {
    Look(int(kSightRange));
    m_hEnemy.Set(BestVisibleEnemy());
  }
  CBaseEntity* enemy = m_hEnemy.Get();
  // A visible enemy refreshes the aim point. Otherwise the point is pushed on along the flight, so
  // the hornet keeps its course.
  if (enemy && IsEntityVisible(enemy)) {
    m_vecEnemyLKP = enemy->AimPoint(vars.origin);
  } else {
    m_vecEnemyLKP = m_vecEnemyLKP + vars.velocity * m_flFlySpeed * 0.1f;
  }

  const Vec3 to_enemy = (m_vecEnemyLKP - vars.origin).Normalize();
  // A hornet almost at rest has no usable direction of its own, so it takes the one to the enemy.
  const Vec3 flight = vars.velocity.Length() < 0.1f ? to_enemy : vars.velocity.Normalize();
  // The cosine of the angle still to turn: 1 is straight ahead, 0.5 is 60 degrees off, and below 0
  // the enemy is behind. It is measured before the turn below and also sets a red hornet's speed
  // and allows the dash.
  float delta = DotProduct(flight, to_enemy);
  if (delta < 0.5f) Buzz();
  // A red hornet never flies backwards.
  if (m_iHornetType == kRed && delta <= 0) delta = 0.25f;

  // The sum of two unit vectors halves the angle: an enemy 90 degrees to the side is 45 degrees
  // off after this think.
  vars.velocity = (flight + to_enemy).Normalize();
  // Hornets fired by monsters stray a little at each think; a player's fly true.
  if (OwnerFlag(kFlagMonster)) {
    vars.velocity.x += weapons::RandomFloat(-0.1f, 0.1f);
    vars.velocity.y += weapons::RandomFloat(-0.1f, 0.1f);
    vars.velocity.z += weapons::RandomFloat(-0.1f, 0.1f);
  }
  // Red slows in turns: with delta 0.5 it flies at 300, and at the floor of 0.25 at 150. It also
  // thinks less often than orange, so its turns are wider spaced.
  if (m_iHornetType == kRed) {
    vars.velocity = vars.velocity * (m_flFlySpeed * delta);
    vars.nextthink = now + weapons::RandomFloat(0.1f, 0.3f);
  } else {
    vars.velocity = vars.velocity * m_flFlySpeed;
    vars.nextthink = now + 0.1f;
  }
  vars.angles = UTIL_AnglesOfVector(vars.velocity);
  // Makes the hornet solid again after TrackTouch() let it pass through its shooter or another
  // hornet.
  vars.solid = SOLID_BBOX;

  // Needs a heading within about 66 degrees of the enemy, so a hornet flying past does not dash.
  if (!weapons::IsMultiplayer() && enemy && delta >= 0.4f &&
      (vars.origin - m_vecEnemyLKP).Length() <= kDashRange) {
    // A last dash at the enemy.
    const Vec3 origin = vars.origin;
    g_engine.MessageBegin(kMsgPvs, kMsgTempEntity, &origin, nullptr);
    g_engine.WriteByte(kTeSprite);
    WriteCoords(origin);
    g_engine.WriteShort(g_iHornetPuff);
    g_engine.WriteByte(2);    // scale
    g_engine.WriteByte(128);  // brightness
    g_engine.MessageEnd();
    Buzz();
    // Must follow the steering above, since it doubles the new velocity: an orange hornet dashes
    // at 1600.
    vars.velocity = vars.velocity * 2;
    // The dash is not steered: the next think is a full second away, and by then the attack time
    // set below has passed, so that think ends the hornet.
    vars.nextthink = now + 1.0f;
    m_flStopAttack = now;
  }
}

// Sorts contacts into three: pass through, sting or bounce.
void CHornet::TrackTouch(CBaseEntity* other) {
  EntityVars& vars = *m_pVars;
  if (!other) return;
  if (other->Slot() == vars.owner || other->m_pVars->modelindex == vars.modelindex) {
    // Passes through its shooter and other hornets.
    vars.solid = SOLID_NOT;
    return;
  }
  if (GetRelationship(other) > R_NO) {
    DieTouch(other);
    return;
  }
  // Bounces off what it does not hate.
  Vec3 bounce = vars.velocity.Normalize();
  // Only the horizontal part turns back: a heading of (0.6, 0.8, 0) becomes (-0.6, -0.8, 0), while
  // a climb or fall goes on.
  bounce.x = -bounce.x;
  bounce.y = -bounce.y;
  // Moves clear of the surface first, so that the hornet does not touch it again straight away.
  UTIL_SetOrigin(&vars, vars.origin + bounce * 4);
  vars.velocity = bounce * m_flFlySpeed;
}

void CHornet::DieTouch(CBaseEntity* other) {
  EntityVars& vars = *m_pVars;
  // Walls and other things that take no damage end the hornet without the hit sound.
  if (other && other->m_pVars->takedamage != DAMAGE_NO) {
    EmitEntitySound(this, CHAN_VOICE, weapons::AnyOf(kHitSounds), 1.0f, ATTN_NORM, 0, 100);
    // A hornet whose shooter is gone stings with no attacker.
    other->TakeDamage(&vars, weapons::LiveOwnerVars(vars.owner), vars.dmg, DMG_BULLET);
  }
  // Hidden and no longer solid, the hornet cannot sting twice, but it stays for another second
  // because the hit sound plays from it.
  vars.modelindex = 0;
  vars.solid = SOLID_NOT;
  SetThink<&CBaseEntity::SUB_Remove>();
  vars.nextthink = g_globals->time + 1;
}

// The gun creates its hornets by the name registered here. The functions given to SetThink and
// SetTouch are exported as well, so a new behaviour needs its own line.
ENTITY_FACTORY(weapon_hornetgun, CHornetGunWeapon)
ENTITY_FACTORY(hornet, CHornet)
EXPORT_THINK(CHornet, StartTrack)
EXPORT_THINK(CHornet, StartDart)
EXPORT_THINK(CHornet, TrackTarget)
EXPORT_TOUCH(CHornet, TrackTouch)
EXPORT_TOUCH(CHornet, DartTouch)
EXPORT_TOUCH(CHornet, DieTouch)
