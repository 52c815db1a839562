#include "tests/level_creatures/creature_fixture.h"

#include <cstdio>
#include <utility>

namespace creatures_test {

host::ModelSequence Sequence(const char* label, int activity, bool loops, int frames, Vec3 movement,
                             std::vector<host::ModelEvent> events) {
  host::ModelSequence sequence;
  sequence.label = label;
  sequence.activity = activity;
  sequence.loops = loops;
  sequence.frames = frames;
  sequence.fps = 10;
  sequence.movement = movement;
  sequence.box_mins = {-16, -16, 0};
  sequence.box_maxs = {16, 16, 72};
  sequence.events = std::move(events);
  return sequence;
}

void CreatureFixture::BeforeMap() {
  for (const auto& [name, value] : std::vector<std::pair<const char*, const char*>>{
           {"sk_zombie_health1", "50"},
           {"sk_zombie_dmg_one_slash1", "10"},
           {"sk_zombie_dmg_both_slash1", "25"},
           {"sk_dudeze_health1", "35"},
           {"sk_scientist_health1", "20"},
           {"sk_scientist_heal1", "25"},
           {"sk_turret_health1", "50"},
           {"sk_miniturret_health1", "40"},
           {"sk_sentry_health1", "40"},
           {"sk_leech_health1", "2"},
           {"sk_leech_dmg_bite1", "2"},
       }) {
    SetCvar(name, value);
  }
}

EntityVars& CreatureFixture::SpawnAt(const std::string& class_name, Vec3 origin, float yaw,
                                     const wf_test::Keys& extra) {
  char where[64];
  std::snprintf(where, sizeof where, "%g %g %g", double(origin.x), double(origin.y),
                double(origin.z));
  char angles[32];
  std::snprintf(angles, sizeof angles, "0 %g 0", double(yaw));
  wf_test::Keys keys{{"origin", where}, {"angles", angles}};
  keys.insert(keys.end(), extra.begin(), extra.end());
  return Spawn(class_name, keys);
}

std::string CreatureFixture::ThinkName(EntityVars& vars) {
  CBaseEntity* entity = CBaseEntity::Instance(&vars);
  if (!entity || !entity->m_pfnThink) return "";
  const char* name = g_engine.NameForFunction(reinterpret_cast<void*>(entity->m_pfnThink));
  return name ? name : "";
}

int CreatureFixture::CountPlayed(const std::string& sample) {
  int count = 0;
  for (const host::SoundRecord& sound : Sounds()) count += sound.sample == sample;
  return count;
}

int CreatureFixture::Hurt(EntityVars& victim, EntityVars& from, float damage, int type) {
  return CBaseEntity::Instance(&victim)->TakeDamage(&from, &from, damage, type);
}

}  // namespace creatures_test
