// Map entities that act on or for the player: a dead suit lying in the map, a point that strips
// the player's weapons, a point that fades the screen and reloads the last save, and the spot
// the death camera and the intermission look from.
#include <cstdlib>

#include "engine/engine.h"
#include "entity/factory.h"
#include "entity/saturating_int.h"
#include "entity/util.h"
#include "player/game_rules.h"
#include "player/player.h"
#include "player/world_links.h"

namespace {

constexpr int kDeadSuitRelationship = 4;
constexpr float kDeadSuitHealth = 8;
constexpr float kDeadSuitYawSpeed = 8;
constexpr const char* kDeadSuitPoses[] = {"deadback", "deadsitting", "deadstomach", "deadtable"};
constexpr int kFadeOut = 1;                 // screen-fade flag
constexpr float kIntermissionAimDelay = 2;  // seconds

bool InDeathmatch() { return g_pGameRules && g_pGameRules->IsDeathmatch(); }

}  // namespace

// A suit lying dead in the map.
class CDeadSuit : public CBaseMonster {
 public:
  void KeyValue(KeyValueRecord& key) override {
    if (TakeKey(key, "pose", m_iPoseIndex)) return;
    CBaseMonster::KeyValue(key);
  }
  int RelationshipClass() override { return kDeadSuitRelationship; }

  void Spawn() override {
    EntityVars& v = *m_pVars;
    g_engine.PrecacheModel("models/player.mdl");
    g_engine.SetModel(Slot(), "models/player.mdl");
    v.effects = 0;
    v.yaw_speed = kDeadSuitYawSpeed;
    v.body = 1;
    m_bloodColor = kBloodColorRed;
    const bool known_pose = m_iPoseIndex >= 0 && m_iPoseIndex < int(std::size(kDeadSuitPoses));
    v.sequence = known_pose ? SequenceByName(kDeadSuitPoses[m_iPoseIndex]) : -1;
    if (v.sequence == -1) {
      g_engine.ConsoleMessage(kConsoleNotice, "Dead hevsuit with bad pose\n");
      v.sequence = 0;
      v.effects = kEffectBrightField;
    }
    v.health = kDeadSuitHealth;
    InitCorpse();
  }

  int m_iPoseIndex = 0;  // 0 to 3, from the key "pose"
};

// Takes every item but the suit from the player that triggers it.
class CWeaponStripPoint : public CPointEntity {
 public:
  void Use(CBaseEntity* activator, CBaseEntity* /*caller*/, USE_TYPE /*type*/,
           float /*value*/) override {
    CBaseEntity* target = activator && activator->IsPlayer() ? activator : nullptr;
    // A firing without a player activator strips the first player, outside deathmatch only.
    if (!target && !InDeathmatch()) target = UTIL_PlayerInSlot(1);
    if (CBasePlayer* player = target ? ExistingPlayer(target->Slot()) : nullptr)
      player->StripAllItems(false);
  }
};

// Fades every screen out, shows its message and reloads the last save.
class CRevertSaved : public CPointEntity {
 public:
  void KeyValue(KeyValueRecord& key) override {
    if (TakeKey(key, "duration", m_pVars->dmg_take)) return;
    if (TakeKey(key, "holdtime", m_pVars->dmg_save)) return;
    if (TakeKey(key, "messagetime", m_messageTime)) return;
    if (TakeKey(key, "loadtime", m_loadTime)) return;
    key.handled = 0;
  }

  void Use(CBaseEntity* /*activator*/, CBaseEntity* /*caller*/, USE_TYPE /*type*/,
           float /*value*/) override {
    EntityVars& v = *m_pVars;
    UTIL_FadeAllScreens(v.rendercolor, v.dmg_take, v.dmg_save, SaturatingInt(v.renderamt),
                        kFadeOut);
    SetThink<&CRevertSaved::MessageThink>();
    v.nextthink = g_globals->time + m_messageTime;
  }

  void MessageThink() {
    UTIL_SendHudTextAll(Text(m_pVars->message));
    const float wait = m_loadTime - m_messageTime;
    if (wait > 0) {
      SetThink<&CRevertSaved::LoadThink>();
      m_pVars->nextthink = g_globals->time + wait;
    } else {
      LoadThink();
    }
  }

  void LoadThink() {
    if (!InDeathmatch()) g_engine.ServerCommand("reload\n");
  }

  float m_messageTime = 0;  // seconds after use
  float m_loadTime = 0;     // seconds after use

  SAVE_TABLE(CRevertSaved, CPointEntity, FIELD(m_messageTime), FIELD(m_loadTime));
};

// Where the death camera and the intermission look from; it faces its target.
class CIntermissionSpot : public CPointEntity {
 public:
  void Spawn() override {
    EntityVars& v = *m_pVars;
    UTIL_SetOrigin(m_pVars, v.origin);
    v.solid = SOLID_NOT;
    v.effects = kEffectNoDraw;
    v.v_angle = Vec3{};
    v.nextthink = g_globals->time + kIntermissionAimDelay;
  }

  // Runs once; nothing is stored, so nothing needs a name in save data.
  void Think() override {
    EntityVars& v = *m_pVars;
    if (!v.target) return;
    if (CBaseEntity* target = UTIL_NextEntityByName(nullptr, Text(v.target))) {
      v.v_angle = UTIL_AnglesOfVector(target->m_pVars->origin - v.origin);
      v.v_angle.x = -v.v_angle.x;
    }
  }
};

EXPORT_THINK(CRevertSaved, MessageThink)
EXPORT_THINK(CRevertSaved, LoadThink)
ENTITY_FACTORY(monster_hevsuit_dead, CDeadSuit)
ENTITY_FACTORY(player_weaponstrip, CWeaponStripPoint)
ENTITY_FACTORY(player_loadsaved, CRevertSaved)
ENTITY_FACTORY(info_intermission, CIntermissionSpot)
