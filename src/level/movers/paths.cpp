/*
 * Links path nodes into a track and walks along it. Activate turns the target names into handles
 * and tells the node ahead who precedes it; Use later flips spawn flags only. GetNext and
 * GetPrevious read those flags and resolve the handles again on each call, so a switched branch
 * counts from the next step on with no relinking, and a link that no longer leads to a path track
 * reads as the end of the line. WalkAlong and NearestNode rest on these two.
 */
#include "level/movers/paths.h"

#include <cstring>

#include "entity/factory.h"
#include "entity/util.h"

namespace {

constexpr int kMaxIdleSteps = 9999;    // steps of a walk that cover no distance
constexpr int kMaxNearestWalk = 9999;  // nodes a nearest-node search visits
constexpr Vec3 kNodeHalfSize{8, 8, 8};

// Past node b, going on from node a through b by distance.
void Project(CPathTrack* a, CPathTrack* b, Vec3& position, float distance) {
  if (!a || !b) return;
  Vec3 direction = b->m_pVars->origin - a->m_pVars->origin;
  // Two nodes in one place give no direction to normalize; straight up stands in.
  direction = direction.IsZero() ? Vec3{0, 0, 1} : direction.Normalize();
  position = b->m_pVars->origin + direction * distance;
}

float HorizontalDistance(Vec3 a, Vec3 b) { return (a - b).Length2D(); }

}  // namespace

class CPathCorner : public CPointEntity {
 public:
  void Spawn() override {}
  void KeyValue(KeyValueRecord& key) override {
    if (!TakeKey(key, "wait", m_flWait)) key.handled = 0;
  }
  float GetDelay() override { return m_flWait; }

  float m_flWait = 0;  // seconds

  SAVE_TABLE(CPathCorner, CPointEntity, FIELD(m_flWait));
};

// A class name is a variable that save data can set on any entity: the object's own class decides.
CPathTrack* CPathTrack::FromSlot(EntitySlot* slot) {
  // Both tests must pass: a path track whose class name was changed is refused here, and another
  // entity that bears the name fails the cast below. Either way the caller gets null.
  if (!slot || !slot->private_data || std::strcmp(Text(slot->vars.classname), "path_track") != 0)
    return nullptr;
  return dynamic_cast<CPathTrack*>(CBaseEntity::Instance(slot));
}

CPathTrack* CPathTrack::UsableNode(CPathTrack* node, bool test_disabled) {
  if (!node || (test_disabled && node->IsDisabled())) return nullptr;
  return node;
}

void CPathTrack::KeyValue(KeyValueRecord& key) {
  if (!TakeKey(key, "altpath", m_altName)) key.handled = 0;
}

void CPathTrack::Spawn() {
  m_pVars->solid = SOLID_TRIGGER;
  UTIL_SetSize(m_pVars, -kNodeHalfSize, kNodeHalfSize);
  // Must come before any node's Activate: clearing later would drop a previous link that another
  // node has already written here.
  m_pnext.Clear();
  m_pprevious.Clear();
}

void CPathTrack::Activate() {
  // A node without a name cannot be another's target, and it does not look for its own successor
  // either.
  if (!m_pVars->targetname) return;
  if (m_pVars->target) {
    CBaseEntity* next = UTIL_NextEntityByName(nullptr, Text(m_pVars->target));
    if (!next) {
      g_engine.ConsoleMessage(kConsoleNotice, "Dead end link %s\n", Text(m_pVars->target));
    } else {
      // The search stops at the first entity of that name. If that is no path track, the link
      // stays empty without the notice above.
      CPathTrack* node = FromEntity(next);
      m_pnext = node;
      if (node) node->TakePrevious(this);
    }
  }
  if (m_altName) {
    if (CBaseEntity* alternate = UTIL_NextEntityByName(nullptr, Text(m_altName))) {
      CPathTrack* node = FromEntity(alternate);
      m_paltpath = node;
      if (node) node->TakePrevious(this);
    }
  }
}

// Example: a node whose altpath is "siding" refuses the node named "siding" here, since
// GetPrevious can already reach it through m_paltpath. Among the others, the one activated last
// wins.
void CPathTrack::TakePrevious(CPathTrack* previous) {
  // A node reached as someone's alternate keeps its own way back.
  if (m_altName && std::strcmp(Text(previous->m_pVars->targetname), Text(m_altName)) == 0) return;
  m_pprevious = previous;
}

// The reverse flag tells at which end the branch lies: the alternate replaces the next node
// without it and the previous node with it, so one switch never changes both directions.
CPathTrack* CPathTrack::GetNext() const {
  CPathTrack* alternate = FromSlot(m_paltpath.Slot());
  if (alternate && HasSpawnFlag(SF_PATH_ALT_ON) && !HasSpawnFlag(SF_PATH_ALT_REVERSE))
    return alternate;
  return FromSlot(m_pnext.Slot());
}

