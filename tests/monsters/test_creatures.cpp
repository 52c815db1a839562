/*
 * Builds what the monster tests share: a generic model, a plain grunt, a talker and the fixture
 * that places them. The fixture's SetUp prepares the host, the model and the floor before anything
 * spawns. SpawnGrunt and SpawnAt then turn positions into map keys and go through the class names
 * registered at the end, so creatures are made the way a map makes them. MonsterOf and
 * ScheduleName read the results back.
 */
#include "tests/monsters/test_creatures.h"

#include <cstdio>
#include <string>
#include <utility>

#include "entity/factory.h"
#include "monsters/schedule.h"
#include "player/hud_messages.h"

namespace monsters_test {

namespace {

constexpr const char* kGruntModel = "models/test_grunt.mdl";

// A standing body of the generic model: the shape, solidity and blood that both creatures share.
void SetUpBody(CBaseMonster& monster) {
  g_engine.SetModel(monster.Slot(), kGruntModel);
  // Comes after SetModel, because setting a model can give the entity bounds of its own and would
  // undo this size.
  UTIL_SetSize(monster.m_pVars, {-16, -16, 0}, {16, 16, 72});
  monster.m_pVars->solid = SOLID_SLIDEBOX;
  monster.m_pVars->movetype = MOVETYPE_STEP;
  monster.m_bloodColor = kBloodColorRed;
}

}  // namespace

host::ModelSequence Sequence(const char* label, int activity, bool loops, int frames, Vec3 movement,
                             std::vector<host::ModelEvent> events) {
  host::ModelSequence sequence;
  sequence.label = label;
  sequence.activity = activity;
  sequence.loops = loops;
  sequence.frames = frames;
  // At ten frames a second, a sequence of 11 frames has ten steps and lasts one second. The
  // movement given for "walk" and "run" is therefore also their speed, 100 and 200 units a second.
  sequence.fps = 10;
  sequence.movement = movement;
  sequence.box_mins = {-16, -16, 0};
  sequence.box_maxs = {16, 16, 72};
  sequence.events = std::move(events);
  return sequence;
}

host::ModelDescription GruntModel() {
  host::ModelDescription model;
  model.name = kGruntModel;
  model.eye = {0, 0, 64};
  model.mins = {-16, -16, 0};
  model.maxs = {16, 16, 72};
  // The order matters: tests refer to "signal" and "wave" as sequences 7 and 8, and one test
  // erases 1 and 2 to take away the gaits. "wave" has activity 0, so it is asked for by its name
  // and not by an activity.
  model.sequences = {
      Sequence("idle", ACT_IDLE, true),
      Sequence("walk", ACT_WALK, true, 11, {100, 0, 0}),
      Sequence("run", ACT_RUN, true, 11, {200, 0, 0}),
      Sequence("melee", ACT_MELEE_ATTACK1, false),
      Sequence("flinch", ACT_SMALL_FLINCH, false, 6),
      Sequence("die", ACT_DIESIMPLE, false),
      Sequence("dieback", ACT_DIEBACKWARD, false),
      Sequence("signal", ACT_SIGNAL3, true),
      Sequence("wave", 0, false),
  };
  model.bones = {{0, 0, 36}};
  model.controllers = {{.index = 0, .start = -90, .end = 90}};  // the head's turn
  return model;
}

void CTestGrunt::Precache() { g_engine.PrecacheModel(kGruntModel); }

void CTestGrunt::KeyValue(KeyValueRecord& key) {
  // The key is tried here first and handed to the base class only if it isn't "class". This is how
  // a test gives a grunt any class number, even one outside the relationship table.
  if (TakeKey(key, "class", m_iClass)) return;
  CBaseMonster::KeyValue(key);
}

void CTestGrunt::Spawn() {
  Precache();
  SetUpBody(*this);
  if (m_pVars->health <= 0) m_pVars->health = 50;  // the map's "health" key wins
  // The cosine of the half angle of view: 0.5 means 60 degrees to either side.
  m_flFieldOfView = 0.5f;
  m_MonsterState = MONSTERSTATE_NONE;
  // Comes last, since it starts the monster from the body, health and view set above.
  MonsterInit();
}

void CTestTalker::Precache() {
  g_engine.PrecacheModel(kGruntModel);
  // The names follow the order of the TLK_ group numbers, which serve as indices. A name too many
  // wouldn't compile, but one too few would leave a null at the end. Being static, the strings
  // stay valid for as long as a talker points to them.
  static const char* const kGroups[TLK_GROUP_COUNT] = {
      "TT_ANSWER", "TT_QUESTION", "TT_IDLE",  "TT_STARE",  "TT_USE",   "TT_UNUSE",
      "TT_STOP",   "TT_NOSHOOT",  "TT_HELLO", "TT_PHELLO", "TT_PIDLE", "TT_PQUEST",
      "TT_HURT1",  "TT_HURT2",    "TT_HURT3", "TT_SMELL",  "TT_WOUND", "TT_MORTAL"};
  // Filled in before the base class's Precache runs, so that it already finds the groups named.
  for (int i = 0; i < TLK_GROUP_COUNT; ++i) m_rgszTalkGroup[i] = kGroups[i];
  CTalkMonster::Precache();
}

void CTestTalker::Spawn() {
  Precache();
  SetUpBody(*this);
  // Set without looking at the map's "health" key, unlike the grunt's.
  m_pVars->health = 50;
  m_flFieldOfView = 0.5f;
  InitTalk();
  MonsterInit();
  // Comes after MonsterInit, which installs a use handler of its own; in the other order a
  // player's use would no longer make the talker follow.
  SetUse<&CTalkMonster::FollowerUse>();
}

void MonsterFixture::SetUp() {
  // Every test has an engine of its own; the message ids of the previous one mean nothing to it.
  ResetHudMessageIds();
  wf_test::HostFixture::SetUp();
  AddModel(GruntModel());
  // The floor lies at z = 0, the height at which the tests place their monsters; a player's origin
  // goes 36 above it, half of his 72 units.
  AddFloor(0);
  // The player's and the weapons' precaches make these shared sounds; here the player is a
  // stand-in and there are no weapons.
  for (const char* sound :
       {"common/bodysplat.wav", "weapons/bullet_hit1.wav", "weapons/bullet_hit2.wav",
        "player/pl_step1.wav", "player/pl_step2.wav", "player/pl_metal1.wav",
        "player/pl_metal2.wav", "player/pl_dirt1.wav", "player/pl_dirt2.wav", "player/pl_dirt3.wav",
        "buttons/spark5.wav", "buttons/spark6.wav"}) {
    Host().PrecacheSound(sound);
  }
}

EntityVars& MonsterFixture::AddPlayer(Vec3 origin, float yaw) {
  EntityVars* vars = ConnectPlayer("player");
  EXPECT_NE(vars, nullptr);
  // The failure is already recorded; returning the world gives the caller a valid reference
  // instead of a null one, so the test run can go on.
  if (!vars) return World();
  vars->angles = {0, yaw, 0};
  // The view angles are set along with the body's, since tests of who looks at whom depend on
  // where the player looks.
  vars->v_angle = {0, yaw, 0};
  // Used instead of writing the origin directly, so that the engine also links the player into the
  // world at the new place.
  UTIL_SetOrigin(vars, origin);
  return *vars;
}

EntityVars& MonsterFixture::SpawnGrunt(Vec3 origin, float yaw, const wf_test::Keys& extra) {
  return SpawnAt("monster_test_grunt", origin, yaw, extra);
}

EntityVars& MonsterFixture::SpawnAt(const std::string& class_name, Vec3 origin, float yaw,
                                    const wf_test::Keys& extra) {
  char where[64];
  // "%g" keeps six significant digits, which is exact for the small round coordinates used in the
  // tests but would round longer ones.
  std::snprintf(where, sizeof where, "%g %g %g", double(origin.x), double(origin.y),
                double(origin.z));
  char angles[32];
  std::snprintf(angles, sizeof angles, "0 %g 0", double(yaw));
  wf_test::Keys keys{{"origin", where}, {"angles", angles}};
  // The extra keys follow the origin and angles, so a test can add any key that a map could give.
  keys.insert(keys.end(), extra.begin(), extra.end());
  return Spawn(class_name, keys);
}

CBaseMonster& MonsterFixture::MonsterOf(EntityVars& vars) {
  // The entity has to be a monster, since both pointers are followed without a check.
  return *CBaseEntity::Instance(&vars)->GetMonsterPointer();
}

const char* MonsterFixture::ScheduleName(EntityVars& vars) {
  const Schedule* schedule = MonsterOf(vars).m_pCurrentSchedule;
  // A monster can be without a schedule, for instance just after a load. A text instead of null
  // lets the string comparisons fail with a readable message.
  return schedule ? schedule->name : "(none)";
}

// Ties the class names to their types, which is what lets Spawn create these creatures by name.
ENTITY_FACTORY(monster_test_grunt, CTestGrunt)
ENTITY_FACTORY(monster_test_talker, CTestTalker)

}  // namespace monsters_test
