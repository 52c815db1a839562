// Model data made from a short description: the header, sequences, events, bone controllers and
// body parts at the byte offsets that the module reads, and the attachments and bones that the
// host itself answers for. A sprite is a model with a frame count and nothing else.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/vec3.h"

namespace host {

struct ModelEvent {
  int frame = 0;
  int event = 0;
  std::string options;  // up to 63 characters
};

struct ModelSequence {
  std::string label;  // up to 31 characters
  float fps = 10;
  bool loops = false;
  int activity = 0;
  int weight = 1;
  int frames = 1;
  Vec3 movement;  // linear movement over the whole sequence
  Vec3 box_mins;
  Vec3 box_maxs;
  std::vector<ModelEvent> events;
  int blend_type[2] = {};
  float blend_start[2] = {};
  float blend_end[2] = {};
  int entry_node = 0;
  int exit_node = 0;
  int node_flags = 0;
};

// type holds the rotation bits: 0x08 about x, 0x10 about y, 0x20 about z.
struct ModelController {
  int index = 0;
  int type = 0x20;
  float start = 0;
  float end = 0;
};

struct ModelBodyPart {
  int models = 1;
  int base = 1;
};

struct ModelDescription {
  std::string name;  // the path it is precached under, such as "models/zombie.mdl"
  Vec3 eye;
  Vec3 mins;  // the box SetModel gives a studio model
  Vec3 maxs;
  int frames = 1;  // ModelFrameCount: a sprite's frames
  std::vector<ModelSequence> sequences;
  std::vector<ModelController> controllers;
  std::vector<ModelBodyPart> body_parts;
  std::vector<Vec3> attachments;          // offsets from the origin, turned by the entity's yaw
  std::vector<Vec3> bones;                // likewise
  int transition_width = 0;               // nodes of the transition table
  std::vector<std::uint8_t> transitions;  // width x width bytes
};

// The model's bytes; an empty result for a description without sequences or body parts is still
// a valid header.
std::vector<std::uint8_t> BuildModelData(const ModelDescription& description);

// Reads descriptions from text, one model or sprite a block:
//   model models/zombie.mdl
//     eye 0 0 64
//     box -16 -16 0 16 16 72
//     sequence idle fps 10 frames 11 loop activity 1 weight 1 move 0 0 0
//     event 5 1004 zombie/claw1.wav
//     controller 0 z -90 90
//     bodypart 2 1
//     attachment 0 0 32
//     bone 0 0 36
//   sprite sprites/glow.spr frames 10
// On an error, error gets "line N: what" and the result is what was read before it.
std::vector<ModelDescription> ParseModelDescriptions(const std::string& text, std::string& error);

}  // namespace host
