// Sight, hearing and smell: what a monster sees and hears each think, which enemy it picks, and
// the conditions about that enemy.
#include <cmath>

#include "entity/saturating_int.h"
#include "monsters/base_monster.h"
#include "monsters/sound_list.h"

namespace {

constexpr int kMaxSeen = 100;
// Starting value for the nearest-so-far searches. In NearestHeard it is also a cutoff: a record
// 8192 units away or farther is not returned.
constexpr float kSearchStart = 8192;
constexpr float kNearUnseenEnemy = 256;  // an enemy this near is known even outside the cone
constexpr float kEnemyRouteDrift = 80;
constexpr int kWaterLevelDry = 0;
constexpr int kWaterLevelUnder = 3;
constexpr int kVisibleTries = 5;

// field_of_view is the cosine of the half angle: for a looker with level pitch, 0.5 takes in
// points up to 60 degrees to either side. Height is dropped from the direction, so a point well
// above or below can still pass. The call overwrites the shared basis vectors in g_globals.
bool InViewCone(EntityVars* looker, float field_of_view, Vec3 point) {
  UTIL_ComputeBasisVectors(looker->angles);
  Vec3 toward = point - looker->origin;
  toward.z = 0;
  toward = toward.Normalize();
  return toward.x * g_globals->forward.x + toward.y * g_globals->forward.y > field_of_view;
}

// Water surfaces block sight unevenly: one fully under water sees nothing dry, and one not
// fully under sees nothing fully under.
bool WaterBlocksSight(int looker_level, int other_level) {
  if (looker_level == kWaterLevelUnder) return other_level == kWaterLevelDry;
  return other_level == kWaterLevelUnder;
}

}  // namespace

bool CBaseMonster::IsPointInViewCone(Vec3 point) {
  return InViewCone(m_pVars, m_flFieldOfView, point);
}

bool CBaseMonster::IsInViewCone(CBaseEntity* entity) {
  return InViewCone(m_pVars, m_flFieldOfView, entity->m_pVars->origin);
}

// The trace passes through monsters and glass, so other bodies do not hide the target, and a
// fraction of 1 means it reached the target's eye position. Facing plays no part here; Look tests
// the view cone separately.
int CBaseEntity::IsEntityVisible(CBaseEntity* entity) {
  if (!entity) return 0;
  if (entity->m_pVars->flags & FL_NOTARGET) return 0;
  if (WaterBlocksSight(m_pVars->waterlevel, entity->m_pVars->waterlevel)) return 0;
  TraceResult trace;
  UTIL_TraceLineGlass(m_pVars->origin + m_pVars->view_ofs, entity->EyePosition(),
                      kTraceIgnoreMonsters, kTraceIgnoreGlass, Slot(), &trace);
  return trace.fraction == 1.0f;
}

