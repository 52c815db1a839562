/*
 * Lets the host make three bare weapons by class name. Each constant spec is bound into its own
 * class from one template, and AddStandInWeapons files that class's Make under the spec's name. An
 * entity made this way takes its id at spawn, and its slot and position in FillItemInfo, from the
 * same constant.
 */
#include "tests/player/stand_in_weapons.h"

#include "entity/factory.h"
#include "player/items/player_item.h"

namespace player_test {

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

// The spec is a template argument because Make has to be a plain function that takes the entity
// variables alone.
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

  static void Make(EntityVars* vars) { ConstructEntity<CStandInWeapon>(vars); }
};

}  // namespace

void AddStandInWeapons(host::Host& host) {
  for (auto [name, factory] :
       {std::pair{kCrowbar.class_name, &CStandInWeapon<kCrowbar>::Make},
        std::pair{kShortBeam.class_name, &CStandInWeapon<kShortBeam>::Make},
        std::pair{kExpandBeam.class_name, &CStandInWeapon<kExpandBeam>::Make}}) {
    host.stand_in_factories.emplace(name, factory);
  }
}

}  // namespace player_test
