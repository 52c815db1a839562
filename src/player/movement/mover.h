// One run of the shared player movement on one record: the driver that picks a movement mode,
// and every step it takes. A Mover lives for one entry call and keeps nothing but the record and
// the ladder of the present command; the state that outlives a command (stuck nudges, the wade
// counter, the material table) belongs to the files that use it.
#pragma once

#include "engine/player_move.h"

class CMaterialTable;

namespace movement {

// Step kinds of a footstep sound.
enum StepKind : int {
  kStepConcrete = 0,
  kStepMetal = 1,
  kStepDirt = 2,
  kStepDuct = 3,
  kStepGrate = 4,
  kStepTile = 5,
  kStepSlosh = 6,
  kStepWade = 7,
  kStepLadder = 8,
};

// The wading sounds: steps in deep water, going in and out, and jumping while swimming.
inline constexpr const char* kWadeSounds[] = {"player/pl_wade1.wav", "player/pl_wade2.wav",
                                              "player/pl_wade3.wav", "player/pl_wade4.wav"};

class Mover {
 public:
  explicit Mover(PlayerMove& pm) : pm_(pm) {}

  // One user command, start to end.
  void Run(bool server);

  // Driver and ground movement (mover_core.cpp).
  void CheckParameters();
  void CategorizePosition();
  void Friction();
  void Accelerate(Vec3 wish_dir, float wish_speed, float accel);
  void AirAccelerate(Vec3 wish_dir, float wish_speed, float accel);
  void WalkMove();
  void AirMove();
  void WalkSequence();
  void AddHalfGravity();
  void FinishHalfGravity();
  void AddFullGravity();
  void CheckVelocity();
  int SlideMove();
  void AddToTouched(const MoveTrace& trace, Vec3 velocity);

  // Water and ladders (mover_water.cpp).
  bool CheckWater();
  void WaterMove();
  void CheckWaterJump();
  void WaterJumpStep();
  void CheckWaterEntrySounds();
  PhysEntity* FindLadder();
  void LadderMove(PhysEntity* ladder);

  // Jumping, ducking and landing (mover_jump_duck.cpp).
  void Jump();
  void Duck();
  void CheckFalling();

  // Stuck, spectator, no-clip and tossed moves (mover_special.cpp).
  bool CheckStuck();
  void SpectatorMove();
  void NoClipMove();
  void TossMove();

  // Footsteps (footsteps.cpp).
  void UpdateStepSound();
  void PlayStepSound(StepKind kind, float volume);
  StepKind GroundStepKind() const;

 private:
  // Keeps the origin where it is when the position is free; otherwise moves it by d on z until
  // it is, putting it back after 36 tries.
  void FixCrouchStuck(float direction);
  void FindTextureUnderPlayer();
  // A sound at the player on the body channel; jump sounds only with effects on.
  void PlayBodySound(const char* sample, float volume);
  float GravityFactor() const;
  bool PhysKeyIs(const char* key, const char* value) const;
  MoveTrace Trace(Vec3 start, Vec3 end) const;
  bool PositionFree(Vec3 point) const;
  int Contents(Vec3 point) const;
  bool OnGround() const { return pm_.on_ground != -1; }
  // The wish velocity of the walk and air moves: flat, cut to max_speed.
  void FlatWish(Vec3& wish_dir, float& wish_speed);

  PlayerMove& pm_;
  bool on_ladder_ = false;
  bool started_airborne_ = false;  // on_ground was -1 when the command began
};

// The movement vectors of view angles (degrees): right points to the player's right.
void AngleVectors(Vec3 angles, Vec3* forward, Vec3* right, Vec3* up);
// The velocity clipped against a plane; the blocked bits that the plane gives.
int ClipVelocity(Vec3 in, Vec3 normal, Vec3& out, float overbounce);

// Module-wide state that outlives a command. The movement keeps a material table of its own,
// sorted by name, apart from the world's.
extern CMaterialTable g_stepMaterials;
void BuildStuckTable();
void LoadMaterials(PlayerMove& pm);
char MaterialOf(const char* texture);

}  // namespace movement
