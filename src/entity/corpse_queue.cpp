/*
 * Keeps dead players' bodies visible by copying their variables into entities linked in a ring
 * through owner. CreateCorpseQueue has to run first; each CopyToBodyQueue then fills the entity at
 * g_nextCorpse and steps on to that entity's owner.
 */
#include "entity/corpse_queue.h"

#include "entity/factory.h"
#include "entity/util.h"

namespace {

constexpr int kRenderFxDeadPlayer = 17;

class CCorpseQueueEntry : public CBaseEntity {
 public:
  int Capabilities() override { return CAP_DONT_SAVE; }
};

// The next entity of the ring to use; empty until a level made the ring.
EntityHandle g_nextCorpse;

}  // namespace

void CreateCorpseQueue() {
  EntitySlot* first = nullptr;
  EntitySlot* previous = nullptr;
  for (int i = 0; i < kCorpseQueueLength; ++i) {
    EntitySlot* slot = g_engine.CreateNamedEntity(LiteralHandle("bodyque"));
    // A failed creation only shortens the ring. If all fail, first stays null and later copies do
    // nothing.
    if (!slot) continue;
    if (previous) {
      previous->vars.owner = slot;
    } else {
      first = slot;
    }
    previous = slot;
  }
  // Closes the ring; a lone entity becomes its own owner and is reused for each body.
  if (previous) previous->vars.owner = first;
  g_nextCorpse.Set(first);
}

void CopyToBodyQueue(EntityVars* player) {
  EntitySlot* slot = g_nextCorpse.Slot();
  if (!player || !slot || (player->effects & kEffectNoDraw)) return;
  EntityVars& body = slot->vars;
  body.angles = player->angles;
  body.model = player->model;
  body.modelindex = player->modelindex;
  body.frame = player->frame;
  body.colormap = player->colormap;
  body.movetype = MOVETYPE_TOSS;
  body.velocity = player->velocity;
  body.flags = 0;
  body.deadflag = player->deadflag;
  body.renderfx = kRenderFxDeadPlayer;
  // Carries the player's entity index, not a brightness.
  body.renderamt = float(g_engine.IndexOfEntity(SlotOf(player)));
  body.effects = player->effects | kEffectNoInterpolation;
  body.sequence = player->sequence;
  body.animtime = player->animtime;
  UTIL_SetOrigin(&body, player->origin);
  UTIL_SetSize(&body, player->mins, player->maxs);
  // The copy above must leave the body's owner alone, because it is the link to the next entity.
  g_nextCorpse.Set(body.owner);
}

EntitySlot* NextCorpseSlot() { return g_nextCorpse.Slot(); }

ENTITY_FACTORY(bodyque, CCorpseQueueEntry)
