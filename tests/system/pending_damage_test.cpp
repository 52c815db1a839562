// The damage that one attack collects for its victim when the victim is gone before the damage
// lands: a pellet kills a crate that a trigger removes at once, a beam tick reaches a monster
// that a script has just taken away.
#include "player/items/damage_accumulator.h"

#include "entity/base_entity.h"
#include "player/player_flags.h"
#include "tests/support/host_fixture.h"

namespace wf_system {
namespace {

class PendingDamageTest : public wf_test::HostFixture {
 protected:
  EntityVars& Crate(float x) {
    return Spawn("func_breakable", {{"health", "30"}},
                 wf_test::Box{{x, -16, 0}, {x + 32, 16, 32}, "crate"});
  }
  void Hit(EntityVars& by, EntityVars& victim, float amount) {
    AddPendingDamage(&by, CBaseEntity::Instance(&victim), amount, kDamageBullet);
  }
};

TEST_F(PendingDamageTest, AVictimRemovedBeforeTheDamageLandsTakesNone) {
  EntityVars& gun = Spawn("info_target");
  EntityVars& first = Crate(0);
  EntityVars& second = Crate(64);

  ResetPendingDamage();
  Hit(gun, first, 10);
  Host().FreeSlot(first.containing_slot);
  ApplyPendingDamage(&gun, &gun);  // the removed crate: nothing to apply

  // A hit on another victim first applies what the previous one collected; the removed crate's
  // collected damage goes nowhere, and the new victim takes only its own.
  Hit(gun, second, 12);
  ApplyPendingDamage(&gun, &gun);
  EXPECT_FLOAT_EQ(second.health, 18);
}

TEST_F(PendingDamageTest, AnEntityInTheRemovedVictimsSlotIsNotTheVictim) {
  EntityVars& gun = Spawn("info_target");
  EntityVars& crate = Crate(0);
  int index = Index(crate);

  ResetPendingDamage();
  Hit(gun, crate, 25);
  Host().FreeSlot(crate.containing_slot);
  RunFor(1);  // past the engine's delay before it reuses a slot
  // New crates fill the free slots in order until one takes the removed crate's.
  EntityVars* newcomer = nullptr;
  for (int tries = 0; tries < 1024 && (!newcomer || Index(*newcomer) != index); ++tries) {
    newcomer = &Crate(128);
  }
  ASSERT_EQ(Index(*newcomer), index);

  ApplyPendingDamage(&gun, &gun);
  EXPECT_FLOAT_EQ(newcomer->health, 30);
}

}  // namespace
}  // namespace wf_system
