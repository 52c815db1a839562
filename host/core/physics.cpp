// The frame: the start-of-frame entry, the players, every other entity's think and movement by
// its move type, touches and blocks, and the freeing of entities marked for removal.
#include <cmath>

#include "host/core/entity_codes.h"
#include "host/core/host.h"

namespace host {

namespace {

constexpr float kFloorNormal = 0.7f;  // a face this flat is a floor
constexpr float kRestSpeed = 60;      // a bouncing entity slower than this comes to rest
constexpr float kMaxVelocity = 2000;  // per axis

// Takes out the part of the velocity that runs into the face: overbounce 1 slides along it, 2
// mirrors it. With velocity z -300, an upward normal and 1.5, back is -450 and the new z is 150.
// Components within 0.1 of zero become zero, so that later IsZero tests can succeed.
Vec3 ClipVelocity(Vec3 velocity, Vec3 normal, float overbounce) {
  float back = DotProduct(velocity, normal) * overbounce;
  Vec3 out = velocity - normal * back;
  for (int i = 0; i < 3; ++i) {
    if (out[i] > -0.1f && out[i] < 0.1f) out[i] = 0;
  }
  return out;
}

}  // namespace

// The handler may free either entity, so callers that go on using a slot compare its free flag and
// serial number afterwards.
void Host::Touch(EntitySlot* touched, EntitySlot* other) {
  if (entries_.HandleTouch) entries_.HandleTouch(touched, other);
}

// Recomputes the absolute box from the origin, so it has to follow a change of origin; Push and
// the trigger loop below compare these boxes and would otherwise test the old place.
void Host::Link(EntitySlot* slot, bool touch_triggers) {
  if (entries_.HandleSetAbsBox) {
    entries_.HandleSetAbsBox(slot);
  } else {
    // The box is one unit larger on each side, so entities that merely rest against each other
    // still overlap: origin 100 with mins -16 gives absmin 83.
    slot->vars.absmin = slot->vars.origin + slot->vars.mins - Vec3{1, 1, 1};
    slot->vars.absmax = slot->vars.origin + slot->vars.maxs + Vec3{1, 1, 1};
  }
  if (!touch_triggers || slot->free) return;
  // A trigger's handler can free this entity and its slot can be filled again; the serial number
  // tells the new occupant from the old one.
  int serial = slot->serial_number;
  if (slot->vars.solid == kSolidNot || slot->vars.solid == kSolidTrigger) return;
  for (int i = 1; i < options_.max_entities; ++i) {
    EntitySlot* trigger = &slots_[std::size_t(i)];
    if (trigger == slot || trigger->free || trigger->vars.solid != kSolidTrigger) continue;
    if (!BoxesOverlap(slot->vars.absmin, slot->vars.absmax, trigger->vars.absmin,
                      trigger->vars.absmax)) {
      continue;
    }
    Touch(trigger, slot);
    if (slot->free || slot->serial_number != serial) return;
  }
}

void Host::RunThink(EntitySlot* slot, double think_time) {
  if (!entries_.HandleThink) return;
  // Cleared before the call, because the handler may schedule its next think; clearing it
  // afterwards would erase that.
  slot->vars.nextthink = 0;
  // The module sees the think's own due time during the call and the frame's time again after it.
  globals_.time = float(think_time);
  entries_.HandleThink(slot);
  globals_.time = float(time_);
}

void Host::RunFrame() {
  // Once a change is pending no further frame runs, and time stands still.
  if (pending_change_) return;
  globals_.time = float(time_);
  globals_.frame_time = frame_time_;
  if (entries_.OnFrameStart) entries_.OnFrameStart();

  // The count is reset before the relinking, so a touch handler that raises it again is served in
  // the next frame instead of being lost.
  if (globals_.retouch_count != 0) {
    // The module asks for every contact again.
    globals_.retouch_count = 0;
    for (int i = 1; i < options_.max_entities; ++i) {
      if (!slots_[std::size_t(i)].free) Link(&slots_[std::size_t(i)], true);
    }
  }

  for (int i = 1; i <= options_.max_clients; ++i) {
    EntitySlot* slot = &slots_[std::size_t(i)];
    if (clients_[std::size_t(i)].stand_in) {
      if (slot->private_data && !(slot->vars.flags & kFlagMarkedForRemoval)) PhysicsOf(slot);
    } else if (clients_[std::size_t(i)].in_game) {
      PlayerFrame(i);
    }
  }
  // The free flag is read as the loop arrives, so an entity created in a higher slot during this
  // loop still runs in the same frame, while one in a lower slot waits for the next.
  for (int i = options_.max_clients + 1; i < options_.max_entities; ++i) {
    EntitySlot* slot = &slots_[std::size_t(i)];
    if (slot->free || (slot->vars.flags & kFlagMarkedForRemoval)) continue;
    PhysicsOf(slot);
  }
  if (open_message_)
    Fail("a message of type %d was left open at the end of a frame", open_message_->type);
  // Marked entities are freed here, after the loops, so pointers to them held during the frame
  // stay usable until now.
  FreeMarked();
  ++frames_;
  // Derived from the frame count instead of summed, so rounding errors do not pile up. This relies
  // on frame_time_ staying the same since start_time_.
  time_ = start_time_ + double(frames_) * double(frame_time_);
  globals_.time = float(time_);
}

void Host::RunFor(double seconds) {
  // The margin absorbs float rounding. A frame time of 0.01f is slightly under 0.01, so 100 frames
  // end at about 0.99999998 s; without the margin, one second would take a 101st frame.
  double until = time_ + seconds - 1e-6;
  while (time_ < until && !pending_change_) RunFrame();
}

void Host::RunFrames(int count) {
  for (int i = 0; i < count && !pending_change_; ++i) RunFrame();
}

void Host::FreeMarked() {
  // Starts at 1, so slot 0, the world, is never freed here, whatever its flags.
  for (int i = 1; i < options_.max_entities; ++i) {
    EntitySlot* slot = &slots_[std::size_t(i)];
    if (!slot->free && (slot->vars.flags & kFlagMarkedForRemoval)) FreeSlot(slot);
  }
}

// Runs one player in a fixed order: command input, think, movement, second think, then contact
// with triggers. Without a MovePlayer entry, the movement comes from the player_movement hook if
// one is set.
void Host::PlayerFrame(int index) {
  EntitySlot* slot = &slots_[std::size_t(index)];
  bool moves = entries_.MovePlayer != nullptr;
  if (moves) {
    // The command's buttons and view reach the player before its think.
    const UserCommand& command = clients_[std::size_t(index)].command;
    slot->vars.button = command.buttons;
    slot->vars.v_angle = command.view_angles;
  }
  if (entries_.BeforePlayerThink) entries_.BeforePlayerThink(slot);
  if (moves && !slot->free) {
    movement_->RunCommand(index);
  } else if (player_movement) {
    player_movement(*this, index);
  }
  if (entries_.AfterPlayerThink) entries_.AfterPlayerThink(slot);
  // Linked last, so the triggers are tested against the place where the movement and both thinks
  // left the player.
  if (!slot->free) Link(slot, true);
}

void Host::PhysicsOf(EntitySlot* slot) {
  EntityVars& vars = slot->vars;
  int serial = slot->serial_number;
  // After a think or a push the slot may be free or hold another entity, and vars would then refer
  // to that one.
  auto gone = [&] { return slot->free || slot->serial_number != serial; };
  double now = time_;
  double end = time_ + frame_time_;

  if (vars.movetype == kMovePush) {
    // A pusher's clock is ltime: it moves only while a think is pending, never past it.
    float think_time = vars.nextthink;
    float old_ltime = vars.ltime;
    float move_time = frame_time_;
    // Shortens the move so that it ends at the think: ltime 5.0, nextthink 5.05 and a frame of 0.1
    // give 0.05. A nextthink at or behind ltime gives 0, and the pusher stays put.
    if (think_time < vars.ltime + frame_time_) move_time = std::fmax(0.0f, think_time - vars.ltime);
    if (move_time > 0) Push(slot, move_time);
    if (gone()) return;
    // Push has advanced ltime by now, or put it back if blocked, so a blocked pusher does not
    // reach its think. The due time is on ltime, but the think runs with the server's time.
    if (think_time > old_ltime && ((vars.flags & kFlagAlwaysThink) || think_time <= vars.ltime)) {
      RunThink(slot, now);
    }
    return;
  }

  // Every other mover thinks first, on the server clock.
  float think_time = vars.nextthink;
  // At time 10 with a frame of 0.1, a think due at 10.05 runs as 10.05, while one overdue from 9.5
  // runs as 10, so the module never sees time go backwards here.
  if (think_time > 0 && think_time <= end) RunThink(slot, std::fmax(double(think_time), now));
  if (gone()) return;

  // Read after the think, so a move type that the think has just set already applies in this
  // frame.
  switch (vars.movetype) {
    case kMoveNoClip:
      vars.angles += vars.avelocity * frame_time_;
      vars.origin += vars.velocity * frame_time_;
      Link(slot, false);
      break;
    case kMoveFollow: {
      EntitySlot* aim = vars.aiment;
      // A follower whose target is gone loses its move type for good and stays where it was.
      if (!aim || aim->free) {
        vars.movetype = kMoveNone;
        break;
      }
      // For a follower, v_angle holds the offset from its target, not a view direction.
      vars.origin = aim->vars.origin + vars.v_angle;
      vars.angles = aim->vars.angles;
      Link(slot, false);
      break;
    }
    case kMoveStep:
    case kMovePushStep:
    case kMoveToss:
    case kMoveBounce:
    case kMoveFly:
    case kMoveFlyMissile:
    case kMoveBounceMissile:
      Fly(slot);
      break;
    default:
      break;
  }
}

// Moves an entity by one straight trace per frame. On a hit it stops at the contact point,
// exchanges touches and has its velocity clipped; the rest of that frame's distance is not
// travelled.
void Host::Fly(EntitySlot* slot) {
  EntityVars& vars = slot->vars;
  int serial = slot->serial_number;
  int type = vars.movetype;
  bool stepping = type == kMoveStep || type == kMovePushStep;
  bool gravity = type == kMoveToss || type == kMoveBounce ||
                 (stepping && !(vars.flags & (kFlagFly | kFlagSwim)));

  // Water for anything that falls or flies, moving or not: water can rise around a resting one.
  // The level counts the feet (1), the middle of the box (2) and the eyes (3) under water.
  auto check_water = [&] {
    auto wet = [](int contents) {
      return contents <= kContentsWaterCode && contents != kContentsSolid;
    };
    // The first sample is one unit above the bottom of the box, so that it does not fall on the
    // floor's own surface.
    Vec3 point{vars.origin.x + (vars.mins.x + vars.maxs.x) * 0.5f,
               vars.origin.y + (vars.mins.y + vars.maxs.y) * 0.5f, vars.origin.z + vars.mins.z + 1};
    int contents = PointContents(point);
    vars.watertype = contents;
    vars.waterlevel = 0;
    if (!wet(contents)) return;
    vars.waterlevel = 1;
    point.z = vars.origin.z + (vars.mins.z + vars.maxs.z) * 0.5f;
    if (!wet(PointContents(point))) return;
    vars.waterlevel = 2;
    point.z = vars.origin.z + vars.view_ofs.z;
    if (wet(PointContents(point))) vars.waterlevel = 3;
  };

  if (vars.flags & kFlagOnGround) {
    // Resting: stays so while its ground is still there and nothing moves it.
    EntitySlot* ground = vars.groundentity;
    // When the ground has been freed the flag is dropped, and gravity below takes hold in the same
    // frame.
    if (ground && ground->free) vars.flags &= ~kFlagOnGround;
    if ((vars.flags & kFlagOnGround) && vars.velocity.IsZero() && vars.avelocity.IsZero()) {
      if (stepping) Link(slot, true);
      if (!slot->free && slot->serial_number == serial) check_water();
      return;
    }
  }

  // A gravity of 0 counts as not set and means the full strength, not weightlessness.
  float gravity_scale = vars.gravity != 0 ? vars.gravity : 1.0f;
  if (gravity && !(vars.flags & kFlagOnGround)) {
    float g = 800;
    if (CvarEntry* entry = FindCvar("sv_gravity")) g = entry->record->value;
    // At scale 1, gravity 800 and a frame of 0.1, this adds 80 units per second downwards.
    vars.velocity.z -= gravity_scale * g * frame_time_;
  }
  for (int i = 0; i < 3; ++i) {
    if (vars.velocity[i] > kMaxVelocity) vars.velocity[i] = kMaxVelocity;
    if (vars.velocity[i] < -kMaxVelocity) vars.velocity[i] = -kMaxVelocity;
  }
  vars.angles += vars.avelocity * frame_time_;
  if (vars.velocity.IsZero()) {
    Link(slot, stepping);
    if (!slot->free && slot->serial_number == serial) check_water();
    return;
  }
  // Vertical speed lifts the entity off its ground; one that only slides sideways keeps the flag
  // and so gets no gravity.
  if (!vars.velocity.IsZero() && vars.velocity.z != 0) vars.flags &= ~kFlagOnGround;

  Vec3 move = vars.velocity * frame_time_;
  TraceResult trace;
  TraceWorld(TraceQuery{vars.origin, vars.origin + move, 0, 0, slot, nullptr, true}, trace);
  if (trace.all_solid) {
    // Stuck: nothing moves it out.
    vars.velocity = Vec3{};
    vars.avelocity = Vec3{};
    return;
  }
  vars.origin = trace.end_pos;
  Link(slot, true);
  if (slot->free || slot->serial_number != serial) return;

  check_water();

  if (trace.fraction == 1 || !trace.hit_entity) return;
  EntitySlot* other = trace.hit_entity;
  // Taken before the touches, since the first handler may free the other entity or let its slot be
  // reused.
  int other_serial = other->serial_number;
  // The mover's touch first; the other's only when both are still there.
  if (vars.solid != kSolidNot) Touch(slot, other);
  bool mover_there = !slot->free && slot->serial_number == serial;
  bool other_there = !other->free && other->serial_number == other_serial;
  if (mover_there && other_there && other->vars.solid != kSolidNot) Touch(other, slot);
  if (slot->free || slot->serial_number != serial) return;

  float overbounce = 1;
  // A friction of 0.5 gives 1.5, which returns half the impact speed; a friction of 1 leaves no
  // bounce at all.
  if (type == kMoveBounce) overbounce = 2 - vars.friction;
  if (type == kMoveBounceMissile) overbounce = 2;
  vars.velocity = ClipVelocity(vars.velocity, trace.plane_normal, overbounce);

  if (trace.plane_normal.z > kFloorNormal) {
    // Tested on the clipped velocity: an impact at -100 with friction 0.5 rebounds at 50, under
    // 60, so it rests. Flying types never rest.
    bool rest =
        type == kMoveToss || stepping || (type == kMoveBounce && vars.velocity.z < kRestSpeed);
    if (rest) {
      vars.flags |= kFlagOnGround;
      vars.groundentity = other;
      vars.velocity = Vec3{};
      vars.avelocity = Vec3{};
    }
  }
}

void Host::Push(EntitySlot* pusher, float move_time) {
  EntityVars& vars = pusher->vars;
  Vec3 move = vars.velocity * move_time;
  Vec3 turn = vars.avelocity * move_time;
  // The clock runs even when nothing moves, so a pusher that is only waiting still reaches its
  // think.
  vars.ltime += move_time;
  if (move.IsZero() && turn.IsZero()) return;

  Vec3 old_origin = vars.origin;
  Vec3 old_angles = vars.angles;
  vars.origin += move;
  vars.angles += turn;
  Link(pusher, false);

  // Carry what stands on the pusher or now overlaps it; an entity that cannot get out of the
  // way blocks the pusher, which goes back.
  struct Moved {
    EntitySlot* slot;
    Vec3 origin;
  };
  std::vector<Moved> moved;
  for (int i = 1; i < options_.max_entities; ++i) {
    EntitySlot* check = &slots_[std::size_t(i)];
    if (check == pusher || check->free) continue;
    EntityVars& other = check->vars;
    if (other.solid == kSolidNot || other.solid == kSolidTrigger || other.solid == kSolidBsp)
      continue;
    if (other.movetype == kMovePush || other.movetype == kMoveNone ||
        other.movetype == kMoveNoClip || other.movetype == kMoveFollow) {
      continue;
    }
    // A rider is carried even without overlap, for instance when the pusher moves down and away
    // from it.
    bool riding = (other.flags & kFlagOnGround) && other.groundentity == pusher;
    if (!riding && !BoxesOverlap(other.absmin, other.absmax, vars.absmin, vars.absmax)) continue;
    // The absolute boxes are only a rough test; a pusher of several brushes may have a gap here,
    // which Blocks finds.
    if (!riding && !Blocks(pusher, check)) continue;
    // Recorded before it moves, so that a rollback also restores the entity that turns out to
    // block.
    moved.push_back({check, other.origin});
    // Only the shift is applied; a turning pusher does not swing its riders round.
    other.origin += move;
    Link(check, true);
    TraceResult stuck;
    TraceWorld(TraceQuery{other.origin, other.origin, 0, 0, check, nullptr, true}, stuck);
    if (!stuck.start_solid && !Blocks(pusher, check)) continue;
    // Blocked: everything goes back, and the pusher hears of it.
    for (const Moved& m : moved) {
      if (m.slot->free) continue;
      m.slot->vars.origin = m.origin;
      Link(m.slot, false);
    }
    vars.origin = old_origin;
    vars.angles = old_angles;
    // Giving the time back makes the pusher try the same stretch again and holds its think until
    // it gets through.
    vars.ltime -= move_time;
    Link(pusher, false);
    if (entries_.HandleBlocked) entries_.HandleBlocked(pusher, check);
    return;
  }
}

bool Host::Blocks(EntitySlot* pusher, EntitySlot* check) {
  // Whether the entity's box, where it now stands, lies inside the pusher.
  const EntityVars& p = pusher->vars;
  std::vector<Box> boxes;
  // Without brush boxes, the pusher counts as one box built from its own mins and maxs.
  if (!(p.solid == kSolidBsp && FindBrushBoxes(pusher, boxes))) {
    boxes.assign(1, Box{p.origin + p.mins, p.origin + p.maxs, {}});
  }
  Vec3 at = check->vars.origin;
  for (const Box& box : boxes) {
    auto sweep = SweepBox(at, at, check->vars.mins, check->vars.maxs, box.mins, box.maxs);
    if (sweep && sweep->start_solid) return true;
  }
  return false;
}

bool Host::FindBrushBoxes(EntitySlot* slot, std::vector<Box>& out) {
  out.clear();
  const BrushModel* model = geometry_.FindBrushModel(Text(slot->vars.model));
  if (!model) return false;
  for (const Box& box : model->boxes) {
    // Boxes are shifted by the origin only; the entity's angles play no part.
    out.push_back(Box{box.mins + slot->vars.origin, box.maxs + slot->vars.origin, box.texture});
  }
  return true;
}

}  // namespace host
