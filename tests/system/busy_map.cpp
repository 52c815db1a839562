/*
 * Plays a long deathmatch with eight scripted players on a crowded map and reports how the game
 * held up. BusyMapTest starts a depot server and points the environment at it; Play then builds a
 * host, writes two copies of the map and a map cycle, and runs frame by frame until the asked
 * length of game time has passed. Each player follows a random Plan until it runs out, while a
 * timetable brings in saves, loads and level changes. Checks run after these events, at each full
 * minute and at the end. The BusyOutcome carries counts and a text of the final state, which
 * FirstDifference can compare between runs.
 */
#include "tests/system/busy_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <vector>

#include "engine/user_command.h"
#include "host/core/model_data.h"
#include "tests/support/environment.h"
#include "tests/system/entity_checks.h"
#include "tests/system/watchdog.h"

#if defined(__has_include)
#if __has_include(<sanitizer/allocator_interface.h>) && defined(__SANITIZE_ADDRESS__)
#include <sanitizer/allocator_interface.h>
// Under the address sanitizer its own allocator holds the heap, so the figure comes from there;
// other glibc builds ask malloc. Where neither applies the macro stays undefined, and the heap
// measurement in Play is compiled out.
#define WF_HEAP_BYTES() __sanitizer_get_current_allocated_bytes()
#elif __has_include(<malloc.h>) && defined(__GLIBC__)
#include <malloc.h>
#define WF_HEAP_BYTES() mallinfo2().uordblks
#endif
#endif

