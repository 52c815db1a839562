/*
 * Sets a level up through its world entity. The map's keys are parked in the entity's variables
 * and spawn flags, some going straight to engine variables, and Precache later turns the parked
 * ones into engine variables and globals, so the keys have to be in before Spawn calls it.
 * Precache also installs the rules, the shared lists, sounds and models, the light styles and the
 * node graph. The free functions at the end find the world again through entity slot 0 and answer
 * with an empty value when it is not there.
 */
#include "entity/world.h"

#include <cstdlib>
#include <cstring>

#include "entity/corpse_queue.h"
#include "entity/decals.h"
#include "entity/depot_hooks.h"
#include "entity/factory.h"
#include "entity/graph_level.h"
#include "entity/materials.h"
#include "entity/player_hooks.h"
#include "entity/rules_hooks.h"
#include "entity/saturating_int.h"
#include "entity/sentences.h"
#include "entity/sound_list_hooks.h"
#include "entity/util.h"
#include "entity/weapon_precache.h"

float g_cheatsSetting = 0;
bool g_showGameTitle = false;

namespace {

constexpr float kWaveHeightScale = 1.0f / 8;
constexpr float kDefaultViewDistance = 4096;
constexpr float kChapterTitleDelay = 0.3f;  // seconds
constexpr int SF_MESSAGE_ONCE = 0x1;

constexpr const char* kWorldSounds[] = {
    "common/null.wav",      "items/suitchargeok1.wav", "items/gunpickup2.wav",
    "common/bodydrop3.wav", "common/bodydrop4.wav",
};
constexpr const char* kRicochetSounds[] = {
    "weapons/ric1.wav", "weapons/ric2.wav", "weapons/ric3.wav",
    "weapons/ric4.wav", "weapons/ric5.wav",
};

// One entry per engine light style. The letters of a pattern are brightness steps from a, dark, to
// z, brightest, played in a loop, so a single letter is a steady light.
struct LightStylePattern {
  int style;
  const char* pattern;
};
constexpr LightStylePattern kLightStyles[] = {
    {0, "m"},
    {1, "mmnmmommommnonmmonqnmmo"},
    {2, "abcdefghijklmnopqrstuvwxyzyxwvutsrqponmlkjihgfedcba"},
    {3, "mmmmmaaaaammmmmaaaaaabcdefgabcdefg"},
    {4, "mamamamamama"},
    {5, "jklmnopqrstuvwxyzyxwvutsrqponmlkj"},
    {6, "nmonqnmomnmomomno"},
    {7, "mmmaaaabcdefgmmmmaaaammmaamm"},
    {8, "mmmaaammmaaammmabcdefaaaammmmabcdefmmmaaaa"},
    {9, "aaaaaaaazzzzzzzz"},
    {10, "mmamammmmammamamaaamammma"},
    {11, "abcdefghijklmnopqrrqponmlkjihgfedcba"},
    {12, "mmnnmmnnnmmnn"},
    {63, "a"},
};

constexpr int kLanguageNoRedBlood = 1;

bool NonZero(const char* value) { return ParseSaturatingInt(value) != 0; }

class CWorldEntity : public CBaseEntity {
 public:
  void Spawn() override {
    // A game over left from the level before has to be lifted before the new level is set up.
    ClearGameOver();
    Precache();
    g_cheatsSetting = g_engine.CvarFloat("sv_cheats");
  }

  void KeyValue(KeyValueRecord& key) override {
    const char* name = key.key;
    const char* value = key.value;
    key.handled = 1;
    if (std::strcmp(name, "skyname") == 0) {
      g_engine.SetCvarString("sv_skyname", value);
    } else if (std::strcmp(name, "sounds") == 0) {
      g_globals->cd_track = ParseSaturatingInt(value);
    } else if (std::strcmp(name, "WaveHeight") == 0) {
      // A WaveHeight of 4 becomes 0.5, which is kept in the scale field and also sent to the
      // engine at once.
      m_pVars->scale = UTIL_ParseFloat(value) * kWaveHeightScale;
      g_engine.SetCvarFloat("sv_wateramp", m_pVars->scale);
    } else if (std::strcmp(name, "MaxRange") == 0) {
      // The range waits in the speed field until Precache copies it to sv_zmax.
      m_pVars->speed = UTIL_ParseFloat(value);
    } else if (std::strcmp(name, "chaptertitle") == 0) {
      m_pVars->netname = AllocString(value);
    } else if (std::strcmp(name, "startdark") == 0) {
      // The key can only add the flag: a value of 0 leaves a bit that is already set in spawnflags
      // as it was.
      if (NonZero(value)) m_pVars->spawnflags |= SF_WORLD_DARK;
    } else if (std::strcmp(name, "newunit") == 0) {
      if (NonZero(value)) g_engine.SetCvarFloat("sv_newunit", 1);
    } else if (std::strcmp(name, "gametitle") == 0) {
      if (NonZero(value)) m_pVars->spawnflags |= SF_WORLD_TITLE;
    } else if (std::strcmp(name, "mapteams") == 0) {
      // The team list's handle, kept in the integer team field; that field is narrower than a
      // handle on a 64-bit build, so the whole handle is kept beside it for the rules.
      m_mapTeams = AllocString(value);
      m_pVars->team = int(m_mapTeams.offset);
    } else if (std::strcmp(name, "defaultteam") == 0) {
      if (NonZero(value)) m_pVars->spawnflags |= SF_WORLD_FORCETEAM;
    } else {
      CBaseEntity::KeyValue(key);
    }
  }

