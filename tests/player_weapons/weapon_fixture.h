// A game in the stand-in host for the weapons: a floor, one player standing on it with the skill
// settings of the weapons set, and targets that keep every blow they take. Tests hold the
// player's buttons for frames and read what the host saw: sounds, messages, events, entities.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "entity/base_entity.h"
#include "player/items/player_item.h"
#include "player/player.h"
#include "tests/support/host_fixture.h"

namespace weapons_test {

// Skill settings of the tests (level 1), named without the level digit.
constexpr float kCrowbarDamage = 10;
constexpr float kRifleGrenadeDamage = 100;
constexpr float kXbowClientDamage = 10;
constexpr float kXbowMonsterDamage = 50;
constexpr float kRocketDamage = 100;
constexpr float kGaussDamage = 20;
constexpr float kEgonNarrowDamage = 6;
constexpr float kEgonWideDamage = 14;
constexpr float kHandGrenadeDamage = 100;
constexpr float kSatchelDamage = 150;
constexpr float kTripmineDamage = 150;
constexpr float kSnarkHealth = 2;
constexpr float kSnarkBite = 10;
constexpr float kSnarkPop = 5;
constexpr float kHornetMonsterDamage = 4;

// What the player's weapon volume loses in one frame of 0.1 s (250 a second).
constexpr int kVolumeDecayPerFrame = 25;

// Temporary-effect messages and their codes.
constexpr int kTempEntity = 23;
constexpr int kTempExplosion = 3;
constexpr int kTempBeamFollow = 22;
constexpr int kTempSprite = 17;
constexpr int kTempWorldDecal = 116;
constexpr int kTempEntityDecal = 104;

// An entity that keeps every blow it takes and loses that much health; a creature of the given
// relationship class (0 none, 1 machine, others alive).
class CTarget : public CBaseEntity {
 public:
  void Spawn() override;
  int RelationshipClass() override { return relationship; }
  int TakeDamage(EntityVars* inflictor, EntityVars* attacker, float damage, int bits) override;
  int GetBloodColor() override { return -1; }

  struct Blow {
    EntityVars* inflictor;
    EntityVars* attacker;
    float damage;
    int bits;
  };
  // The blows in order. Kept inside the entity: the engine frees it without a destructor.
  class BlowLog {
   public:
    void push_back(const Blow& blow) {
      if (count_ < kCapacity) blows_[count_++] = blow;
    }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const Blow& operator[](std::size_t i) const { return blows_[i]; }
    const Blow& back() const { return blows_[count_ - 1]; }
    const Blow* begin() const { return blows_.data(); }
    const Blow* end() const { return blows_.data() + count_; }

   private:
    static constexpr std::size_t kCapacity = 256;
    std::array<Blow, kCapacity> blows_{};
    std::size_t count_ = 0;
  };
  BlowLog blows;
  int relationship = 0;
  float Total() const;
};

class WeaponFixture : public wf_test::HostFixture {
 protected:
  host::HostOptions Options() override;
  void BeforeMap() override;
  void StartMap() override;
  void SetUp() override;
  // Deathmatch rules instead of single play.
  virtual bool Multiplayer() { return false; }

  CBasePlayer& Player() { return *player_; }
  EntityVars& PlayerVars() { return *player_->m_pVars; }
  // Gives the player a weapon of the class and draws it; the weapon, or null.
  CBasePlayerWeapon* Give(const char* class_name);
  // Gives and draws the weapon and lets it settle, then sets the stock of the ammo when one is
  // named; the records are cleared after that.
  CBasePlayerWeapon& Draw(const char* class_name, const char* ammo = nullptr, int stock = 0);
  CBasePlayerWeapon* Active();
  int Stock(const char* ammo);
  void SetStock(const char* ammo, int count);
  // Holds the buttons for frames (0 releases them).
  void Hold(int buttons, int frames = 1);
  void HoldFor(int buttons, double seconds);
  // Lets any deploy delay and idle pass with no button held.
  void Settle(double seconds = 1.1) { HoldFor(0, seconds); }
  // Places the player (its feet) and sets its view.
  void Place(Vec3 origin, Vec3 view_angles = {});
  // Water over the player's head, from the next frame on.
  void Submerge() { AddWater(Vec3{-1024, -1024, -64}, Vec3{1024, 1024, 512}); }
  CTarget& Target(Vec3 origin, Vec3 half_size = {16, 16, 36}, int relationship = 7);

  // The view animations sent to the player, in order.
  std::vector<int> ViewAnimations();
  int LastViewAnimation();
  // The recorded event playbacks of a script ("PlaybackEvent events/glock1.sc flags ...").
  std::vector<std::string> Events(const std::string& script);
  int CountSounds(const std::string& sample);
  const host::SoundRecord* LastSound(const std::string& sample);
  std::vector<std::vector<int>> TempEffects(int code);
  int CountEntities(const std::string& class_name);
  std::vector<EntityVars*> EntitiesOf(const std::string& class_name);
  float Now() const { return float(Time()); }

 private:
  CBasePlayer* player_ = nullptr;
};

class MultiplayerWeaponFixture : public WeaponFixture {
 protected:
  bool Multiplayer() override { return true; }
};

}  // namespace weapons_test
