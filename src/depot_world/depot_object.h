// What the depot objects share: the table that holds their names and child lists, the acting
// player and its cool-down, the recipe by which an object shows a depot command's text, the
// glide toward home, and the tree bookkeeping of removing subtrees.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "depot_client/client/console_ui.h"
#include "depot_client/support/text_buffer.h"
#include "depot_world/item_list.h"
#include "entity/base_entity.h"
#include "entity/entity_handle.h"
#include "entity/factory.h"
#include "entity/util.h"

class CBasePlayer;

// Seconds of a player's depot cool-down after each kind of touch.
constexpr float kCoolDownName = 0.2f;
constexpr float kCoolDownDepotName = 0.25f;
constexpr float kCoolDownCommand = 0.5f;
constexpr float kCoolDownNoServer = 20.0f;

constexpr float kLevelHeight = 100;   // units between two levels of the expanded column
constexpr float kGlideThink = 0.05f;  // seconds between glide steps
constexpr float kRestThink = 0.5f;    // seconds between thinks at home

// The heap-held part of a depot object: its name, its parent and its child lists. The engine
// frees an entity's memory without running its destructor, so these live in a module-wide table
// that owns them by the object's handle. An object releases them when it is removed; those of
// an object that the engine freed otherwise are freed when the next object claims its own.
struct DepotObjectParts {
  EntityHandle owner;
  EntityHandle parent;  // empty for the root and for an object made by its factory alone
  depot::TextBuffer name;
  ItemList children;  // depots, directories or revisions
  ItemList files;     // the files of a depot or directory
};

namespace depot_parts {

// New parts for the object (its old ones when it has some).
DepotObjectParts& Claim(CBaseEntity* owner);
// The object's parts; null for an object that has none (any more).
DepotObjectParts* Find(const void* object);
void Release(const CBaseEntity* owner);
// Frees the parts of every object that is gone.
void Sweep();
// How many parts the table holds.
int Count();

}  // namespace depot_parts

// The player a touch is for: the toucher, else the toucher's owner; null when neither is one.
CBasePlayer* DepotActingPlayer(CBaseEntity* toucher);
// Whether the player's depot touches are ignored now.
bool DepotCoolingDown(CBasePlayer* player);
void SetDepotCoolDown(CBasePlayer* player, float seconds);

// Runs one command on a connection of its own and shows the collected text to the player as
// information. A connection failure is shown as an error with the long cool-down; a failure
// reported at the disconnect as a warning before the text. False when the connection failed.
bool ShowDepotText(CBasePlayer* player, const char* command,
                   std::initializer_list<depot::TextRef> arguments, depot::ConsoleUi& collector,
                   const depot::TextBuffer& text);

// Nothing of the tree is saved: an object that an engine brings back from a save all the same
// removes itself. Returns 0.
int RemoveRestoredDepotObject(CBaseEntity* object, CSaveReader& reader);
// Marks the object for removal and frees its parts.
void RemoveDepotObject(CBaseEntity* object);
// Empties the object's child lists: every child but keep goes with its subtree; keep stays.
void RemoveDepotChildren(CBaseEntity* self, CBaseEntity* keep);
// Removes the child from the object's lists.
void ForgetDepotChild(CBaseEntity* self, CBaseEntity* child);

// One glide step toward home; when it moved, the box is set again (which re-links the entity)
// and the next think comes soon, else in half a second. True when it moved.
bool DepotGlideStep(CBaseEntity* self, Vec3 mins, Vec3 maxs);

// The class's box, its model and the first think after spawning.
struct DepotObjectLook {
  const char* model;
  Vec3 mins;
  Vec3 maxs;
  float first_think;  // seconds after spawning
};
// What every Spawn does after its Precache: the model, origin, home, size, flying, solid, level
// 0, and the first think. The behaviours are the class's own.
void SpawnDepotObject(CBaseEntity* self, const DepotObjectLook& look);

// Where a new child starts, where it glides to, and its name.
struct DepotChildPlace {
  Vec3 start;
  Vec3 home;
  depot::TextRef name;
};
// A child object of the class made in a new entity and appended to the list: spawned at the
// world's origin, then placed at its start with its home, name and parent, thinking at once.
// Prepare runs before its Spawn. Null when the engine has no room.
template <typename Child, typename Prepare>
Child* MakeDepotChild(CBaseEntity* parent, ItemList& list, const char* map_class,
                      const DepotChildPlace& place, Prepare prepare);

template <typename Child, typename Prepare>
Child* MakeDepotChild(CBaseEntity* parent, ItemList& list, const char* map_class,
                      const DepotChildPlace& place, Prepare prepare) {
  Child* child = ConstructEntity<Child>(nullptr);
  if (!child) return nullptr;
  list.AppendPointer(child);
  child->m_pVars->classname = LiteralHandle(map_class);
  prepare(*child);
  child->Spawn();
  // Placed and linked where it starts to glide from, not left linked at the world's origin.
  UTIL_SetOrigin(child->m_pVars, place.start);
  child->m_vecHome = place.home;
  DepotObjectParts& parts = depot_parts::Claim(child);
  parts.name.Set(place.name);
  parts.parent.Set(parent);
  child->m_pVars->nextthink = UTIL_CurrentTime();
  return child;
}
