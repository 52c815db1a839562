// "trigger_changelevel" and "trigger_transition": the volume that asks the engine for the next
// map, and the level list that tells the engine which entities travel, relative to a landmark.
#include "level/triggers/level_change.h"

#include <cstring>
#include <string_view>

#include "entity/factory.h"
#include "entity/save_restore.h"
#include "entity/util.h"
#include "level/triggers/base_trigger.h"
#include "level/triggers/fire_and_remove.h"
#include "player/game_rules.h"
#include "player/world_links.h"

namespace {

constexpr int SF_CHANGELEVEL_USE_ONLY = 0x2;
constexpr int kNameLength = 32;  // characters of a map or landmark name with its terminator
constexpr int kCapabilitiesAlwaysCarried = ~(CAP_MASTER - 1);  // any bit from CAP_MASTER up
constexpr int kMsgCdTrack = 32;
constexpr int kMsgIntermission = 30;
constexpr int kIntermissionTrack = 3;

// The names given to the engine; the trigger itself is freed by the change.
char g_nextMap[kNameLength];
char g_nextLandmark[kNameLength];

// Cuts a long name to 31 characters and always writes the terminator. The array reference fixes
// the size of the destination at compile time, and from must not be null.
void CopyName(char (&to)[kNameLength], const char* from) {
  std::size_t length = std::strlen(from);
  if (length >= kNameLength) length = kNameLength - 1;
  std::memcpy(to, from, length);
  to[length] = 0;
}

bool IsClass(EntitySlot* slot, const char* class_name) {
  return std::strcmp(Text(slot->vars.classname), class_name) == 0;
}

// Entities of a field value in the engine's order; the search ends at the world or null.
EntitySlot* NextByField(EntitySlot* after, const char* field, const char* value) {
  EntitySlot* slot = g_engine.FindEntityByField(after, field, value);
  return slot && g_engine.OffsetOfEntity(slot) != 0 ? slot : nullptr;
}

}  // namespace

class CChangeLevel : public CBaseTrigger {
 public:
  void Spawn() override;
  void KeyValue(KeyValueRecord& key) override;
  int Capabilities() override { return 0; }

  void UseChangeLevel(CBaseEntity* activator, CBaseEntity* caller, USE_TYPE use_type, float value);
  void TouchChangeLevel(CBaseEntity* other);
  void ExecuteChangeLevel();

  char m_szMapName[kNameLength] = {};
  char m_szLandmarkName[kNameLength] = {};
  StringHandle m_changeTarget;
  float m_changeTargetDelay = 0;  // seconds

 private:
  void StartChange(CBaseEntity* activator);

  SAVE_TABLE(CChangeLevel, CBaseTrigger, FIELD(m_szMapName), FIELD(m_szLandmarkName),
             FIELD(m_changeTarget), FIELD(m_changeTargetDelay));
};

void CChangeLevel::KeyValue(KeyValueRecord& key) {
  const std::string_view name = key.key;
  if (name == "map" || name == "landmark") {
    const bool map = name == "map";
    // A name that is too long is only reported. It is still stored, cut to 31 characters, and the
    // key counts as handled.
    if (std::strlen(key.value) >= kNameLength) {
      g_engine.ConsoleMessage(
          kConsoleLevelData,
          map ? "Map name '%s' too long (32 chars)\n" : "Landmark name '%s' too long (32 chars)\n",
          key.value);
    }
    CopyName(map ? m_szMapName : m_szLandmarkName, key.value);
    key.handled = 1;
    return;
  }
  if (TakeKey(key, "changetarget", m_changeTarget)) return;
  if (TakeKey(key, "changedelay", m_changeTargetDelay)) return;
  CBaseTrigger::KeyValue(key);
}

void CChangeLevel::Spawn() {
  if (!m_szMapName[0])
    g_engine.ConsoleMessage(kConsoleNotice, "a trigger_changelevel doesn't have a map");
  if (!m_szLandmarkName[0]) {
    g_engine.ConsoleMessage(kConsoleNotice, "trigger_changelevel to %s doesn't have a landmark",
                            m_szMapName);
  }
  // An unnamed volume cannot be the target of anything, so it gets no use call-back.
  if (m_pVars->targetname) SetUse<&CChangeLevel::UseChangeLevel>();
  SetUpVolume();
  if (!HasSpawnFlag(SF_CHANGELEVEL_USE_ONLY)) SetTouch<&CChangeLevel::TouchChangeLevel>();
}

void CChangeLevel::TouchChangeLevel(CBaseEntity* other) {
  if (other && std::strcmp(other->ClassName(), "player") == 0) StartChange(other);
}

void CChangeLevel::UseChangeLevel(CBaseEntity* activator, CBaseEntity*, USE_TYPE, float) {
  StartChange(activator);
}

