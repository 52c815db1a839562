// The "game_" entities: invisible entities that a map wires to triggers to keep score, show
// text, end the match, count, hurt or equip players and manage teams. Each may name a master,
// and then acts only while that master lets the activator through.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "entity/factory.h"
#include "entity/saturating_int.h"
#include "entity/util.h"
#include "player/game_rules.h"
#include "player/player.h"

namespace {

// Scoring, text and equip entities give this same bit a meaning of their own (kAllowNegative,
// kAllPlayers, kUseOnly), so RemoveWhenFired must not be called from those classes.
constexpr int kSpawnFlagRemoveOnFire = 0x1;
// Hull numbers for TraceModel. The player zone picks one by the player's ducking flag, so that the
// tested box matches the player's real size.
constexpr int kHullHuman = 1;
constexpr int kHullDucking = 3;

// Accepts null, because an entity can be fired without an activator. A true result also allows the
// static_cast to CBasePlayer further down.
bool IsPlayerEntity(CBaseEntity* entity) { return entity && entity->IsPlayer(); }

// Common base of the rule entities. A derived Use asks MasterAllows before anything else and,
// where the class supports one-shot use, calls RemoveWhenFired after its targets have fired.
// Derived KeyValue methods pass the keys they don't know down here, or "master" would be lost.
class CRuleEntity : public CBaseEntity {
 public:
  // Clears the model as well as hiding the entity. A class that needs its model later, such as the
  // player zone, has to replace this method instead of calling it.
  void Spawn() override {
    m_pVars->solid = SOLID_NOT;
    m_pVars->movetype = MOVETYPE_NONE;
    m_pVars->effects = kEffectNoDraw;
    m_pVars->frame = 0;
    m_pVars->model = StringHandle{};
  }
  void KeyValue(KeyValueRecord& key) override {
    if (std::strcmp(key.key, "master") == 0) {
      m_iszMaster = AllocString(key.value);
      key.handled = 1;
      return;
    }
    CBaseEntity::KeyValue(key);
  }

 protected:
  // With no master set everyone passes, a null activator included, so each caller still has to
  // check the activator before using it.
  bool MasterAllows(CBaseEntity* activator) {
    return !m_iszMaster || UTIL_MasterAllows(m_iszMaster, activator);
  }
  // The counter writes its frags after calling this, so the entity has to stay valid until the
  // running Use returns.
  void RemoveWhenFired() {
    if (HasSpawnFlag(kSpawnFlagRemoveOnFire)) UTIL_MarkForRemoval(this);
  }

 public:
  StringHandle m_iszMaster;

  SAVE_TABLE(CRuleEntity, CBaseEntity, FIELD(m_iszMaster));
};

// Adds its points ("points") to the activating player, or to the player's whole team.
class CGameScore : public CRuleEntity {
 public:
  // The points are kept in the entity's frags variable, so they need no field or save entry of
  // their own.
  void KeyValue(KeyValueRecord& key) override {
    if (std::strcmp(key.key, "points") == 0) {
      m_pVars->frags = float(ParseSaturatingInt(key.value));
      key.handled = 1;
      return;
    }
    CRuleEntity::KeyValue(key);
  }
  void Use(CBaseEntity* activator, CBaseEntity*, USE_TYPE, float) override {
    if (!MasterAllows(activator) || !IsPlayerEntity(activator)) return;
    // The conversion back must saturate too: a key of 2147483647 becomes 2147483648.0 as a float,
    // which no longer fits an int, and a plain cast would be undefined.
    int points = SaturatingInt(m_pVars->frags);
    // Only handed on; AddPoints and AddPointsToTeam apply it. The two flags are independent, so
    // spawnflags 3 scores for the team with negative points allowed.
    int allow_negative = HasSpawnFlag(kAllowNegative) ? 1 : 0;
    if (HasSpawnFlag(kAddToTeam)) {
      activator->AddPointsToTeam(points, allow_negative);
    } else {
      activator->AddPoints(points, allow_negative);
    }
  }

