/*
 * Runs the life of a pickup: SpawnAsPickup places it as a trigger, and ItemTouch offers it to a
 * player who walks into it. Once taken, it is either removed or hidden by Respawn until
 * Materialize makes it touchable again. The game rules decide who may take it and when and where
 * it returns.
 */
#include "player/items/item.h"

#include "entity/sound.h"
#include "entity/util.h"
#include "player/game_rules.h"
#include "player/items/pickup_respawn.h"
#include "player/player.h"

namespace {

constexpr Vec3 kItemMins{-16, -16, 0};
constexpr Vec3 kItemMaxs{16, 16, 16};

}  // namespace

CBaseEntity* CItem::Respawn() {
  HidePickupAt(this, g_pGameRules->ItemRespawnSpot(this));
  SetThink<&CItem::Materialize>();
  m_pVars->nextthink = g_pGameRules->ItemRespawnTime(this);
  return this;
}

void CItem::Materialize() {
  ShowHiddenPickup(this);
  SetTouch<&CItem::ItemTouch>();
}

void CItem::ItemTouch(CBaseEntity* other) {
  if (!other || !other->IsPlayer()) return;
  auto* player = static_cast<CBasePlayer*>(other);
  if (!g_pGameRules->MayPickUpItem(player, this)) return;

  if (ApplyToPlayer(player)) {
    UseTargets(other, USE_TYPE_TOGGLE, 0);
    // Keeps an item from being taken again while it is hidden or waiting for removal; Materialize
    // sets the touch again.
    ClearTouch();
    g_pGameRules->ItemPickedUp(player, this);
    if (g_pGameRules->ItemRespawnPolicy(this) == GR_ITEM_RESPAWN_YES) {
      Respawn();
    } else {
      UTIL_MarkForRemoval(this);
    }
  } else if (g_givingAll) {
    UTIL_MarkForRemoval(this);
  }
}

void CItem::SpawnAsPickup(const char* model) {
  Precache();
  g_engine.SetModel(Slot(), model);
  m_pVars->movetype = MOVETYPE_TOSS;
  m_pVars->solid = SOLID_TRIGGER;
  UTIL_SetOrigin(m_pVars, m_pVars->origin);
  UTIL_SetSize(m_pVars, kItemMins, kItemMaxs);
  SetTouch<&CItem::ItemTouch>();
  if (g_engine.DropToFloor(Slot()) == 0) {
    Vec3 origin = m_pVars->origin;
    g_engine.ConsoleMessage(kConsoleLevelData, "Item %s fell out of level at %f,%f,%f", ClassName(),
                            double(origin.x), double(origin.y), double(origin.z));
    UTIL_MarkForRemoval(this);
  }
}

EXPORT_TOUCH(CItem, ItemTouch)
EXPORT_THINK(CItem, Materialize)