namespace wf_system {
namespace {

// The map has exactly this many deathmatch spawn spots, so a higher number needs more entries in
// spots. The highest player index also has the special job of growing the depot tree.
constexpr int kPlayers = 8;
constexpr double kFrame = 0.1;  // seconds
constexpr double kMinute = 60;  // seconds
constexpr int kSlotLimit = 1024;

// Each name is used in two ways: after "give " to hand the weapon out, and alone as the command
// that selects it.
constexpr const char* kWeapons[] = {
    "weapon_crowbar",     "weapon_9mmhandgun", "weapon_shotgun", "weapon_9mmAR",
    "weapon_handgrenade", "weapon_tripmine",   "weapon_357",     "weapon_crossbow",
    "weapon_egon",        "weapon_gauss",      "weapon_rpg",     "weapon_satchel",
    "weapon_snark",       "weapon_hornetgun",  "weapon_expand",  "weapon_short"};
constexpr const char* kSupplies[] = {
    "item_suit",       "item_battery", "ammo_9mmclip",  "ammo_buckshot",  "ammo_9mmAR",
    "ammo_ARgrenades", "ammo_357",     "ammo_crossbow", "ammo_gaussclip", "ammo_rpgclip"};
// Used both to choose what the last player aims at and to count the depot objects at the end.
constexpr const char* kDepotClasses[] = {"object_info", "object_depot", "object_dir", "object_file",
                                         "object_rev"};

// Model data for the player, the creatures and the depot objects: boxes, and sequences for the
// activities that the creatures look up.
constexpr const char* kModels = R"(model models/player.mdl
  eye 0 0 28
  box -16 -16 -36 16 16 36
  sequence idle fps 10 frames 11 loop activity 1 weight 1
  sequence walk fps 12 frames 13 loop activity 3 weight 1 move 60 0 0
model models/hgibs.mdl
  bodypart 8 1
model models/zombie.mdl
  eye 0 0 64
  box -16 -16 0 16 16 72
  sequence idle fps 10 frames 11 loop activity 1 weight 1
  sequence walk fps 10 frames 11 loop activity 3 weight 1 move 40 0 0
  sequence run fps 10 frames 11 loop activity 4 weight 1 move 90 0 0
  sequence turnleft fps 10 frames 6 activity 15 weight 1
  sequence turnright fps 10 frames 6 activity 16 weight 1
  sequence flinch fps 10 frames 6 activity 26 weight 1
  sequence bigflinch fps 10 frames 6 activity 27 weight 1
  sequence attack1 fps 10 frames 11 activity 30 weight 1
  event 4 1
  event 8 2
  sequence attack2 fps 10 frames 11 activity 31 weight 1
  event 6 3
  sequence die fps 10 frames 11 activity 36 weight 1
  sequence dieback fps 10 frames 11 activity 37 weight 1
model models/scientist.mdl
  eye 0 0 64
  box -16 -16 0 16 16 72
  bodypart 4 1
  sequence idle fps 10 frames 11 loop activity 1 weight 1
  sequence walk fps 10 frames 11 loop activity 3 weight 1 move 50 0 0
  sequence run fps 10 frames 11 loop activity 4 weight 1 move 120 0 0
  sequence turnleft fps 10 frames 6 activity 15 weight 1
  sequence turnright fps 10 frames 6 activity 16 weight 1
  sequence cower fps 10 frames 11 activity 25 weight 1
  sequence flinch fps 10 frames 6 activity 26 weight 1
  sequence die fps 10 frames 11 activity 36 weight 1
  sequence dieforward fps 10 frames 11 activity 38 weight 1
sprite sprites/glow01.spr frames 1
sprite sprites/smoke.spr frames 1
model models/info/w_info.mdl
  box -30 -30 38 30 30 90
  sequence idle fps 10 frames 20 loop activity 1 weight 1
model models/depot/w_depot.mdl
  box -13 -32 38 13 32 68
model models/dir/w_dir.mdl
  box -20 -15 38 30 4 78
model models/file/w_file.mdl
  box -5 -15 38 5 15 86
model models/rev/w_edit.mdl
model models/rev/w_add.mdl
model models/rev/w_delete.mdl
model models/rev/w_integ.mdl
)";

// One map of the cycle; both maps are this hall, with the depot tree in its middle.
std::string BusyMap(const char* title) {
  std::ostringstream map;
  // The first six boxes close a hall that is 2048 units square and 512 high inside; the seventh is
  // a low wall standing free within it.
  map << "{\n\"classname\" \"worldspawn\"\n\"message\" \"" << title << "\"\n"
      << "box -1040 -1040 -16 1040 1040 0 floor\n"
      << "box -1040 -1040 512 1040 1040 528 ceiling\n"
      << "box -1040 -1040 0 -1024 1040 512 wall\n"
      << "box 1024 -1040 0 1040 1040 512 wall\n"
      << "box -1024 -1040 0 1024 -1024 512 wall\n"
      << "box -1024 1024 0 1024 1040 512 wall\n"
      << "box -300 -900 0 -200 -700 96 wall\n}\n";
  // Appends one entity block to the map text. Point entities leave the box empty and get no box
  // line. Keys and values are written as they are, so they must not contain quotes.
  auto entity = [&](const char* class_name,
                    const std::vector<std::pair<const char*, std::string>>& keys,
                    const std::string& box = "") {
    map << "{\n\"classname\" \"" << class_name << "\"\n";
    for (const auto& [key, value] : keys) map << "\"" << key << "\" \"" << value << "\"\n";
    if (!box.empty()) map << "box " << box << "\n";
    map << "}\n";
  };
  // The player's model box reaches 36 units below its origin, so a height of 36 puts the feet on
  // the floor at 0.
  const char* spots[] = {"800 800 36", "-800 800 36", "800 -800 36", "-800 -800 36",
                         "0 900 36",   "0 -900 36",   "900 0 36",    "-900 0 36"};
  for (int i = 0; i < kPlayers; ++i) {
    entity("info_player_deathmatch", {{"origin", spots[i]}, {"angles", std::to_string(45 * i)}});
  }
  entity("info_player_start", {{"origin", "400 0 36"}, {"angles", "0 180 0"}});
  entity("object_info", {{"origin", "0 0 0"}, {"model", "models/info/w_info.mdl"}});

  // Movers and what sets them off.
  entity("func_door",
         {{"targetname", "gate"}, {"angles", "-90 0 0"}, {"speed", "100"}, {"wait", "2"}},
         "300 -400 0 332 -336 128 door");
  // The trigger reaches past the door on all four sides, so a player coming from either side sets
  // it off before touching the door.
  entity("trigger_multiple", {{"target", "gate"}, {"wait", "1"}}, "200 -520 0 440 -220 96");
  entity("func_plat", {{"height", "128"}, {"speed", "120"}}, "-520 -520 0 -400 -400 8 lift");
  entity("path_corner", {{"targetname", "p1"}, {"target", "p2"}, {"origin", "-300 300 160"}});
  entity("path_corner",
         {{"targetname", "p2"}, {"target", "p3"}, {"origin", "300 300 160"}, {"wait", "1"}});
  // Closes the path, p1 to p2 to p3 and back to p1, so the train has no last stop.
  entity("path_corner", {{"targetname", "p3"}, {"target", "p1"}, {"origin", "300 640 240"}});
  entity("func_train", {{"targetname", "train"}, {"target", "p1"}, {"speed", "80"}},
         "-332 268 160 -268 332 192 train");
  entity("func_rotating", {{"spawnflags", "1"}, {"speed", "90"}, {"origin", "560 560 32"}},
         "528 528 0 592 592 64 fan");
  // The target "show" names two entities, the manager below and the toggling wall further down, so
  // one press starts both.
  entity("func_button", {{"target", "show"}, {"wait", "3"}, {"angles", "0 180 0"}},
         "-1024 -32 40 -1016 32 72 button");
  // Each key after the targetname is a target with its delay in seconds: the door at once, the
  // relay to the lamp after 1, the explosion after 2 and the train after 4.
  entity("multi_manager",
         {{"targetname", "show"}, {"gate", "0"}, {"pulse", "1"}, {"boom", "2"}, {"train", "4"}});
  entity("trigger_relay", {{"targetname", "pulse"}, {"target", "lamp"}});
  entity("light", {{"targetname", "lamp"}, {"style", "32"}, {"origin", "0 0 400"}});
  entity("env_explosion", {{"targetname", "boom"}, {"iMagnitude", "60"}, {"origin", "0 -600 16"}});
  entity("func_pushable", {{"spawnflags", "128"}}, "-300 -300 0 -268 -268 32 crate");
  for (int i = 0; i < 4; ++i) {
    // The four boxes start at x -600, -480, -360 and -240, each 40 wide, and each has a different
    // material and a different object inside.
    int x = -600 + 120 * i;
    entity(
        "func_breakable",
        {{"health", "20"}, {"material", std::to_string(i)}, {"spawnobject", std::to_string(i + 1)}},
        std::to_string(x) + " 500 0 " + std::to_string(x + 40) + " 540 40 box");
  }
  entity("func_wall_toggle", {{"targetname", "show"}}, "700 -700 0 760 -640 64 wall");

  // Triggers that do things to whoever walks in.
  entity("trigger_hurt", {{"dmg", "5"}}, "-200 600 0 -100 700 64");
  entity("trigger_push", {{"speed", "300"}, {"angles", "0 90 0"}}, "600 -200 0 700 -100 64");
  entity("trigger_teleport", {{"target", "far"}}, "700 200 0 760 260 64");
  entity("info_teleport_destination", {{"targetname", "far"}, {"origin", "-700 -200 36"}});
  // Shares the explosion with the manager, so it can go off by either way.
  entity("trigger_once", {{"target", "boom"}}, "-100 -100 0 100 -60 64");

  // Creatures, and a maker that keeps a few zombies about.
  entity("monster_zombie", {{"origin", "-600 100 0"}});
  entity("monster_zombie", {{"origin", "-600 -100 0"}, {"angles", "0 90 0"}});
  entity("monster_scientist", {{"origin", "600 -600 0"}, {"body", "1"}});
  entity("monster_scientist", {{"origin", "-600 700 0"}, {"angles", "0 270 0"}});
  entity("monstermaker", {{"monstertype", "monster_zombie"},
                          {"monstercount", "12"},
                          {"m_imaxlivechildren", "3"},
                          {"delay", "8"},
                          {"spawnflags", "1"},
                          {"origin", "-800 600 0"}});

  // Things to pick up.
  const char* items[] = {"weapon_shotgun", "ammo_buckshot", "weapon_9mmAR", "ammo_9mmAR",
                         "item_healthkit", "item_battery",  "weapon_rpg",   "ammo_rpgclip"};
  for (int i = 0; i < 8; ++i) {
    entity(items[i], {{"origin", std::to_string(-400 + 100 * i) + " -200 16"}});
  }
  // Nothing in the map targets this entity; Play looks it up by name and uses it when the
  // timetable says so.
  entity("game_end", {{"targetname", "the_end"}});
  return map.str();
}

// Where every entity stands and what it is doing, one line each, numbers written exactly.
std::string StateOf(host::Host& engine) {
  std::string state;
  char line[512];
  for (EntitySlot* slot : engine.UsedSlots()) {
    const EntityVars& v = slot->vars;
    // The %a format writes a float in hexadecimal without rounding, so two equal lines mean equal
    // numbers, and a difference in the last bit still shows.
    std::snprintf(line, sizeof line,
                  "%d %s at %a %a %a facing %a %a moving %a %a %a health %a frags %a armour %a "
                  "sequence %d frame %a solid %d movetype %d effects %d flags %d weapons %d "
                  "think %a\n",
                  engine.IndexOf(slot), engine.Text(v.classname), double(v.origin.x),
                  double(v.origin.y), double(v.origin.z), double(v.angles.x), double(v.angles.y),
                  double(v.velocity.x), double(v.velocity.y), double(v.velocity.z),
                  double(v.health), double(v.frags), double(v.armorvalue), v.sequence,
                  double(v.frame), v.solid, v.movetype, v.effects, v.flags, v.weapons,
                  double(v.nextthink));
    state += line;
  }
  return state;
}

// One player's plan, redrawn every second or so: where to look, how to move, which buttons.
struct Plan {
  // Starting at 0 makes the first pass of the game loop draw a plan for each player.
  double until = 0;
  Vec3 view;
  float forward = 0;
  float side = 0;
  int buttons = 0;
};

}  // namespace

