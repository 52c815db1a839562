// The host's services: vectors, checksums, random numbers, variables, commands, info buffers,
// files, messages, model data, maps and save files.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/engine.h"
#include "host/core/map_file.h"
#include "tests/host/probe_entity.h"
#include "tests/support/host_fixture.h"

namespace {

using wf_test::HostFixture;

class HostServicesTest : public HostFixture {};

// Compares with a tolerance, since the sine and cosine of an angle such as 90 degrees do not come
// out as exact zeros and ones in floating point.
void ExpectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5);
  EXPECT_NEAR(actual.y, expected.y, 1e-5);
  EXPECT_NEAR(actual.z, expected.z, 1e-5);
}

TEST_F(HostServicesTest, AngleArithmetic) {
  // Angles are pitch, yaw and roll in degrees. A yaw of 90 turns forward from +x to +y, and right
  // then points along +x.
  Vec3 angles{0, 90, 0};
  g_engine.MakeVectors(&angles);
  ExpectNear(Globals().forward, {0, 1, 0});
  ExpectNear(Globals().right, {1, 0, 0});
  ExpectNear(Globals().up, {0, 0, 1});
  angles = Vec3{30, 0, 0};  // pitched down
  g_engine.MakeVectors(&angles);
  ExpectNear(Globals().forward, {0.8660254f, 0, -0.5f});
  angles = Vec3{0, 0, 90};  // rolled right
  Vec3 right;
  Vec3 up;
  // Null stands for a vector the caller does not want, here forward.
  g_engine.AngleVectors(&angles, nullptr, &right, &up);
  ExpectNear(right, {0, 0, -1});
  ExpectNear(up, {0, -1, 0});

  struct Case {
    Vec3 direction;
    Vec3 angles;
  };
  // Pitch has the opposite sign here: {1, 0, 1} points up and gives +45, while MakeVectors above
  // takes +30 as down. Yaw runs from 0 upward, so {0, -1, 0} gives 270 and not -90. A vertical
  // direction has no yaw of its own and reports 0.
  for (const Case& c : {Case{{1, 1, 0}, {0, 45, 0}}, Case{{0, -1, 0}, {0, 270, 0}},
                        Case{{1, 0, 1}, {45, 0, 0}}, Case{{0, 0, 5}, {90, 0, 0}}}) {
    Vec3 out;
    g_engine.VectorToAngles(&c.direction, &out);
    ExpectNear(out, c.angles);
    EXPECT_NEAR(g_engine.VectorToYaw(&c.direction), c.angles.y, 1e-4);
  }
}

TEST_F(HostServicesTest, CrcIsTheStandardOne) {
  std::uint32_t crc = 0;
  g_engine.Crc32Init(&crc);
  // The text is fed in two parts to show that the running value carries over from call to call.
  // The expected result is the well-known CRC-32 check value of "123456789".
  g_engine.Crc32ProcessBuffer(&crc, "12345", 5);
  g_engine.Crc32ProcessBuffer(&crc, "6789", 4);
  EXPECT_EQ(g_engine.Crc32Final(crc), 0xCBF43926u);
}

TEST_F(HostServicesTest, RandomNumbersAreSeededAndScriptableByRange) {
  host::RandomSource a(7);
  host::RandomSource b(7);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(a.Int(0, 1000), b.Int(0, 1000));
  // A rule holds for exactly the range it names: 0 to 4 now gives 4, and -1 to 1 gives its middle,
  // 0. The range 0 to 100 used below has no rule and still varies.
  Random().SetIntRule(0, 4, host::RandomMode::kHighest);
  Random().SetFloatRule(-1, 1, host::RandomMode::kMiddle);
  EXPECT_EQ(g_engine.RandomInt(0, 4), 4);
  EXPECT_EQ(g_engine.RandomFloat(-1, 1), 0.0f);
  bool varied = false;
  int first = g_engine.RandomInt(0, 100);
  for (int i = 0; i < 50; ++i) {
    int value = g_engine.RandomInt(0, 100);
    EXPECT_GE(value, 0);
    EXPECT_LE(value, 100);
    varied = varied || value != first;
  }
  EXPECT_TRUE(varied);  // other ranges stay random
  // The default mode covers ranges without a rule of their own, so 3 to 9 gives 3.
  Random().SetDefaultMode(host::RandomMode::kLowest);
  EXPECT_EQ(g_engine.RandomInt(3, 9), 3);
  EXPECT_EQ(g_engine.RandomFloat(2.5f, 3), 2.5f);
}

