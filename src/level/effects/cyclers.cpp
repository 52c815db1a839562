// Level-design tools that show a model, a sprite or a weapon and step through its animations:
// using a model cycler pauses or resumes it, shooting it moves to the next sequence or frame; the
// weapon cycler is picked up and fired to play its view animations. Also the smoking wreckage,
// a static model that puffs smoke until a given time.
#include <cmath>
#include <cstring>

#include "entity/factory.h"
#include "entity/temp_entity.h"
#include "entity/util.h"
#include "monsters/base_monster.h"
#include "player/items/player_item.h"
#include "player/player.h"

namespace {

constexpr float kCyclerThinkInterval = 0.1f;  // seconds
constexpr float kCyclerHealth = 80000;
constexpr float kCyclerYawSpeed = 5;
constexpr float kCyclerFrameRate = 75;
constexpr Vec3 kCyclerMins{-16, -16, 0};
constexpr Vec3 kCyclerMaxs{16, 16, 72};
constexpr Vec3 kDroidMins{-16, -16, -16};
constexpr Vec3 kDroidMaxs{16, 16, 16};
constexpr float kDroidRaise = 16;

constexpr Vec3 kWeaponMins{-16, -16, 0};
constexpr Vec3 kWeaponMaxs{16, 16, 16};
constexpr float kDeployPause = 1;  // seconds before a drawn cycler weapon fires
constexpr float kHolsterPause = 0.5f;
constexpr float kFirePause = 0.3f;
constexpr int kViewSequences = 8;

constexpr float kWreckageThinkInterval = 0.2f;

}  // namespace

// A model to look at: "cycler" shows the map's model, "cycler_prdroid" the droid.
class CCycler : public CBaseMonster {
 public:
  void Spawn() override;
  int Capabilities() override { return CAP_ACROSS_TRANSITION | CAP_IMPULSE_USE; }
  int IsAlive() override { return 0; }
  void Think() override;
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) override;
  int TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage,
                 int damage_type) override;

  int m_animate = 0;

 private:
  void CyclerSpawn(const char* model, Vec3 mins, Vec3 maxs);

  SAVE_TABLE(CCycler, CBaseMonster, FIELD(m_animate));
};

void CCycler::Spawn() {
  if (std::strcmp(ClassName(), "cycler_prdroid") == 0) {
    m_pVars->origin.z += kDroidRaise;
    CyclerSpawn("models/prdroid.mdl", kDroidMins, kDroidMaxs);
  } else {
    CyclerSpawn(Text(m_pVars->model), kCyclerMins, kCyclerMaxs);
  }
}

void CCycler::CyclerSpawn(const char* model, Vec3 mins, Vec3 maxs) {
  EntityVars& v = *m_pVars;
  if (!model || !*model) {
    g_engine.ConsoleMessage(kConsoleLevelData, "cycler at %.0f %.0f %0.f missing modelname",
                            double(v.origin.x), double(v.origin.y), double(v.origin.z));
    g_engine.RemoveEntity(Slot());
    return;
  }
  v.classname = LiteralHandle("cycler");
  g_engine.PrecacheModel(model);
  g_engine.SetModel(Slot(), model);
  ZeroControllers();
  v.solid = SOLID_SLIDEBOX;
  v.movetype = MOVETYPE_NONE;
  v.takedamage = DAMAGE_YES;
  v.effects = 0;
  v.health = kCyclerHealth;
  v.yaw_speed = kCyclerYawSpeed;
  v.ideal_yaw = v.angles.y;
  ChangeYaw(360);
  m_flFrameRate = kCyclerFrameRate;
  m_flGroundSpeed = 0;
  v.nextthink += 1;
  ReloadSequenceInfo();
  // A sequence or frame chosen in the map is shown standing still.
  if (v.sequence != 0 || v.frame != 0) {
    m_animate = 0;
    v.framerate = 0;
  } else {
    m_animate = 1;
  }
  UTIL_SetSize(m_pVars, mins, maxs);
}

void CCycler::Think() {
  EntityVars& v = *m_pVars;
  v.nextthink = g_globals->time + kCyclerThinkInterval;
  if (m_animate) AdvanceFrame();
  if (m_fSequenceFinished && !m_fSequenceLoops) {
    // Start the sequence over.
    v.animtime = g_globals->time;
    v.framerate = 1;
    m_fSequenceFinished = 0;
    m_flLastEventCheck = g_globals->time;
    v.frame = 0;
    if (!m_animate) v.framerate = 0;
  }
}