// Both the touch and the use end here. The checks come first, so a refused change neither fires
// targets nor leaves an entity behind.
void CChangeLevel::StartChange(CBaseEntity* activator) {
  EntityVars& v = *m_pVars;
  if (g_pGameRules && g_pGameRules->IsDeathmatch()) return;
  // Several touches or uses can arrive in one frame. The stamp is written before the remaining
  // checks, so a refused attempt also blocks repeats until the time moves on.
  if (v.dmgtime == g_globals->time) return;  // one change per time stamp
  v.dmgtime = g_globals->time;

  // The test below is made on the player in the first slot, even when something else was the
  // activator.
  CBaseEntity* player = UTIL_PlayerInSlot(1);
  if (!player) return;
  if (!EntityInTransitionVolume(player, m_szLandmarkName)) {
    g_engine.ConsoleMessage(kConsoleDeveloper,
                            "Player isn't in the transition volume %s, aborting\n",
                            m_szLandmarkName);
    return;
  }

  if (m_changeTarget)
    CreateFireAndRemove(m_changeTarget, m_changeTargetDelay, player->m_pVars->origin);

  CopyName(g_nextMap, m_szMapName);
  m_hActivator = activator;
  UseTargets(activator, USE_TYPE_TOGGLE, 0);

  // The buffer outlives each change. Without this reset, a landmark that is not found would leave
  // the name from an earlier change to be sent to the engine.
  g_nextLandmark[0] = 0;
  if (EntitySlot* landmark = FindLandmarkEntity(m_szLandmarkName)) {
    CopyName(g_nextLandmark, m_szLandmarkName);
    // Positions are carried relative to the landmark: with it at x 100, something at x 110 is 10
    // units past it and arrives 10 units past the landmark of the same name in the next map.
    g_globals->landmark_offset = landmark->vars.origin;
  }
  g_engine.ConsoleMessage(kConsoleNotice, "CHANGE LEVEL: %s %s\n", g_nextMap, g_nextLandmark);
  // A volume without a map fires its targets but has nowhere to go.
  if (m_szMapName[0]) g_engine.ChangeLevel(g_nextMap, g_nextLandmark);
}

// Requests no map itself. It sends all clients the CD track message, whose two bytes are the track
// to play and the track to loop, and then the intermission message.
void CChangeLevel::ExecuteChangeLevel() {
  g_engine.MessageBegin(kMsgAll, kMsgCdTrack, nullptr, nullptr);
  g_engine.WriteByte(kIntermissionTrack);
  g_engine.WriteByte(kIntermissionTrack);
  g_engine.MessageEnd();
  g_engine.MessageBegin(kMsgAll, kMsgIntermission, nullptr, nullptr);
  g_engine.MessageEnd();
}

// Sized by its brush, then invisible to the clients: only its box counts.
class CTransitionVolume : public CPointEntity {
 public:
  void Spawn() override {
    EntityVars& v = *m_pVars;
    v.solid = SOLID_NOT;
    v.movetype = MOVETYPE_NONE;
    // This must come before the model is cleared, because it gives the volume the bounds that
    // EntityInTransitionVolume tests against.
    g_engine.SetModel(Slot(), Text(v.model));
    v.model = StringHandle{};
    v.modelindex = 0;
  }
};

EntitySlot* FindLandmarkEntity(const char* name) {
  if (name && *name) {
    for (EntitySlot* slot = NextByField(nullptr, "targetname", name); slot;
         slot = NextByField(slot, "targetname", name)) {
      // A name alone does not identify a landmark, since the transition volumes that belong to it
      // bear the same name. The search goes on until the class matches too.
      if (IsClass(slot, "info_landmark")) return slot;
    }
  }
  g_engine.ConsoleMessage(kConsoleLevelData, "Can't find landmark %s\n", name ? name : "");
  return nullptr;
}

// Decides whether an entity may cross at a landmark. Volumes of the same name act as a union, so
// touching one of them is enough.
int EntityInTransitionVolume(CBaseEntity* entity, const char* landmark_name) {
  if (!entity) return 0;
  if (entity->Capabilities() & kCapabilitiesAlwaysCarried) return 1;
  // Weapons follow their owner and travel with it.
  if (entity->m_pVars->movetype == MOVETYPE_FOLLOW && entity->m_pVars->aiment) {
    // From here on the box of the followed entity is tested in place of the weapon's own.
    if (CBaseEntity* aim = CBaseEntity::Instance(entity->m_pVars->aiment)) entity = aim;
  }
  bool any = false;
  for (EntitySlot* slot = NextByField(nullptr, "targetname", landmark_name); slot;
       slot = NextByField(slot, "targetname", landmark_name)) {
    if (!IsClass(slot, "trigger_transition")) continue;
    CBaseEntity* volume = CBaseEntity::Instance(slot);
    if (!volume) continue;
    any = true;
    if (entity->Intersects(volume)) return 1;
  }
  // Without a transition volume nothing limits the crossing, so the answer is yes. Once at least
  // one exists, an entity that touches none of them stays behind.
  return any ? 0 : 1;
}

