// One user command of a client, as the engine receives it and hands it to the shared movement
// and to the command-start entry. Engine record; offsets pinned for the 32-bit target.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/records.h"

struct UserCommand {
  std::uint8_t engine_0[2] = {};
  std::uint8_t msec = 0;  // milliseconds this command runs for
  std::uint8_t engine_3 = 0;
  Vec3 view_angles;        // pitch, yaw, roll in degrees
  float forward_move = 0;  // units per second, forward positive
  float side_move = 0;     // units per second, right positive
  float up_move = 0;       // units per second, up positive
  std::uint8_t engine_28[2] = {};
  std::uint16_t buttons = 0;  // IN_ bits
  std::uint8_t engine_32[20] = {};
};

// Buttons of a user command.
constexpr int IN_ATTACK = 0x1;
constexpr int IN_JUMP = 0x2;
constexpr int IN_DUCK = 0x4;
constexpr int IN_FORWARD = 0x8;
constexpr int IN_BACK = 0x10;
constexpr int IN_USE = 0x20;
constexpr int IN_MOVELEFT = 0x200;
constexpr int IN_MOVERIGHT = 0x400;
constexpr int IN_ATTACK2 = 0x800;
constexpr int IN_SCORE = 0x8000;  // the score display; never counts as a held button

WF_PIN(UserCommand, msec, 2);
WF_PIN(UserCommand, view_angles, 4);
WF_PIN(UserCommand, forward_move, 16);
WF_PIN(UserCommand, side_move, 20);
WF_PIN(UserCommand, up_move, 24);
WF_PIN(UserCommand, buttons, 30);
static_assert(sizeof(UserCommand) == 52);
