// The alien light plant: a glowing bulb that ducks and goes dark while a player touches it, and
// fires its targets each time its light goes off and on again.
#include <cmath>

#include "entity/factory.h"
#include "entity/sprite.h"
#include "entity/util.h"
#include "level/creatures/act_animating.h"
#include "monsters/monster_types.h"

namespace {

// Runs a small state machine on the model's activity: idle, crouch, crouch-idle, stand and back to
// idle. Touch starts the crouch and pushes the deadline in dmgtime forward, while Think, run every
// tenth of a second, makes the other changes. The light switches at two of these, so the targets
// get their "off" once the duck is complete and their "on" as the plant begins to rise.
constexpr const char* kModel = "models/light.mdl";
constexpr const char* kGlowSprite = "sprites/flare3.spr";
constexpr int kGlowAttachment = 1;
constexpr float kHiddenTime = 5;        // seconds after the last touch
constexpr float kThinkInterval = 0.1f;  // seconds

class CXenPLight : public CActAnimating {
 public:
  void Spawn() override;
  void Precache() override;
  void Think() override;
  void Touch(CBaseEntity* other) override;

 private:
  void LightOn();
  void LightOff();

  EntityHandle m_pGlow;  // the glow sprite; none once it is gone

  SAVE_TABLE(CXenPLight, CActAnimating, FIELD(m_pGlow));
};

void CXenPLight::Precache() {
  g_engine.PrecacheModel(kModel);
  g_engine.PrecacheModel(kGlowSprite);
}

void CXenPLight::Spawn() {
  Precache();
  EntityVars& v = *m_pVars;
  g_engine.SetModel(Slot(), kModel);
  v.movetype = MOVETYPE_NONE;
  v.solid = SOLID_TRIGGER;
  UTIL_SetSize(m_pVars, {-80, -80, 0}, {80, 80, 32});
  SetActivity(ACT_IDLE);
  v.nextthink = g_globals->time + kThinkInterval;
  v.frame = g_engine.RandomFloat(0, 255);

  Vec3 glow_at = v.origin;
  // Halfway up the box set above: (0 + 32) * 0.5 puts the glow 16 units over the origin, so the
  // size has to be set first.
  glow_at.z += (v.mins.z + v.maxs.z) * 0.5f;
  CSprite* glow = CSprite::CreateSprite(kGlowSprite, glow_at, false);
  // Without a sprite the handle stays empty; LightOn and LightOff test for that and still fire the
  // targets.
  if (!glow) return;
  EntityVars& g = *glow->m_pVars;
  g.rendermode = kRenderGlow;
  g.rendercolor = {std::trunc(v.rendercolor.x), std::trunc(v.rendercolor.y),
                   std::trunc(v.rendercolor.z)};
  g.renderamt = std::trunc(v.renderamt);
  g.renderfx = v.renderfx;
  glow->SetAttachment(Slot(), kGlowAttachment);
  m_pGlow = glow;
}

void CXenPLight::Think() {
  AdvanceFrame();
  m_pVars->nextthink = g_globals->time + kThinkInterval;
  switch (m_Activity) {
    case ACT_CROUCH:
      if (m_fSequenceFinished) {
        SetActivity(ACT_CROUCHIDLE);
        LightOff();
      }
      break;
    case ACT_CROUCHIDLE:
      // The wait counts from the last touch, not from going dark: last touched at 20, the plant
      // rises on the first think after 25.
      if (g_globals->time > m_pVars->dmgtime) {
        SetActivity(ACT_STAND);
        LightOn();
      }
      break;
    case ACT_STAND:
      if (m_fSequenceFinished) SetActivity(ACT_IDLE);
      break;
    default:
      break;
  }
}

void CXenPLight::Touch(CBaseEntity* other) {
  if (!other || !other->IsPlayer()) return;
  m_pVars->dmgtime = g_globals->time + kHiddenTime;
  // A plant already down is only kept down longer; one still rising ducks again without passing
  // through idle.
  if (m_Activity == ACT_IDLE || m_Activity == ACT_STAND) SetActivity(ACT_CROUCH);
}

void CXenPLight::LightOn() {
  UseTargets(this, USE_TYPE_ON, 0);
  if (CBaseEntity* glow = m_pGlow.Get()) glow->m_pVars->effects &= ~kEffectNoDraw;
}

void CXenPLight::LightOff() {
  UseTargets(this, USE_TYPE_OFF, 0);
  if (CBaseEntity* glow = m_pGlow.Get()) glow->m_pVars->effects |= kEffectNoDraw;
}

}  // namespace

ENTITY_FACTORY(xen_plantlight, CXenPLight)