TEST_F(HostServicesTest, VariablesKeepTheModulesRecordsLive) {
  // The record is static because the host keeps its address, as FindCvar shows below by returning
  // it. A local record would leave the host with a dangling pointer once the test ended.
  static CvarRecord record{"wf_test_var", "5", 0, 0, nullptr};
  g_engine.RegisterCvar(&record);
  EXPECT_EQ(record.value, 5);
  // Setting the number must also renew the text, since the module reads either field straight from
  // its record: 2.5 gives "2.5".
  g_engine.SetCvarFloat("wf_test_var", 2.5f);
  EXPECT_EQ(record.value, 2.5f);
  EXPECT_STREQ(record.string, "2.5");
  EXPECT_EQ(g_engine.FindCvar("wf_test_var"), &record);
  SetCvar("wf_test_var", "7");
  EXPECT_EQ(g_engine.CvarFloat("wf_test_var"), 7);
  g_engine.SetCvarValueDirect(&record, "9");
  EXPECT_STREQ(g_engine.CvarString("wf_test_var"), "9");

  EXPECT_EQ(g_engine.FindCvar("sv_gravity")->value, 800);
  for (const char* name : {"sv_aim", "mp_footsteps", "sv_cheats", "sv_language", "suitvolume",
                           "violence_hblood", "violence_ablood"}) {
    EXPECT_NE(g_engine.FindCvar(name), nullptr) << name;
  }
  // An unknown name reads as 0 and is no error.
  EXPECT_EQ(g_engine.CvarFloat("no_such_variable"), 0);
}

TEST_F(HostServicesTest, ServerCommandsRunThroughTheQueue) {
  // ServerCommand only queues its text, and ServerExecute runs it. The second line of the file is
  // unknown: it is reported on the console, and the gravity set before it stays in force.
  WriteGameFile("skill.cfg", "sv_gravity 600\nwf_unknown_command\n");
  g_engine.ServerCommand("exec skill.cfg\n");
  EXPECT_EQ(Cvar("sv_gravity"), 800);  // not yet: queued
  g_engine.ServerExecute();
  EXPECT_EQ(Cvar("sv_gravity"), 600);
  EXPECT_TRUE(ConsoleHas("unknown command \"wf_unknown_command\""));
  g_engine.ServerCommand("exec missing.cfg\n");
  g_engine.ServerExecute();
  EXPECT_TRUE(ConsoleHas("couldn't exec missing.cfg"));
}

TEST_F(HostServicesTest, CommandArguments) {
  // Quotes group words into one argument and are stripped from it, so there are three arguments.
  // CommandArguments instead gives the text after the command as typed, quotes included. An index
  // past the end gives an empty string, not null.
  Host().SetCommandLine("say \"hello there\" friend");
  EXPECT_EQ(g_engine.CommandArgumentCount(), 3);
  EXPECT_STREQ(g_engine.CommandArgument(0), "say");
  EXPECT_STREQ(g_engine.CommandArgument(1), "hello there");
  EXPECT_STREQ(g_engine.CommandArgument(7), "");
  EXPECT_STREQ(g_engine.CommandArguments(), "\"hello there\" friend");
}

