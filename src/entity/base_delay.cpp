/*
 * Turns map keys into a delay and a kill target, then fires in one of two ways. With no delay,
 * UseTargets removes the kill targets and fires the rest at once; otherwise it fills a temporary
 * entity whose DelayThink calls UseTargets again and then removes that entity.
 */
#include "entity/base_delay.h"

#include <cstdlib>
#include <cstring>

#include "entity/factory.h"
#include "entity/util.h"

void CBaseDelay::KeyValue(KeyValueRecord& key) {
  if (TakeKey(key, "delay", m_flDelay)) return;
  if (TakeKey(key, "killtarget", m_iszKillTarget)) return;
  CBaseEntity::KeyValue(key);
}

void CBaseDelay::UseTargets(CBaseEntity* activator, USE_TYPE use_type, float value) {
  if (!m_pVars->target && !m_iszKillTarget) return;

  // With a delay of 2.5 at time 10, the relay thinks at 12.5.
  if (m_flDelay != 0) {
    // A relay carries the firing to its think time; the value is not kept, and the activator
    // only when it is a player.
    EntitySlot* slot = g_engine.CreateEntity();
    auto* relay = slot ? ConstructEntity<CBaseDelay>(&slot->vars) : nullptr;
    if (!relay) return;
    relay->m_pVars->classname = LiteralHandle("DelayedUse");
    relay->m_pVars->nextthink = g_globals->time + m_flDelay;
    relay->SetThink<&CBaseDelay::DelayThink>();
    relay->m_pVars->button = int(use_type);
    relay->m_iszKillTarget = m_iszKillTarget;
    // Must be 0, or DelayThink would make another relay instead of firing.
    relay->m_flDelay = 0;
    relay->m_pVars->target = m_pVars->target;
    relay->m_pVars->owner = activator && activator->IsPlayer() ? activator->Slot() : nullptr;
    return;
  }

  // An empty kill target names nothing (searched for, it would find every unnamed entity).
  if (m_iszKillTarget && *Text(m_iszKillTarget)) {
    const char* kill = Text(m_iszKillTarget);
    g_engine.ConsoleMessage(kConsoleDeveloper, "KillTarget: %s\n", kill);
    EntitySlot* slot = nullptr;
    // Offset 0 is the world, which ends the search.
    while ((slot = g_engine.FindEntityByField(slot, "targetname", kill)) != nullptr &&
           g_engine.OffsetOfEntity(slot) != 0) {
      CBaseEntity* victim = Instance(slot);
      if (!victim) continue;
      g_engine.ConsoleMessage(kConsoleDeveloper, "killing %s\n", victim->ClassName());
      UTIL_MarkForRemoval(victim);
    }
  }
  // Runs after the kill loop, so an entity under both names is already marked and FireNamedTargets
  // passes over it.
  if (m_pVars->target) {
    FireNamedTargets(Text(m_pVars->target), activator, this, use_type, value);
  }
}

void CBaseDelay::DelayThink() {
  CBaseEntity* activator = m_pVars->owner ? Instance(m_pVars->owner) : nullptr;
  UseTargets(activator, USE_TYPE(m_pVars->button), 0);
  // Comes last, since the relay must not be used once removed.
  g_engine.RemoveEntity(Slot());
}

ENTITY_FACTORY(DelayedUse, CBaseDelay)
EXPORT_THINK(CBaseDelay, DelayThink)