CPathTrack* CPathTrack::GetPrevious() const {
  CPathTrack* alternate = FromSlot(m_paltpath.Slot());
  if (alternate && HasSpawnFlag(SF_PATH_ALT_ON) && HasSpawnFlag(SF_PATH_ALT_REVERSE))
    return alternate;
  return FromSlot(m_pprevious.Slot());
}

void CPathTrack::SetDisabled(bool disabled) {
  if (disabled)
    m_pVars->spawnflags |= SF_PATH_DISABLED;
  else
    m_pVars->spawnflags &= ~SF_PATH_DISABLED;
}

void CPathTrack::Use(CBaseEntity*, CBaseEntity*, USE_TYPE use_type, float) {
  // A node with an alternate switches its branch and is not disabled by a use; a node without one
  // turns itself off and on.
  if (m_paltpath.Slot()) {
    if (UseChangesState(use_type, !HasSpawnFlag(SF_PATH_ALT_ON)))
      m_pVars->spawnflags ^= SF_PATH_ALT_ON;
  } else if (UseChangesState(use_type, !IsDisabled())) {
    m_pVars->spawnflags ^= SF_PATH_DISABLED;
  }
}

CPathTrack* CPathTrack::WalkAlong(Vec3& position, float distance, bool move) {
  CPathTrack* p = this;
  Vec3 current = position;
  int idle = 0;
  // A ring of nodes in one place never uses up the distance: give up after a while.
  auto stalled = [&idle](float before, float after) {
    // A step too short to change the float distance counts as idle too; real progress starts the
    // count again.
    idle = after < before ? 0 : idle + 1;
    return idle > kMaxIdleSteps;
  };

  if (distance >= 0) {
    const float asked = distance;
    // Example: nodes at x 0, 100 and 200, position 50, distance 120, called on the first. Reaching
    // 100 uses 50; the next segment is longer than the 70 left, so position becomes 170 and the
    // node at 100 is returned.
    while (distance > 0) {
      CPathTrack* next = UsableNode(p->GetNext(), move);
      if (!next) {
        if (!move) Project(p->GetPrevious(), p, position, distance);
        return nullptr;
      }
      const Vec3 direction = next->m_pVars->origin - current;
      const float length = direction.Length();
      // Already on the last node. With nothing used up this is a dead end; otherwise the last two
      // nodes share a place and the walk ends at the first of them.
      if (length == 0 && !UsableNode(next->GetNext(), move)) {
        return distance == asked ? nullptr : p;
      }
      // Strictly longer, so length is above 0 for the division, and an exact fit lands on the next
      // node and returns it.
      if (length > distance) {
        position = current + direction * distance / length;
        return p;
      }
      const float before = distance;
      distance -= length;
      current = next->m_pVars->origin;
      p = next;
      position = current;
      if (stalled(before, distance)) return nullptr;
    }
    position = current;
    return p;
  }

  distance = -distance;
  // Here p begins the segment, so the walk first goes to p and then steps back. From 170 by -120:
  // 70 reaches the node at 100, then 50 more gives position 50 and the node at 0.
  while (distance > 0) {
    const Vec3 direction = p->m_pVars->origin - current;
    const float length = direction.Length();
    if (length == 0) {
      CPathTrack* previous = UsableNode(p->GetPrevious(), move);
      if (!previous) {
        if (!move) Project(p->GetNext(), p, position, distance);
        return nullptr;
      }
      p = previous;
      if (stalled(distance, distance)) return nullptr;
      continue;
    }
    if (length > distance) {
      position = current + direction * distance / length;
      return p;
    }
    const float before = distance;
    distance -= length;
    current = p->m_pVars->origin;
    position = current;
    CPathTrack* previous = UsableNode(p->GetPrevious(), move);
    if (!previous) return nullptr;
    p = previous;
    if (stalled(before, distance)) return nullptr;
  }
  position = current;
  return p;
}

CPathTrack* CPathTrack::NearestNode(Vec3 point) {
  CPathTrack* nearest = this;
  float best = HorizontalDistance(m_pVars->origin, point);
  int walked = 0;
  // Follows the branches as they are switched now and passes through disabled nodes. Nodes behind
  // this one are met only if the track is a ring.
  for (CPathTrack* node = GetNext(); node && node != this; node = node->GetNext()) {
    if (++walked > kMaxNearestWalk) {
      g_engine.ConsoleMessage(kConsoleLevelData, "Bad sequence of path_tracks from %s",
                              Text(m_pVars->targetname));
      return nullptr;
    }
    const float distance = HorizontalDistance(node->m_pVars->origin, point);
    if (distance < best) {
      best = distance;
      nearest = node;
    }
  }
  return nearest;
}

ENTITY_FACTORY(path_corner, CPathCorner)
ENTITY_FACTORY(path_track, CPathTrack)