// The first line at which two states part, with the line of each, or "" when they are the same.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream left(a);
  std::istringstream right(b);
  std::string one;
  std::string other;
  for (int number = 1;; ++number) {
    bool more_left = bool(std::getline(left, one));
    bool more_right = bool(std::getline(right, other));
    if (!more_left && !more_right) return "";
    if (!more_left) one = "(nothing)";
    if (!more_right) other = "(nothing)";
    if (one != other) return "line " + std::to_string(number) + ": " + one + " / " + other;
  }
}

void BusyMapTest::SetUp() {
  std::random_device seed;
  // A random number in the name keeps runs at the same time out of each other's folder.
  m_folder = std::filesystem::temp_directory_path() / ("wf-busy-" + std::to_string(seed()));
  std::filesystem::create_directories(m_folder / "settings");
  // The server has to be up first, since its address goes into the environment below. A failed
  // start ends SetUp here.
  ASSERT_TRUE(m_server.Start(WF_DEPOT_PROGRAM, WF_SAMPLE_DEPOT)) << m_server.Error();
  wf_test::SetEnvironment("XDG_CONFIG_HOME", (m_folder / "settings").string().c_str());
  wf_test::SetEnvironment("QLPORT", m_server.Address().c_str());
  wf_test::SetEnvironment("QLUSER", "walker");
  wf_test::SetEnvironment("QLCLIENT", "walk");
}
void BusyMapTest::TearDown() {
  // The server stops before its test's folder goes. A file that can't be deleted is ignored and
  // doesn't fail the test.
  m_server.Stop();
  std::error_code ignored;
  std::filesystem::remove_all(m_folder, ignored);
}

