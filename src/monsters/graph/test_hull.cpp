/*
 * Runs a chain of thinks in which each step picks the next function and its time, so that the
 * announcement, the build and the removal happen in separate thinks. Spawn starts the chain only
 * when the shared node graph is not present; otherwise it schedules removal at once. After the
 * build the hull removes itself too, unless linking failed, in which case it stays to mark the
 * failing node.
 */
#include "monsters/graph/test_hull.h"

#include "engine/entries.h"
#include "entity/factory.h"
#include "monsters/graph/graph_effects.h"
#include "monsters/graph/node_graph.h"

namespace {

constexpr float kDropDelay = 1;   // seconds after the level starts
constexpr float kBuildDelay = 1;  // seconds after the announcement
constexpr float kHullHealth = 50;
constexpr float kHullYawSpeed = 8;
constexpr float kBadNodeTurn = 4;  // degrees a think
constexpr float kBadNodeInterval = 0.1f;
constexpr float kBadNodeSpread = 64;
constexpr float kBadNodeColour = 255;
constexpr float kBadNodeCount = 25;
constexpr int kPathFindFrom = 0;
constexpr int kPathFindTo = 19;

}  // namespace

void CTestHull::Spawn() {
  g_engine.SetModel(Slot(), "models/player.mdl");
  UTIL_SetSize(m_pVars, {-16, -16, 0}, {16, 16, 72});
  m_pVars->solid = SOLID_SLIDEBOX;
  m_pVars->movetype = MOVETYPE_STEP;
  m_pVars->effects = 0;
  m_pVars->health = kHullHealth;
  m_pVars->yaw_speed = kHullYawSpeed;
  // Render amount 0 takes effect only in a blending mode, so both lines are needed to hide the
  // player model.
  m_pVars->rendermode = kRenderTransTexture;
  m_pVars->renderamt = 0;
  if (g_nodeGraph.IsPresent()) {
    SetThink<&CBaseEntity::SUB_Remove>();
    m_pVars->nextthink = g_globals->time;
  } else {
    SetThink<&CTestHull::DropDelay>();
    m_pVars->nextthink = g_globals->time + kDropDelay;
  }
}

void CTestHull::DropDelay() {
  UTIL_SendTextMsgAll(kPrintCenter, "Node Graph out of Date. Rebuilding...");
  // The build walks with this entity, so it starts from a node; an empty graph has no node 0 to
  // read.
  if (g_nodeGraph.NodeCount() > 0) UTIL_SetOrigin(m_pVars, g_nodeGraph.Node(0).origin);
  SetThink<&CTestHull::CallBuildNodeGraph>();
  m_pVars->nextthink = g_globals->time + kBuildDelay;
}

void CTestHull::CallBuildNodeGraph() {
  // The flag is held here, around the call, so that the early return in BuildNodeGraph cannot
  // leave touches disabled.
  g_touchDisabled = true;
  BuildNodeGraph();
  g_touchDisabled = false;
}

void CTestHull::BuildNodeGraph() {
  // Removal is set before the build as the default for every result; only a linking failure
  // replaces it below, keeping the same think time.
  SetThink<&CBaseEntity::SUB_Remove>();
  m_pVars->nextthink = g_globals->time;
  int failing_node = 0;
  if (g_nodeGraph.BuildNodeGraph(m_pVars, failing_node) != GraphBuildResult::kLinkingFailed) {
    return;
  }
  SetThink<&CTestHull::ShowBadNode>();
  if (g_nodeGraph.NodeCount() > 0) UTIL_SetOrigin(m_pVars, g_nodeGraph.Node(failing_node).origin);
}

void CTestHull::ShowBadNode() {
  // Flying movement has no gravity, so the marker stays at the node.
  m_pVars->movetype = MOVETYPE_FLY;
  m_pVars->angles.y += kBadNodeTurn;
  // Fills the global forward and right vectors read below, so it must follow the turn. At 4
  // degrees every 0.1 seconds, the cross of particles turns fully in 9 seconds.
  UTIL_ComputeBasisVectors(m_pVars->angles);
  Vec3 origin = m_pVars->origin;
  Vec3 forward = g_globals->forward * kBadNodeSpread;
  Vec3 right = g_globals->right * kBadNodeSpread;
  Vec3 still;
  for (Vec3 at : {origin, origin + forward, origin - forward, origin + right, origin - right}) {
    g_engine.ParticleEffect(&at, &still, kBadNodeColour, kBadNodeCount);
  }
  m_pVars->nextthink = g_globals->time + kBadNodeInterval;
}

void CTestHull::PathFind() {
  int path[kMaxPathNodes];
  int count = g_nodeGraph.FindShortestPath(path, kPathFindFrom, kPathFindTo, NODE_SMALL_HULL, 0);
  if (count == 0) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "No Path!\n");
    return;
  }
  g_engine.ConsoleMessage(kConsoleDeveloper, "%d\n", count);
  // Draws count - 1 segments between neighbouring nodes, raised 8 units; a path of one node draws
  // none.
  for (int i = 0; i + 1 < count; ++i) {
    SendGraphLine(g_nodeGraph.Node(path[i]).origin + Vec3{0, 0, 8},
                  g_nodeGraph.Node(path[i + 1]).origin + Vec3{0, 0, 8});
  }
}

void CreateTestHull(EntityVars* node_entity) {
  CTestHull* hull = ConstructEntity<CTestHull>(nullptr);
  if (!hull) return;
  hull->m_pVars->classname = LiteralHandle("testhull");
  UTIL_SetOrigin(hull->m_pVars, node_entity->origin);
  hull->Spawn();
}

ENTITY_FACTORY(testhull, CTestHull)
EXPORT_THINK(CTestHull, DropDelay)
EXPORT_THINK(CTestHull, CallBuildNodeGraph)
EXPORT_THINK(CTestHull, ShowBadNode)
EXPORT_THINK(CTestHull, PathFind)
