/*
 * Hands the game's console variables to the engine and starts the skill configuration.
 * RegisterGameCvars looks up three variables of the engine's own and keeps the pointers, registers
 * the fixed table of game variables, then builds and registers three numbered variables for each
 * skill setting. The records and the built names sit in static arrays, because the engine is given
 * the records' addresses and each skill record points at its name. The command that runs skill.cfg
 * comes last, once the variables exist.
 */
#include "entity/game_cvars.h"

#include <array>
#include <cstdio>

#include "engine/engine.h"

// Null until RegisterGameCvars has run; from then on it holds what FindCvar returned, as do the
// two below.
CvarRecord* g_svGravity = nullptr;
CvarRecord* g_svAim = nullptr;
CvarRecord* g_mpFootsteps = nullptr;

namespace {

// Flag values that the engine gives meaning to; passed through unchanged.
constexpr int kServerCvar = 4;
// 260, the server bit with a second one added; only mp_fragsleft and mp_timeleft use it.
constexpr int kUnloggedServerCvar = 4 | 256;

// The module owns its variables' records for its whole life; the engine keeps their values.
std::array<CvarRecord, kGameCvarCount> g_gameCvars = {{
    {"displaysoundlist", "0", 0, 0, nullptr},
    {"mapcyclefile", "mapcycle.txt", 0, 0, nullptr},
    {"servercfgfile", "server.cfg", 0, 0, nullptr},
    {"lservercfgfile", "listenserver.cfg", 0, 0, nullptr},
    {"mp_teamplay", "0", kServerCvar, 0, nullptr},
    {"mp_fraglimit", "0", kServerCvar, 0, nullptr},
    {"mp_timelimit", "0", kServerCvar, 0, nullptr},
    {"mp_fragsleft", "0", kUnloggedServerCvar, 0, nullptr},
    {"mp_timeleft", "0", kUnloggedServerCvar, 0, nullptr},
    {"mp_friendlyfire", "0", kServerCvar, 0, nullptr},
    {"mp_falldamage", "0", kServerCvar, 0, nullptr},
    {"mp_weaponstay", "0", kServerCvar, 0, nullptr},
    {"mp_forcerespawn", "1", kServerCvar, 0, nullptr},
    {"mp_flashlight", "0", kServerCvar, 0, nullptr},
    {"mp_autocrosshair", "1", kServerCvar, 0, nullptr},
    {"decalfrequency", "30", kServerCvar, 0, nullptr},
    {"mp_teamlist", "hgrunt;scientist", kServerCvar, 0, nullptr},
    {"mp_teamoverride", "1", 0, 0, nullptr},
    {"mp_defaultteam", "0", 0, 0, nullptr},
    {"mp_allowmonsters", "0", kServerCvar, 0, nullptr},
}};

struct SkillSetting {
  const char* name;
  const char* value;  // the default at every level
};

// A row's position decides where its three records go in g_skillCvars. The bound is fixed by
// kSkillSettingCount: a row too many fails to compile, but a row too few compiles and leaves null
// pointers in the last one, so change the constant together with the table.
constexpr SkillSetting kSkillSettings[kSkillSettingCount] = {
    {"agrunt_health", "0"},
    {"agrunt_dmg_punch", "0"},
    {"apache_health", "0"},
    {"dudeze_health", "0"},
    {"bullsquid_health", "0"},
    {"bullsquid_dmg_bite", "0"},
    {"bullsquid_dmg_whip", "0"},
    {"bullsquid_dmg_spit", "0"},
    {"bigmomma_health_factor", "1.0"},
    {"bigmomma_dmg_slash", "50"},
    {"bigmomma_dmg_blast", "100"},
    {"bigmomma_radius_blast", "250"},
    {"gargantua_health", "0"},
    {"gargantua_dmg_slash", "0"},
    {"gargantua_dmg_fire", "0"},
    {"gargantua_dmg_stomp", "0"},
    {"hassassin_health", "0"},
    {"headcrab_health", "0"},
    {"headcrab_dmg_bite", "0"},
    {"hgrunt_health", "0"},
    {"hgrunt_kick", "0"},
    {"hgrunt_pellets", "0"},
    {"hgrunt_gspeed", "0"},
    {"houndeye_health", "0"},
    {"houndeye_dmg_blast", "0"},
    {"islave_health", "0"},
    {"islave_dmg_claw", "0"},
    {"islave_dmg_clawrake", "0"},
    {"islave_dmg_zap", "0"},
    {"ichthyosaur_health", "0"},
    {"ichthyosaur_shake", "0"},
    {"leech_health", "0"},
    {"leech_dmg_bite", "0"},
    {"controller_health", "0"},
    {"controller_dmgzap", "0"},
    {"controller_speedball", "0"},
    {"controller_dmgball", "0"},
    {"nihilanth_health", "0"},
    {"nihilanth_zap", "0"},
    {"scientist_health", "0"},
    {"snark_health", "0"},
    {"snark_dmg_bite", "0"},
    {"snark_dmg_pop", "0"},
    {"zombie_health", "0"},
    {"zombie_dmg_one_slash", "0"},
    {"zombie_dmg_both_slash", "0"},
    {"turret_health", "0"},
    {"miniturret_health", "0"},
    {"sentry_health", "0"},
    {"plr_crowbar", "0"},
    {"plr_9mm_bullet", "0"},
    {"plr_357_bullet", "0"},
    {"plr_9mmAR_bullet", "0"},
    {"plr_9mmAR_grenade", "0"},
    {"plr_buckshot", "0"},
    {"plr_xbow_bolt_monster", "0"},
    {"plr_xbow_bolt_client", "0"},
    {"plr_rpg", "0"},
    {"plr_gauss", "0"},
    {"plr_egon_narrow", "0"},
    {"plr_egon_wide", "0"},
    {"plr_hand_grenade", "0"},
    {"plr_satchel", "0"},
    {"plr_tripmine", "0"},
    {"12mm_bullet", "0"},
    {"9mmAR_bullet", "0"},
    {"9mm_bullet", "0"},
    {"hornet_dmg", "0"},
    {"suitcharger", "0"},
    {"battery", "0"},
    {"healthcharger", "0"},
    {"healthkit", "0"},
    {"scientist_heal", "0"},
    {"monster_head", "2"},
    {"monster_chest", "1"},
    {"monster_stomach", "1"},
    {"monster_arm", "1"},
    {"monster_leg", "1"},
    {"player_head", "2"},
    {"player_chest", "1"},
    {"player_stomach", "1"},
    {"player_arm", "1"},
    {"player_leg", "1"},
};

// "sk_", the level digit and the terminator take 5 characters, which leaves 27 for a setting's
// name; the longest here, bigmomma_health_factor, has 22. A name over the limit would lose its
// level digit first, and its three variables would then share one name.
constexpr std::size_t kSkillNameSize = 32;
std::array<std::array<char, kSkillNameSize>, kSkillCvarCount> g_skillNames = {};
std::array<CvarRecord, kSkillCvarCount> g_skillCvars = {};

}  // namespace

