// Messages, temporary effects, masters and searches of the utility library, as the clients and
// the console see them.
#include <string>
#include <vector>

#include "entity/base_entity.h"
#include "entity/decals.h"
#include "entity/factory.h"
#include "entity/util.h"
#include "support/host_fixture.h"

namespace {

class UtilEffectsTest : public wf_test::HostFixture {
 protected:
  // The models are added first, so that the sprites have the indexes the messages are compared
  // with.
  void SetUp() override {
    HostFixture::SetUp();
    for (const char* sprite :
         {"sprites/bloodspray.spr", "sprites/blood.spr", "sprites/bubble.spr"}) {
      host::ModelDescription model;
      model.name = sprite;
      AddModel(model);
    }
  }
  // A client entity that receives messages.
  class CListener : public CBaseEntity {
   public:
    // This answer alone makes the entity a receiver; the plain point entity in the text test gets
    // nothing.
    int IsNetworkClient() override { return 1; }
  };
  // The object of client slot 1.
  CBaseEntity* Listener() { return ConstructEntity<CListener>(&Host().SlotAt(1)->vars); }
  static std::vector<int> IntegersOf(const host::MessageRecord& message) {
    return message.Integers();
  }
};

TEST_F(UtilEffectsTest, ScreenTextGoesToClientsOnlyAndIsCutAt511) {
  HudTextParms parms;
  parms.x = -1;
  parms.y = 0.5f;
  parms.effect = 2;
  // Times travel as 256ths of a second: 300 * 256 = 76800 is limited to 65535, while the fxTime of
  // 0.25 becomes 64.
  parms.holdTime = 300;  // beyond 16 bits once scaled
  parms.fxTime = 0.25f;
  parms.channel = 3;
  std::string text(600, 'y');

  EntityVars& point = Spawn("info_player_start");
  // The result is the number of clients reached, so an entity that is no client and a null one
  // both give 0.
  EXPECT_EQ(UTIL_SendScreenText(CBaseEntity::Instance(&point), parms, text.c_str()), 0);
  EXPECT_EQ(UTIL_SendScreenText(nullptr, parms, text.c_str()), 0);
  EXPECT_TRUE(Messages().empty());

  CBaseEntity* client = Listener();
  EXPECT_EQ(UTIL_SendScreenText(client, parms, text.c_str()), 1);
  ASSERT_EQ(Messages().size(), 1u);
  const host::MessageRecord& message = Messages()[0];
  EXPECT_EQ(message.type, 23);
  EXPECT_EQ(message.destination, 1);
  EXPECT_EQ(message.client, client->EntityIndex());
  std::vector<int> integers = IntegersOf(message);
  // Effect code, channel, x, y, effect, eight colour bytes, three times, fx time.
  ASSERT_EQ(integers.size(), 17u);
  EXPECT_EQ(integers[0], 29);
  EXPECT_EQ(integers[1], 3);
  // Positions are scaled by 8192: -1 becomes -8192 and 0.5 becomes 4096.
  EXPECT_EQ(integers[2], -8192);
  EXPECT_EQ(integers[3], 4096);
  // The mask reads the 16 bits as unsigned, since a signed short would show 65535 as -1.
  EXPECT_EQ(integers[15] & 0xFFFF, 65535);
  EXPECT_EQ(integers[16], 64);
  ASSERT_EQ(message.Texts().size(), 1u);
  EXPECT_EQ(message.Texts()[0], std::string(511, 'y'));
}

TEST_F(UtilEffectsTest, BloodSprayScaleIsLimited) {
  struct Case {
    int amount;
    int scale;
  };
  // The scale is a tenth of the amount, kept within 3 and 16: 20 gives 2, raised to 3, 300 gives
  // 30, lowered to 16, and 100 gives 10.
  for (Case c : {Case{20, 3}, Case{300, 16}, Case{100, 10}}) {
    ClearRecords();
    UTIL_BloodSpray({1, 2, 3}, {0, 0, 1}, kBloodColorRed, c.amount);
    ASSERT_EQ(Messages().size(), 1u) << c.amount;
    std::vector<int> integers = IntegersOf(Messages()[0]);
    ASSERT_EQ(integers.size(), 5u);
    EXPECT_EQ(integers[0], 115);
    EXPECT_EQ(integers[1], Host().ModelIndexOf("sprites/bloodspray.spr"));
    EXPECT_EQ(integers[2], Host().ModelIndexOf("sprites/blood.spr"));
    EXPECT_EQ(integers[3], kBloodColorRed);
    EXPECT_EQ(integers[4], c.scale) << c.amount;
    EXPECT_EQ(Messages()[0].destination, 4);
  }
  ClearRecords();
  // Neither a color that does not bleed nor an amount of 0 sends anything.
  UTIL_BloodSpray({1, 2, 3}, {0, 0, 1}, kDontBleed, 50);
  UTIL_BloodSpray({1, 2, 3}, {0, 0, 1}, kBloodColorYellow, 0);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(UtilEffectsTest, DecalsNeedAHitAndAKnownDecal) {
  Host().Decals() = {"{shot1"};
  // Resolving reads the host's list as it is now, so it has to be repeated after the list changes
  // further down.
  ResolveDecalIndexes();
  TraceResult trace;
  trace.fraction = 0.5f;
  trace.end_pos = {4, 5, 6};
  trace.hit_entity = Host().SlotAt(0);
  UTIL_DecalAtTraceEnd(trace, DECAL_SHOT1);
  UTIL_DecalAtTraceEnd(trace, DECAL_SCORCH1);  // not resolved by the engine
  UTIL_DecalAtTraceEnd(trace, -3);
  // A fraction of 1 means that the trace hit nothing. Of the four calls only the first may send a
  // message.
  trace.fraction = 1.0f;
  UTIL_DecalAtTraceEnd(trace, DECAL_SHOT1);
  ASSERT_EQ(Messages().size(), 1u);
  std::vector<int> integers = IntegersOf(Messages()[0]);
  EXPECT_EQ(integers, (std::vector<int>{116, 0}));  // on the world: no entity index

  // A point entity is not a surface.
  ClearRecords();
  trace.fraction = 0.5f;
  EntityVars& point = Spawn("info_player_start");
  trace.hit_entity = point.containing_slot;
  UTIL_DecalAtTraceEnd(trace, DECAL_SHOT1);
  EXPECT_TRUE(Messages().empty());

  // A brush entity takes decals; indexes from 256 on travel less 256 under their own codes.
  std::vector<std::string> decals(260, "{filler");
  decals[0] = "{shot1";
  // Lands at index 260, after the 260 names already there, and so travels as 260 - 256 = 4.
  decals.push_back("{bigshot1");
  Host().Decals() = decals;
  ResolveDecalIndexes();
  EntityVars& wall = Spawn("info_player_start");
  // Being solid as a brush model is what makes this entity a surface; its classname is the same as
  // the refused point's.
  wall.solid = SOLID_BSP;
  struct Case {
    EntitySlot* hit;
    int decal;
    std::vector<int> integers;
  };
  int wall_index = Index(wall);
  // The world needs no entity index, so its messages are one number shorter than those for the
  // wall.
  for (const Case& c : {Case{Host().SlotAt(0), DECAL_SHOT1, {116, 0}},
                        Case{wall.containing_slot, DECAL_SHOT1, {104, 0, wall_index}},
                        Case{Host().SlotAt(0), DECAL_BIGSHOT1, {117, 4}},
                        Case{wall.containing_slot, DECAL_BIGSHOT1, {118, 4, wall_index}}}) {
    ClearRecords();
    trace.hit_entity = c.hit;
    UTIL_DecalAtTraceEnd(trace, c.decal);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(IntegersOf(Messages()[0]), c.integers);
    EXPECT_EQ(Messages()[0].destination, 0);
  }
  ClearRecords();
  // The same point entity that gets no ordinary decal does get the gunshot message.
  trace.hit_entity = point.containing_slot;
  UTIL_ShotDecalAtTraceEnd(trace, DECAL_SHOT1);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].destination, 5);
  EXPECT_EQ(IntegersOf(Messages()[0]).front(), 109);
}