 private:
  static constexpr int kAllowNegative = 0x1;
  static constexpr int kAddToTeam = 0x2;
};

// Ends the match.
class CGameEnd : public CRuleEntity {
 public:
  // The activator need not be a player. Whatever fires this entity ends the match if the master
  // agrees.
  void Use(CBaseEntity* activator, CBaseEntity*, USE_TYPE, float) override {
    if (!MasterAllows(activator)) return;
    g_pGameRules->EndGame();
  }
};

// Shows its message on the activator's screen, or on every screen.
class CGameText : public CRuleEntity {
 public:
  // Each known key falls through to the shared line that marks it handled. The last branch returns
  // early, so that the base class alone decides whether the key was taken.
  void KeyValue(KeyValueRecord& key) override {
    HudTextParms& parms = m_textParms;
    if (std::strcmp(key.key, "channel") == 0) {
      parms.channel = ParseSaturatingInt(key.value);
    } else if (std::strcmp(key.key, "x") == 0) {
      parms.x = UTIL_ParseFloat(key.value);
    } else if (std::strcmp(key.key, "y") == 0) {
      parms.y = UTIL_ParseFloat(key.value);
    } else if (std::strcmp(key.key, "effect") == 0) {
      parms.effect = ParseSaturatingInt(key.value);
    } else if (std::strcmp(key.key, "color") == 0) {
      ParseColour(key.value, parms.r1, parms.g1, parms.b1, parms.a1);
    } else if (std::strcmp(key.key, "color2") == 0) {
      ParseColour(key.value, parms.r2, parms.g2, parms.b2, parms.a2);
    } else if (std::strcmp(key.key, "fadein") == 0) {
      parms.fadeinTime = UTIL_ParseFloat(key.value);
    } else if (std::strcmp(key.key, "fadeout") == 0) {
      parms.fadeoutTime = UTIL_ParseFloat(key.value);
    } else if (std::strcmp(key.key, "holdtime") == 0) {
      parms.holdTime = UTIL_ParseFloat(key.value);
    } else if (std::strcmp(key.key, "fxtime") == 0) {
      parms.fxTime = UTIL_ParseFloat(key.value);
    } else {
      CRuleEntity::KeyValue(key);
      return;
    }
    key.handled = 1;
  }
  // Sending to everyone needs no activator. Sending to one screen does, and it must be a network
  // client, since the message goes to that client; otherwise nothing is shown.
  void Use(CBaseEntity* activator, CBaseEntity*, USE_TYPE, float) override {
    if (!MasterAllows(activator)) return;
    const char* text = Text(m_pVars->message);
    if (HasSpawnFlag(kAllPlayers)) {
      UTIL_SendScreenTextAll(m_textParms, text);
    } else if (activator && activator->IsNetworkClient()) {
      UTIL_SendScreenText(activator, m_textParms, text);
    }
  }

 private:
  static constexpr int kAllPlayers = 0x1;

  // Reads red, green, blue and alpha in that order. The array starts at zero, so a component that
  // is not written stays 0. The casts keep the low eight bits and do not clamp: 300 becomes 44 and
  // -1 becomes 255.
  static void ParseColour(const char* text, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b,
                          std::uint8_t& a) {
    int values[4] = {};
    ParseSaturatingInts(values, text);
    r = std::uint8_t(values[0]);
    g = std::uint8_t(values[1]);
    b = std::uint8_t(values[2]);
    a = std::uint8_t(values[3]);
  }

 public:
  HudTextParms m_textParms;

  // The whole parameter block is saved as raw bytes, so changing the order, type or size of
  // HudTextParms members changes the meaning of existing saves.
  SAVE_TABLE(CGameText, CRuleEntity,
             (FieldDescription{FIELD_CHARACTER, "m_textParms",
                               int(offsetof(ThisClass, m_textParms)), sizeof(HudTextParms), 0}));
};

// A team filter: fires for activators of its team, and acts as a master that passes them.
class CGameTeamMaster : public CRuleEntity {
 public:
  void KeyValue(KeyValueRecord& key) override {
    if (std::strcmp(key.key, "teamindex") == 0) {
      m_teamIndex = ParseSaturatingInt(key.value);
    } else if (std::strcmp(key.key, "triggerstate") == 0) {
      // Only 0 and 2 have their own meaning; 1 and other numbers such as 7 select ON. Without the
      // key the type stays at the member's default, OFF.
      switch (ParseSaturatingInt(key.value)) {
        case 0:
          m_triggerType = USE_TYPE_OFF;
          break;
        case 2:
          m_triggerType = USE_TYPE_TOGGLE;
          break;
        default:
          m_triggerType = USE_TYPE_ON;
          break;
      }
    } else {
      CRuleEntity::KeyValue(key);
      return;
    }
    key.handled = 1;
  }
  int Capabilities() override { return CAP_ACROSS_TRANSITION | CAP_MASTER; }
  // Answers by team alone. This entity's own master is asked in Use, not here.
  int PassesMaster(CBaseEntity* activator) override { return TeamMatches(activator) ? 1 : 0; }
  // A negative index means that no team is set, so the rules are not asked for a name.
  // CGamePlayerTeam also calls this to learn where to move its player.
  const char* TeamName() override {
    return m_teamIndex < 0 ? "" : g_pGameRules->TeamName(m_teamIndex);
  }
  // Has two jobs: SET changes which team the filter stands for and fires nothing, while the other
  // use types test the activator and fire the targets.
  void Use(CBaseEntity* activator, CBaseEntity*, USE_TYPE use_type, float value) override {
    if (!MasterAllows(activator)) return;
    if (use_type == USE_TYPE_SET) {
      // Only the sign counts. CGameTeamSet sends -1 to clear the team and 0 to adopt the
      // activator's; a null activator is looked up under the empty name.
      if (value < 0) {
        m_teamIndex = -1;
      } else {
        m_teamIndex = g_pGameRules->TeamIndex(activator ? activator->TeamName() : "");
      }
      return;
    }
    // Targets get the configured trigger type, not the one this entity was used with. On a
    // mismatch nothing fires and a one-shot entity stays for the next try.
    if (TeamMatches(activator)) {
      UseTargets(activator, m_triggerType, value);
      RemoveWhenFired();
    }
  }

