/*
 * Holds the side table of depot object parts and the operations that the tree's objects share.
 * SpawnDepotObject claims an entry for an object and takes its spawn origin as home;
 * DepotGlideStep then moves it whenever its home has changed, and RemoveDepotObject gives the
 * entry up. Code that follows child pointers looks them up in the table first, because an entity
 * can vanish while a list still names it. Touch handling is separate: it finds the acting player,
 * runs a command and sets that player's cool-down.
 */
#include "depot_world/depot_object.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "depot_world/depot_hud.h"
#include "depot_world/depot_session.h"
#include "entity/depot_hooks.h"
#include "player/player.h"

namespace depot_parts {

// Owned here for the reasons given with DepotObjectParts; emptied when a map starts or a game
// is loaded (the world's precache), and with the module.
static std::vector<std::unique_ptr<DepotObjectParts>>& Table() {
  static std::vector<std::unique_ptr<DepotObjectParts>> table;
  return table;
}

// The address is only compared, never dereferenced, so a stale pointer from a child list may be
// passed. Without the null check, null could match an entry whose owner is gone.
DepotObjectParts* Find(const void* object) {
  if (!object) return nullptr;
  for (const auto& parts : Table()) {
    if (parts->owner.Get() == object) return parts.get();
  }
  return nullptr;
}

// Claiming twice is harmless: MakeDepotChild claims after Spawn and gets the entry that
// SpawnDepotObject made, with its contents intact.
DepotObjectParts& Claim(CBaseEntity* owner) {
  if (DepotObjectParts* parts = Find(owner)) return *parts;
  Sweep();
  auto& table = Table();
  table.push_back(std::make_unique<DepotObjectParts>());
  table.back()->owner.Set(owner);
  return *table.back();
}

void Release(const CBaseEntity* owner) {
  auto& table = Table();
  std::erase_if(table, [&](const auto& parts) { return parts->owner.Get() == owner; });
}

void Sweep() {
  std::erase_if(Table(), [](const auto& parts) { return !parts->owner; });
}

int Count() { return int(Table().size()); }

}  // namespace depot_parts

void ForgetDepotTree() { depot_parts::Table().clear(); }

CBasePlayer* DepotActingPlayer(CBaseEntity* toucher) {
  if (!toucher) return nullptr;
  if (toucher->IsPlayer()) return static_cast<CBasePlayer*>(toucher);
  // Only one step of ownership is followed, enough for a projectile owned by the player who fired
  // it.
  CBaseEntity* owner = CBaseEntity::Instance(toucher->m_pVars->owner);
  if (owner && owner->IsPlayer()) return static_cast<CBasePlayer*>(owner);
  return nullptr;
}

// The player must not be null, though DepotActingPlayer can return null. A touch at the exact end
// of the cool-down counts again.
bool DepotCoolingDown(CBasePlayer* player) {
  return player->m_flNextDepotTouch > UTIL_CurrentTime();
}

void SetDepotCoolDown(CBasePlayer* player, float seconds) {
  player->m_flNextDepotTouch = UTIL_CurrentTime() + seconds;
}

bool ShowDepotText(CBasePlayer* player, const char* command,
                   std::initializer_list<depot::TextRef> arguments, depot::ConsoleUi& collector,
                   const depot::TextBuffer& text) {
  DepotSession session;
  if (!session.Connect()) {
    UTIL_DepotErrorMessage(player, session.ErrorText().Text());
    SetDepotCoolDown(player, kCoolDownNoServer);
    return false;
  }
  // The text is read only after this call, so it may be the collector's own buffer, filled while
  // the command runs.
  session.Run(command, arguments, collector);
  if (!session.Disconnect()) UTIL_DepotWarningMessage(player, session.ErrorText().Text());
  UTIL_DepotInfoMessage(player, text.Text());
  SetDepotCoolDown(player, kCoolDownCommand);
  return true;
}

int RemoveRestoredDepotObject(CBaseEntity* object, CSaveReader& /*reader*/) {
  UTIL_MarkForRemoval(object);
  return 0;
}

// The parts are freed at once while the entity is only marked, so Find no longer knows it and a
// parts pointer held by the caller is dangling.
void RemoveDepotObject(CBaseEntity* object) {
  depot_parts::Release(object);
  UTIL_MarkForRemoval(object);
}

void RemoveDepotChildren(CBaseEntity* self, CBaseEntity* keep) {
  // Parts stay where they are while others come and go, so the lists may be held across the
  // removal of the subtrees.
  DepotObjectParts* parts = depot_parts::Find(self);
  if (!parts) return;
  for (ItemList* list : {&parts->children, &parts->files}) {
    bool kept = false;
    for (void* pointer = list->PopPointer(); pointer; pointer = list->PopPointer()) {
      // A child that something else removed, or one that has moved to another parent, is not
      // this object's to remove any more.
      DepotObjectParts* child_parts = depot_parts::Find(pointer);
      if (!child_parts || child_parts->parent.Get() != self) continue;
      CBaseEntity* child = child_parts->owner.Get();
      if (child == keep) {
        kept = true;
        continue;
      }
      // Must come before the child's own removal, which frees the lists that name its children.
      // child_parts is not to be used after that.
      child->RemoveOtherChildren(self);
      RemoveDepotObject(child);
    }
    // Put back only after the loop; appended inside it, the kept child would be popped again
    // without end. With children A, B, C and keep B, only B remains.
    if (kept) list->AppendPointer(keep);
  }
}

// Both lists are tried because the caller does not say which one holds the child. The child and
// its parts are left alone.
void ForgetDepotChild(CBaseEntity* self, CBaseEntity* child) {
  if (DepotObjectParts* parts = depot_parts::Find(self)) {
    parts->children.RemovePointer(child);
    parts->files.RemovePointer(child);
  }
}

bool DepotGlideStep(CBaseEntity* self, Vec3 mins, Vec3 maxs) {
  EntityVars* vars = self->m_pVars;
  if (UTIL_StepToward(vars->origin, self->m_vecHome)) {
    // At 10 units a step, one level of 100 units takes ten steps, about half a second.
    vars->nextthink = UTIL_CurrentTime() + kGlideThink;
    UTIL_SetSize(vars, mins, maxs);
    return true;
  }
  // An object at home keeps thinking, so a home changed later is noticed without anyone waking it.
  vars->nextthink = UTIL_CurrentTime() + kRestThink;
  return false;
}

void SpawnDepotObject(CBaseEntity* self, const DepotObjectLook& look) {
  EntityVars* vars = self->m_pVars;
  depot_parts::Claim(self);
  if (look.model) g_engine.SetModel(self->Slot(), look.model);
  UTIL_SetOrigin(vars, vars->origin);
  self->m_vecHome = vars->origin;
  // Set after the model, since setting a model can replace the box with the model's own bounds.
  UTIL_SetSize(vars, look.mins, look.maxs);
  vars->movetype = MOVETYPE_FLY;
  vars->solid = SOLID_BBOX;
  vars->nextthink = UTIL_CurrentTime() + look.first_think;
}