TEST_F(HostServicesTest, InfoBuffersOfClients) {
  // The buffer is edited in place, so this pointer shows each change. Pairs are stored as
  // \key\value, and removing "name" takes out the key and its value together, leaving \team\blue.
  char* info = g_engine.GetInfoBuffer(Host().SlotAt(1));
  g_engine.SetClientInfoValue(1, info, "name", "Ada");
  g_engine.SetClientInfoValue(1, info, "team", "blue");
  EXPECT_STREQ(g_engine.InfoValueForKey(info, "name"), "Ada");
  EXPECT_STREQ(g_engine.InfoValueForKey(info, "team"), "blue");
  g_engine.RemoveInfoKey(info, "name");
  EXPECT_STREQ(g_engine.InfoValueForKey(info, "name"), "");
  EXPECT_STREQ(info, "\\team\\blue");
  g_engine.SetPhysicsValue(Host().SlotAt(1), "slj", "1");
  EXPECT_STREQ(g_engine.GetPhysicsInfo(Host().SlotAt(1)), "\\slj\\1");
}

TEST_F(HostServicesTest, FilesComeFromTheGameFolderOnly) {
  WriteGameFile("sound/sentences.txt", "HG_ALERT hgrunt/alert\n");
  int length = 0;
  std::uint8_t* file = g_engine.LoadFile("sound/sentences.txt", &length);
  ASSERT_NE(file, nullptr);
  // 8 letters, a space, 12 more characters and the newline make 22. The terminating zero at
  // file[length] is not counted, so the text can be read as a C string.
  EXPECT_EQ(length, 22);
  EXPECT_EQ(file[length], 0);
  g_engine.FreeFile(file);
  // Each loaded file counts as open until FreeFile gives it back.
  EXPECT_EQ(Host().OpenFileCount(), 0);
  EXPECT_EQ(g_engine.LoadFile("../outside.txt", &length), nullptr);
  EXPECT_EQ(g_engine.LoadFile("missing.txt", nullptr), nullptr);

  // The call takes no size, so the buffer must be large enough for the whole path and its
  // terminator.
  char folder[260];
  g_engine.GetGameDirectory(folder);
  EXPECT_EQ(std::string(folder), Host().GameFolder().string());
  WriteGameFile("maps/a.bsp", "x");
  int result = 7;
  // The return value tells whether the two files could be compared, 1 when both exist and 0 when
  // one is missing. The order itself goes into result.
  EXPECT_EQ(g_engine.CompareFileTimes("maps/a.bsp", "sound/sentences.txt", &result), 1);
  EXPECT_EQ(g_engine.CompareFileTimes("maps/a.bsp", "maps/none.nod", &result), 0);
}

TEST_F(HostServicesTest, MessagesAreRecordedWithTheirWrites) {
  int hud = g_engine.RegisterUserMessage("HudText", -1);
  EXPECT_GE(hud, 64);
  // Registering the same name again gives the number it already has, so the module may repeat its
  // registration.
  EXPECT_EQ(g_engine.RegisterUserMessage("HudText", -1), hud);
  Vec3 origin{1, 2, 3};
  // The writes between MessageBegin and MessageEnd belong to one message. The first goes out
  // around an origin and the second to a single client, and the two are recorded in the order they
  // were sent.
  g_engine.MessageBegin(kMsgPvs, 23, &origin, nullptr);
  g_engine.WriteByte(29);
  g_engine.WriteShort(-2);
  g_engine.WriteCoord(4.5f);
  g_engine.WriteString("hi");
  g_engine.MessageEnd();
  g_engine.MessageBegin(kMsgOne, hud, nullptr, Host().SlotAt(1));
  g_engine.WriteString("for one");
  g_engine.MessageEnd();
  ASSERT_EQ(Messages().size(), 2u);
  const host::MessageRecord& effect = Messages()[0];
  EXPECT_EQ(effect.destination, kMsgPvs);
  EXPECT_EQ(effect.type, 23);
  EXPECT_EQ(*effect.origin, origin);
  // Integers() gives only the byte and the short. The coordinate is the third write and is read
  // through writes[2].number.
  EXPECT_EQ(effect.Integers(), (std::vector<int>{29, -2}));
  EXPECT_EQ(effect.writes[2].number, 4.5f);
  // A byte takes 1, a short 2, a coordinate 2, and "hi" takes 3 with its terminating zero.
  EXPECT_EQ(effect.bytes, 1 + 2 + 2 + 3);
  EXPECT_EQ(MessagesNamed("HudText").at(0).client, 1);
  EXPECT_EQ(MessagesNamed("HudText").at(0).Texts(), (std::vector<std::string>{"for one"}));
}