 private:
  static constexpr int kAnyTeam = 0x2;

  // With the index cleared and kAnyTeam set everybody passes, even a null activator, so this test
  // must come before the null check. Otherwise the names of the two teams are compared.
  bool TeamMatches(CBaseEntity* activator) {
    if (m_teamIndex < 0 && HasSpawnFlag(kAnyTeam)) return true;
    if (!activator) return false;
    return UTIL_SameTeam(activator->TeamName(), TeamName());
  }

  int m_teamIndex = 0;
  USE_TYPE m_triggerType = USE_TYPE_OFF;
};

// Sets its targets' team: to the activator's team, or clears it.
class CGameTeamSet : public CRuleEntity {
 public:
  // Works together with the SET branch of CGameTeamMaster. The activator is passed along because,
  // for the value 0, the target reads the new team from it.
  void Use(CBaseEntity* activator, CBaseEntity*, USE_TYPE, float) override {
    if (!MasterAllows(activator)) return;
    UseTargets(activator, USE_TYPE_SET, HasSpawnFlag(kClearTeam) ? -1.0f : 0.0f);
    RemoveWhenFired();
  }

 private:
  static constexpr int kClearTeam = 0x2;
};

// A volume that sorts the players into those inside and those outside, and fires by both.
class CGamePlayerZone : public CRuleEntity {
 public:
  // Does not call the base Spawn, which would clear the model; Use traces against that model to
  // find who is inside. The volume is not solid, so it blocks nobody.
  void Spawn() override {
    g_engine.SetModel(Slot(), Text(m_pVars->model));
    m_pVars->solid = SOLID_NOT;
    m_pVars->movetype = MOVETYPE_NONE;
    m_pVars->effects = kEffectNoDraw;
  }
  void KeyValue(KeyValueRecord& key) override {
    // The chain stops at the first name that takes the key, and the base class sees the key only
    // when none of the four did.
    if (!TakeKey(key, "intarget", m_iszInTarget) && !TakeKey(key, "outtarget", m_iszOutTarget) &&
        !TakeKey(key, "incount", m_iszInCount) && !TakeKey(key, "outcount", m_iszOutCount)) {
      CRuleEntity::KeyValue(key);
    }
  }
  // Sorts all players at the moment of use, firing one target per player during the loop and the
  // two totals after it. Nothing is remembered between uses.
  void Use(CBaseEntity* activator, CBaseEntity*, USE_TYPE use_type, float value) override {
    if (!MasterAllows(activator)) return;
    int inside = 0;
    int outside = 0;
    for (int i = 1; i <= g_globals->max_clients; ++i) {
      // Client slots are numbered from 1. An empty slot is skipped and counts neither as inside
      // nor as outside.
      CBaseEntity* player = UTIL_PlayerInSlot(i);
      if (!player) continue;
      TraceResult trace;
      int hull = (player->m_pVars->flags & kFlagDucking) ? kHullDucking : kHullHuman;
      Vec3 origin = player->m_pVars->origin;
      // Start and end are the same point, so this is an overlap test: start_solid is set when the
      // player's hull at that point is within the zone's model.
      g_engine.TraceModel(&origin, &origin, hull, Slot(), &trace);
      if (trace.start_solid) {
        ++inside;
        // The sorted player becomes the activator, so targets such as game_player_hurt act on that
        // player. The entity that set off the zone is passed as the caller.
        if (m_iszInTarget)
          FireNamedTargets(Text(m_iszInTarget), player, activator, use_type, value);
      } else {
        ++outside;
        if (m_iszOutTarget) {
          FireNamedTargets(Text(m_iszOutTarget), player, activator, use_type, value);
        }
      }
    }
    // Sent with SET so that a game_counter stores the number as its count. With three players
    // inside and five outside the targets receive 3 and 5; a count of 0 is sent too.
    if (m_iszInCount) FireNamedTargets(Text(m_iszInCount), activator, this, USE_TYPE_SET, inside);
    if (m_iszOutCount) {
      FireNamedTargets(Text(m_iszOutCount), activator, this, USE_TYPE_SET, outside);
    }
  }

