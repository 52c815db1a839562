// A test fixture around the stand-in host: a fresh game on an empty map for every test, with the
// module's objects taken from the test program itself (or the built library), so that a
// behaviour test reads as what a player or a map maker would see:
//
//   TEST_F(DoorTest, OpensWaitsAndCloses) {
//     auto& door = Spawn("func_door", {{"angles", "0 -1 0"}, {"speed", "40"}}, kDoorBrush);
//     Use(door);
//     RunFor(3.0);
//     EXPECT_EQ(door.origin, (Vec3{0, 0, 120}));
//   }
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/core/host.h"

namespace wf_test {

using Keys = std::vector<std::pair<std::string, std::string>>;
using host::Box;

// The built module library: where the build put it, or, when the test runs elsewhere (the
// Windows tests run in a machine of their own), the file of that name in the working folder.
std::string ModuleFile();

class HostFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Override to change the host before it starts; the default is one client, 0.1 s frames.
  virtual host::HostOptions Options() { return {}; }
  // Override to load the built module file instead of the objects linked into the test.
  virtual bool FromLibraryFile() { return false; }
  // Override to set things before the map starts (variables such as "sv_cheats" that the world
  // reads when it spawns, game files).
  virtual void BeforeMap() {}
  // Override to start on a map of your own; the default is the world alone on map "test".
  virtual void StartMap();

  host::Host& Host() { return *host_; }
  EntityVars& World() { return Host().SlotAt(0)->vars; }
  EngineGlobals& Globals() { return Host().Globals(); }

  // The world. A room is a floor, four walls and a ceiling around the inside box.
  void AddBox(Vec3 mins, Vec3 maxs, const std::string& texture = "");
  void AddRoom(Vec3 inside_mins, Vec3 inside_maxs, float thickness = 16);
  void AddFloor(float height = 0, float half_width = 4096);
  void AddWater(Vec3 mins, Vec3 maxs);
  // A brush model that later Spawn calls give an entity; its name, "*N".
  std::string AddBrushModel(const std::vector<Box>& boxes);
  // A studio model or sprite, precached under its name.
  void AddModel(const host::ModelDescription& model);
  void WriteGameFile(const std::string& path, const std::string& content);

  // Entities. Spawn fails the test unless the entity exists after its spawn; TrySpawn gives null
  // then. With a brush, the entity gets a brush model of that box as its "model" key.
  EntityVars& Spawn(const std::string& class_name, const Keys& keys = {});
  EntityVars& Spawn(const std::string& class_name, const Keys& keys, const Box& brush);
  EntityVars* TrySpawn(const std::string& class_name, const Keys& keys = {});
  // Made through the factory with keys, but not spawned.
  EntityVars& Create(const std::string& class_name, const Keys& keys = {});
  int SpawnResult(EntityVars& vars);  // entry 1 on an entity made by Create
  void SendKey(EntityVars& vars, const std::string& key, const std::string& value);
  EntityVars* Find(const std::string& target_name);
  EntityVars* FindClass(const std::string& class_name);
  int Index(const EntityVars& vars) const;
  bool Exists(const EntityVars& vars) const;  // its slot is in use
  bool Exists(int index, int serial) const;
  int Serial(const EntityVars& vars) const { return vars.containing_slot->serial_number; }
  const char* Text(StringHandle handle) const { return host_->Text(handle); }

  // Events, through the module's entries 2 to 5.
  void Use(EntityVars& used, EntityVars* other = nullptr);
  void Touch(EntityVars& touched, EntityVars& other);
  void Think(EntityVars& vars);
  void Blocked(EntityVars& blocked, EntityVars& other);

  // Time.
  void RunFor(double seconds) { host_->RunFor(seconds); }
  void RunFrames(int count) { host_->RunFrames(count); }
  double Time() const { return host_->Time(); }

  // Players, once the module has the client entries.
  EntityVars* ConnectPlayer(const std::string& name = "player");
  // Any entity in client slot 1 (or another), standing in for a player before there is one.
  EntityVars& SpawnInClientSlot(const std::string& class_name, const Keys& keys = {},
                                int index = 1);
  void ClientCommand(int index, const std::string& line) { host_->ClientCommand(index, line); }

  // Variables, random numbers.
  void SetCvar(const std::string& name, const std::string& value) { host_->SetCvar(name, value); }
  float Cvar(const std::string& name);
  host::RandomSource& Random() { return host_->Random(); }

  // What the module did since the test began (or since ClearRecords).
  host::Recorders& Records() { return host_->Records(); }
  const std::vector<host::SoundRecord>& Sounds() { return Records().sounds; }
  const std::vector<host::MessageRecord>& Messages() { return Records().messages; }
  std::vector<host::MessageRecord> MessagesNamed(const std::string& name);
  std::vector<host::MessageRecord> MessagesOfType(int type);
  bool Played(const std::string& sample);  // a sound of this sample was emitted
  // The console output at a level (0 for all) as one text.
  std::string ConsoleText(int level = 0);
  bool ConsoleHas(const std::string& text, int level = 0);
  bool CallsHave(const std::string& text);  // any recorded call containing the text
  void ClearRecords() { Records().Clear(); }

  // Saves the whole game and loads it back in place of the present one.
  void SaveAndRestore();

 private:
  std::unique_ptr<host::Host> host_;
};

}  // namespace wf_test