// Returns 1 when an entry was written at list[count] and 0 when the input was incomplete or
// already listed. It does not know the size of the list, so the caller must make sure there is
// room and raise the count itself.
int AddLevelTransition(LevelTransitionEntry* list, int count, const char* map_name,
                       const char* landmark_name, EntitySlot* landmark) {
  if (!list || !map_name || !*map_name || !landmark_name || !*landmark_name || !landmark) return 0;
  for (int i = 0; i < count; ++i) {
    // Two triggers that lead to the same map by the same landmark share one entry; the same
    // landmark with another map gets an entry of its own.
    if (list[i].landmark == landmark && std::strcmp(list[i].map_name, map_name) == 0) return 0;
  }
  LevelTransitionEntry& entry = list[count];
  CopyName(entry.map_name, map_name);
  CopyName(entry.landmark_name, landmark_name);
  entry.landmark = landmark;
  entry.landmark_origin = landmark->vars.origin;
  return 1;
}

// Works in two passes: first it lists the connections of this map, then, if a save is in progress,
// it marks in the entity table what crosses at each of them. The index of a connection in the list
// is also its bit in those marks, so the order must not change between the passes.
int FillTransitionList(LevelTransitionEntry* list, int maximum) {
  if (maximum > kMaxLevelConnections) maximum = kMaxLevelConnections;
  int count = 0;
  for (EntitySlot* slot = NextByField(nullptr, "classname", "trigger_changelevel");
       slot && count < maximum; slot = NextByField(slot, "classname", "trigger_changelevel")) {
    // Found by class name, which save data can give any entity.
    auto* trigger = dynamic_cast<CChangeLevel*>(CBaseEntity::Instance(slot));
    if (!trigger) continue;
    EntitySlot* landmark = FindLandmarkEntity(trigger->m_szLandmarkName);
    if (landmark && AddLevelTransition(list, count, trigger->m_szMapName, trigger->m_szLandmarkName,
                                       landmark)) {
      ++count;
    }
  }

  SaveRestoreData* data = g_globals->save_data;
  // Without save data there is no entity table to mark, and the list of connections alone is the
  // result.
  if (!data || !data->entities) return count;
  CSaveRestoreBuffer buffer(data);
  for (int i = 0; i < count; ++i) {
    CBaseEntity* recorded[kMaxTransitionEntities];
    int flags_of[kMaxTransitionEntities];
    int found = 0;
    // The engine returns the entities visible from the landmark as a list linked through chain,
    // which ends at the world.
    for (EntitySlot* slot = g_engine.EntitiesInVisibleSet(list[i].landmark);
         slot && g_engine.OffsetOfEntity(slot) != 0; slot = slot->vars.chain) {
      CBaseEntity* entity = CBaseEntity::Instance(slot);
      if (!entity) continue;
      const int caps = entity->Capabilities();
      if (caps & CAP_DONT_SAVE) continue;
      int flags = caps & CAP_ACROSS_TRANSITION ? kEntityTableTravels : 0;
      // A global entity is recorded even if it lacks the travel capability, unless it is dormant.
      // One with neither flag is skipped before it takes up a place in the arrays.
      if (slot->vars.globalname && !entity->IsDormant()) flags |= kEntityTableGlobal;
      if (!flags) continue;
      if (found == kMaxTransitionEntities) {
        g_engine.ConsoleMessage(kConsoleLevelData, "Too many entities across a transition!");
        // Leaves only the gathering loop: the entities already recorded are still marked, and the
        // next connection starts again from zero.
        break;
      }
      recorded[found] = entity;
      flags_of[found] = flags;
      ++found;
    }
    for (int j = 0; j < found; ++j) {
      if (!EntityInTransitionVolume(recorded[j], list[i].landmark_name)) continue;
      // The low bits say which connections an entity crosses. For the third entry, i is 2 and the
      // bit is 4, passed along with the travel or global flags.
      buffer.SetEntityFlags(buffer.EntityIndexOfEntity(recorded[j]), flags_of[j] | (1 << i));
    }
  }
  return count;
}

int BuildTransitionList(LevelTransitionEntry* levels, int maximum) {
  return FillTransitionList(levels, maximum);
}

ENTITY_FACTORY(trigger_changelevel, CChangeLevel)
ENTITY_FACTORY(trigger_transition, CTransitionVolume)
EXPORT_USE(CChangeLevel, UseChangeLevel)
EXPORT_TOUCH(CChangeLevel, TouchChangeLevel)
EXPORT_THINK(CChangeLevel, ExecuteChangeLevel)
