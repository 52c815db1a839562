// The host's side of the shared player movement: the one movement record, filled from a
// player's variables and its user command, the 21 services the movement calls, the run of entries
// 43, 34 and 44 for one command, and the touches the movement listed.
#pragma once

#include <memory>

#include "engine/player_move.h"
#include "host/core/geometry.h"

// The engine's model of a physics entity, as the movement services see it.
struct MoveModel {
  const host::BrushModel* brush = nullptr;  // null for the world
  int entity = 0;                           // the entity's index
};

namespace host {

class Host;

class PlayerMoveHost {
 public:
  explicit PlayerMoveHost(Host& host);

  // Entry 35 with the record; the host calls it before the first command.
  void Init();
  bool Initialised() const { return initialised_; }
  // One command of the player in slot index: entries 43, 34 and 44, then the touches.
  void RunCommand(int index);
  PlayerMove& Record() { return *record_; }
  MoveVars& Settings() { return settings_; }

  // The services work on the host whose movement runs.
  static PlayerMoveHost& Current();
  Host& Owner() { return host_; }
  // The hull of a physics entity's brush model for the record's present hull size.
  BrushHull* HullOf(const PhysEntity& entity);

 private:
  void FillRecord(int index);
  void ReadRecord(int index);
  void AddPhysEntities(int player);
  void FillSettings();

  Host& host_;
  std::unique_ptr<PlayerMove> record_;
  MoveVars settings_;
  MoveModel world_model_;
  MoveModel models_[kMaxPhysEntities + kMaxMoveEntities];
  BrushHull hulls_[kMaxPhysEntities + kMaxMoveEntities];
  bool initialised_ = false;
  int command_count_ = 0;  // the random seed of the next command
};

}  // namespace host