void CCycler::Use(CBaseEntity* /*activator*/, CBaseEntity* /*caller*/, USE_TYPE /*use_type*/,
                  float /*value*/) {
  m_animate = !m_animate;
  m_pVars->framerate = m_animate ? 1.0f : 0.0f;
}

int CCycler::TakeDamage(EntityVars* /*inflictor*/, EntityVars* /*attacker*/, float /*damage*/,
                        int /*damage_type*/) {
  EntityVars& v = *m_pVars;
  if (m_animate) {
    // The next sequence; past the last one, the first.
    ++v.sequence;
    ReloadSequenceInfo();
    if (m_flFrameRate == 0) {
      v.sequence = 0;
      ReloadSequenceInfo();
    }
    v.frame = 0;
  } else {
    v.framerate = 1;
    AdvanceFrame(0.1f);
    v.framerate = 0;
    g_engine.ConsoleMessage(kConsoleNotice, "sequence: %d, frame %.0f\n", v.sequence,
                            double(v.frame));
  }
  return 0;
}

// A sprite to look at, frame by frame; never saved.
class CCyclerSprite : public CBaseEntity {
 public:
  void Spawn() override;
  int Capabilities() override { return CAP_DONT_SAVE | CAP_ACROSS_TRANSITION | CAP_IMPULSE_USE; }
  void Think() override;
  void Use(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value) override;
  int TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage,
                 int damage_type) override;

  int m_animate = 0;
  float m_lastTime = 0;
  float m_maxFrame = 0;  // the last frame index

 private:
  void Animate(float frames);

  SAVE_TABLE(CCyclerSprite, CBaseEntity, FIELD(m_animate), TIME_FIELD(m_lastTime),
             FIELD(m_maxFrame));
};

void CCyclerSprite::Spawn() {
  EntityVars& v = *m_pVars;
  v.solid = SOLID_SLIDEBOX;
  v.movetype = MOVETYPE_NONE;
  v.takedamage = DAMAGE_YES;
  v.effects = 0;
  v.frame = 0;
  v.nextthink = g_globals->time + kCyclerThinkInterval;
  m_animate = 1;
  m_lastTime = g_globals->time;
  g_engine.PrecacheModel(Text(v.model));
  g_engine.SetModel(Slot(), Text(v.model));
  m_maxFrame = float(g_engine.ModelFrameCount(v.modelindex) - 1);
}

void CCyclerSprite::Think() {
  if (m_animate && m_maxFrame > 1) {
    Animate(m_pVars->framerate * (g_globals->time - m_lastTime));
  }
  m_pVars->nextthink = g_globals->time + kCyclerThinkInterval;
  m_lastTime = g_globals->time;
}

void CCyclerSprite::Animate(float frames) {
  m_pVars->frame += frames;
  if (m_maxFrame > 0) m_pVars->frame = std::fmod(m_pVars->frame, m_maxFrame);
}

void CCyclerSprite::Use(CBaseEntity* /*activator*/, CBaseEntity* /*caller*/, USE_TYPE /*use_type*/,
                        float /*value*/) {
  m_animate = !m_animate;
  g_engine.ConsoleMessage(kConsoleNotice, "Sprite: %s\n", Text(m_pVars->model));
}

int CCyclerSprite::TakeDamage(EntityVars* /*inflictor*/, EntityVars* /*attacker*/, float /*damage*/,
                              int /*damage_type*/) {
  if (m_maxFrame > 1) Animate(1);
  return 1;
}

// A weapon model that a player picks up and fires to play its view animations.
class CCyclerWeapon : public CBasePlayerWeapon {
 public:
  void Spawn() override;
  int FillItemInfo(ItemInfo* /*info*/) override { return 0; }
  int HudSlot() override { return 1; }
  int Deploy() override;
  void Holster(int skip_local = 0) override;
  void PrimaryFire() override;
  void SecondaryFire() override;

 private:
  // Not saved: the model the weapon shows, also while it is carried and has none of its own.
  StringHandle m_iszModel;
  int m_iModel = 0;
};