// Rebuilds the sight conditions and the list of seen entities. The list is threaded through each
// seen entity's own m_pSightLink, with its head in this monster's, so it holds only until another
// monster's Look relinks one of them. BestVisibleEnemy has to walk it before that.
void CBaseMonster::Look(int distance) {
  ClearConditions(COND_SEES_HATED | COND_SEES_FEARED | COND_SEES_DISLIKED | COND_ENEMY_IN_SIGHT |
                  COND_PLAYER_IN_SIGHT | COND_SEES_NEMESIS);
  // Emptied before the prisoner test, so a prisoner ends up with no list and no sight conditions
  // instead of keeping those of an earlier look.
  m_pSightLink = nullptr;
  if (HasSpawnFlag(SF_MONSTER_PRISONER)) return;

  CBaseEntity* seen[kMaxSeen];
  Vec3 reach{float(distance), float(distance), float(distance)};
  int count = UTIL_CollectEntitiesInBox(seen, m_pVars->origin - reach, m_pVars->origin + reach,
                                        kCreatureFlags);
  int found = 0;
  for (int i = 0; i < count; ++i) {
    CBaseEntity* other = seen[i];
    if (other == this) continue;
    if (other->HasSpawnFlag(SF_MONSTER_PRISONER) || other->m_pVars->health <= 0) continue;
    // Relationship and view cone are tested before IsEntityVisible, which costs a trace.
    int relationship = GetRelationship(other);
    if (relationship == R_NO || !IsInViewCone(other)) continue;
    if ((other->m_pVars->flags & FL_NOTARGET) || !IsEntityVisible(other)) continue;

    if (other->m_pVars->flags & FL_CLIENT) {
      if (HasSpawnFlag(SF_MONSTER_WAIT_TILL_SEEN)) {
        // Such a monster only notices a player who looks at it.
        CBaseMonster* player = other->GetMonsterPointer();
        // Skipped before linking, so the player stays unnoticed for this look. Once the player
        // does face the monster the flag is dropped, and later looks no longer make this test.
        if (player && !player->IsInViewCone(this)) continue;
        m_pVars->spawnflags &= ~SF_MONSTER_WAIT_TILL_SEEN;
      }
      found |= COND_PLAYER_IN_SIGHT;
    }
    // Pushes onto the front, so the list runs in the reverse of the order in which the entities
    // were collected.
    other->m_pSightLink = m_pSightLink;
    m_pSightLink = other;
    if (other == m_hEnemy.Get()) found |= COND_ENEMY_IN_SIGHT;

    switch (relationship) {
      case R_DL:
        found |= COND_SEES_DISLIKED;
        break;
      case R_HT:
        found |= COND_SEES_HATED;
        break;
      case R_NM:
        found |= COND_SEES_NEMESIS;
        break;
      case R_FR:
        found |= COND_SEES_FEARED;
        break;
      case R_AL:
        break;
      default:
        g_engine.ConsoleMessage(kConsoleDeveloper, "%s can't assess %s\n", ClassName(),
                                other->ClassName());
        break;
    }
  }
  SetConditions(found);
}

// Picks the highest relationship first and the shortest distance second, so a higher-ranked target
// at 900 units beats a lower-ranked one at 100. One that does not rank above R_NO is never picked,
// because the tie branch needs a best already chosen. Null when nothing on the list qualifies.
CBaseEntity* CBaseMonster::BestVisibleEnemy() {
  CBaseEntity* best = nullptr;
  int best_relationship = R_NO;
  int nearest = int(kSearchStart);
  for (CBaseEntity* seen = m_pSightLink; seen; seen = seen->m_pSightLink) {
    if (!seen->IsAlive()) continue;
    int relationship = GetRelationship(seen);
    int distance = SaturatingInt((seen->m_pVars->origin - m_pVars->origin).Length());
    if (relationship > best_relationship) {
      best_relationship = relationship;
      nearest = distance;
      best = seen;
    } else if (relationship == best_relationship && best && distance <= nearest) {
      // At equal distance the later in the list wins.
      nearest = distance;
      best = seen;
    }
  }
  return best;
}

// Turns what Look found into m_hEnemy. It switches to another visible target only while the
// running schedule lists COND_ENEMY_CHANGED among its interrupts; under other schedules the
// present enemy stays. Returns whether there is an enemy at the end.
bool CBaseMonster::UpdateEnemy() {
  if (HasConditions(COND_SEES_HATED | COND_SEES_DISLIKED | COND_SEES_NEMESIS)) {
    CBaseEntity* seen = BestVisibleEnemy();
    if (seen && seen != m_hEnemy.Get() && m_pCurrentSchedule) {
      if (m_pCurrentSchedule->interrupt_mask & COND_ENEMY_CHANGED) {
        // Has to come before the assignments below, which overwrite both the enemy and the
        // position being stored.
        RememberEnemy(m_hEnemy.Get(), m_vecEnemyLKP);
        SetConditions(COND_ENEMY_CHANGED);
        m_hEnemy.Set(seen);
        m_vecEnemyLKP = seen->m_pVars->origin;
      }
      // The soldier behind the grenade is remembered too.
      CBaseEntity* owner = Instance(seen->m_pVars->owner);
      if (owner && (owner->m_pVars->flags & FL_MONSTER) && GetRelationship(owner) != R_NO) {
        RememberEnemy(owner, owner->m_pVars->origin);
      }
    }
  }
  // RecallEnemy sets m_hEnemy as a side effect, so it stands before the schedule tests: a
  // remembered enemy is taken up whatever the schedule, and those tests decide only whether the
  // condition is raised.
  if (!m_hEnemy && RecallEnemy() && m_pCurrentSchedule &&
      (m_pCurrentSchedule->interrupt_mask & COND_ENEMY_CHANGED)) {
    SetConditions(COND_ENEMY_CHANGED);
  }
  return bool(m_hEnemy);
}

