// The invisible monster-sized entity that the first node of a map without a usable graph file
// creates: a second after the level starts it announces the rebuild, and a second later it
// builds the graph, walking each link with the hull sizes, and goes away.
#pragma once

#include "monsters/base_monster.h"

class CTestHull : public CBaseMonster {
 public:
  int Capabilities() override { return 0; }
  void Spawn() override;

  void DropDelay();
  void CallBuildNodeGraph();
  void BuildNodeGraph();
  // After a failed build: spins on the node that failed and marks it with particles.
  void ShowBadNode();
  // A debugging think: shows the path from node 0 to node 19.
  void PathFind();
};

// Makes the test hull at the position of the node entity that asks for it.
void CreateTestHull(EntityVars* node_entity);
