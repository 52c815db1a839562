// The world entity's keys and precache, decals, the corpse queue and the game variables.
#include <string>
#include <vector>

#include "entity/corpse_queue.h"
#include "entity/decals.h"
#include "entity/util.h"
#include "entity/world.h"
#include "support/host_fixture.h"

namespace {

class WorldTest : public wf_test::HostFixture {
 protected:
  // Returns the used slots of one class in the order the host lists them. The corpse queue test
  // relies on that order to tell the bodies apart.
  std::vector<EntitySlot*> SlotsOfClass(const std::string& class_name) {
    std::vector<EntitySlot*> found;
    for (EntitySlot* slot : Host().UsedSlots()) {
      if (class_name == Text(slot->vars.classname)) found.push_back(slot);
    }
    return found;
  }
};

TEST_F(WorldTest, RegistersTheGameAndSkillVariables) {
  // The count is exact, so adding or removing a module variable means changing it here too.
  EXPECT_EQ(Host().ModuleCvarCount(), 269);
  struct Case {
    const char* name;
    float value;
  };
  for (Case c : {Case{"mp_forcerespawn", 1}, Case{"decalfrequency", 30}, Case{"mp_fragsleft", 0},
                 Case{"sk_plr_9mmAR_bullet2", 0}, Case{"sk_12mm_bullet3", 0},
                 Case{"sk_bigmomma_health_factor1", 1}, Case{"sk_bigmomma_radius_blast3", 250},
                 Case{"sk_monster_head2", 2}, Case{"sk_player_leg1", 1}}) {
    host::CvarEntry* entry = Host().FindCvar(c.name);
    // Ends the test on a missing name, since the lines below read through the pointer.
    ASSERT_NE(entry, nullptr) << c.name;
    EXPECT_TRUE(entry->registered_by_module) << c.name;
    EXPECT_FLOAT_EQ(entry->record->value, c.value) << c.name;
  }
  EXPECT_STREQ(Host().FindCvar("mp_teamlist")->record->string, "hgrunt;scientist");
  // 260 is 256 + 4, so this variable carries the flag of mp_teamplay below and one more.
  EXPECT_EQ(Host().FindCvar("mp_timeleft")->record->flags, 260);
  EXPECT_EQ(Host().FindCvar("mp_teamplay")->record->flags, 4);
  EXPECT_EQ(Host().FindCvar("sk_agrunt_health1")->record->flags, 0);
}

// Nothing is started here: the fixture has already started the map, and the test reads what the
// world recorded and set while it spawned.
TEST_F(WorldTest, PrecacheSetsLightStylesSoundsAndViewDistance) {
  EXPECT_TRUE(CallsHave("LightStyle 0 m"));
  EXPECT_TRUE(CallsHave("LightStyle 2 abcdefghijklmnopqrstuvwxyzyxwvutsrqponmlkjihgfedcba"));
  EXPECT_TRUE(CallsHave("LightStyle 12 mmnnmmnnnmmnn"));
  EXPECT_TRUE(CallsHave("LightStyle 63 a"));
  EXPECT_FALSE(CallsHave("LightStyle 13"));
  for (const char* sound : {"common/null.wav", "items/suitchargeok1.wav", "common/bodydrop4.wav",
                            "weapons/ric1.wav", "weapons/ric5.wav"}) {
    EXPECT_TRUE(Host().SoundPrecached(sound)) << sound;
  }
  // This map gives no MaxRange key, so 4096 is the default. WorldKeysTest sets the key and expects
  // 8192.
  EXPECT_FLOAT_EQ(Cvar("sv_zmax"), 4096);
  EXPECT_FLOAT_EQ(Cvar("sv_gravity"), 800);
  EXPECT_FLOAT_EQ(Cvar("sv_stepsize"), 18);
  EXPECT_FLOAT_EQ(Cvar("v_dark"), 0);
  // These four entities are the ring that CopyToBodyQueue fills.
  EXPECT_EQ(SlotsOfClass("bodyque").size(), 4u);
}

class WorldKeysTest : public WorldTest {
 protected:
  // Replaces the plain map of the fixture with one whose world has keys. The language is set
  // before the map starts because the world picks its gib models by it while it spawns.
  void StartMap() override {
    Host().SetCvar("sv_language", "1");
    Host().StartEmptyMap("test", {{"WaveHeight", "16"},
                                  {"MaxRange", "8192"},
                                  {"skyname", "desert"},
                                  {"sounds", "7"},
                                  {"startdark", "1"},
                                  {"gametitle", "1"},
                                  {"defaultteam", "1"},
                                  {"newunit", "1"},
                                  {"chaptertitle", "CHAPTER1"}});
  }
};

TEST_F(WorldKeysTest, KeysReachTheEngineAndTheModule) {
  // The wave height is divided by eight, 16 / 8 = 2, and the result goes both to the world's scale
  // and to the engine's variable.
  EXPECT_FLOAT_EQ(World().scale, 2);
  EXPECT_FLOAT_EQ(Cvar("sv_wateramp"), 2);
  EXPECT_FLOAT_EQ(Cvar("sv_zmax"), 8192);
  EXPECT_EQ(std::string(Host().FindCvar("sv_skyname")->record->string), "desert");
  EXPECT_EQ(Globals().cd_track, 7);
  EXPECT_FLOAT_EQ(Cvar("v_dark"), 1);
  EXPECT_FLOAT_EQ(Cvar("mp_defaultteam"), 1);
  EXPECT_FLOAT_EQ(Cvar("sv_newunit"), 1);
  EXPECT_TRUE(g_showGameTitle);
  EXPECT_EQ(g_language, 1);
  // Language 1 precaches this model in place of the usual one; index 0 means that a model was not
  // precached.
  EXPECT_NE(Host().ModelIndexOf("models/germangibs.mdl"), 0);
  EXPECT_EQ(Host().ModelIndexOf("models/hgibs.mdl"), 0);
  // The chapter title is handed to a message entity and the world forgets it.
  EXPECT_TRUE(ConsoleHas("Chapter title: CHAPTER1\n", 2));
  EXPECT_FALSE(World().netname);
  std::vector<EntitySlot*> titles = SlotsOfClass("env_message");
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_STREQ(Text(titles[0]->vars.message), "CHAPTER1");
  EXPECT_EQ(titles[0]->vars.spawnflags, 1);
  // The time is compared with the current clock, so running frames before this check would break
  // it.
  EXPECT_FLOAT_EQ(titles[0]->vars.nextthink, Globals().time + 0.3f);
}

TEST_F(WorldTest, InfoDecalsFindTheirTextureOrGo) {
  // The engine's list is replaced before anything spawns, because a decal looks up its texture at
  // spawn. An index is a position in this list, so {scorch1 is 2.
  Host().Decals() = {"{shot1", "{bigshot1", "{scorch1"};
  EXPECT_EQ(TrySpawn("infodecal", {{"texture", "{nosuch"}}), nullptr);
  EXPECT_TRUE(ConsoleHas("Can't find decal {nosuch\n", 1));

  // Without a targetname the decal places itself soon after spawning and then removes itself.
  EntityVars& now = Spawn("infodecal", {{"texture", "{scorch1"}, {"origin", "0 0 10"}});
  EXPECT_EQ(now.skin, 2);
  // Index and serial are taken while the entity exists, since the reference must not be used once
  // it is gone. The serial tells it from a later entity in the same slot.
  int index = Index(now);
  int serial = Serial(now);
  RunFor(0.2);
  EXPECT_TRUE(CallsHave("StaticDecal"));
  EXPECT_FALSE(Exists(index, serial));

  // With a targetname the decal stays and waits to be used, so it must still be there after the
  // same 0.2 seconds.
  EntityVars& later = Spawn("infodecal", {{"texture", "{bigshot1"}, {"targetname", "mark"}});
  RunFor(0.2);
  // Drops what was recorded so far, so that the single message expected below can come from the
  // use alone.
  ClearRecords();
  Use(later);
  auto effects = MessagesOfType(23);
  ASSERT_EQ(effects.size(), 1u);
  std::vector<int> integers = effects[0].Integers();
  ASSERT_GE(integers.size(), 3u);
  EXPECT_EQ(integers[0], 13);
  EXPECT_EQ(integers[1], 1);  // the decal index
  EXPECT_EQ(effects[0].destination, 0);
}

TEST_F(WorldTest, DecalListResolvesAgainstTheEngine) {
  Host().Decals() = {"{blood1", "{mommablob", "{shot1"};
  // Names are matched against the list as it stands at this call, so the list has to be set first.
  ResolveDecalIndexes();
  EXPECT_EQ(EngineDecalIndex(DECAL_SHOT1), 2);
  EXPECT_EQ(EngineDecalIndex(DECAL_BLOOD1), 0);
  EXPECT_EQ(EngineDecalIndex(DECAL_MOMMABLOB), 1);
  // Both blob entries resolve to the one texture {mommablob, so they share its index.
  EXPECT_EQ(EngineDecalIndex(DECAL_MOMMABLOB2), 1);
  // A known decal that the engine's list lacks gives -1, and so do numbers just outside the table
  // on either side, -1 and kDecalCount.
  EXPECT_EQ(EngineDecalIndex(DECAL_SCORCH1), -1);
  EXPECT_EQ(EngineDecalIndex(-1), -1);
  EXPECT_EQ(EngineDecalIndex(kDecalCount), -1);
}

TEST_F(WorldTest, CorpseQueueReusesItsOldestBody) {
  std::vector<EntitySlot*> bodies = SlotsOfClass("bodyque");
  ASSERT_EQ(bodies.size(), 4u);
  // Any entity can play the player here, as the copy is made from its variables.
  EntityVars& player = Spawn("info_player_start", {{"origin", "0 0 36"}});
  player.sequence = 12;
  player.effects = 0x4;
  // Five copies go into four bodies. Copies 0 to 3 fill them in turn, and copy 4 wraps around to
  // body 0, replacing frame 0 with 4 and the origin with x = 400.
  for (int i = 0; i < 5; ++i) {
    player.frame = float(i);
    player.origin = {float(100 * i), 0, 36};
    CopyToBodyQueue(&player);
  }
  // The ring runs in creation order; the fifth copy lands on the first body.
  EXPECT_FLOAT_EQ(bodies[0]->vars.frame, 4);
  EXPECT_EQ(bodies[0]->vars.origin, (Vec3{400, 0, 36}));
  EXPECT_FLOAT_EQ(bodies[3]->vars.frame, 3);
  EXPECT_EQ(bodies[1]->vars.sequence, 12);
  EXPECT_EQ(bodies[1]->vars.movetype, 6);
  EXPECT_EQ(bodies[1]->vars.renderfx, 17);
  // The body's render amount carries the entity index of the player it was copied from.
  EXPECT_FLOAT_EQ(bodies[1]->vars.renderamt, float(Index(player)));
  // The player's own effects are kept and one bit is added: 0x4 | 0x20 = 0x24.
  EXPECT_EQ(bodies[1]->vars.effects, 0x24);

  // A hidden player leaves no body.
  player.effects = kEffectNoDraw;
  player.frame = 99;
  CopyToBodyQueue(&player);
  // Body 1 is next in the ring after the fifth copy. It still has frame 1 from the second copy and
  // not 99, so the hidden player was not copied.
  EXPECT_FLOAT_EQ(bodies[1]->vars.frame, 1);
}

}  // namespace