// Takes the first empty of four slots. An enemy found before that slot keeps the position stored
// earlier, and when all four hold others the new one is not recorded.
void CBaseMonster::RememberEnemy(CBaseEntity* enemy, Vec3 position) {
  if (!enemy) return;
  for (int i = 0; i < 4; ++i) {
    if (m_hOldEnemy[i].Get() == enemy) return;
    if (!m_hOldEnemy[i]) {
      m_hOldEnemy[i].Set(enemy);
      m_vecOldEnemy[i] = position;
      return;
    }
  }
}

// Searches from the highest slot down, so with slots filled in order the latest one stored is
// tried first. Dead enemies are cleared on the way; the one recalled stays in its slot.
bool CBaseMonster::RecallEnemy() {
  for (int i = 3; i >= 0; --i) {
    CBaseEntity* old = m_hOldEnemy[i].Get();
    if (!old) continue;
    if (old->IsAlive()) {
      m_hEnemy.Set(old);
      m_vecEnemyLKP = m_vecOldEnemy[i];
      return true;
    }
    m_hOldEnemy[i].Clear();
  }
  return false;
}

// Needs a non-null enemy and a Look beforehand, since COND_ENEMY_IN_SIGHT comes from there.
// Returns whether the last known position was refreshed; a dead enemy ends it early with false.
bool CBaseMonster::UpdateEnemyConditions(CBaseEntity* enemy) {
  ClearConditions(COND_ENEMY_FACES_ME);
  if (IsEntityVisible(enemy)) {
    ClearConditions(COND_ENEMY_HIDDEN);
  } else {
    SetConditions(COND_ENEMY_HIDDEN);
  }
  if (!enemy->IsAlive()) {
    SetConditions(COND_ENEMY_KILLED);
    ClearConditions(COND_ENEMY_IN_SIGHT | COND_ENEMY_HIDDEN);
    return false;
  }

  EntityVars* theirs = enemy->m_pVars;
  // The distance used is to the nearest of three points: the enemy's origin and half its height
  // above and below. With the origin 100 units straight up and a height of 72, raised is 136 and
  // lowered is 64, so 64 is used. At most one of the two can be nearer than the origin, hence the
  // else.
  Vec3 half_height{0, 0, theirs->size.z * 0.5f};
  float distance = (theirs->origin - m_pVars->origin).Length();
  float raised = (theirs->origin + half_height - m_pVars->origin).Length();
  if (raised < distance) {
    distance = raised;
  } else {
    float lowered = (theirs->origin - half_height - m_pVars->origin).Length();
    if (lowered < distance) distance = lowered;
  }

  bool updated = false;
  if (HasConditions(COND_ENEMY_IN_SIGHT)) {
    m_vecEnemyLKP = theirs->origin;
    if (CBaseMonster* monster = enemy->GetMonsterPointer()) {
      if (monster->IsInViewCone(this)) SetConditions(COND_ENEMY_FACES_ME);
    }
    // The position is led by up to 0.05 s of the enemy's travel.
    if (!theirs->velocity.IsZero()) {
      // Subtracting a negative time moves the point forward: at 200 units a second and a roll of
      // -0.04 it lands 8 units ahead.
      m_vecEnemyLKP -= theirs->velocity * g_engine.RandomFloat(-0.05f, 0);
    }
    updated = true;
  } else if (!HasConditions(COND_ENEMY_HIDDEN) && distance <= kNearUnseenEnemy) {
    m_vecEnemyLKP = theirs->origin;
    updated = true;
  }

  if (distance >= m_flDistTooFar) {
    SetConditions(COND_ENEMY_OUT_OF_RANGE);
  } else {
    ClearConditions(COND_ENEMY_OUT_OF_RANGE);
  }
  if (CanCheckAttacks()) UpdateAttackConditions(enemy, distance);

  // Runs after the last known position is updated, because the route's final waypoint is compared
  // with it. A gap of 81 units refreshes the route, one of 80 does not.
  if (m_iMoveGoalKind == MOVEGOAL_ENEMY) {
    for (int i = m_iWaypoint; i < kRouteSize; ++i) {
      if (m_aWaypoints[i].type == (MOVEGOAL_ENEMY | WAYPOINT_LAST)) {
        if ((m_aWaypoints[i].location - m_vecEnemyLKP).Length() > kEnemyRouteDrift) {
          RouteRefresh();
        }
        break;
      }
    }
  }
  return updated;
}

