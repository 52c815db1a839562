/*
 * Puts a sentence table and a factory for use counters in place before the player fixture starts
 * the map, so tests can spawn counters by class name. A use that reaches a counter is written to
 * its log. Log reads that log back through the entity object.
 */
#include "tests/level_movers/level_fixture.h"

#include "entity/factory.h"

namespace level_test {

namespace {

constexpr const char* kSentences =
    "NA0 door locked zero\n"
    "NA1 door locked one\n"
    "EA0 door unlocked\n";

class CUseCounter : public CPointEntity {
 public:
  void Use(CBaseEntity* activator, CBaseEntity*, USE_TYPE type, float value) override {
    ++log.count;
    log.last_type = type;
    log.last_value = value;
    log.last_activator = activator ? activator->Slot() : nullptr;
  }
  UseLog log;
};

void MakeCounter(EntityVars* vars) { ConstructEntity<CUseCounter>(vars); }

}  // namespace

void LevelFixture::StartMap() {
  WriteGameFile("sound/sentences.txt", kSentences);
  Host().stand_in_factories[kCounterClass] = &MakeCounter;
  PlayerFixture::StartMap();
}

EntityVars& LevelFixture::Counter(const std::string& name) {
  return Spawn(kCounterClass, {{"targetname", name}});
}

UseLog& LevelFixture::Log(EntityVars& counter) {
  return static_cast<CUseCounter*>(CBaseEntity::Instance(&counter))->log;
}

// A negative flags value matches any flags, while 0 counts just the sounds played with flags 0.
int LevelFixture::CountSounds(const std::string& sample, int flags) {
  int count = 0;
  for (const host::SoundRecord& sound : Sounds()) {
    if (sound.sample == sample && (flags < 0 || sound.flags == flags)) ++count;
  }
  return count;
}

}  // namespace level_test
