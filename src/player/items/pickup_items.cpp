// The pickup items of the map, and "world_items", the placeholder that becomes one of them.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "entity/factory.h"
#include "entity/saturating_int.h"
#include "entity/sound.h"
#include "entity/util.h"
#include "player/game_rules.h"
#include "player/hud_messages.h"
#include "player/items/item.h"
#include "player/items/item_info.h"
#include "player/player.h"
#include "player/skill_data.h"

namespace {

constexpr int kSuitBit = kWeaponSuit;
constexpr int kSpawnFlagShortSuitLogon = 0x1;
constexpr float kMaxArmour = 100;
// Armour points per spoken step; 100 points make 20 steps.
constexpr int kArmourPerSentenceStep = 5;
constexpr float kBatterySentenceRepeat = 30;   // seconds
constexpr float kAntidoteSentenceRepeat = 60;  // seconds
constexpr int kItemAntidotes = 2;              // index of m_rgItems
constexpr int kItemSecurityCards = 3;

// The suit is a bit in the same mask as the carried weapons, so code that rewrites the whole mask
// also decides whether the player has a suit.
bool HasSuit(const CBasePlayer* player) { return (player->m_pVars->weapons & kSuitBit) != 0; }

class CSuitItem : public CItem {
 public:
  void Spawn() override { SpawnAsPickup("models/w_suit.mdl"); }
  void Precache() override { g_engine.PrecacheModel("models/w_suit.mdl"); }
  // Like the other items here, returns 1 when the player took the item and 0 when it was refused.
  // The spawn flag picks the short sentence over the long one.
  int ApplyToPlayer(CBasePlayer* player) override {
    if (HasSuit(player)) return 0;
    EmitSuitSound(player, HasSpawnFlag(kSpawnFlagShortSuitLogon) ? "!RUZ_A0" : "!RUZ_AAx");
    player->m_pVars->weapons |= kSuitBit;
    return 1;
  }
};

class CBatteryItem : public CItem {
 public:
  void Spawn() override { SpawnAsPickup("models/w_battery.mdl"); }
  void Precache() override {
    g_engine.PrecacheModel("models/w_battery.mdl");
    g_engine.PrecacheSound("items/gunpickup2.wav");
  }
  int ApplyToPlayer(CBasePlayer* player) override {
    EntityVars* vars = player->m_pVars;
    // Both refusals come before any change, so a player with full armour or without a suit leaves
    // the battery untouched.
    if (vars->armorvalue >= kMaxArmour || !HasSuit(player)) return 0;
    // Caps the sum: with a battery worth 15, a player at 90 ends at 100, not 105.
    vars->armorvalue = std::fmin(vars->armorvalue + gSkillData.battery, kMaxArmour);
    EmitEntitySound(player, CHAN_ITEM, "items/gunpickup2.wav", 1.0f, ATTN_NORM, 0, 100);
    hud::ItemPickup(MessageTo::One(player), ClassName());

    // Uses the armour after the pickup, and steps are counted from 0. Armour 100 gives 20 and then
    // 19, armour 15 gives 3 and then 2, and armour 3 gives 0 and stays there.
    int step = SaturatingInt(std::round(vars->armorvalue)) / kArmourPerSentenceStep;
    if (step > 0) --step;
    char sentence[24];
    // Full armour makes "!RUZ_19P", well within the buffer.
    std::snprintf(sentence, sizeof sentence, "!RUZ_%1dP", step);
    player->QueueSuitSpeech(sentence, false, kBatterySentenceRepeat);
    return 1;
  }
};

class CAntidoteItem : public CItem {
 public:
  void Spawn() override { SpawnAsPickup("models/w_antidote.mdl"); }
  void Precache() override { g_engine.PrecacheModel("models/w_antidote.mdl"); }
  // Never refused: needs no suit and sets no upper limit on the count.
  int ApplyToPlayer(CBasePlayer* player) override {
    player->QueueSuitSpeech("!RUZ_DET4", false, kAntidoteSentenceRepeat);
    ++player->m_rgItems[kItemAntidotes];
    return 1;
  }
};

class CSecurityItem : public CItem {
 public:
  void Spawn() override { SpawnAsPickup("models/w_security.mdl"); }
  void Precache() override { g_engine.PrecacheModel("models/w_security.mdl"); }
  int ApplyToPlayer(CBasePlayer* player) override {
    // Only counts the card; there is no sound, HUD message or limit.
    ++player->m_rgItems[kItemSecurityCards];
    return 1;
  }
};

class CLongJumpItem : public CItem {
 public:
  void Spawn() override { SpawnAsPickup("models/w_longjump.mdl"); }
  void Precache() override { g_engine.PrecacheModel("models/w_longjump.mdl"); }
  int ApplyToPlayer(CBasePlayer* player) override {
    // Needs the suit and works once; a player who already has the module leaves this one lying.
    if (player->m_fLongJump || !HasSuit(player)) return 0;
    player->m_fLongJump = 1;
    // The field above is the game's own record, while this key hands the ability to the engine's
    // physics data for the player. Both have to be set together.
    g_engine.SetPhysicsValue(player->Slot(), "slj", "1");
    hud::ItemPickup(MessageTo::One(player), ClassName());
    EmitSuitSound(player, "!RUZ_A1");
    return 1;
  }
};

class CHealthKitItem : public CItem {
 public:
  void Spawn() override { SpawnAsPickup("models/w_medkit.mdl"); }
  void Precache() override {
    g_engine.PrecacheModel("models/w_medkit.mdl");
    g_engine.PrecacheSound("items/smallmedkit1.wav");
  }
  int ApplyToPlayer(CBasePlayer* player) override {
    // Zero means that no health was taken, so the kit stays for someone else without a sound or
    // HUD message.
    if (!player->TakeHealth(gSkillData.healthkit, 0)) return 0;
    hud::ItemPickup(MessageTo::One(player), ClassName());
    EmitEntitySound(player, CHAN_ITEM, "items/smallmedkit1.wav", 1.0f, ATTN_NORM, 0, 100);
    // ItemTouch decides the same once more after this.
    if (g_pGameRules->ItemRespawnPolicy(this) == GR_ITEM_RESPAWN_YES) {
      Respawn();
    } else {
      UTIL_MarkForRemoval(this);
    }
    return 1;
  }
};

// Turns into the item its "type" names and removes itself.
class CWorldItemSpawner : public CBaseEntity {
 public:
  void KeyValue(KeyValueRecord& key) override {
    if (!TakeKey(key, "type", m_iType)) CBaseEntity::KeyValue(key);
  }
  // Creates the real item at this entity's place, hands over its map settings and then goes away,
  // whether or not the creation worked.
  void Spawn() override {
    CBaseEntity* item = nullptr;
    if (const char* name = ItemClassOfType(m_iType)) {
      item = CBaseEntity::Create(name, m_pVars->origin, m_pVars->angles);
    }
    if (item) {
      // Copied after Create has returned, so nothing inside that call can depend on them. The suit
      // is unaffected, as it reads its spawn flag only when picked up.
      item->m_pVars->target = m_pVars->target;
      item->m_pVars->targetname = m_pVars->targetname;
      item->m_pVars->spawnflags = m_pVars->spawnflags;
    } else {
      g_engine.ConsoleMessage(kConsoleNotice, "unable to create world_item %d\n", m_iType);
    }
    // Must stay last, since the entity's own fields may not be used once the engine has removed
    // it.
    g_engine.RemoveEntity(Slot());
  }

 private:
  // Type 44, for example, gives a battery. Other numbers, including the default 0 of a missing
  // key, give null, which Spawn reports on the console.
  static const char* ItemClassOfType(int type) {
    switch (type) {
      case 42:
        return "item_antidote";
      case 43:
        return "item_security";
      case 44:
        return "item_battery";
      case 45:
        return "item_suit";
      default:
        return nullptr;
    }
  }

  int m_iType = 0;
};

}  // namespace

// ItemClassOfType creates four of these by name, so a renamed entry has to be changed there too.
ENTITY_FACTORY(item_suit, CSuitItem)
ENTITY_FACTORY(item_battery, CBatteryItem)
ENTITY_FACTORY(item_antidote, CAntidoteItem)
ENTITY_FACTORY(item_security, CSecurityItem)
ENTITY_FACTORY(item_longjump, CLongJumpItem)
ENTITY_FACTORY(item_healthkit, CHealthKitItem)
ENTITY_FACTORY(world_items, CWorldItemSpawner)