void CBaseMonster::UpdateAttackConditions(CBaseEntity* enemy, float distance) {
  Vec3 toward = enemy->m_pVars->origin - m_pVars->origin;
  toward.z = 0;
  toward = toward.Normalize();
  // Computed afresh because the shared vectors may hold the enemy's facing: IsInViewCone in
  // UpdateEnemyConditions writes them for the enemy.
  UTIL_ComputeBasisVectors(m_pVars->angles);
  float dot = toward.x * g_globals->forward.x + toward.y * g_globals->forward.y;
  // Cleared first, so a bit set below reflects this call's dot and distance. Each check runs only
  // for a monster with the matching capability.
  ClearConditions(kAttackReadyConditions);
  if ((m_afCapability & CAP_RANGE_ATTACK1) && CheckRangeAttack1(dot, distance)) {
    SetConditions(COND_RANGED1_READY);
  }
  if ((m_afCapability & CAP_RANGE_ATTACK2) && CheckRangeAttack2(dot, distance)) {
    SetConditions(COND_RANGED2_READY);
  }
  if ((m_afCapability & CAP_MELEE_ATTACK1) && CheckMeleeAttack1(dot, distance)) {
    SetConditions(COND_MELEE1_READY);
  }
  if ((m_afCapability & CAP_MELEE_ATTACK2) && CheckMeleeAttack2(dot, distance)) {
    SetConditions(COND_MELEE2_READY);
  }
}

// Links the records this monster notices through m_iNextHeard, which leaves the active list's own
// m_iNextIndex intact. The records are shared, so the heard list holds only until another
// monster's Listen relinks them; PNearestSound and PBestScent have to be called before that.
void CBaseMonster::Listen() {
  m_iHeardSoundList = kSoundListEnd;
  ClearConditions(COND_HEAR_SOUND | COND_SMELL_NOTICED | COND_FOOD_SMELLED);
  m_afHeardSoundTypes = 0;

  int mask = SoundMask();
  // A schedule can only narrow what is noticed: a kind has to be in both masks.
  if (m_pCurrentSchedule) mask &= m_pCurrentSchedule->sound_mask;
  float sensitivity = HearingSensitivity();
  Vec3 ears = HearingPosition();

  // The active list is bounded by the pool; a damaged link cannot make the walk endless.
  int index = CSoundEnt::ActiveList();
  for (int steps = 0; index != kSoundListEnd && steps < kSoundListSize; ++steps) {
    CSound* sound = SoundPointerForIndex(index);
    if (!sound) break;
    // Sensitivity scales the record's radius: a sound of radius 200 reaches ears 300 units away at
    // sensitivity 1.5, but not at 1.
    if ((sound->m_iTypeBits & mask) &&
        (sound->m_vecPosition - ears).Length() <= float(sound->m_iRadius) * sensitivity) {
      sound->m_iNextHeard = m_iHeardSoundList;
      m_iHeardSoundList = index;
      if (sound->IsSound()) {
        SetConditions(COND_HEAR_SOUND);
      } else if (sound->m_iTypeBits & kFoodTypes) {
        SetConditions(COND_SMELL_NOTICED | COND_FOOD_SMELLED);
      } else {
        SetConditions(COND_SMELL_NOTICED);
      }
      m_afHeardSoundTypes |= sound->m_iTypeBits;
    }
    index = sound->m_iNextIndex;
  }
}