  StringHandle m_iszInTarget;
  StringHandle m_iszOutTarget;
  StringHandle m_iszInCount;
  StringHandle m_iszOutCount;

  SAVE_TABLE(CGamePlayerZone, CRuleEntity, FIELD(m_iszInTarget), FIELD(m_iszOutTarget),
             FIELD(m_iszInCount), FIELD(m_iszOutCount));
};

// Hurts the activating player by its "dmg", or heals it when the value is negative.
class CGamePlayerHurt : public CRuleEntity {
 public:
  // The targets fire and the removal happens even when the activator is not a player; only the
  // hurting or healing is skipped.
  void Use(CBaseEntity* activator, CBaseEntity*, USE_TYPE use_type, float value) override {
    if (!MasterAllows(activator)) return;
    if (IsPlayerEntity(activator)) {
      float damage = m_pVars->dmg;
      // The sign picks the action: dmg 10 deals 10 damage, and dmg -25 gives 25 health. Zero takes
      // the damage path.
      if (damage >= 0) {
        activator->TakeDamage(m_pVars, m_pVars, damage, 0);
      } else {
        activator->TakeHealth(-damage, 0);
      }
    }
    UseTargets(activator, use_type, value);
    RemoveWhenFired();
  }
};

// Counts uses in "frags" and fires when the count reaches "health".
class CGameCounter : public CRuleEntity {
 public:
  void Spawn() override {
    // Stored before any Use can change frags, because kResetAtLimit needs the original count. This
    // class uses dmg for nothing else.
    m_pVars->dmg = std::trunc(m_pVars->frags);  // the start value
    CRuleEntity::Spawn();
  }
  // Changes the count by the use type, then compares it with the limit. Use types outside the four
  // cases leave the count alone but still reach the comparison.
  void Use(CBaseEntity* activator, CBaseEntity*, USE_TYPE use_type, float value) override {
    if (!MasterAllows(activator)) return;
    EntityVars* vars = m_pVars;
    switch (use_type) {
      case USE_TYPE_OFF:
        vars->frags -= 1;
        break;
      case USE_TYPE_SET:
        // Drops the fraction toward zero, so that 4.9 sets the count to 4.
        vars->frags = std::trunc(value);
        break;
      case USE_TYPE_ON:
      case USE_TYPE_TOGGLE:
        vars->frags += 1;
        break;
      default:
        break;
    }
    // Tests for equality, not for having passed the limit. With a limit of 5, setting the count to
    // 7 fires nothing, and two OFF uses then bring it down to 5 and fire.
    if (SaturatingInt(vars->frags) != SaturatingInt(vars->health)) return;
    UseTargets(activator, USE_TYPE_TOGGLE, 0);
    RemoveWhenFired();
    // Comes after the targets, so while they run the count still stands at the limit, and any
    // change they made to it is overwritten. Without the flag the count moves on from the limit.
    if (HasSpawnFlag(kResetAtLimit)) vars->frags = vars->dmg;
  }