void RegisterGameCvars() {
  g_svGravity = g_engine.FindCvar("sv_gravity");
  g_svAim = g_engine.FindCvar("sv_aim");
  g_mpFootsteps = g_engine.FindCvar("mp_footsteps");

  for (CvarRecord& cvar : g_gameCvars) g_engine.RegisterCvar(&cvar);
  // "sk_" + setting + level, setting by setting, levels 1, 2, 3 within a setting.
  for (int setting = 0; setting < kSkillSettingCount; ++setting) {
    for (int level = 1; level <= kSkillLevels; ++level) {
      // Levels count from 1 and the array from 0. Setting 1 at level 2 gives 1 * 3 + 2 - 1 = 4,
      // the record of sk_agrunt_dmg_punch2; the last setting at level 3 gives 82 * 3 + 3 - 1 =
      // 248, the end of the array.
      auto index = std::size_t(setting * kSkillLevels + level - 1);
      char* name = g_skillNames[index].data();
      std::snprintf(name, kSkillNameSize, "sk_%s%d", kSkillSettings[setting].name, level);
      // The record is filled in its final place before it is registered, as the engine receives
      // its address and not a temporary's.
      g_skillCvars[index] = CvarRecord{name, kSkillSettings[setting].value, 0, 0, nullptr};
      g_engine.RegisterCvar(&g_skillCvars[index]);
    }
  }
  g_engine.ServerCommand("exec skill.cfg\n");
}
