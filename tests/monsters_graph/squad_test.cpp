// Squads: forming, sharing an enemy, attack slots, cover and lines of fire.
#include "entity/factory.h"
#include "monsters/squad/squad_monster.h"
#include "tests/monsters/test_creatures.h"

// A soldier that forms squads, on the generic monster's model.
class CTestSquadMonster : public CSquadMonster {
 public:
  // The model is precached before it is set, and MonsterInit comes last, once the size, health,
  // field of view and squad capability are in place for it to work from.
  void Spawn() override {
    g_engine.PrecacheModel(monsters_test::GruntModel().name.c_str());
    g_engine.SetModel(Slot(), monsters_test::GruntModel().name.c_str());
    UTIL_SetSize(m_pVars, {-16, -16, 0}, {16, 16, 72});
    m_pVars->solid = SOLID_SLIDEBOX;
    m_pVars->movetype = MOVETYPE_STEP;
    m_pVars->health = 50;
    m_flFieldOfView = 0.5f;
    m_afCapability |= kCapabilitySquad;
    MonsterInit();
  }
  int RelationshipClass() override { return 4; }
  void UpdateYawSpeed() override { m_pVars->yaw_speed = 360; }
};
ENTITY_FACTORY(monster_test_squad, CTestSquadMonster)

namespace {

using wf_test::Keys;

class SquadTest : public monsters_test::MonsterFixture {
 protected:
  // Spawns one soldier through its map keys, as a level would. The yaw is cut to whole degrees,
  // and the extra keys follow origin and angles. The dereference relies on the spawned class being
  // a squad monster.
  CSquadMonster& Squad(Vec3 origin, float yaw = 0, const Keys& extra = {}) {
    Keys keys{{"origin", Text(origin)}, {"angles", "0 " + std::to_string(int(yaw)) + " 0"}};
    keys.insert(keys.end(), extra.begin(), extra.end());
    EntityVars& vars = Spawn("monster_test_squad", keys);
    return *CBaseEntity::Instance(&vars)->GetSquadMonsterPointer();
  }
  // Writes a vector as key text with six decimals, so {100, 0, 0} becomes "100.000000 0.000000
  // 0.000000". Declaring it hides the inherited Text, which the using line below brings back.
  static std::string Text(Vec3 v) {
    return std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z);
  }
  using HostFixture::Text;
};

TEST_F(SquadTest, NeighboursFormASquadAndShareTheEnemyOnlyOneOfThemSees) {
  // The first faces the player; the other two look away from it.
  CSquadMonster& a = Squad({0, 0, 0}, 180);
  // Yaw 0 looks along +x, while the player will stand at x = -400, behind this one and the next.
  CSquadMonster& b = Squad({100, 0, 0}, 0);
  CSquadMonster& c = Squad({200, 0, 0}, 0);
  RunFor(1);
  ASSERT_TRUE(a.InSquad());
  EXPECT_TRUE(ConsoleHas("Squad of 3 monster_test_squad formed\n"));
  // Which of the three leads is left open; they only have to agree on one, and the leader must
  // count as its own.
  CSquadMonster* leader = a.Leader();
  EXPECT_TRUE(leader->IsLeader());
  EXPECT_EQ(b.Leader(), leader);
  EXPECT_EQ(c.Leader(), leader);
  EXPECT_EQ(leader->MemberCount(), 3);

  // The player arrives after the squad has formed, so the two that look away can take up the enemy
  // from their squad mate.
  EntityVars& player = AddPlayer({-400, 0, 36}, 0);
  RunFor(2);
  CBaseEntity* seen = CBaseEntity::Instance(&player);
  EXPECT_EQ(a.m_hEnemy.Get(), seen);
  EXPECT_EQ(b.m_hEnemy.Get(), seen);
  EXPECT_EQ(c.m_hEnemy.Get(), seen);
}