TEST_F(UtilEffectsTest, BubbleLinesRiseToTheWaterSurface) {
  AddWater({-100, -100, 0}, {100, 100, 100});
  UTIL_BubbleLine({0, 0, 10}, {0, 0, 50}, 300);
  ASSERT_EQ(Messages().size(), 1u);
  const host::MessageRecord& message = Messages()[0];
  std::vector<int> integers = IntegersOf(message);
  EXPECT_EQ(integers.front(), 114);
  EXPECT_EQ(integers.back(), 255);  // the count is limited to a byte
  // Coordinates: from, to, the height of the surface above from, and the drift.
  ASSERT_EQ(message.writes.size(), 11u);
  // Index 7 follows the code and two points of three coordinates each; the surface at 100 less the
  // start at 10 is 90.
  EXPECT_NEAR(message.writes[7].number, 90, 1);

  // Too near the surface at the start, the depth is measured at the end and taken back to the
  // start.
  ClearRecords();
  // The start is only 5 below the surface. From the end the depth is 100 - 50 = 50, and taken back
  // to the start it is 50 + 50 - 95 = 5.
  UTIL_BubbleLine({0, 0, 95}, {0, 0, 50}, 10);
  ASSERT_EQ(Messages().size(), 1u);
  ASSERT_EQ(Messages()[0].writes.size(), 11u);
  EXPECT_NEAR(Messages()[0].writes[7].number, 5, 1);

  // Out of the water there is nothing to show.
  ClearRecords();
  UTIL_BubbleLine({0, 0, 200}, {0, 0, 300}, 10);
  EXPECT_TRUE(Messages().empty());
  // The surface is found only to within a unit, hence the tolerance. When the whole span is under
  // water the upper bound comes back, and when its lower end is already dry the lower bound does.
  EXPECT_NEAR(UTIL_WaterSurfaceHeight({0, 0, 10}, 10, 500), 100, 1);
  EXPECT_FLOAT_EQ(UTIL_WaterSurfaceHeight({0, 0, 10}, 10, 50), 50);
  EXPECT_FLOAT_EQ(UTIL_WaterSurfaceHeight({0, 0, 10}, 150, 500), 150);
}