  void Precache() override {
    ForgetLastSpawnSpot();
    ForgetDepotTree();
    // Engine variables outlive a level, so gravity, step size and room type are put back to fixed
    // values before the rules are installed.
    g_engine.SetCvarString("sv_gravity", "800");
    g_engine.SetCvarString("sv_stepsize", "18");
    g_engine.SetCvarString("room_type", "0");

    InstallGameRules();
    if (!CreateSoundEntityList()) {
      g_engine.ConsoleMessage(kConsoleNotice, "**COULD NOT CREATE SOUNDENT**\n");
    }
    CreateCorpseQueue();
    LoadSentences();
    LoadMaterials();
    PrecacheWeaponsAndItems();
    PrecachePlayerResources();

    for (const char* sound : kWorldSounds) g_engine.PrecacheSound(sound);
    // The language has to be read before the gib models are chosen, since it decides which set is
    // precached.
    g_language = SaturatingInt(g_engine.CvarFloat("sv_language"));
    if (g_language == kLanguageNoRedBlood) {
      g_engine.PrecacheModel("models/germangibs.mdl");
    } else {
      g_engine.PrecacheModel("models/hgibs.mdl");
      g_engine.PrecacheModel("models/agibs.mdl");
    }
    for (const char* sound : kRicochetSounds) g_engine.PrecacheSound(sound);

    for (const LightStylePattern& light : kLightStyles) {
      g_engine.LightStyle(light.style, light.pattern);
    }
    ResolveDecalIndexes();
    PrepareNodeGraph();

    // A range that is missing, zero or negative falls back to 4096.
    g_engine.SetCvarFloat("sv_zmax", m_pVars->speed > 0 ? m_pVars->speed : kDefaultViewDistance);
    if (m_pVars->netname) ShowChapterTitle();

    // Both outcomes are written out, because a dark level would otherwise leave the variable set
    // for the next one. The default team variable below follows the same rule.
    g_engine.SetCvarFloat("v_dark", HasSpawnFlag(SF_WORLD_DARK) ? 1.0f : 0.0f);
    g_showGameTitle = HasSpawnFlag(SF_WORLD_TITLE);
    g_engine.SetCvarFloat("mp_defaultteam", HasSpawnFlag(SF_WORLD_FORCETEAM) ? 1.0f : 0.0f);
  }

 private:
  // Empties the graph first, then either loads it from the map's file or allocates nodes for a new
  // one. A file that passes the usability check can still fail to load, and that path allocates as
  // well.
  static void PrepareNodeGraph() {
    const char* map = Text(g_globals->map_name);
    ClearNodeGraph();
    if (!NodeGraphFileUsable(map)) {
      AllocateGraphNodes();
      return;
    }
    if (LoadNodeGraph(map)) {
      g_engine.ConsoleMessage(kConsoleNotice, "\n*Graph Loaded!\n");
    } else {
      g_engine.ConsoleMessage(kConsoleNotice, "*Error opening .NOD file\n");
      AllocateGraphNodes();
    }
  }

  void ShowChapterTitle() {
    g_engine.ConsoleMessage(kConsoleDeveloper, "Chapter title: %s\n", Text(m_pVars->netname));
    CBaseEntity* message = Create("env_message", m_pVars->origin, Vec3{});
    if (message) {
      message->SetThink<&CBaseEntity::SUB_CallUseToggle>();
      message->m_pVars->message = m_pVars->netname;
      message->m_pVars->spawnflags = SF_MESSAGE_ONCE;
      // The message entity is used by its own think 0.3 seconds from now, not during the precache.
      message->m_pVars->nextthink = g_globals->time + kChapterTitleDelay;
    }
    // The title was handed to the message above, so the handle can go. Clearing it keeps a later
    // Precache of the same world from showing the title again.
    m_pVars->netname = StringHandle{};
  }

 public:
  StringHandle m_mapTeams;
};

}  // namespace

namespace {

CWorldEntity* TheWorld() {
  EntitySlot* slot = g_engine.EntityOfIndex(0);
  // The cast gives null both for a slot without an entity object and for an entity of another
  // class, so callers need just one test.
  return slot ? dynamic_cast<CWorldEntity*>(CBaseEntity::Instance(slot)) : nullptr;
}

}  // namespace

StringHandle WorldMapTeams() {
  CWorldEntity* world = TheWorld();
  // Without a world the empty handle is returned, the same answer as for a map that names no
  // teams.
  return world ? world->m_mapTeams : StringHandle{};
}

bool LevelHasItsWorld() { return TheWorld() != nullptr; }

ENTITY_FACTORY(worldspawn, CWorldEntity)