TEST_F(SquadTest, ANamedGroupWaitsForItsLeaderWhoTakesAtMostFour) {
  std::vector<CSquadMonster*> group;
  // These five stand at x = 0 to 12000, 3000 apart, and spawn before their leader, so they have to
  // wait for it.
  for (int i = 0; i < 5; ++i)
    group.push_back(&Squad({float(i) * 3000, 0, 0}, 0, {{"netname", "alpha"}}));
  CSquadMonster& leader = Squad({-3000, 0, 0}, 0, {{"netname", "alpha"}, {"spawnflags", "32"}});
  RunFor(1);
  ASSERT_TRUE(leader.IsLeader());
  // The count includes the leader: 1 + 4 = 5. Five soldiers want the four places, so one stays
  // outside; which one is not checked.
  EXPECT_EQ(leader.MemberCount(), 5);
  int left_out = 0;
  for (CSquadMonster* member : group) left_out += !member->InSquad();
  EXPECT_EQ(left_out, 1);

  CSquadMonster& lonely = Squad({0, 3000, 0}, 0, {{"netname", "nobody_else"}});
  // Starts the recruiting below from a monster that surely has no leader.
  lonely.m_hSquadLeader.Clear();
  // The recruiter counts itself, so finding nobody gives 1 and not 0. A squad of one is no squad:
  // InSquad stays false.
  EXPECT_EQ(lonely.SquadRecruit(1024, 4), 1);
  EXPECT_FALSE(lonely.InSquad());
}

TEST_F(SquadTest, AttackSlotsAreSharedThroughTheLeader) {
  CSquadMonster& a = Squad({0, 0, 0});
  CSquadMonster& b = Squad({100, 0, 0});
  RunFor(1);
  ASSERT_TRUE(a.InSquad());
  // Either of the two may have become leader. Sorting them here makes first the leader and second
  // the plain member, so both roles are tried whatever the outcome.
  CSquadMonster& first = a.Leader() == &a ? a : b;
  CSquadMonster& second = &first == &a ? b : a;

  EXPECT_TRUE(first.OccupySlot(0x1));
  EXPECT_EQ(first.m_iMySlot, 0x1);
  // Either slot would do, but 0x1 is taken, so the member gets 0x2. Each monster keeps its own
  // slot, while the leader's mask gathers them: 0x1 | 0x2 = 0x3.
  EXPECT_TRUE(second.OccupySlot(0x1 | 0x2));
  EXPECT_EQ(second.m_iMySlot, 0x2);
  EXPECT_EQ(first.Leader()->m_afSlotsInUse, 0x3);
  EXPECT_FALSE(second.OccupySlot(0x3));  // exactly what is taken
  // Freeing clears just the member's own bit in the leader's mask: 0x3 without 0x2 leaves 0x1.
  second.FreeSlot();
  EXPECT_EQ(first.Leader()->m_afSlotsInUse, 0x1);

  // Members fighting different enemies always get the split slot.
  EntityVars& enemy = SpawnGrunt({-400, 0, 0}, 0, {{"class", "2"}});
  first.m_hEnemy = CBaseEntity::Instance(&enemy);
  // Any entity other than the first one's enemy will do here, even the monster itself. Slot 0x1 is
  // still held by first, so the request below succeeds only through the split slot.
  second.m_hEnemy = &second;
  EXPECT_TRUE(second.OccupySlot(0x1));
  EXPECT_EQ(second.m_iMySlot, kSquadSlotSplit);
}