TEST_F(HostServicesTest, ModelDataHasTheModulesLayout) {
  host::ModelDescription model;
  model.name = "models/zombie.mdl";
  model.eye = Vec3{0, 0, 64};
  host::ModelSequence idle;
  idle.label = "idle";
  idle.fps = 10;
  idle.frames = 11;
  idle.loops = true;
  idle.activity = 1;
  idle.weight = 3;
  // An event is given as its frame, its number and its options, the same order in which the checks
  // below find them in the data.
  idle.events.push_back({5, 1004, "zombie/claw1.wav"});
  model.sequences.push_back(idle);
  model.controllers.push_back({0, 0x20, -90, 90});
  model.body_parts.push_back({2, 1});
  model.bones.push_back(Vec3{0, 0, 36});
  AddModel(model);

  EntityVars& probe = Spawn("host_probe");
  g_engine.SetModel(probe.containing_slot, "models/zombie.mdl");
  auto* data = static_cast<const std::uint8_t*>(g_engine.GetModelData(probe.containing_slot));
  ASSERT_NE(data, nullptr);
  // Offsets count in bytes from the start of the data. Copying with memcpy avoids reading an int
  // through a pointer to bytes, which the language does not allow.
  auto i32 = [&](int at) {
    std::int32_t v;
    std::memcpy(&v, data + at, 4);
    return v;
  };
  auto f32 = [&](int at) {
    float v;
    std::memcpy(&v, data + at, 4);
    return v;
  };
  EXPECT_STREQ(reinterpret_cast<const char*>(data + 8), "models/zombie.mdl");
  EXPECT_EQ(f32(84), 64);
  EXPECT_EQ(i32(148), 1);
  // Position 152 holds not the controllers but the offset at which they start; 8 bytes into the
  // first one is its low end. Sequences, events and body parts are reached through stored offsets
  // in the same way.
  EXPECT_EQ(f32(i32(152) + 8), -90);
  EXPECT_EQ(i32(164), 1);
  int sequence = i32(168);
  EXPECT_STREQ(reinterpret_cast<const char*>(data + sequence), "idle");
  EXPECT_EQ(f32(sequence + 32), 10);
  EXPECT_EQ(i32(sequence + 36), 1);
  EXPECT_EQ(i32(sequence + 40), 1);
  EXPECT_EQ(i32(sequence + 44), 3);
  EXPECT_EQ(i32(sequence + 48), 1);
  EXPECT_EQ(i32(sequence + 56), 11);
  // The events' offset is stored in the sequence but counts from the start of the whole data, so
  // it is not added to sequence.
  int event = i32(sequence + 52);
  EXPECT_EQ(i32(event), 5);
  EXPECT_EQ(i32(event + 4), 1004);
  EXPECT_STREQ(reinterpret_cast<const char*>(data + event + 12), "zombie/claw1.wav");
  EXPECT_EQ(i32(204), 1);
  EXPECT_EQ(i32(i32(208) + 64), 2);

  // The bone stands 36 above the model's own origin, so moving the entity to x = 10 puts it at
  // (10, 0, 36).
  probe.origin = Vec3{10, 0, 0};
  Vec3 bone;
  g_engine.GetBonePosition(probe.containing_slot, 0, &bone, nullptr);
  EXPECT_EQ(bone, (Vec3{10, 0, 36}));

  std::string error;
  // An event line belongs to the sequence above it. The size check prints the error if the text
  // was refused, and stops the test before the elements are read.
  auto parsed = host::ParseModelDescriptions(
      "model models/a.mdl\n  sequence walk fps 12 frames 9 loop activity 3\n"
      "  event 2 1004 a.wav\nsprite sprites/s.spr frames 10\n",
      error);
  ASSERT_EQ(parsed.size(), 2u) << error;
  EXPECT_EQ(parsed[0].sequences.at(0).events.at(0).options, "a.wav");
  EXPECT_EQ(parsed[1].frames, 10);
  host::ParseModelDescriptions("model m\n  sequence x speed 3\n", error);
  EXPECT_EQ(error, "line 2: unknown sequence key 'speed'");
}