 private:
  static constexpr int kResetAtLimit = 0x2;
};

// Sets its target counters to its "frags".
class CGameCounterSet : public CRuleEntity {
 public:
  void Use(CBaseEntity* activator, CBaseEntity*, USE_TYPE, float) override {
    if (!MasterAllows(activator)) return;
    // The receiving counter drops any fraction itself, so frags is sent as it stands.
    UseTargets(activator, USE_TYPE_SET, m_pVars->frags);
    RemoveWhenFired();
  }
};

// Gives the player that touches or uses it the items its keys name, each as many times as asked.
class CGamePlayerEquip : public CRuleEntity {
 public:
  // The base class goes first, unlike in the other entities here: any key it leaves unhandled is
  // taken as an item class name, so "master" must be picked out beforehand.
  void KeyValue(KeyValueRecord& key) override {
    CRuleEntity::KeyValue(key);
    if (key.handled) return;
    for (int i = 0; i < kMaxEntries; ++i) {
      // Takes the first free entry, which keeps the list without gaps; Equip relies on that. Once
      // all 32 are used, a further key is left unhandled.
      if (m_weaponNames[i]) continue;
      char name[128];
      UTIL_StripHashSuffix(key.key, name);
      m_weaponNames[i] = AllocString(name);
      // Read as a decimal whole number that saturates, so that no value makes it undefined.
      long long count = std::strtoll(key.value, nullptr, 10);
      // At least one item is given: "0" and text without a number both give 1, "3" gives 3, and
      // larger values stop at INT_MAX.
      m_weaponCount[i] = int(std::clamp<long long>(count, 1, INT_MAX));
      key.handled = 1;
      return;
    }
  }
  // The touching entity stands in for the activator in the master check. With kUseOnly set,
  // touching does nothing and only Use equips.
  void Touch(CBaseEntity* other) override {
    if (HasSpawnFlag(kUseOnly) || !MasterAllows(other)) return;
    Equip(other);
  }
  void Use(CBaseEntity* activator, CBaseEntity*, USE_TYPE, float) override {
    if (!MasterAllows(activator)) return;
    Equip(activator);
  }

 private:
  static constexpr int kMaxEntries = 32;
  static constexpr int kUseOnly = 0x1;

  void Equip(CBaseEntity* entity) {
    if (!IsPlayerEntity(entity)) return;
    auto* player = static_cast<CBasePlayer*>(entity);
    // Ends at the first empty name, which marks the end of the filled entries.
    for (int i = 0; i < kMaxEntries && m_weaponNames[i]; ++i) {
      // A class that cannot be made is not tried again for the rest of its count.
      for (int j = 0; j < m_weaponCount[i]; ++j) {
        // Leaves only the inner loop, so the next item class in the list still gets its turn.
        if (!player->GiveNamedItem(Text(m_weaponNames[i]))) break;
      }
    }
  }

  StringHandle m_weaponNames[kMaxEntries] = {};
  int m_weaponCount[kMaxEntries] = {};
};

// Moves the activating player to the team of the "game_team_master" its target names.
class CGamePlayerTeam : public CRuleEntity {
 public:
  // A one-shot entity is used up even when the activator is no player or no team was found.
  void Use(CBaseEntity* activator, CBaseEntity*, USE_TYPE, float) override {
    if (!MasterAllows(activator)) return;
    if (IsPlayerEntity(activator)) {
      if (const char* team = TargetTeamName()) {
        g_pGameRules->ChangePlayerTeam(static_cast<CBasePlayer*>(activator), team,
                                       HasSpawnFlag(kKillPlayer) ? 1 : 0,
                                       HasSpawnFlag(kGibPlayer) ? 1 : 0);
      }
    }
    RemoveWhenFired();
  }

 private:
  static constexpr int kKillPlayer = 0x2;
  static constexpr int kGibPlayer = 0x4;

  // Returns null when there is no target or no team master bears that name. The text is not
  // copied, so it is to be used at once and not kept.
  const char* TargetTeamName() {
    if (!m_pVars->target) return nullptr;
    EntitySlot* slot = nullptr;
    // Both a null slot and the world, at offset 0, end the search. Each call resumes after the
    // slot found before.
    while ((slot = g_engine.FindEntityByField(slot, "targetname", Text(m_pVars->target))) &&
           g_engine.OffsetOfEntity(slot) != 0) {
      CBaseEntity* entity = CBaseEntity::Instance(slot);
      // Several entities may share the target name. Those of another class are passed over and the
      // first team master decides.
      if (entity && std::strcmp(entity->ClassName(), "game_team_master") == 0) {
        return entity->TeamName();
      }
    }
    return nullptr;
  }
};

}  // namespace

// Maps name entities by the first argument, so these names must stay as they are.
// "game_team_master" is also compared as text in TargetTeamName.
ENTITY_FACTORY(game_score, CGameScore)
ENTITY_FACTORY(game_end, CGameEnd)
ENTITY_FACTORY(game_text, CGameText)
ENTITY_FACTORY(game_team_master, CGameTeamMaster)
ENTITY_FACTORY(game_team_set, CGameTeamSet)
ENTITY_FACTORY(game_zone_player, CGamePlayerZone)
ENTITY_FACTORY(game_player_hurt, CGamePlayerHurt)
ENTITY_FACTORY(game_counter, CGameCounter)
ENTITY_FACTORY(game_counter_set, CGameCounterSet)
ENTITY_FACTORY(game_player_equip, CGamePlayerEquip)
ENTITY_FACTORY(game_player_team, CGamePlayerTeam)
