// "func_mortar_field": an invisible brush over an area that, when used, calls in a barrage of
// shells that fall around a chosen point; and "monster_mortar", one shell, which draws a beam
// from the sky and explodes when its time comes.
#include <cmath>

#include "entity/base_toggle.h"
#include "entity/factory.h"
#include "entity/sound.h"
#include "entity/temp_entity.h"
#include "entity/util.h"
#include "monsters/combat.h"
#include "monsters/sound_list.h"
#include "player/items/grenade.h"

namespace {

enum MortarControl : int { kAimRandom = 0, kAimActivator = 1, kAimControls = 2 };

constexpr float kFirstShellDelay = 2.5f;  // seconds after the use
constexpr float kShellIntervalLow = 0.2f;
constexpr float kShellIntervalHigh = 0.5f;
constexpr float kDropDistance = 4096;
constexpr int kDangerVolume = 400;
constexpr float kDangerDuration = 0.3f;
constexpr int kLaunchPitchLow = 95;
constexpr int kLaunchPitchHigh = 124;
constexpr float kShellDamage = 200;
constexpr float kSkyHeight = 1024;
constexpr int kSpareEntitySlots = 100;  // left to the rest of the level by a barrage
constexpr const char* kLaunchSound = "weapons/mortar.wav";
constexpr const char* kBeamSprite = "sprites/lgtning.spr";

}  // namespace

// Each use calls a whole barrage: FieldUse picks one aim point, creates the shells at once on the
// ground around it and staggers only the times at which they go off. The brush itself supplies
// just the bounds.
class CFuncMortarField : public CBaseToggle {
 public:
  void Spawn() override {
    EntityVars& v = *m_pVars;
    v.solid = SOLID_NOT;
    g_engine.SetModel(Slot(), Text(v.model));
    v.movetype = MOVETYPE_NONE;
    v.effects |= kEffectNoDraw;
    SetUse<&CFuncMortarField::FieldUse>();
    Precache();
  }
  void Precache() override {
    g_engine.PrecacheSound(kLaunchSound);
    g_engine.PrecacheSound("weapons/mortarhit.wav");
    g_engine.PrecacheModel(kBeamSprite);
  }
  void KeyValue(KeyValueRecord& key) override {
    if (TakeKey(key, "m_iszXController", m_iszXController) ||
        TakeKey(key, "m_iszYController", m_iszYController) ||
        TakeKey(key, "m_flSpread", m_flSpread) || TakeKey(key, "m_fControl", m_fControl) ||
        TakeKey(key, "m_iCount", m_iCount)) {
      // An infinite or NaN spread would carry through the random offsets into the trace and the
      // shells' positions.
      if (!std::isfinite(m_flSpread)) m_flSpread = 0;
      return;
    }
    key.handled = 0;
  }
  int Capabilities() override { return 0; }

  void FieldUse(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value);

  StringHandle m_iszXController;
  StringHandle m_iszYController;
  float m_flSpread = 0;  // units of random offset in x and y
  int m_iCount = 0;
  int m_fControl = kAimRandom;

 private:
  // A control's fraction across the field, as a momentary button keeps it; none when absent.
  static CBaseEntity* Control(StringHandle name) {
    return name ? UTIL_NextEntityByName(nullptr, Text(name)) : nullptr;
  }

  SAVE_TABLE(CFuncMortarField, CBaseToggle, FIELD(m_iszXController), FIELD(m_iszYController),
             FIELD(m_flSpread), FIELD(m_flDelay), FIELD(m_iCount), FIELD(m_fControl));
};

