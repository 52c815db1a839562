/*
 * Sets up the map the effects tests run in and gives them ways to look at what happened. StartMap
 * registers a factory for the test target, the decals and the sprite models, and then lets the
 * base class start the map. Target spawns through that factory, so StartMap has to come first, and
 * the entity it makes writes hits and uses into a log that Log hands out. The remaining helpers
 * filter the host's records and slots into plain lists.
 */
#include "tests/level_effects/effects_fixture.h"

#include "entity/decals.h"
#include "entity/factory.h"
#include "entity/util.h"

namespace effects_test {

namespace {

class CTestTarget : public CBaseEntity {
 public:
  void Spawn() override {
    m_pVars->solid = SOLID_SLIDEBOX;
    m_pVars->movetype = MOVETYPE_NONE;
    m_pVars->takedamage = DAMAGE_YES;
    m_pVars->health = 1000;
    UTIL_SetSize(m_pVars, kTargetMins, kTargetMaxs);
    UTIL_SetOrigin(m_pVars, m_pVars->origin);
  }
  // Records the hit and leaves health alone, so a target survives any amount of damage. Amounts
  // add up and damage bits are merged, while the last damage and inflictor are overwritten.
  int TakeDamage(EntityVars* inflictor, EntityVars*, float damage, int bits) override {
    ++log.hits;
    log.damage += damage;
    log.last_damage = damage;
    log.damage_bits |= bits;
    log.last_inflictor = inflictor ? inflictor->containing_slot : nullptr;
    return 1;
  }
  void Use(CBaseEntity* activator, CBaseEntity*, USE_TYPE, float) override {
    ++log.uses;
    log.last_activator = activator ? activator->Slot() : nullptr;
  }
  TargetLog log;
};

void MakeTarget(EntityVars* vars) { ConstructEntity<CTestTarget>(vars); }

struct SpriteFrames {
  const char* name;
  int frames;
};
constexpr SpriteFrames kSprites[] = {
    {"sprites/laserbeam.spr", 1},
    {"sprites/glow01.spr", 10},
    {"sprites/lgtning.spr", 1},
};

}  // namespace

void EffectsFixture::StartMap() {
  Host().stand_in_factories[kTargetClass] = &MakeTarget;
  // The engine knows every decal, each at the index of its number.
  Host().Decals().clear();
  // The list is emptied first, because entries already in it would shift the indexes.
  for (const DecalEntry& decal : g_decals) Host().Decals().push_back(decal.name);
  for (const SpriteFrames& sprite : kSprites) {
    host::ModelDescription model;
    model.name = sprite.name;
    model.frames = sprite.frames;
    AddModel(model);
  }
  PlayerFixture::StartMap();
}

EntityVars& EffectsFixture::Target(const std::string& name, Vec3 origin) {
  char text[64];
  // A spawn key is text, so {100, -100, 0} becomes "100 -100 0". Three %g numbers of at most 12
  // characters fit the buffer.
  std::snprintf(text, sizeof text, "%g %g %g", origin.x, origin.y, origin.z);
  return Spawn(kTargetClass, {{"targetname", name}, {"origin", text}});
}

TargetLog& EffectsFixture::Log(EntityVars& target) {
  // The cast is unchecked: the entity must come from Target. The reference lasts as long as that
  // entity.
  return static_cast<CTestTarget*>(CBaseEntity::Instance(&target))->log;
}

std::vector<std::vector<float>> EffectsFixture::TempEffects(int code) {
  std::vector<std::vector<float>> found;
  for (const host::MessageRecord& message : MessagesOfType(kTempEntity)) {
    // The first write of such a message is the effect's code; the test for an empty message has to
    // come before front().
    if (message.writes.empty() || message.writes.front().integer != code) continue;
    std::vector<float> values;
    for (const host::MessageWrite& write : message.writes) {
      bool is_number =
          write.kind == host::WriteKind::kCoord || write.kind == host::WriteKind::kAngle;
      // Values keep the order they were written in, so index 0 is the code. Whole numbers are
      // widened to float to share one list with coordinates.
      values.push_back(is_number ? write.number : float(write.integer));
    }
    found.push_back(values);
  }
  return found;
}

std::vector<EntityVars*> EffectsFixture::AllOfClass(const std::string& class_name) {
  std::vector<EntityVars*> found;
  for (EntitySlot* slot : Host().UsedSlots()) {
    if (class_name == Text(slot->vars.classname)) found.push_back(&slot->vars);
  }
  return found;
}

std::vector<host::SoundRecord> EffectsFixture::AmbientSounds(const std::string& sample) {
  std::vector<host::SoundRecord> found;
  for (const host::SoundRecord& sound : Sounds()) {
    if (sound.ambient && sound.sample == sample) found.push_back(sound);
  }
  return found;
}

}  // namespace effects_test
