// The part of the tree below the root that depots, directories and files share.
#include "depot_world/depot_hud.h"
#include "depot_world/depot_objects.h"
#include "player/player.h"

CBaseEntity* CDepotNode::Parent() const {
  DepotObjectParts* parts = depot_parts::Find(this);
  return parts ? parts->parent.Get() : nullptr;
}

const char* CDepotNode::Name() const {
  DepotObjectParts* parts = depot_parts::Find(this);
  return parts ? parts->name.Text() : "";
}

void CDepotNode::SetLevel(int level) {
  CBaseEntity* parent = Parent();
  if (level > 0 && parent) {
    Vec3 above = parent->GetHomePosition();
    m_vecHome.x = above.x;
    m_vecHome.y = above.y;
  }
  m_vecHome.z += float(level - m_iLevel) * kLevelHeight;
  m_iLevel = std::int16_t(level);
  if (parent) parent->SetLevel(level + 1);
}

void CDepotNode::Glide(const DepotObjectLook& look) {
  if (!InsideWorldBounds()) {
    if (CBaseEntity* parent = Parent()) parent->RemoveChild(this);
    // Its subtree goes with it, so that no child is left with a parent that is gone.
    RemoveDepotChildren(this, nullptr);
    RemoveDepotObject(this);
    return;
  }
  DepotGlideStep(this, look.mins, look.maxs);
}

bool CDepotNode::BeginExpansion(CBasePlayer* player, const char* notice) {
  // Expanded last; unless that expansion found no server, when it may be tried again.
  if (m_iLevel == 1 && !m_fExpansionFailed) return false;
  UTIL_DepotInfoMessage(player, notice);
  RemoveOtherChildren(this);
  SetLevel(1);
  if (CBaseEntity* parent = Parent()) parent->RemoveOtherChildren(this);
  return true;
}