TEST_F(HostServicesTest, MapTextBuildsTheWorldAndItsBrushEntities) {
  // The worldspawn's floor is the single box of the world; its water is not counted there. The box
  // in the second entity becomes a brush model instead, and the entity refers to it as "*1", its
  // place in the list counted from 1.
  ASSERT_TRUE(Host().LoadMapText("box",
                                 "# a room\n{\n\"classname\" \"worldspawn\"\n"
                                 "box -64 -64 -16 64 64 0 floor\nwater -64 -64 -100 0 0 -16\n}\n"
                                 "{\n\"classname\" \"host_probe\"\n\"targetname\" \"lift\"\n"
                                 "\"solidtype\" \"4\"\nbox 0 0 0 32 32 8 lift\n}\n",
                                 "maps/box.wmap"))
      << Host().Error();
  EXPECT_EQ(Host().MapName(), "box");
  EXPECT_STREQ(Text(Globals().map_name), "box");
  ASSERT_EQ(Host().World().boxes.size(), 1u);
  ASSERT_EQ(Host().World().brush_models.size(), 1u);
  EntityVars* lift = Find("lift");
  ASSERT_NE(lift, nullptr);
  EXPECT_STREQ(Text(lift->model), "*1");

  struct Case {
    const char* text;
    const char* error;
  };
  for (const Case& c :
       {Case{"{\n\"classname\" \"worldspawn\"\nbox 1 2 3\n}\n",
             "maps/bad.wmap:3: a box needs six numbers, low corner first"},
        Case{"\"classname\" \"worldspawn\"\n", "maps/bad.wmap:1: expected '{'"},
        Case{"{\n\"classname\" \"light\"\n}\n",
             "maps/bad.wmap:1: the first entity must be the worldspawn"},
        Case{"{\n\"classname\" \"worldspawn\"\n", "maps/bad.wmap:2: the last entity has no '}'"}}) {
    EXPECT_FALSE(Host().LoadMapText("bad", c.text, "maps/bad.wmap"));
    EXPECT_EQ(Host().Error(), c.error);
  }
}

TEST_F(HostServicesTest, SaveFilesRoundTripAndRefuseOtherFiles) {
  host::SavedGame game = Host().SaveGame();
  std::filesystem::path path = Host().GameFolder() / "one.sav";
  ASSERT_TRUE(Host().WriteSaveFile(game, path));
  std::optional<host::SavedGame> read = Host().ReadSaveFile(path);
  ASSERT_TRUE(read.has_value()) << Host().Error();
  // Bytes, tokens and the number of entities are compared with the game still in memory, so a loss
  // in either writing or reading shows.
  EXPECT_EQ(read->current.bytes, game.current.bytes);
  EXPECT_EQ(read->current.tokens, game.current.tokens);
  EXPECT_EQ(read->current.entities.size(), game.current.entities.size());
  // A file that holds only these seven characters gives no value at all, rather than a partly
  // filled game.
  WriteGameFile("bad.sav", "WFSAVE1");
  EXPECT_FALSE(Host().ReadSaveFile(Host().GameFolder() / "bad.sav").has_value());
}

TEST_F(HostServicesTest, DecalsUnknownToTheHostAreMinusOne) {
  // A decal's index is its position in this list, so the second name gives 1.
  Host().Decals() = {"{shot1", "{scorch1"};
  EXPECT_EQ(g_engine.DecalIndex("{scorch1"), 1);
  EXPECT_EQ(g_engine.DecalIndex("{nothing"), -1);
}

}  // namespace
