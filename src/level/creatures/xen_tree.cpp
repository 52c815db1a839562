// The alien tree: it lashes out at whatever steps into the area in front of it, or shoots it,
// and hurts every creature there. The area is a trigger entity of its own that reports its
// touches to the tree.
#include <cstring>

#include "entity/factory.h"
#include "entity/sound.h"
#include "entity/util.h"
#include "level/creatures/act_animating.h"
#include "level/creatures/creature_support.h"
#include "monsters/combat.h"
#include "monsters/monster_types.h"

namespace {

using creatures::AnyOf;
using creatures::PrecacheAll;

constexpr const char* kModel = "models/tree.mdl";
constexpr const char* kPrecachedSprite = "sprites/flare3.spr";
constexpr float kThinkInterval = 0.1f;  // seconds
constexpr float kTriggerReach = 64;     // from the tree's origin along its facing
constexpr int kLashEvent = 1;
constexpr int kMostVictims = 8;
constexpr float kLashDamage = 25;
constexpr int kLashDamageType = DMG_CRUSH | DMG_SLASH;
constexpr float kLashPunchPitch = 15;
constexpr float kLashShove = 100;  // units per second along the tree's facing
// A creature that is too big for the tree to mind.
constexpr const char* kIgnoredToucher = "monster_bigmomma";

constexpr const char* kHitSounds[] = {"zombie/claw_strike1.wav", "zombie/claw_strike2.wav",
                                      "zombie/claw_strike3.wav"};
constexpr const char* kMissSounds[] = {"zombie/claw_miss1.wav", "zombie/claw_miss2.wav"};

// The area in front of a tree; whatever touches it touches the tree.
class CXenTreeSensor : public CBaseEntity {
 public:
  int Capabilities() override { return 0; }
  void Touch(CBaseEntity* other) override {
    if (CBaseEntity* tree = Instance(m_pVars->owner)) tree->Touch(other);
  }
};

class CXenTree : public CActAnimating {
 public:
  void Spawn() override;
  void Precache() override;
  void Think() override;
  void Touch(CBaseEntity* other) override;
  int RelationshipClass() override { return CLASS_BARNACLE; }
  int TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage,
                 int damage_type) override;
  void HandleAnimEvent(AnimationEvent* event) override;

 private:
  void Attack();
  void Lash();
  // A random sample of the table on the weapon channel, at a slightly varied pitch.
  template <std::size_t N>
  void PlayClawSound(const char* const (&samples)[N]);

  EntityHandle m_pTrigger;  // the area in front; none once it is gone

  SAVE_TABLE(CXenTree, CActAnimating, FIELD(m_pTrigger));
};

void CXenTree::Precache() {
  g_engine.PrecacheModel(kModel);
  g_engine.PrecacheModel(kPrecachedSprite);
  PrecacheAll(kHitSounds);
  PrecacheAll(kMissSounds);
}

void CXenTree::Spawn() {
  Precache();
  EntityVars& v = *m_pVars;
  g_engine.SetModel(Slot(), kModel);
  v.movetype = MOVETYPE_NONE;
  v.solid = SOLID_BBOX;
  v.takedamage = DAMAGE_YES;
  UTIL_SetSize(m_pVars, {-30, -30, 0}, {30, 30, 188});
  SetActivity(ACT_IDLE);
  v.nextthink = g_globals->time + kThinkInterval;
  v.frame = g_engine.RandomFloat(0, 255);
  v.framerate = g_engine.RandomFloat(0.7f, 1.4f);

  CXenTreeSensor* trigger = ConstructEntity<CXenTreeSensor>(nullptr);
  if (!trigger) return;
  EntityVars& t = *trigger->m_pVars;
  t.classname = LiteralHandle("xen_ttrigger");
  t.solid = SOLID_TRIGGER;
  t.movetype = MOVETYPE_NONE;
  t.owner = Slot();
  UTIL_ComputeBasisVectors(v.angles);
  UTIL_SetOrigin(&t, v.origin + g_globals->forward * kTriggerReach);
  UTIL_SetSize(&t, {-24, -24, 0}, {24, 24, 128});
  m_pTrigger = trigger;
}

void CXenTree::Touch(CBaseEntity* other) {
  if (!other) return;
  if (!other->IsPlayer() && std::strcmp(other->ClassName(), kIgnoredToucher) == 0) return;
  Attack();
}

int CXenTree::TakeDamage(EntityVars*, EntityVars*, float, int) {
  Attack();
  return 0;
}

void CXenTree::Attack() {
  if (m_Activity != ACT_IDLE) return;
  SetActivity(ACT_MELEE_ATTACK1);
  m_pVars->framerate = g_engine.RandomFloat(1, 1.4f);
  PlayClawSound(kMissSounds);
}

template <std::size_t N>
void CXenTree::PlayClawSound(const char* const (&samples)[N]) {
  const char* sample = AnyOf(samples);
  int pitch = g_engine.RandomInt(95, 105);
  EmitEntitySound(this, CHAN_WEAPON, sample, VOL_NORM, ATTN_NORM, 0, pitch);
}

void CXenTree::HandleAnimEvent(AnimationEvent* event) {
  if (event->event == kLashEvent) {
    Lash();
  } else {
    CActAnimating::HandleAnimEvent(event);
  }
}

void CXenTree::Lash() {
  CBaseEntity* trigger = m_pTrigger.Get();
  if (!trigger) return;
  CBaseEntity* found[kMostVictims] = {};
  int count = UTIL_CollectEntitiesInBox(found, trigger->m_pVars->absmin, trigger->m_pVars->absmax,
                                        kCreatureFlags);
  UTIL_ComputeBasisVectors(m_pVars->angles);
  Vec3 forward = g_globals->forward;
  // Handles, because damage can kill and remove a victim before the next one is reached.
  EntityHandle victims[kMostVictims];
  for (int i = 0; i < count; ++i) victims[i] = found[i];
  bool hit_any = false;
  for (int i = 0; i < count; ++i) {
    CBaseEntity* victim = victims[i].Get();
    if (!victim || victim == this || victim->m_pVars->owner == Slot()) continue;
    hit_any = true;
    victim->TakeDamage(m_pVars, m_pVars, kLashDamage, kLashDamageType);
    if (!(victim = victims[i].Get())) continue;
    victim->m_pVars->punchangle.x = kLashPunchPitch;
    victim->m_pVars->velocity += forward * kLashShove;
  }
  if (hit_any) PlayClawSound(kHitSounds);
}

void CXenTree::Think() {
  AdvanceFrame();
  m_pVars->nextthink = g_globals->time + kThinkInterval;
  DispatchAnimEvents();
  if (m_Activity == ACT_MELEE_ATTACK1 && m_fSequenceFinished) {
    SetActivity(ACT_IDLE);
    m_pVars->framerate = g_engine.RandomFloat(0.6f, 1.4f);
  }
}

}  // namespace

ENTITY_FACTORY(xen_tree, CXenTree)
ENTITY_FACTORY(xen_ttrigger, CXenTreeSensor)
