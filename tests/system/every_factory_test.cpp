// Every map class that the module file exports, put through a map maker's worst: spawned bare
// and with hostile keys, run, used, touched, blocked, damaged, saved, loaded and run again. The
// classes come from the built library's export table, so that a new class is tried the day it
// is exported.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "entity/base_entity.h"
#include "host/core/host.h"
#include "player/hud_messages.h"
#include "player/player_flags.h"
#include "player/rules/map_cycle.h"
#include "tests/support/host_fixture.h"
#include "tests/system/entity_checks.h"
#include "tests/system/module_exports.h"
#include "tests/system/watchdog.h"

namespace wf_system {
namespace {

using wf_test::Keys;

// Reads the export table once and keeps the names for the whole program, since both gtest's
// registration of the parameterized tests and the test of the list itself use them. The error text
// is not reported here; AreReadFromTheLibrarysExportTable reads the same file again and asserts
// that there was no error.
const std::vector<std::string>& ModuleFactories() {
  static const std::vector<std::string> factories = [] {
    std::string error;
    return FactoryNames(ExportedFunctions(wf_test::ModuleFile(), error));
  }();
  return factories;
}

// Keys that map makers write: the engine's variables that a map sets, and the keys that the
// classes read for themselves.
constexpr const char* kMapKeys[] = {"origin",
                                    "angles",
                                    "angle",
                                    "target",
                                    "targetname",
                                    "killtarget",
                                    "message",
                                    "netname",
                                    "health",
                                    "max_health",
                                    "speed",
                                    "dmg",
                                    "spawnflags",
                                    "renderamt",
                                    "rendermode",
                                    "rendercolor",
                                    "renderfx",
                                    "scale",
                                    "frags",
                                    "skin",
                                    "body",
                                    "sequence",
                                    "frame",
                                    "framerate",
                                    "noise",
                                    "noise1",
                                    "noise2",
                                    "noise3",
                                    "globalname",
                                    "team",
                                    "gravity",
                                    "friction",
                                    "avelocity",
                                    "movedir",
                                    "impulse",
                                    "armorvalue",
                                    "takedamage",
                                    "yaw_speed",
                                    "delay",
                                    "wait",
                                    "lip",
                                    "sounds",
                                    "style",
                                    "pattern",
                                    "master",
                                    "map",
                                    "landmark",
                                    "changetarget",
                                    "globalstate",
                                    "triggerstate",
                                    "initialstate",
                                    "m_iszEntity",
                                    "m_iszPlay",
                                    "m_iszIdle",
                                    "m_iszNewTarget",
                                    "m_fMoveTo",
                                    "m_flRadius",
                                    "m_flRepeat",
                                    "m_iFinishSchedule",
                                    "m_iszXController",
                                    "m_iszYController",
                                    "m_iGibs",
                                    "m_flVelocity",
                                    "m_flVariance",
                                    "m_flGibLife",
                                    "m_flSpread",
                                    "m_iCount",
                                    "m_imaxlivechildren",
                                    "monstercount",
                                    "monstertype",
                                    "spawnobject",
                                    "shootmodel",
                                    "shootsounds",
                                    "gibmodel",
                                    "deadmodel",
                                    "explodemagnitude",
                                    "iMagnitude",
                                    "material",
                                    "explosion",
                                    "shards",
                                    "movesnd",
                                    "stopsnd",
                                    "locked_sound",
                                    "unlocked_sound",
                                    "locked_sentence",
                                    "unlocked_sentence",
                                    "UseSentence",
                                    "UnUseSentence",
                                    "activity",
                                    "pose",
                                    "preset",
                                    "radius",
                                    "life",
                                    "amplitude",
                                    "frequency",
                                    "fadein",
                                    "fadeout",
                                    "holdtime",
                                    "fxtime",
                                    "duration",
                                    "distance",
                                    "density",
                                    "color",
                                    "color2",
                                    "effect",
                                    "channel",
                                    "x",
                                    "y",
                                    "height",
                                    "bank",
                                    "toptrack",
                                    "bottomtrack",
                                    "train",
                                    "door",
                                    "rotatesound",
                                    "startspeed",
                                    "acceleration",
                                    "deceleration",
                                    "returnspeed",
                                    "altpath",
                                    "damage",
                                    "damp",
                                    "buoyancy",
                                    "WaveHeight",
                                    "current",
                                    "TriggerTarget",
                                    "TriggerCondition",
                                    "LightningStart",
                                    "LightningEnd",
                                    "LaserTarget",
                                    "EndSprite",
                                    "BoltWidth",
                                    "NoiseAmplitude",
                                    "TextureScroll",
                                    "StrikeTime",
                                    "Radius",
                                    "MaxDelay",
                                    "MaxRange",
                                    "maxRange",
                                    "minRange",
                                    "texture",
                                    "size",
                                    "amount",
                                    "points",
                                    "value1",
                                    "value2",
                                    "value3",
                                    "incount",
                                    "outcount",
                                    "intarget",
                                    "outtarget",
                                    "firerate",
                                    "firespread",
                                    "persistence",
                                    "barrel",
                                    "barrely",
                                    "barrelz",
                                    "spriteflash",
                                    "spritesmoke",
                                    "spritescale",
                                    "bullet",
                                    "bullet_damage",
                                    "rotation",
                                    "pitchrange",
                                    "pitchrate",
                                    "pitchtolerance",
                                    "yawrange",
                                    "yawrate",
                                    "yawtolerance",
                                    "laserentity",
                                    "cspinup",
                                    "spinup",
                                    "spindown",
                                    "pitch",
                                    "pitchstart",
                                    "volstart",
                                    "volume",
                                    "lfotype",
                                    "lforate",
                                    "lfomodpitch",
                                    "lfomodvol",
                                    "fanfriction",
                                    "attenuation",
                                    "messagesound",
                                    "messagevolume",
                                    "messageattenuation",
                                    "messagetime",
                                    "roomtype",
                                    "type",
                                    "hinttype",
                                    "directed",
                                    "triggermode",
                                    "mapteams",
                                    "defaultteam",
                                    "teamindex",
                                    "loadtime",
                                    "chaptertitle",
                                    "gametitle",
                                    "newunit",
                                    "startdark",
                                    "skyname",
                                    "sv_wateramp",
                                    "WaveHeight",
                                    "_light",
                                    "framestart",
                                    "dmdelay",
                                    "minhullsize",
                                    "maxhullsize",
                                    "wheels",
                                    "section",
                                    "modifier",
                                    "door#1",
                                    "door#2",
                                    "m_fControl",
                                    "moveto",
                                    "killtarget"};

// Values that no sane map holds; every key of a set gets the same one.
struct HostileValue {
  // Names the set in failure messages and for the watchdog: "nan" on func_door gives "func_door
  // with nan keys".
  const char* label;
  std::string value;
};

// Each value strains a different part of key reading. The 20 nines are about 1e20, past any 64-bit
// integer yet within a float's range; 1e39 fits a double but is past the largest float, about
// 3.4e38; -2147483648 is the lowest 32-bit integer, and its negation does not fit in one. The
// format set matters wherever a key's text might reach a printf-style call as the format, and the
// 3000 letters wherever it is copied into a fixed buffer.
std::vector<HostileValue> HostileValues() {
  return {{"empty", ""},
          {"huge", "99999999999999999999"},
          {"overflowing_float", "1e39 -1e39 1e39"},
          {"negative", "-2147483648"},
          {"negative_small", "-1 -1 -1"},
          {"nan", "nan nan nan"},
          {"infinite", "inf -inf inf"},
          {"format", "%s%s%n%x%s%n"},
          {"overlong", std::string(3000, 'w')},
          {"unknown_target", "no_such_entity"}};
}

// The parameter is one class name from ModuleFactories. Sweep builds its own host each time, so
// one test can call it repeatedly without carrying entities from one set of keys to the next.
class EveryFactory : public ::testing::TestWithParam<std::string> {
 protected:
  // One life of the class in a fresh game: a floor, a player, the entity with the keys and a
  // box for brush classes; every step checks that no variable went wrong.
  void Sweep(const Keys& keys, const std::string& label, bool with_model) {
    const std::string& class_name = GetParam();
    std::string context = class_name + " with " + label + " keys";
    // Declared before the host, so it is destroyed after it and its lifetime covers the host's
    // teardown as well.
    Watchdog watchdog(context);
    // Module-wide state that a new process would start without.
    ResetHudMessageIds();
    ForgetMapCycle();
    host::HostOptions options;
    options.max_clients = 2;
    host::Host engine(options);
    // The module's globals belong to this test program and outlive each host, which is why the two
    // resets above must come before every load. A failed ASSERT here or below leaves only Sweep,
    // not the test that called it.
    ASSERT_TRUE(engine.LoadModuleFromProgram()) << engine.Error();
    engine.NewGame();
    engine.StartEmptyMap("sweep");
    // The floor is 16 units thick with its top at z = 0, so the brush box, which starts at z = 0,
    // rests on it and the bystander at z = 16 is above it.
    engine.World().boxes.push_back(host::Box{{-2048, -2048, -16}, {2048, 2048, 0}, "floor"});
    // A model names a file of the map or the game, which the engine itself refuses to be
    // without; a hostile set gets a brush model there, so that brush classes come to life.
    Keys with_brush = keys;
    if (with_model) {
      // The box is 32 units wide in x (64 to 96), 64 in y (-32 to 32) and 96 high. The returned
      // name serves both the precache and the "model" key, so the two must stay the same string.
      std::string brush =
          engine.World().AddBrushModel({host::Box{{64, -32, 0}, {96, 32, 96}, "brush"}});
      // Done before the spawn, so that the model is already known when the class sets it in its
      // spawn code.
      engine.PrecacheModel(brush);
      // kMapKeys has no "model" entry, so this is the only value the entity gets for that key and
      // no hostile text competes with it.
      with_brush.emplace_back("model", brush);
    }

    // Each Step comes before the work it names, so that the name is already in place while that
    // work runs.
    watchdog.Step("spawn");
    // A null slot is not a failure, since a class may refuse to spawn. The rest of the sweep still
    // runs, with the steps aimed at the entity skipped by alive().
    EntitySlot* slot = engine.Spawn(class_name, with_brush);
    int serial = slot ? slot->serial_number : 0;
    // Tells whether the slot still holds the entity spawned above. The entity can be removed at
    // any step and its slot given to another, so the pointer alone proves nothing; the serial
    // number has to match too. The null test comes first because the others read through the
    // pointer, and private_data must be set because the damage step needs the module's object
    // behind the slot.
    auto alive = [&] {
      return slot && !slot->free && slot->serial_number == serial && slot->private_data;
    };
    // Follows the order of a real map load: the map's entities spawn, the server is activated, and
    // only then do players join.
    engine.ActivateServer();
    watchdog.Step("connect");
    EntitySlot* player = engine.ConnectClient("player");
    ASSERT_NE(player, nullptr) << engine.Error();
    // Touches the entity after the player does, so that classes which treat players apart also
    // meet a toucher that is not one.
    EntitySlot* bystander = engine.Spawn("info_target", {{"origin", "32 0 16"}});
    ASSERT_NE(bystander, nullptr);

    // Looks at every used slot and not only the entity under test, because a bad number can spread
    // to the player or to something the class created. EXPECT lets the loop go on, so one pass
    // reports each affected entity with its index and class.
    auto check = [&](const char* step) {
      for (EntitySlot* used : engine.UsedSlots()) {
        std::string field = FirstNonFiniteField(used->vars);
        EXPECT_EQ(field, "") << context << ", after " << step << ": entity " << engine.IndexOf(used)
                             << " (" << engine.Text(used->vars.classname) << ")";
      }
    };
    // Uses one name for both the watchdog and the check, so a hang and a bad number in the same
    // step are reported alike.
    auto run = [&](const char* step, double seconds) {
      watchdog.Step(step);
      engine.RunFor(seconds);
      check(step);
    };
    // Time passes before anything is done to the entity, so that thinks scheduled at spawn get
    // their turn first.
    run("the first seconds", 2);

    const ModuleFunctionTable& entries = engine.Entries();
    watchdog.Step("use");
    // alive() is asked again before each call, since the call before it may have removed the
    // entity. The second use has no user behind it, which reaches code that reads its caller
    // without expecting null.
    if (alive()) entries.HandleUse(slot, player);
    if (alive()) entries.HandleUse(slot, nullptr);
    run("use", 1);
    watchdog.Step("touch");
    if (alive()) engine.Touch(slot, player);
    if (alive()) engine.Touch(slot, bystander);
    // Blocking is called straight through the module's function table, so even classes that never
    // move have to cope with it, first with a player in the way and then with null.
    if (alive()) entries.HandleBlocked(slot, player);
    if (alive()) entries.HandleBlocked(slot, nullptr);
    run("touch", 1);
    watchdog.Step("damage");
    if (alive()) {
      // A small hit first, with the player as both inflictor and attacker, to run the pain and
      // hurt paths of classes that outlive 20 points.
      CBaseEntity::Instance(slot)->TakeDamage(&player->vars, &player->vars, 20, kDamageBullet);
    }
    // A separate test from the one above, because the first hit may already have removed the
    // entity.
    if (alive()) {
      // Slot 0 is the world, so this hit comes from an attacker that is not a player. At 5000
      // points it is 250 times the first one, enough to bring classes with ordinary health to
      // their death code.
      EntityVars* world = &engine.SlotAt(0)->vars;
      CBaseEntity::Instance(slot)->TakeDamage(world, world, 5000, kDamageBlast | kDamageCrush);
    }
    // Leaves time for what follows a death, such as delayed removal or debris, and checks the
    // numbers afterwards.
    run("damage", 2);

    watchdog.Step("save and load");
    // The game is saved whether or not the entity is still there, along with whatever it left
    // behind. Nothing below uses slot, player or bystander; a step added after the load should
    // look its entities up afresh instead of keeping these pointers.
    host::SavedGame game = engine.SaveGame();
    ASSERT_TRUE(engine.LoadGame(game)) << context << ": " << engine.Error();
    // Checked before any time passes, which tells a value that was restored wrong from one that
    // went wrong while running.
    check("loading");
    // Thinks that were pending at the save come due here, and so run through function pointers
    // that the load restored.
    run("running after the load", 3);

    // Read last, so that lines printed during the save, the load and the run after it are all
    // looked at.
    for (const host::ConsoleRecord& line : engine.Records().console) {
      EXPECT_EQ(line.text.find("Invalid function pointer in entity!"), std::string::npos)
          << context;
    }
  }
};

// Guards the list that the parameterized tests are built from. If it came out empty, those tests
// would not exist and nothing else here would fail; the search for worldspawn below catches that.
TEST(ModuleFactories, AreReadFromTheLibrarysExportTable) {
  std::string error;
  std::vector<std::string> exports = ExportedFunctions(wf_test::ModuleFile(), error);
  ASSERT_EQ(error, "");
  // The names are of three kinds: plain API functions, a C++ method that must appear in its
  // readable form, and map classes.
  for (const char* name : {"GiveFnptrsToDll", "GetEntityAPI", "GetEntityAPI2",
                           "CBaseEntity::SUB_Remove", "func_door", "monster_zombie"}) {
    EXPECT_NE(std::find(exports.begin(), exports.end(), name), exports.end()) << name;
  }
  // The filter must keep map classes and drop the rest: worldspawn stays, while an API function
  // and a class method, both found among the exports above, are gone.
  const std::vector<std::string>& factories = ModuleFactories();
  EXPECT_NE(std::find(factories.begin(), factories.end(), "worldspawn"), factories.end());
  EXPECT_EQ(std::find(factories.begin(), factories.end(), "GetEntityAPI"), factories.end());
  EXPECT_EQ(std::find(factories.begin(), factories.end(), "CBaseEntity::SUB_Remove"),
            factories.end());
  // Each is a factory that the host finds by the same name.
  host::Host engine;
  ASSERT_TRUE(engine.LoadModuleFromProgram()) << engine.Error();
  for (const std::string& name : factories) {
    // Matters because Sweep accepts a null slot: a name that could not be looked up might spawn
    // nothing, and its tests would then pass without trying the class.
    EXPECT_NE(engine.Library().Symbol(name.c_str()), nullptr) << name;
  }
}

// With no model either, so brush classes also meet a spawn without the brush they rely on.
TEST_P(EveryFactory, SurvivesNoKeys) { Sweep({}, "no", false); }

// Ten sets, each in a new game of 2 + 1 + 1 + 2 + 3 = 9 seconds of game time, so 90 seconds for
// each class.
TEST_P(EveryFactory, SurvivesHostileKeys) {
  for (const HostileValue& hostile : HostileValues()) {
    Keys keys;
    // Every key of the list gets the value at once, so target and targetname hold the same text in
    // each set.
    for (const char* key : kMapKeys) keys.emplace_back(key, hostile.value);
    Sweep(keys, hostile.label, true);
    // A failed ASSERT only returns from Sweep, so without this line the remaining sets would run
    // on after it. Failed EXPECTs do not stop the loop, and the other sets are still tried.
    if (HasFatalFailure()) return;
  }
}

// The class name becomes the last part of the test's name, as in
// Exported/EveryFactory.SurvivesNoKeys/func_door, so one class can be run with a filter. gtest
// needs these names to be unique and made of letters, digits and underscores, and the names that
// FactoryNames returns must keep to that.
INSTANTIATE_TEST_SUITE_P(Exported, EveryFactory, ::testing::ValuesIn(ModuleFactories()),
                         [](const auto& test) { return test.param; });

}  // namespace
}  // namespace wf_system