// Plays one whole game and returns its outcome. The seed feeds both the host's random numbers and
// the players' plans, so a second game with the same arguments can be compared with the first. An
// empty module_file means the module linked into the program. Failures are reported with EXPECT
// because ASSERT can't be used in a function that returns a value.
BusyOutcome BusyMapTest::Play(std::uint32_t seed, const std::string& game_name, double length,
                              const std::string& module_file) {
  BusyOutcome outcome;
  Watchdog watchdog("the busy map, " + game_name);
  // A linked-in module shares its globals with earlier games in the same process, so they are
  // reset before the new host starts.
  if (module_file.empty()) ForgetModuleState();

  host::HostOptions options;
  options.max_clients = kPlayers;
  options.max_entities = kSlotLimit;
  options.frame_time = float(kFrame);
  options.seed = seed;
  // Each game name gets its own folder, so several games in one test keep their maps and saves
  // apart.
  options.game_folder = m_folder / game_name;
  std::filesystem::create_directories(options.game_folder / "maps");
  host::Host engine(options);
  if (module_file.empty()) {
    EXPECT_TRUE(engine.LoadModuleFromProgram()) << engine.Error();
  } else {
    EXPECT_TRUE(engine.LoadModule(module_file)) << engine.Error();
  }
  std::string error;
  for (host::ModelDescription& model : host::ParseModelDescriptions(kModels, error)) {
    engine.AddModel(std::move(model));
  }
  EXPECT_EQ(error, "");
  engine.WriteGameFile("maps/hall_a.wmap", BusyMap("Hall A"));
  engine.WriteGameFile("maps/hall_b.wmap", BusyMap("Hall B"));
  // Gives the server a next map to go to when a game ends; the two halls follow each other in
  // turn.
  engine.WriteGameFile("mapcycle.txt", "hall_a\nhall_b\n");
  std::string sentences;
  for (const char* group :
       {"SC_ANSWER", "SC_QUESTION", "SC_IDLE",   "SC_STARE", "SC_OK",     "SC_WAIT",  "SC_STOP",
        "SC_SCARED", "SC_HELLO",    "SC_PHELLO", "SC_PIDLE", "SC_PQUEST", "SC_SMELL", "SC_WOUND",
        "SC_MORTAL", "SC_POK",      "SC_SCREAM", "SC_HEAL",  "SC_FEAR",   "SC_PLFEAR"}) {
    // Makes a first sentence for each group, such as "SC_OK0 words", so that a scientist looking
    // for a group to speak from finds one.
    sentences += std::string(group) + "0 words\n";
  }
  engine.WriteGameFile("sound/sentences.txt", sentences);
  engine.Globals().deathmatch = 1;
  // Cheats are on because the players are equipped with "give". Both limits are 0, so neither time
  // nor frags end a game and the timetable decides when that happens.
  for (const auto& [name, value] :
       std::vector<std::pair<const char*, const char*>>{{"sv_cheats", "1"},
                                                        {"mp_allowmonsters", "1"},
                                                        {"mapcyclefile", "mapcycle.txt"},
                                                        {"mp_timelimit", "0"},
                                                        {"mp_fraglimit", "0"},
                                                        {"mp_chattime", "5"},
                                                        {"sk_zombie_health1", "50"},
                                                        {"sk_zombie_dmg_one_slash1", "10"},
                                                        {"sk_zombie_dmg_both_slash1", "25"},
                                                        {"sk_scientist_health1", "20"},
                                                        {"sk_scientist_heal1", "25"}}) {
    engine.SetCvar(name, value);
  }
  engine.NewGame();
  watchdog.Step("loading the first map");
  EXPECT_TRUE(engine.LoadMap("hall_a")) << engine.Error();
  engine.ActivateServer();

  std::mt19937 random(seed);
  auto uniform = [&](float low, float high) {
    // The library decides how the distribution turns random bits into floats, so a seed repeats
    // its plans within one build but not necessarily with another standard library.
    return std::uniform_real_distribution<float>(low, high)(random);
  };
  auto equip = [&](int index) {
    for (const char* item : kSupplies) engine.ClientCommand(index, std::string("give ") + item);
    for (const char* weapon : kWeapons) engine.ClientCommand(index, std::string("give ") + weapon);
  };
  for (int i = 1; i <= kPlayers; ++i) {
    watchdog.Step("player " + std::to_string(i) + " joining");
    EXPECT_NE(engine.ConnectClient("player" + std::to_string(i)), nullptr) << engine.Error();
  }
  engine.RunFrames(2);
  for (int i = 1; i <= kPlayers; ++i) equip(i);

  // Client numbers start at 1, as slot 0 is the world, so the first plan is left unused.
  std::vector<Plan> plans(kPlayers + 1);
  // The last player grows the depot tree: it aims the expand beam at a depot object now and
  // then, and fires the short weapon's beams at others in between.
  auto depot_plan = [&](Plan& plan, int index) {
    // Gathered anew on each call, because the tree grows and slots change hands during the game.
    std::vector<EntitySlot*> objects;
    for (EntitySlot* slot : engine.UsedSlots()) {
      for (const char* name : kDepotClasses) {
        if (std::string(engine.Text(slot->vars.classname)) == name) objects.push_back(slot);
      }
    }
    EntityVars& me = engine.SlotAt(index)->vars;
    // Returning false sends redraw on to an ordinary random plan.
    if (objects.empty()) return false;
    EntitySlot* target = objects[random() % objects.size()];
    // Aims at the centre of the box, not at the origin, which may lie on the floor: a box from 38
    // to 90 in height has its middle 64 above the origin.
    Vec3 middle = target->vars.origin + (target->vars.mins + target->vars.maxs) * 0.5f;
    Vec3 toward = middle - (me.origin + me.view_ofs);
    float yaw = std::atan2(toward.y, toward.x) * 57.29578f;
    // Pitch is negative when looking up, hence the sign: a point 100 away and 100 higher gives -45
    // degrees.
    float pitch = -std::atan2(toward.z, toward.Length2D()) * 57.29578f;
    plan.view = Vec3{pitch, yaw, 0};
    plan.forward = plan.side = 0;
    bool expand = random() % 2 == 0;
    engine.ClientCommand(index, expand ? "weapon_expand" : "weapon_short");
    // The expand weapon uses its first attack only; the short one uses either, with equal chance.
    // The second draw is skipped when expand is chosen, so changing this condition shifts the
    // random numbers that follow.
    plan.buttons = expand || random() % 2 ? IN_ATTACK : IN_ATTACK2;
    return true;
  };
  auto redraw = [&](Plan& plan, int index) {
    // Set before the branch below, so a depot plan also lasts between 0.5 and 2.5 seconds.
    plan.until = engine.Time() + uniform(0.5f, 2.5f);
    if (index == kPlayers && random() % 3 == 0 && depot_plan(plan, index)) return;
    plan.view = Vec3{uniform(-40, 40), uniform(-180, 180), 0};
    plan.forward = uniform(-1, 1) > 0 ? 250.0f : -100.0f;
    plan.side = uniform(-200, 200);
    // Out of ten equal choices, 0 to 3 fire, 4 and 5 use the second attack, 6 jumps, 7 ducks, 8
    // uses and 9 presses nothing.
    int choice = int(random() % 10);
    plan.buttons = 0;
    if (choice < 4) plan.buttons |= IN_ATTACK;
    if (choice == 4 || choice == 5) plan.buttons |= IN_ATTACK2;
    if (choice == 6) plan.buttons |= IN_JUMP;
    if (choice == 7) plan.buttons |= IN_DUCK;
    if (choice == 8) plan.buttons |= IN_USE;
    if (random() % 4 == 0) {
      engine.ClientCommand(index, kWeapons[random() % std::size(kWeapons)]);
    }
  };

  // Along the way: saves and loads, the map's own end of the game and an operator's change.
  struct Event {
    // Seconds of game time since the start. The entries must stay in rising order, since only the
    // next one is looked at.
    double at;
    const char* what;
  };
  const Event events[] = {{75, "save"},         {150, "end the game"}, {225, "save to a file"},
                          {300, "changelevel"}, {375, "save"},         {450, "end the game"},
                          {525, "save"}};
  std::size_t next_event = 0;
  double start = engine.Time();
  double next_minute = start + kMinute;
  double next_equip = start + 30;
#ifdef WF_HEAP_BYTES
  std::size_t heap_at_second_minute = 0;
#endif
  int minute = 0;
  // Looks for numbers in entity fields that are not finite and for a console line about a bad
  // function pointer. A failure names the moment but lets the game go on.
  auto check = [&](const std::string& when) {
    for (EntitySlot* slot : engine.UsedSlots()) {
      EXPECT_EQ(FirstNonFiniteField(slot->vars), "")
          << when << ": entity " << engine.IndexOf(slot) << " ("
          << engine.Text(slot->vars.classname) << ")";
    }
    for (const host::ConsoleRecord& line : engine.Records().console) {
      EXPECT_EQ(line.text.find("Invalid function pointer in entity!"), std::string::npos) << when;
    }
  };

  // Length counts game time, not real time. Only a fatal failure stops the loop early; failed
  // EXPECT checks don't.
  while (engine.Time() - start < length && !::testing::Test::HasFatalFailure()) {
    double now = engine.Time() - start;
    // Takes at most one event a pass, on the first pass at or after its time. A game of 100
    // seconds therefore plays only the save at 75.
    if (next_event < std::size(events) && now >= events[next_event].at) {
      std::string what = events[next_event++].what;
      watchdog.Step(what + " at " + std::to_string(int(now)) + " s");
      if (what == "save") {
        host::SavedGame game = engine.SaveGame();
        EXPECT_TRUE(engine.LoadGame(game)) << engine.Error();
      } else if (what == "save to a file") {
        std::filesystem::path file = options.game_folder / "busy.sav";
        EXPECT_TRUE(engine.WriteSaveFile(engine.SaveGame(), file)) << engine.Error();
        std::optional<host::SavedGame> game = engine.ReadSaveFile(file);
        // The test for a value comes first, so a file that couldn't be read fails the check and
        // isn't loaded.
        EXPECT_TRUE(game && engine.LoadGame(*game)) << engine.Error();
      } else if (what == "end the game") {
        if (EntitySlot* end = engine.FindByTargetName("the_end")) {
          // The first player acts as the user. The level change that follows is picked up by the
          // pending check on this or a later pass.
          engine.Entries().HandleUse(end, engine.SlotAt(1));
        }
      } else {
        engine.ExecuteServerLine(engine.MapName() == "hall_a" ? "changelevel hall_b"
                                                              : "changelevel hall_a");
      }
      check(what);
    }
    if (engine.PendingLevelChange()) {
      watchdog.Step("the level change at " + std::to_string(int(now)) + " s");
      EXPECT_TRUE(engine.PerformLevelChange()) << engine.Error();
      ++outcome.level_changes;
      check("the level change");
      // Starts the pass over without running a frame, so the time and the timetable are read
      // afresh on the new map.
      continue;
    }
    for (int i = 1; i <= kPlayers; ++i) {
      Plan& plan = plans[std::size_t(i)];
      if (engine.Time() >= plan.until) redraw(plan, i);
      UserCommand& command = engine.Client(i).command;
      // Clears the whole command first, so nothing from the last frame stays in fields that the
      // plan doesn't set.
      command = UserCommand{};
      command.view_angles = plan.view;
      command.forward_move = plan.forward;
      command.side_move = plan.side;
      command.buttons = std::uint16_t(plan.buttons);
    }
    if (engine.Time() >= next_equip) {
      // Adding to the planned time, not to the present one, keeps the rounds 30 seconds apart even
      // when a frame lands late. Players who lost their weapons by dying are armed again.
      next_equip += 30;
      for (int i = 1; i <= kPlayers; ++i) equip(i);
    }
    watchdog.Step("playing at " + std::to_string(int(now)) + " s");
    engine.RunFrame();
    outcome.peak_slots = std::max(outcome.peak_slots, int(engine.UsedSlots().size()));
    if (engine.Time() >= next_minute) {
      next_minute += kMinute;
      ++minute;
      // Has to come before the records are cleared, because it reads the console lines gathered
      // since the last clearing.
      check("minute " + std::to_string(minute));
      // The host's own records of calls grow with the game; they are not the module's.
      engine.Records().Clear();
#ifdef WF_HEAP_BYTES
      // The measure starts at minute 2, leaving the early growth out, and ends at minute 9, so it
      // covers seven minutes of play. Both readings follow a clearing of the records.
      if (minute == 2) heap_at_second_minute = WF_HEAP_BYTES();
      if (minute == 9) {
        // Converted to double before subtracting, so a heap that shrank gives a negative growth
        // and not a huge unsigned number.
        outcome.heap_growth = double(WF_HEAP_BYTES()) - double(heap_at_second_minute);
      }
#endif
    }
  }
  check("the end");
  for (EntitySlot* slot : engine.UsedSlots()) {
    for (const char* name : kDepotClasses) {
      if (std::string(engine.Text(slot->vars.classname)) == name) ++outcome.depot_objects;
    }
  }
  outcome.final_slots = int(engine.UsedSlots().size());
  // Taken as text while the host is still alive, since the entities are gone once Play returns.
  outcome.final_state = StateOf(engine);
  return outcome;
}

}  // namespace wf_system
