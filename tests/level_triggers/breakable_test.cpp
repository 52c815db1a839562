// Breakables and pushables: what breaks them, what a break leaves, and how crates move.
#include <gtest/gtest.h>

#include "entity/base_entity.h"
#include "monsters/combat.h"
#include "tests/level_triggers/level_fixture.h"
#include "tests/support/saved_fields.h"

namespace {

using level_test::Cube;
using level_test::Uses;

constexpr Vec3 kCrateAt{300, 0, 32};

// Tests act on entities directly through Hurt, Use and Touch, then judge the outcome by what the
// host recorded: messages, sounds, and uses of a recorder target. Removal of a broken entity shows
// only after frames have run.
class BreakableTest : public level_test::LevelFixture {
 protected:
  // Passes `by` as both of TakeDamage's sources and hands back its result. The target needs an
  // entity object behind it, since what Instance returns is dereferenced at once.
  static int Hurt(EntityVars& target, EntityVars& by, float damage, int type) {
    return CBaseEntity::Instance(&target)->TakeDamage(&by, &by, damage, type);
  }
  // Counts the type 23 messages whose first integer is 108. The emptiness check stands first so
  // that a message without integers is never indexed. Earlier breaks stay in the count, so a total
  // still at 1 after another hit means that nothing more broke.
  int BreakMessages() {
    int count = 0;
    for (const host::MessageRecord& message : MessagesOfType(23)) {
      count += !message.Integers().empty() && message.Integers()[0] == 108;
    }
    return count;
  }
};

TEST_F(BreakableTest, ACrateHitByAClubForHalfItsHealthBreaksAndFiresItsTargetOnce) {
  CBasePlayer& alice = Join("alice");
  Target("after");
  EntityVars& crate =
      Spawn("func_breakable",
            {{"health", "20"}, {"material", "12"}, {"target", "after"}, {"targetname", "crate"}},
            Cube(kCrateAt, 32));
  // 30 is more than the health of 20, so this one hit must break the crate; taken undoubled, 15
  // would leave it 5.
  EXPECT_EQ(Hurt(crate, *alice.m_pVars, 15, DMG_CLUB), 0);                          // doubled to 30
  EXPECT_TRUE(Played("debris/bustcrate1.wav") || Played("debris/bustcrate2.wav"));  // wood
  EXPECT_EQ(BreakMessages(), 1);
  EXPECT_EQ(UsesOf("after").size(), 1u);
  // The break takes the name away, so firing "crate" by name no longer finds it while it waits to
  // be removed.
  EXPECT_EQ(crate.targetname, StringHandle{});
  // A late hit before it is gone breaks nothing more.
  Use(crate);
  // The removal needs frames to run; until then the crate's record still exists, which is why the
  // use above can reach it.
  RunFrames(2);
  EXPECT_EQ(UsesOf("after").size(), 1u);
  EXPECT_EQ(BreakMessages(), 1);
  EXPECT_FALSE(Exists(crate));
}

TEST_F(BreakableTest, BulletproofGlassNeverBreaksAndBlocksTraces) {
  CBasePlayer& alice = Join("alice");
  EntityVars& glass =
      Spawn("func_breakable", {{"health", "1"}, {"material", "7"}, {"rendermode", "2"}},
            Cube(kCrateAt, 32));
  // 500 points against a health of 1, and the use that follows, would each be enough for an
  // ordinary breakable. The health check below shows that none of the damage was even subtracted.
  EXPECT_EQ(Hurt(glass, *alice.m_pVars, 500, DMG_BULLET), 0);
  Use(glass);
  RunFrames(2);
  EXPECT_TRUE(Exists(glass));
  EXPECT_EQ(glass.health, 1);
  EXPECT_NE(glass.flags & 0x2000000, 0);
  EXPECT_EQ(CBaseEntity::Instance(&glass)->DecalForDamage(DMG_BULLET), 35);
}

TEST_F(BreakableTest, StandingOnAPressureBreakableBreaksItAndThePlayerFalls) {
  CBasePlayer& alice = Join("alice");
  EntityVars& floor =
      Spawn("func_breakable", {{"health", "100"}, {"spawnflags", "4"}, {"material", "2"}},
            host::Box{{200, -64, 0}, {400, 64, 40}, ""});
  EntityVars& v = *alice.m_pVars;
  // The floor's top is at z 40, and a player's origin is 36 above its feet, so this puts the feet
  // exactly on top.
  v.origin = Vec3{300, 0, 40 + 36};
  // Linking with false updates the position without running touches, so the Touch below is the one
  // that counts. No physics has run either, so the ground entity is set by hand.
  Host().Link(alice.Slot(), false);
  v.flags |= 0x200;
  v.groundentity = floor.containing_slot;
  Touch(floor, v);
  EXPECT_EQ(BreakMessages(), 0);  // a tenth of a second later
  RunFor(0.2);
  EXPECT_EQ(BreakMessages(), 1);
  // The break has to clear this, or the player would still count as standing on a floor that is
  // gone.
  EXPECT_EQ(v.groundentity, nullptr);
}

TEST_F(BreakableTest, AnExplodingBreakableMakesAnExplosionOfItsMagnitude) {
  EntityVars& barrel = Spawn(
      "func_breakable", {{"explodemagnitude", "100"}, {"spawnflags", "1"}, {"targetname", "boom"}},
      Cube(kCrateAt, 16));
  EXPECT_EQ(barrel.takedamage, 0);  // only by use
  Use(barrel);
  const std::vector<host::MessageRecord> explosions = Explosions();
  ASSERT_EQ(explosions.size(), 1u);
  // The fireball's scale byte follows the effect code and the sprite: (100 - 50) x 3 / 5.
  ASSERT_GE(explosions[0].Integers().size(), 3u);
  EXPECT_EQ(explosions[0].Integers()[2], 30);
  ASSERT_TRUE(explosions[0].origin.has_value());
  // The expected x is the centre of the brush's box, 300.
  EXPECT_NEAR(explosions[0].origin->x, kCrateAt.x, 1.5);
}

TEST_F(BreakableTest, KeysOfMaterialsAndDirectedShards) {
  struct Case {
    const char* material;
    const char* sound;
  };
  // The first two materials are in the list; -3 lies below it and 99 above it, and both must come
  // out as wood. Nothing is broken here: spawning alone has to load the sound.
  for (const Case& c : {Case{"0", "debris/bustglass1.wav"}, Case{"4", "debris/bustconcrete1.wav"},
                        Case{"-3", "debris/bustcrate1.wav"}, Case{"99", "debris/bustcrate1.wav"}}) {
    Spawn("func_breakable", {{"material", c.material}, {"explosion", "Directed"}},
          Cube(kCrateAt, 16));
    EXPECT_TRUE(Host().SoundPrecached(c.sound)) << c.material;
  }
}

// A restored breakable is only precached: a material from save data outside the list is wood
// there too, as an unknown one from the map is.
TEST_F(BreakableTest, ARestoredUnknownMaterialBreaksAsWood) {
  // Held as the engine's record and not as a CBasePlayer, because the load below replaces the
  // player object. Hurt looks up the current object through Instance.
  EntityVars& alice = *Join("alice").m_pVars;
  EntityVars& crate =
      Spawn("func_breakable", {{"health", "20"}, {"material", "2"}}, Cube(kCrateAt, 32));
  host::SavedGame game = Host().SaveGame();
  // The value is written into the saved game and not the live crate, so it arrives by the restore
  // and bypasses the handling of map keys.
  ASSERT_TRUE(
      wf_test::SetSavedField(game.current, Index(crate), "m_Material", std::vector<int>{1000000}));
  ASSERT_TRUE(Host().LoadGame(game)) << Host().Error();
  // Cleared after the load, so that the sound and the message checked below can come only from the
  // new hit.
  ClearRecords();
  // The engine's records stay where they were; the objects behind them are made anew.
  EXPECT_EQ(Hurt(crate, alice, 30, DMG_CLUB), 0);
  EXPECT_TRUE(Played("debris/bustcrate1.wav") || Played("debris/bustcrate2.wav"));
  EXPECT_EQ(BreakMessages(), 1);
}

// Shares Hurt and BreakMessages because a pushable with spawnflag 128 breaks as a breakable does;
// without that flag, damage leaves it whole.
class PushableTest : public BreakableTest {};

TEST_F(PushableTest, PushedByAPlayerWalkingForwardUpToItsTopSpeed) {
  CBasePlayer& alice = Join("alice");
  EntityVars& crate = Spawn("func_pushable", {{"friction", "100"}}, Cube(kCrateAt, 16));
  EntityVars& v = *alice.m_pVars;
  v.flags |= 0x200;
  v.velocity = Vec3{1000, 0, 0};
  v.button = 0;
  // The touch without the button comes first: after a real push the crate would already have a
  // velocity, and the zero check would mean nothing.
  Touch(crate, v);
  EXPECT_TRUE(crate.velocity.IsZero());  // not pressing forward
  v.button = IN_FORWARD;
  Touch(crate, v);
  // The player's 1000 is cut to 300, and both end up at that speed.
  EXPECT_NEAR(crate.velocity.x, 300, 1e-3);
  EXPECT_NEAR(v.velocity.x, 300, 1e-3);  // the player keeps the crate's pace
  EXPECT_EQ(crate.friction, 0);
  EXPECT_EQ(CBaseEntity::Instance(&crate)->TakeDamage(&v, &v, 1000, DMG_BULLET), 1);
  RunFrames(1);
  EXPECT_TRUE(Exists(crate));
}

TEST_F(PushableTest, ABreakablePushableBreaksLikeABreakable) {
  CBasePlayer& alice = Join("alice");
  EntityVars& crate =
      Spawn("func_pushable", {{"spawnflags", "128"}, {"health", "10"}, {"material", "1"}},
            Cube(kCrateAt, 16));
  EXPECT_EQ(crate.movetype, 13);
  EXPECT_EQ(crate.solid, 2);
  Hurt(crate, *alice.m_pVars, 20, DMG_BULLET);
  EXPECT_EQ(BreakMessages(), 1);
}

}  // namespace
