// The three weapons every player spawns with, as plain carried weapons without ammunition, for
// the tests of the player. Their factories are weak: once the module builds a weapon of its own
// under the same class name, the module's wins and the tests carry the real one.
#include "entity/factory.h"
#include "player/items/player_item.h"

namespace {

struct StandInSpec {
  const char* class_name;
  int id;
  int slot;
  int position;
};

constexpr StandInSpec kCrowbar{"weapon_crowbar", WEAPON_CROWBAR, 0, 0};
constexpr StandInSpec kShortBeam{"weapon_short", WEAPON_SHORT_BEAM, 1, 0};
constexpr StandInSpec kExpandBeam{"weapon_expand", WEAPON_EXPAND_BEAM, 1, 1};

template <const StandInSpec& kSpec>
class CStandInWeapon : public CBasePlayerWeapon {
 public:
  void Spawn() override {
    m_iId = kSpec.id;
    m_iClip = -1;
    StartFalling();
  }
  int FillItemInfo(ItemInfo* info) override {
    info->slot = kSpec.slot;
    info->position = kSpec.position;
    info->max_ammo1 = -1;
    info->max_ammo2 = -1;
    info->name = kSpec.class_name;
    info->max_clip = -1;
    info->id = kSpec.id;
    return 1;
  }
};

}  // namespace

#define STAND_IN_FACTORY(map_class, spec)                            \
  WF_EXPORT __attribute__((weak)) void map_class(EntityVars* vars) { \
    ConstructEntity<CStandInWeapon<spec>>(vars);                     \
  }

STAND_IN_FACTORY(weapon_crowbar, kCrowbar)
STAND_IN_FACTORY(weapon_short, kShortBeam)
STAND_IN_FACTORY(weapon_expand, kExpandBeam)
