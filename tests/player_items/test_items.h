// Weapons and ammunition that exist only in these tests, so that the item framework can be shown
// without the real weapons: a clip gun, a gun that never reloads by itself, and a melee bar.
#pragma once

#include <array>
#include <cstddef>

#include "player/items/player_ammo.h"
#include "player/items/player_item.h"
#include "player/player.h"

namespace items_test {

// A record of what a test entity was given, kept inside the entity: the engine frees entities
// without running destructors, so they hold no heap memory.
template <typename T, std::size_t N = 16>
class FixedLog {
 public:
  void push_back(const T& item) {
    if (count_ < N) items_[count_++] = item;
  }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const T& operator[](std::size_t i) const { return items_.at(i); }

 private:
  std::array<T, N> items_{};
  std::size_t count_ = 0;
};

constexpr int kTestGunId = 20;
constexpr int kTestShotgunId = 21;
constexpr int kTestBarId = 22;

// "weapon_testgun": 9mm, a clip of 5, 10 rounds with it, weight 10, HUD slot 1.
// "weapon_testshotgun": buckshot, a clip of 8, no automatic reload, weight 15, slot 2, and
// "Hornets" as its secondary ammunition. "weapon_testbar": no ammunition, weight 0, slot 0.
class CTestWeapon : public CBasePlayerWeapon {
 public:
  void Precache() override;
  int Deploy() override {
    return DeployWithModels("models/v_test.mdl", "models/p_test.mdl", 1, "test");
  }
  void PrimaryFire() override;
  void SecondaryFire() override { ++secondary_fires; }
  void Reload() override;
  void Idle() override { ++idles; }

  int primary_fires = 0;
  int secondary_fires = 0;
  int reloads = 0;
  int idles = 0;
};

// "ammo_testclip": 17 rounds of 9mm.
class CTestAmmo : public CBasePlayerAmmo {
 public:
  void Spawn() override;
  void Precache() override;
  int GrantAmmo(CBaseEntity* toucher) override;
};

// "test_damage_log": a small solid box that keeps every blow it takes.
class CDamageLog : public CBaseEntity {
 public:
  void Spawn() override;
  int TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage, int bits) override {
    blows.push_back({inflictor, attacker, damage, bits});
    return 1;
  }
  struct Blow {
    EntityVars* inflictor;
    EntityVars* attacker;
    float damage;
    int bits;
  };
  FixedLog<Blow> blows;
};

// Registers the test weapons in the item-info table and the ammunition registry.
void RegisterTestWeapons();

// Takes the depot beam weapons that every player spawns with out of the player's hands, so that
// a test of the framework sees its own weapons alone.
void TakeAwayBeamWeapons(CBasePlayer& player);

}  // namespace items_test