void CFuncMortarField::FieldUse(CBaseEntity* activator, CBaseEntity*, USE_TYPE, float) {
  const EntityVars& v = *m_pVars;
  // The random point is also the fallback: an absent activator, or a control that is not found,
  // leaves its coordinates as drawn here. The height is the top of the field, since the shells'
  // spots are traced down from it.
  Vec3 aim{g_engine.RandomFloat(v.mins.x, v.maxs.x), g_engine.RandomFloat(v.mins.y, v.maxs.y),
           v.maxs.z};
  if (m_fControl == kAimActivator) {
    if (activator) {
      aim.x = activator->m_pVars->origin.x;
      aim.y = activator->m_pVars->origin.y;
    }
  } else if (m_fControl == kAimControls) {
    // The control's ideal_yaw scales the field's size: with x from -512 to 512 and a fraction of
    // 0.25, the aim is -512 + 0.25 * 1024 = -256.
    if (CBaseEntity* x = Control(m_iszXController))
      aim.x = v.mins.x + x->m_pVars->ideal_yaw * v.size.x;
    if (CBaseEntity* y = Control(m_iszYController))
      aim.y = v.mins.y + y->m_pVars->ideal_yaw * v.size.y;
  }

  EmitEntitySound(this, CHAN_VOICE, kLaunchSound, VOL_NORM, ATTN_NONE, 0,
                  g_engine.RandomInt(kLaunchPitchLow, kLaunchPitchHigh));

  // Grows with each shell: the first goes off after 2.5 seconds, the second between 2.7 and 3.0,
  // the third between 2.9 and 3.5.
  float delay = kFirstShellDelay;
  EntitySlot* owner = activator ? activator->Slot() : nullptr;
  for (int i = 0; i < m_iCount; ++i) {
    // A count beyond what the engine holds would take its last entities.
    if (g_engine.EntityCount() >= g_globals->max_entities - kSpareEntitySlots) break;
    const Vec3 spot = aim + Vec3{g_engine.RandomFloat(-m_flSpread, m_flSpread),
                                 g_engine.RandomFloat(-m_flSpread, m_flSpread), 0};
    TraceResult trace;
    // Finds the ground under the spot, passing through monsters. If nothing is hit, the shell is
    // placed at the end of the trace, 4096 units below.
    UTIL_TraceLine(spot, spot - Vec3{0, 0, kDropDistance}, kTraceIgnoreMonsters, Slot(), &trace);
    CBaseEntity* shell = Create("monster_mortar", trace.end_pos, Vec3{}, owner);
    if (!shell) break;
    // CMortar::Spawn leaves nextthink at 0, so this has to follow Create; it is what arms the
    // shell.
    shell->m_pVars->nextthink = g_globals->time + delay;
    delay += g_engine.RandomFloat(kShellIntervalLow, kShellIntervalHigh);
    // Just the first shell gives a danger sound, at its landing point and when the barrage is
    // called, not when the shell goes off.
    if (i == 0) InsertSound(bits_SOUND_DANGER, trace.end_pos, kDangerVolume, kDangerDuration);
  }
}

class CMortar : public CGrenade {
 public:
  void Spawn() override {
    EntityVars& v = *m_pVars;
    v.movetype = MOVETYPE_NONE;
    v.solid = SOLID_NOT;
    v.dmg = kShellDamage;
    SetThink<&CMortar::MortarExplode>();
    // The shell waits until whoever creates it sets a time; left at 0 it does not go off.
    v.nextthink = 0;
    Precache();
  }
  void Precache() override { m_spriteTexture = g_engine.PrecacheModel(kBeamSprite); }

  void MortarExplode() {
    const Vec3 origin = m_pVars->origin;
    const Vec3 sky = origin + Vec3{0, 0, kSkyHeight};
    // Sent unreliably, so a client may miss the beam; the explosion below does not depend on it.
    g_engine.MessageBegin(kMsgAllUnreliable, kMsgTempEntity, nullptr, nullptr);
    g_engine.WriteByte(kTeBeamPoints);
    WriteCoords(origin);
    WriteCoords(sky);
    g_engine.WriteShort(m_spriteTexture);
    for (int byte : {0, 0, 1, 40, 0, 255, 160, 100, 128, 0}) g_engine.WriteByte(byte);
    g_engine.MessageEnd();

    TraceResult trace;
    // Starts high above and hits monsters, so the blast is placed on whatever stands in the
    // shell's path, not always at the spot itself. It runs on below the spot so that the line
    // crosses the ground there.
    UTIL_TraceLine(sky, origin - Vec3{0, 0, kSkyHeight}, kTraceHitMonsters, Slot(), &trace);
    Explode(&trace, DMG_BLAST | DMG_MORTAR);
    UTIL_ShakeScreens(trace.end_pos, 25, 150, 1, 750);
  }

  int m_spriteTexture = 0;  // not saved: the precache finds it again
};

ENTITY_FACTORY(func_mortar_field, CFuncMortarField)
ENTITY_FACTORY(monster_mortar, CMortar)
EXPORT_USE(CFuncMortarField, FieldUse)
EXPORT_THINK(CMortar, MortarExplode)
