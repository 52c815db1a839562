/*
 * Sets up the world that the creature tests share and answers their questions about what happened
 * in it. BeforeMap writes the skill settings and a sentence file, and a derived fixture that
 * overrides it has to call it too. The counting helpers read the sounds and messages recorded by
 * the host, so a test that cares about one moment clears the records just before it. The sentence
 * names written here and the names that Said looks up follow one pattern and must change together.
 */
#include "tests/level_creatures/creature_fixture.h"

#include <utility>

#include "entity/sentences.h"

namespace creatures_test {

void CreatureFixture::BeforeMap() {
  // Tests rely on some of these numbers: a leech must spawn with 2 health, and a scientist's shot
  // must add exactly 25.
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
           {"sk_9mm_bullet1", "5"},
           {"sk_9mmAR_bullet1", "4"},
           {"sk_12mm_bullet1", "8"},
           {"sk_monster_head1", "3"},
           {"sk_monster_chest1", "1"},
           {"sk_monster_stomach1", "1"},
           {"sk_monster_arm1", "1"},
           {"sk_monster_leg1", "1"},
           {"sk_player_head1", "1"},
           {"sk_player_chest1", "1"},
           {"sk_player_stomach1", "1"},
           {"sk_player_arm1", "1"},
           {"sk_player_leg1", "1"},
       }) {
    SetCvar(name, value);
  }
  // One sentence of every group that the creatures speak; the table is read once a process.
  std::string sentences;
  for (const char* group :
       {"BA_ANSWER", "BA_QUESTION", "BA_IDLE",   "BA_STARE",  "BA_OK",     "BA_WAIT",
        "BA_STOP",   "BA_SCARED",   "BA_HELLO",  "BA_PQUEST", "BA_SMELL",  "BA_WOUND",
        "BA_MORTAL", "BA_ATTACK",   "BA_SHOT",   "BA_MAD",    "BA_KILL",   "BA_POK",
        "SC_ANSWER", "SC_QUESTION", "SC_IDLE",   "SC_STARE",  "SC_OK",     "SC_WAIT",
        "SC_STOP",   "SC_SCARED",   "SC_HELLO",  "SC_PHELLO", "SC_PIDLE",  "SC_PQUEST",
        "SC_SMELL",  "SC_WOUND",    "SC_MORTAL", "SC_POK",    "SC_SCREAM", "SC_HEAL",
        "SC_FEAR",   "SC_PLFEAR"}) {
    // The 0 makes the line a member of its group: SC_HEAL is written as "SC_HEAL0 words", the name
    // that Said rebuilds.
    sentences += std::string(group) + "0 words\n";
  }
  for (const char* single :
       {"BA_CUREA", "BA_CUREB", "BA_CUREC", "SC_CUREA", "SC_CUREB", "SC_CUREC"}) {
    // These are written without the 0, so Said, which appends one, does not find them.
    sentences += std::string(single) + " words\n";
  }
  WriteGameFile("sound/sentences.txt", sentences);
}

EntityVars& CreatureFixture::AddPlayer(Vec3 origin, float yaw) {
  EntityVars& player = MonsterFixture::AddPlayer(origin, yaw);
  Host().Client(Index(player)).command.view_angles = {0, yaw, 0};
  return player;
}

std::string CreatureFixture::ThinkName(EntityVars& vars) {
  CBaseEntity* entity = CBaseEntity::Instance(&vars);
  // A missing entity, a missing think and a function without a known name all end in an empty
  // string.
  if (!entity || !entity->m_pfnThink) return "";
  const char* name = g_engine.NameForFunction(reinterpret_cast<void*>(entity->m_pfnThink));
  return name ? name : "";
}

int CreatureFixture::CountPlayed(const std::string& sample) {
  int count = 0;
  for (const host::SoundRecord& sound : Sounds()) count += sound.sample == sample;
  return count;
}

int CreatureFixture::TempEffects(int code) {
  int count = 0;
  for (const host::MessageRecord& message : MessagesOfType(23)) {
    std::vector<int> values = message.Integers();
    // The first integer of a message is its effect code. The emptiness test must come first,
    // because front() on an empty vector is undefined.
    count += !values.empty() && values.front() == code;
  }
  return count;
}

bool CreatureFixture::Said(const std::string& group) {
  // The engine hears a sentence by its number; every group here has the one member "<group>0".
  char number[kSentenceSampleSize];
  std::string name = "!" + group + "0";
  // Index fills the buffer with the sample name that Played then searches for, so the lookup has
  // to run first. For an unknown sentence the && stops before the unfilled buffer is read.
  return g_sentences.Index(name.c_str(), number) >= 0 && Played(number);
}

int CreatureFixture::Hurt(EntityVars& victim, EntityVars& from, float damage, int type) {
  // The one entity is passed as both the inflictor and the attacker, as for a direct blow.
  return CBaseEntity::Instance(&victim)->TakeDamage(&from, &from, damage, type);
}

}  // namespace creatures_test