TEST_F(SquadTest, NoCoverNextToAMemberAndNoShotThroughOne) {
  CSquadMonster& shooter = Squad({0, 0, 0});
  CSquadMonster& other = Squad({100, 0, 0});
  RunFor(1);
  ASSERT_TRUE(shooter.InSquad());
  // The other member stands at (100, 0, 0). The first spot is 120 units from it and the second
  // about 149, one on each side of the distance that cover must keep.
  EXPECT_FALSE(shooter.IsValidCover({100, 120, 0}));
  EXPECT_TRUE(shooter.IsValidCover({100, 140, 50}));

  // The enemy stands straight along the x axis, so a member's y below is its distance from the
  // line of fire.
  EntityVars& enemy = SpawnGrunt({500, 0, 0}, 180, {{"class", "2"}});
  shooter.m_hEnemy = CBaseEntity::Instance(&enemy);
  struct Case {
    Vec3 member;
    bool clear;
  };
  // The soldiers are 32 wide (-16 to 16), and 1.5 times that is 48: a member at y = 40 blocks the
  // shot, one at y = 60 does not.
  const Case cases[] = {
      {{100, 0, 0}, false},   // right in front
      {{100, 40, 0}, false},  // within 1.5 widths (48) of the aim
      {{100, 60, 0}, true},
      {{-100, 0, 0}, true},  // behind
  };
  for (const Case& c : cases) {
    // Only the member is moved and no time passes between the cases, so the squad and the enemy
    // stay the same.
    UTIL_SetOrigin(other.m_pVars, c.member);
    EXPECT_EQ(shooter.LineOfFireClear(), c.clear) << c.member.x << ", " << c.member.y;
  }
  // The last case left the line clear, so the false result below comes from having no enemy to aim
  // at.
  shooter.m_hEnemy.Clear();
  EXPECT_FALSE(shooter.LineOfFireClear());
}

TEST_F(SquadTest, ASquadOutlastsASaveAndRestore) {
  // The entity variables are kept rather than the monsters, because the monster objects are looked
  // up afresh from them after the restore.
  EntityVars& a = *Squad({0, 0, 0}).m_pVars;
  EntityVars& b = *Squad({100, 0, 0}).m_pVars;
  RunFor(1);
  CSquadMonster* before = CBaseEntity::Instance(&a)->GetSquadMonsterPointer();
  ASSERT_TRUE(before->InSquad());
  // The leader is remembered by entity index, which can be compared across the restore without
  // relying on an old object pointer.
  int leader_index = Index(*before->Leader()->m_pVars);
  before->OccupySlot(0x2);
  SaveAndRestore();
  CSquadMonster* first = CBaseEntity::Instance(&a)->GetSquadMonsterPointer();
  CSquadMonster* second = CBaseEntity::Instance(&b)->GetSquadMonsterPointer();
  ASSERT_TRUE(first->InSquad());
  EXPECT_EQ(Index(*first->Leader()->m_pVars), leader_index);
  EXPECT_EQ(second->Leader(), first->Leader());
  EXPECT_EQ(first->Leader()->MemberCount(), 2);
  EXPECT_EQ(first->m_iMySlot, 0x2);
}

TEST_F(SquadTest, TheDeadLeaveTheirSquad) {
  CSquadMonster& a = Squad({0, 0, 0});
  CSquadMonster& b = Squad({100, 0, 0});
  CSquadMonster& c = Squad({200, 0, 0});
  RunFor(1);
  CSquadMonster* leader = a.Leader();
  // If a leads, b is taken, otherwise a, so this is never the leader.
  CSquadMonster* member = leader == &a ? &b : &a;
  ASSERT_TRUE(member->OccupySlot(0x4));
  // A member's death costs the squad that member alone: its slot is given back to the leader's
  // mask and the count drops from 3 to 2.
  member->Killed(nullptr, 0);
  EXPECT_FALSE(member->InSquad());
  EXPECT_EQ(leader->m_afSlotsInUse & 0x4, 0);
  EXPECT_EQ(leader->MemberCount(), 2);

  // The leader's death dissolves the squad, so even the monster that is still alive ends up
  // without one.
  leader->Killed(nullptr, 0);
  for (CSquadMonster* monster : {&a, &b, &c}) EXPECT_FALSE(monster->InSquad());
}

}  // namespace
