// A busy multiplayer map and the fixture that plays it: movers, triggers and creatures, eight
// players who run about firing every weapon, and a depot tree grown by beams against the depot
// server program, with saves, loads and level changes along the way. Every step checks that no
// entity holds a NaN and that no entity's function pointer went astray.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "host/core/host.h"
#include "tests/system/depot_server_process.h"

namespace wf_system {

constexpr double kBusyGameLength = 600;  // seconds of game time

// What one game came to.
struct BusyOutcome {
  int peak_slots = 0;
  int final_slots = 0;
  int level_changes = 0;
  int depot_objects = 0;
  double heap_growth = 0;   // bytes, between the second and the ninth minute
  std::string final_state;  // one line for each entity: where it is and what it is doing
};

class BusyMapTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Plays one game of the given length from the seed, in a game folder of that name. The module
  // is the one linked into this program, or, when a file is named, loaded from that file afresh
  // as a new run of the engine would load it.
  BusyOutcome Play(std::uint32_t seed, const std::string& game_name, double length,
                   const std::string& module_file = "");

  // Module-wide values that a new run of the module would start without. A program that holds
  // the module's objects forgets them here before each game it plays with them.
  virtual void ForgetModuleState() {}

 private:
  std::filesystem::path m_folder;
  DepotServerProcess m_server;
};

// The first line at which two states part, with the line of each, or "" when they are the same.
std::string FirstDifference(const std::string& a, const std::string& b);

}  // namespace wf_system
