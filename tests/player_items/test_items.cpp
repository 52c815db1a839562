/*
 * Supplies the weapons, ammunition and damage recorder that the player item tests spawn by class
 * name. Each weapon's Spawn sets its id and ammunition state, precaches, sets the world model and
 * starts falling, while FillItemInfo gives the framework its static data. Firing and reloading are
 * shared in CTestWeapon and count their calls for the tests to read. The factories at global scope
 * tie the class names to the types.
 */
#include "tests/player_items/test_items.h"

#include <cstring>
#include <string_view>

#include "entity/factory.h"
#include "entity/sound.h"
#include "entity/util.h"

namespace items_test {

namespace {

class CTestGun : public CTestWeapon {
 public:
  void Spawn() override {
    m_iId = kTestGunId;
    // The first pickup fills the clip of 5 and leaves 5 in stock; a second copy adds all 10,
    // making 15.
    m_iDefaultAmmo = 10;
    Precache();
    g_engine.SetModel(Slot(), "models/w_test.mdl");
    StartFalling();
  }
  int FillItemInfo(ItemInfo* info) override {
    *info = ItemInfo{1, 0, "9mm", 250, nullptr, -1, "weapon_testgun", 5, kTestGunId, 0, 10};
    return 1;
  }
};

class CTestShotgun : public CTestWeapon {
 public:
  void Spawn() override {
    m_iId = kTestShotgunId;
    m_iDefaultAmmo = 12;
    Precache();
    g_engine.SetModel(Slot(), "models/w_test.mdl");
    StartFalling();
  }
  int FillItemInfo(ItemInfo* info) override {
    *info = ItemInfo{2,
                     0,
                     "buckshot",
                     125,
                     "Hornets",
                     8,
                     "weapon_testshotgun",
                     8,
                     kTestShotgunId,
                     kItemFlagNoAutoReload,
                     15};
    return 1;
  }
};

class CTestBar : public CTestWeapon {
 public:
  void Spawn() override {
    m_iId = kTestBarId;
    // With -1 the clip is not counted: PrimaryFire lowers only a clip above zero, so this stays
    // -1.
    m_iClip = -1;
    Precache();
    g_engine.SetModel(Slot(), "models/w_test.mdl");
    StartFalling();
  }
  int FillItemInfo(ItemInfo* info) override {
    *info = ItemInfo{0, 0, nullptr, -1, nullptr, -1, "weapon_testbar", -1, kTestBarId, 0, 0};
    return 1;
  }
};

}  // namespace

void CTestWeapon::Precache() {
  g_engine.PrecacheModel("models/w_test.mdl");
  g_engine.PrecacheModel("models/v_test.mdl");
  g_engine.PrecacheModel("models/p_test.mdl");
  g_engine.PrecacheSound("items/9mmclip1.wav");
  g_engine.PrecacheSound("weapons/357_cock1.wav");
}

void CTestWeapon::PrimaryFire() {
  ++primary_fires;
  // An empty clip stays at 0, yet the call is still counted above.
  if (m_iClip > 0) --m_iClip;
  m_flNextPrimaryAttack = g_globals->time + 0.1f;
}

void CTestWeapon::Reload() {
  ++reloads;
  // The size comes from the weapon's own item info, so one Reload serves clips of 5 and 8.
  ReloadFromStock(Info().max_clip, 2, 1.5f);
}

void CTestAmmo::Precache() {
  g_engine.PrecacheModel("models/w_testclip.mdl");
  g_engine.PrecacheSound("items/9mmclip1.wav");
}

void CTestAmmo::Spawn() {
  Precache();
  g_engine.SetModel(Slot(), "models/w_testclip.mdl");
  InitAmmoPickup();
}

int CTestAmmo::GrantAmmo(CBaseEntity* toucher) {
  // Refused ammunition returns before the sound, so a failed pickup is silent.
  if (toucher->GiveAmmo(17, "9mm", 250) == -1) return 0;
  EmitEntitySound(this, CHAN_ITEM, "items/9mmclip1.wav", 1, ATTN_NORM, 0, 100);
  return 1;
}

void CDamageLog::Spawn() {
  m_pVars->takedamage = DAMAGE_YES;
  m_pVars->solid = SOLID_BBOX;
  UTIL_SetSize(m_pVars, Vec3{-8, -8, -8}, Vec3{8, 8, 8});
}

void RegisterTestWeapons() {
  UTIL_PrecacheOtherWeapon("weapon_testgun");
  UTIL_PrecacheOtherWeapon("weapon_testshotgun");
  UTIL_PrecacheOtherWeapon("weapon_testbar");
}

}  // namespace items_test

using items_test::CTestAmmo;
using CTestGun = items_test::CTestGun;
using CTestShotgun = items_test::CTestShotgun;
using CTestBar = items_test::CTestBar;
ENTITY_FACTORY(weapon_testgun, CTestGun)
ENTITY_FACTORY(weapon_testshotgun, CTestShotgun)
ENTITY_FACTORY(weapon_testbar, CTestBar)
ENTITY_FACTORY(ammo_testclip, CTestAmmo)
using items_test::CDamageLog;
ENTITY_FACTORY(test_damage_log, CDamageLog)

namespace items_test {

// Each search finishes before anything is unlinked, so the walk never follows the m_pNext of a
// removed item. A name the player lacks is skipped.
void TakeAwayBeamWeapons(CBasePlayer& player) {
  for (std::string_view name : {"weapon_short", "weapon_expand"}) {
    CBasePlayerItem* found = nullptr;
    for (CBasePlayerItem* head : player.m_rgpPlayerItems) {
      for (CBasePlayerItem* item = head; item; item = item->m_pNext) {
        if (name == item->ClassName()) found = item;
      }
    }
    if (!found) continue;
    // The weapon in hand is holstered while still carried, and the pointer is cleared so that it
    // doesn't outlive the killed item.
    if (player.m_pActiveItem == found) {
      found->Holster();
      player.m_pActiveItem = nullptr;
    }
    player.RemovePlayerItem(found);
    found->Kill();
  }
}

}  // namespace items_test
