// Footsteps: the texture under the player and its material, the step timing by speed, ladder,
// water and stance, and the step sounds by material; and the loading of the material table
// through the record's file services.
#include <cstring>

#include "entity/materials.h"
#include "player/movement/move_constants.h"
#include "player/movement/mover.h"

namespace movement {

namespace {

// The path is the same for FileSize and LoadFile, so the size handed to ReadLine belongs to the
// loaded data.
constexpr const char* kMaterialsFile = "sound/materials.txt";
constexpr int kLineBufferSize = 512;

constexpr float kTextureProbeDepth = 64;
constexpr float kKneeHeight = 0.3f;  // of the hull's height, below the origin
constexpr float kFeetHeight = 0.5f;

// One row is chosen per step in UpdateStepSound: run_speed splits walking from running and so
// decides volume and interval, and added_delay is put on top of the chosen interval.
struct StepTiming {
  float run_speed;  // units per second; slower is walking
  int added_delay;  // milliseconds
};
constexpr StepTiming kSlowTiming = {80, 100};  // on a ladder or ducking
constexpr StepTiming kNormalTiming = {210, 0};

constexpr int kLadderStepTime = 350;  // milliseconds
constexpr int kWadeStepTime = 600;
constexpr int kWalkStepTime = 400;
constexpr int kRunStepTime = 300;
constexpr float kDuckStepVolumeScale = 0.35f;
// At exactly this speed a multiplayer step is still silent, since PlayStepSound compares with <=.
constexpr float kMultiplayerSilentSpeed = 220;  // horizontal units per second

// The sounds of each step kind, by random index 0 to 3 (left foot 0 and 1, right 2 and 3).
constexpr const char* kStepSounds[][4] = {
    {"player/pl_step1.wav", "player/pl_step3.wav", "player/pl_step2.wav", "player/pl_step4.wav"},
    {"player/pl_metal1.wav", "player/pl_metal3.wav", "player/pl_metal2.wav",
     "player/pl_metal4.wav"},
    {"player/pl_dirt1.wav", "player/pl_dirt3.wav", "player/pl_dirt2.wav", "player/pl_dirt4.wav"},
    {"player/pl_duct1.wav", "player/pl_duct3.wav", "player/pl_duct2.wav", "player/pl_duct4.wav"},
    {"player/pl_grate1.wav", "player/pl_grate3.wav", "player/pl_grate2.wav",
     "player/pl_grate4.wav"},
    {"player/pl_tile1.wav", "player/pl_tile3.wav", "player/pl_tile2.wav", "player/pl_tile4.wav"},
    {"player/pl_slosh1.wav", "player/pl_slosh3.wav", "player/pl_slosh2.wav",
     "player/pl_slosh4.wav"},
    {kWadeSounds[0], kWadeSounds[1], kWadeSounds[2], kWadeSounds[3]},
    {"player/pl_ladder1.wav", "player/pl_ladder3.wav", "player/pl_ladder2.wav",
     "player/pl_ladder4.wav"},
};
constexpr const char* kFifthTileSound = "player/pl_tile5.wav";

// Only three of every four wade steps are heard; module-wide, for every player.
int g_wadeSkip = 0;

struct MaterialVolume {
  char letter;
  float walking;
  float running;
};
constexpr MaterialVolume kMaterialVolumes[] = {{CHAR_TEX_DIRT, 0.25f, 0.55f},
                                               {CHAR_TEX_VENT, 0.4f, 0.7f}};
constexpr MaterialVolume kOtherMaterialVolume = {0, 0.2f, 0.5f};

const MaterialVolume& VolumeOf(char letter) {
  for (const MaterialVolume& row : kMaterialVolumes) {
    if (row.letter == letter) return row;
  }
  return kOtherMaterialVolume;
}

}  // namespace

CMaterialTable g_stepMaterials;

// Fills the table once; later set-up calls return at the first line. When the file cannot be
// loaded the table is left freshly constructed and unsorted, and the function returns before
// FreeFile.
void LoadMaterials(PlayerMove& pm) {
  if (g_stepMaterials.Loaded()) return;
  g_stepMaterials = CMaterialTable{};
  int size = pm.services.FileSize(kMaterialsFile);
  std::uint8_t* file = pm.services.LoadFile(kMaterialsFile, kLoadFileUsage, nullptr);
  if (!file) return;
  char line[kLineBufferSize];
  int offset = 0;
  // The loop ends at the table's capacity or when no line is left. ReadLine is offered one byte
  // less than the buffer holds, which leaves room for the terminator written below.
  while (g_stepMaterials.Count() < kMaxMaterials &&
         pm.services.ReadLine(file, size, &offset, line, kLineBufferSize - 1)) {
    line[kLineBufferSize - 1] = 0;
    g_stepMaterials.Parse(line);
  }
  pm.services.FreeFile(file);
  g_stepMaterials.Parse({});  // an empty file still counts as read
  // Sorting must follow the last Parse, because MaterialOf looks names up through the sorted
  // search.
  g_stepMaterials.SortByName();
}

char MaterialOf(const char* texture) { return g_stepMaterials.SortedTextureTypeOf(texture); }

// Reads the material that FindTextureUnderPlayer stored last, so the result is as old as that
// probe. Letters without a case sound like concrete.
StepKind Mover::GroundStepKind() const {
  switch (pm_.texture_type) {
    case CHAR_TEX_METAL:
      return kStepMetal;
    case CHAR_TEX_DIRT:
      return kStepDirt;
    case CHAR_TEX_VENT:
      return kStepDuct;
    case CHAR_TEX_GRATE:
      return kStepGrate;
    case CHAR_TEX_TILE:
      return kStepTile;
    case CHAR_TEX_SLOSH:
      return kStepSlosh;
    default:
      return kStepConcrete;
  }
}

void Mover::FindTextureUnderPlayer() {
  // Name and material are reset first, so a trace that finds no texture leaves an empty name and
  // concrete rather than the previous floor.
  pm_.texture_name[0] = 0;
  pm_.texture_type = CHAR_TEX_CONCRETE;
  Vec3 start = pm_.origin;
  Vec3 end = pm_.origin - Vec3{0, 0, kTextureProbeDepth};
  const char* name = pm_.TraceTexture(pm_.on_ground, &start, &end);
  if (!name) return;
  // Animated and tiled textures carry a two-character prefix; a few kinds one more character.
  if (name[0] == '-' || name[0] == '+') name += name[1] ? 2 : 1;
  // Tested after the first prefix is gone, so both can be cut from one name: "+0~light" becomes
  // "~light" and then "light".
  if (name[0] == '{' || name[0] == '!' || name[0] == '~' || name[0] == ' ') ++name;
  // strncpy writes no terminator when the name fills the whole length, so the next line sets it;
  // texture_name must hold kMaterialNameLength + 1 characters.
  std::strncpy(pm_.texture_name, name, kMaterialNameLength);
  pm_.texture_name[kMaterialNameLength] = 0;
  pm_.texture_type = MaterialOf(pm_.texture_name);
}

// Starts a step when the timer has run out and the player is moving on ground or on a ladder. The
// texture is probed before the ground and speed tests, so CheckFalling gets a fresh material even
// when no step follows.
void Mover::UpdateStepSound() {
  if (pm_.step_sound_time > 0 || (pm_.flags & kFlagFrozen)) return;
  FindTextureUnderPlayer();

  float speed = pm_.velocity.Length();
  bool ladder = pm_.move_type == kMoveFly;
  bool ducking = (pm_.flags & kFlagDucking) != 0;
  const StepTiming& timing = ladder || ducking ? kSlowTiming : kNormalTiming;
  if (!ladder && !OnGround()) return;
  if (speed == 0) return;
  // The same speed can count differently by stance: 100 units per second is walking when upright
  // (below 210) but running when ducked (not below 80).
  bool walking = speed < timing.run_speed;

  // Knee and feet are measured from the hull in use, so they move with ducking. A hull 72 units
  // high puts them 21.6 and 36 units below the origin.
  float height = pm_.player_maxs[pm_.use_hull].z - pm_.player_mins[pm_.use_hull].z;
  Vec3 knee = pm_.origin - Vec3{0, 0, kKneeHeight * height};
  Vec3 feet = pm_.origin - Vec3{0, 0, kFeetHeight * height};

  StepKind kind;
  float volume;
  if (ladder) {
    kind = kStepLadder;
    volume = 0.35f;
    pm_.step_sound_time = kLadderStepTime;
  } else if (Contents(knee) == kContentsWater) {
    kind = kStepWade;
    volume = 0.65f;
    pm_.step_sound_time = kWadeStepTime;
  } else if (Contents(feet) == kContentsWater) {
    kind = kStepSlosh;
    volume = walking ? 0.2f : 0.5f;
    pm_.step_sound_time = walking ? kWalkStepTime : kRunStepTime;
  } else {
    kind = GroundStepKind();
    const MaterialVolume& row = VolumeOf(pm_.texture_type);
    volume = walking ? row.walking : row.running;
    pm_.step_sound_time = walking ? kWalkStepTime : kRunStepTime;
  }
  // A ducked player at running speed on dry ground waits 300 + 100 = 400 ms.
  pm_.step_sound_time += timing.added_delay;
  if (ducking) volume *= kDuckStepVolumeScale;
  PlayStepSound(kind, volume);
}

void Mover::PlayStepSound(StepKind kind, float volume) {
  // The foot changes before the tests that may silence the step, so the alternation goes on
  // through unheard steps.
  pm_.step_left = !pm_.step_left;
  if (!pm_.play_effects) return;
  int index = pm_.services.RandomInt(0, 1) + 2 * pm_.step_left;
  if (pm_.multiplayer) {
    // These two tests also cover the jump and landing sounds that come through here. On a ladder
    // the horizontal speed does not matter.
    if (!pm_.movevars->footsteps) return;
    if (!on_ladder_ && pm_.velocity.Length2D() <= kMultiplayerSilentSpeed) return;
  }
  // kind is used directly as the row index, so the rows of kStepSounds must stay in the order of
  // StepKind.
  const char* sample = kStepSounds[kind][index];
  // One tile step in five takes the fifth sample, whichever foot it is.
  if (kind == kStepTile && pm_.services.RandomInt(0, 4) == 0) sample = kFifthTileSound;
  if (kind == kStepWade) {
    // Count 0 is the silent step and moves on to 1; counts 1, 2 and 3 play, and the modulo takes 3
    // back to 0.
    if (g_wadeSkip == 0) {
      g_wadeSkip = 1;
      return;
    }
    g_wadeSkip = (g_wadeSkip + 1) % 4;
  }
  pm_.PlaySound(kChannelBody, sample, volume, kAttenuationNormal, 0, kPitchNormal);
}

}  // namespace movement