namespace {

// The heard record of the wanted kind nearest to a point, walking one monster's audible list.
CSound* NearestHeard(int head, int kinds, Vec3 from) {
  CSound* best = nullptr;
  float nearest = kSearchStart;
  int index = head;
  for (int steps = 0; index != kSoundListEnd && steps < kSoundListSize; ++steps) {
    CSound* sound = SoundPointerForIndex(index);
    if (!sound) break;
    if (sound->m_iTypeBits & kinds) {
      float distance = (sound->m_vecPosition - from).Length();
      // The comparison is strict, so of two equally distant records the first on the list wins.
      if (distance < nearest) {
        nearest = distance;
        best = sound;
      }
    }
    index = sound->m_iNextHeard;
  }
  return best;
}

}  // namespace

// Null has two usual causes: nothing was noticed, which is reported, or no sound was among the
// noticed records, which is not. Distance is taken from the ears, whereas PBestScent measures from
// the origin.
CSound* CBaseMonster::PNearestSound() {
  if (m_iHeardSoundList == kSoundListEnd) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "ERROR! monster %s has no audible sounds!\n",
                            ClassName());
    return nullptr;
  }
  return NearestHeard(m_iHeardSoundList, kSoundTypes, HearingPosition());
}

CSound* CBaseMonster::PBestScent() {
  if (m_iHeardSoundList == kSoundListEnd) {
    g_engine.ConsoleMessage(kConsoleDeveloper, "ERROR! PBestScent() has empty soundlist!\n");
    return nullptr;
  }
  return NearestHeard(m_iHeardSoundList, kScentTypes, m_pVars->origin);
}

// Tries random points in the target's box. False means that none of five tries was clear, not that
// the whole box is hidden, and the output point is written only on success.
bool FindVisiblePointInBox(EntityVars* looker, EntityVars* target, Vec3* point, float margin) {
  // Not fully under water looking at fully under, or fully under looking at dry.
  if (looker->waterlevel != kWaterLevelUnder && target->waterlevel == kWaterLevelUnder) {
    return false;
  }
  if (looker->waterlevel == kWaterLevelUnder && target->waterlevel == kWaterLevelDry) return false;
  Vec3 eye = looker->origin + looker->view_ofs;
  // The margin pulls every face inwards: with mins.x -16, maxs.x 16 and a margin of 5, candidates
  // lie from -11 to 11 around the origin.
  Vec3 low = target->origin + target->mins + Vec3{margin, margin, margin};
  Vec3 high = target->origin + target->maxs - Vec3{margin, margin, margin};
  for (int attempt = 0; attempt < kVisibleTries; ++attempt) {
    Vec3 candidate{g_engine.RandomFloat(low.x, high.x), g_engine.RandomFloat(low.y, high.y),
                   g_engine.RandomFloat(low.z, high.z)};
    TraceResult trace;
    UTIL_TraceLineGlass(eye, candidate, kTraceIgnoreMonsters, kTraceIgnoreGlass, SlotOf(looker),
                        &trace);
    if (trace.fraction == 1.0f) {
      *point = candidate;
      return true;
    }
  }
  return false;
}