TEST_F(UtilEffectsTest, MastersThatAreNotMastersAreReportedAndAllow) {
  Spawn("info_player_start", {{"targetname", "notamaster"}});
  EXPECT_EQ(UTIL_MasterAllows(StringHandle{}, nullptr), 1);
  // An entity that exists but is no master, and below a name nobody has, both allow the use, so a
  // wrong name never locks anything.
  EXPECT_EQ(UTIL_MasterAllows(Host().AllocString("notamaster"), nullptr), 1);
  EXPECT_TRUE(ConsoleHas("Master was null or not a master!\n", 1));
  ClearRecords();
  EXPECT_EQ(UTIL_MasterAllows(Host().AllocString("nobody"), nullptr), 1);
  EXPECT_TRUE(ConsoleHas("Master was null or not a master!\n", 1));
}

TEST_F(UtilEffectsTest, SearchesAndCollectionsNeverGiveTheWorld) {
  EntityVars& a = Spawn("info_player_start", {{"targetname", "spot"}, {"origin", "500 0 0"}});
  EntityVars& b = Spawn("info_player_start", {{"origin", "550 0 0"}});
  EXPECT_EQ(UTIL_NextEntityByName(nullptr, "spot"), CBaseEntity::Instance(&a));
  EXPECT_EQ(UTIL_NextEntityByName(CBaseEntity::Instance(&a), "spot"), nullptr);
  EXPECT_EQ(UTIL_FindEntityByNameOrNearest("spot", {540, 0, 0}, 100), CBaseEntity::Instance(&a));
  // No entity has this as its targetname, so it is tried as a classname: b is 10 away and a 40,
  // and the nearer one wins.
  EXPECT_EQ(UTIL_FindEntityByNameOrNearest("info_player_start", {540, 0, 0}, 100),
            CBaseEntity::Instance(&b));
  // The radius is exclusive: b at a distance of exactly 10 is not found.
  EXPECT_EQ(UTIL_FindEntityByNameOrNearest("info_player_start", {540, 0, 0}, 10), nullptr);

  CBaseEntity* found[1] = {};
  // The size of the array is the maximum, so the second entity in the box is left out rather than
  // written past the end.
  EXPECT_EQ(UTIL_CollectEntitiesInBox(found, {495, -5, -5}, {560, 5, 5}, 0), 1);  // the maximum
  CBaseEntity* all[8] = {};
  EXPECT_EQ(UTIL_CollectEntitiesInBox(all, {495, -5, -5}, {560, 5, 5}, 0), 2);
  // A mask other than 0 keeps only entities with one of its flags, and neither of these has it.
  EXPECT_EQ(UTIL_CollectEntitiesInBox(all, {495, -5, -5}, {560, 5, 5}, 0x20), 0);
  EXPECT_EQ(UTIL_CollectCreaturesInRadius(all, {0, 0, 0}, 1000), 0);
  EXPECT_EQ(UTIL_PlayerInSlot(0), nullptr);
  EXPECT_FALSE(UTIL_IsLiveSlot(nullptr));
  EXPECT_TRUE(UTIL_IsLiveSlot(a.containing_slot));
  // Marking takes effect at once: the slot no longer counts as live, and the cleared targetname
  // hides the entity from searches by name.
  UTIL_MarkForRemoval(CBaseEntity::Instance(&a));
  EXPECT_FALSE(UTIL_IsLiveSlot(a.containing_slot));
  EXPECT_FALSE(a.targetname);
}

}  // namespace