void CCyclerWeapon::Spawn() {
  EntityVars& v = *m_pVars;
  v.solid = SOLID_SLIDEBOX;
  v.movetype = MOVETYPE_NONE;
  g_engine.PrecacheModel(Text(v.model));
  g_engine.SetModel(Slot(), Text(v.model));
  m_iszModel = v.model;
  m_iModel = v.modelindex;
  UTIL_SetOrigin(m_pVars, v.origin);
  UTIL_SetSize(m_pVars, kWeaponMins, kWeaponMaxs);
  SetTouch<&CBasePlayerItem::DefaultTouch>();
}

int CCyclerWeapon::Deploy() {
  m_pPlayer->m_pVars->viewmodel = m_iszModel;
  m_pPlayer->m_flNextAttack = g_globals->time + kDeployPause;
  PlayViewAnimation(0);
  m_iClip = 0;
  return 1;
}

void CCyclerWeapon::Holster(int /*skip_local*/) {
  m_pPlayer->m_flNextAttack = g_globals->time + kHolsterPause;
}

void CCyclerWeapon::PrimaryFire() {
  PlayViewAnimation(m_pVars->sequence);
  m_flNextPrimaryAttack = g_globals->time + kFirePause;
}

void CCyclerWeapon::SecondaryFire() {
  EntityVars& v = *m_pVars;
  v.sequence = (v.sequence + 1) % kViewSequences;
  // A carried weapon shows no model of its own: read the rates from the one it keeps.
  const int carried_model = v.modelindex;
  v.modelindex = m_iModel;
  float frame_rate = 0;
  float ground_speed = 0;
  SequenceRates(ModelData(), m_pVars, &frame_rate, &ground_speed);
  v.modelindex = carried_model;
  if (frame_rate == 0) v.sequence = 0;
  PlayViewAnimation(v.sequence);
  m_flNextSecondaryAttack = g_globals->time + kFirePause;
}

// Smokes until its dmgtime, the puffs thinning out toward the end; forever without one.
class CWreckage : public CBaseMonster {
 public:
  void Spawn() override;
  void Precache() override {
    if (*Text(m_pVars->model)) g_engine.PrecacheModel(Text(m_pVars->model));
  }
  void Think() override;

  float m_flStartTime = 0;

 private:
  SAVE_TABLE(CWreckage, CBaseMonster, TIME_FIELD(m_flStartTime));
};

void CWreckage::Spawn() {
  EntityVars& v = *m_pVars;
  v.solid = SOLID_NOT;
  v.movetype = MOVETYPE_NONE;
  v.takedamage = DAMAGE_NO;
  v.effects = 0;
  v.frame = 0;
  v.nextthink = g_globals->time + 0.1f;
  if (*Text(v.model)) {
    g_engine.PrecacheModel(Text(v.model));
    g_engine.SetModel(Slot(), Text(v.model));
  }
  m_flStartTime = g_globals->time;
}

void CWreckage::Think() {
  EntityVars& v = *m_pVars;
  AdvanceFrame();
  v.nextthink = g_globals->time + kWreckageThinkInterval;
  if (v.dmgtime != 0) {
    if (v.dmgtime < g_globals->time) {
      UTIL_MarkForRemoval(this);
      return;
    }
    if (g_engine.RandomFloat(0, v.dmgtime - m_flStartTime) > v.dmgtime - g_globals->time) return;
  }
  const Vec3 puff{g_engine.RandomFloat(v.absmin.x, v.absmax.x),
                  g_engine.RandomFloat(v.absmin.y, v.absmax.y),
                  g_engine.RandomFloat(v.absmin.z, v.absmax.z)};
  g_engine.MessageBegin(kMsgPvs, kMsgTempEntity, &puff, nullptr);
  g_engine.WriteByte(kTeSmoke);
  WriteCoords(puff);
  g_engine.WriteShort(g_weaponSprites.smoke);
  g_engine.WriteByte(50 + g_engine.RandomInt(0, 49));
  g_engine.WriteByte(8 + g_engine.RandomInt(0, 3));
  g_engine.MessageEnd();
}

ENTITY_FACTORY(cycler, CCycler)
ENTITY_FACTORY(cycler_prdroid, CCycler)
ENTITY_FACTORY(cycler_sprite, CCyclerSprite)
ENTITY_FACTORY(cycler_weapon, CCyclerWeapon)
ENTITY_FACTORY(cycler_wreckage, CWreckage)
