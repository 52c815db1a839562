/*
 * Sends depot texts to one player's HUD and moves a position toward a target in small steps. The
 * three message functions pair a text with a preset and hand both to Send, which does the
 * filtering; information text first goes through DepotInfoText to be wrapped and cut. The stepping
 * half keeps no state of its own, so a caller repeats UTIL_StepToward until it returns false.
 */
#include "depot_world/depot_hud.h"

#include <cstdint>

#include "entity/base_entity.h"
#include "entity/util.h"

namespace {

constexpr std::int16_t kInfoBudget = 456;  // characters of one information text
constexpr int kInfoLineWidth = 79;         // characters before a forced break
constexpr std::int16_t kBreakCost = 2;     // what a forced break adds to its character
constexpr float kStep = 10;                // units of one glide step

// All three share channel 1, so a later text replaces the one shown.
constexpr HudTextParms kInfoPreset = {.x = 0.1f,
                                      .y = 0.25f,
                                      .effect = 0,
                                      .r1 = 100,
                                      .g1 = 255,
                                      .b1 = 100,
                                      .a1 = 255,
                                      .r2 = 128,
                                      .g2 = 90,
                                      .b2 = 90,
                                      .a2 = 128,
                                      .fadeinTime = 0.25f,
                                      .fadeoutTime = 0.5f,
                                      .holdTime = 10.0f,
                                      .fxTime = 1.0f,
                                      .channel = 1};
// Fade-in, hold and fade-out add up to 20 seconds, the same as the cool-down kCoolDownNoServer
// that follows a failed connection.
constexpr HudTextParms kErrorPreset = {.x = 0.1f,
                                       .y = 0.1f,
                                       .effect = 1,
                                       .r1 = 128,
                                       .g1 = 0,
                                       .b1 = 0,
                                       .a1 = 255,
                                       .r2 = 90,
                                       .g2 = 30,
                                       .b2 = 30,
                                       .a2 = 100,
                                       .fadeinTime = 0.25f,
                                       .fadeoutTime = 0.5f,
                                       .holdTime = 19.25f,
                                       .fxTime = 1.0f,
                                       .channel = 1};
constexpr HudTextParms kWarningPreset = {.x = 0.1f,
                                         .y = 0.1f,
                                         .effect = 1,
                                         .r1 = 255,
                                         .g1 = 0,
                                         .b1 = 0,
                                         .a1 = 255,
                                         .r2 = 90,
                                         .g2 = 30,
                                         .b2 = 30,
                                         .a2 = 100,
                                         .fadeinTime = 0.25f,
                                         .fadeoutTime = 0.5f,
                                         .holdTime = 10.5f,
                                         .fxTime = 1.0f,
                                         .channel = 1};

// A null entity or one without a network client is skipped silently, so callers need not check
// first.
void Send(CBaseEntity* entity, const HudTextParms& preset, const char* text) {
  if (!entity || !entity->IsNetworkClient()) return;
  UTIL_SendScreenText(entity, preset, text);
}

// The last step assigns the target itself, so the exact float comparison is sure to match
// afterwards. From 0 to 25 the value goes 10, 20, 25, each returning true; the fourth call returns
// false.
bool StepAxis(float& value, float target) {
  if (value == target) return false;
  if (value < target - kStep) {
    value += kStep;
  } else if (value > target + kStep) {
    value -= kStep;
  } else {
    value = target;
  }
  return true;
}

}  // namespace

std::string DepotInfoText(std::string_view text) {
  std::string output;
  std::int16_t budget = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::string line;
    int count = 0;
    char ended_at = 0;  // the newline, or the character that did not fit
    for (; at < text.size(); ++at) {
      char c = text[at];
      if (c == '\n') {
        ended_at = c;
        break;
      }
      ++budget;
      ++count;
      // Drops the unfinished line, so a cut text ends after a completed one. For 500 characters
      // without a newline, each broken line costs 82; five cost 410, the sixth runs out at its
      // 47th character, and 400 characters are shown. Newlines in the source cost nothing.
      if (budget > kInfoBudget) return output;
      if (count > kInfoLineWidth) {
        // The 80th character is not lost: it travels in ended_at and is written after this break.
        line.push_back('\n');
        budget += kBreakCost;
        ended_at = c;
        break;
      }
      line.push_back(c);
    }
    // Only a forced break can get here over budget, since its extra cost is added after the check
    // above.
    if (budget > kInfoBudget) return output;
    output += line;
    if (!ended_at) return output;
    output.push_back(ended_at);
    ++at;  // the next line starts after the character that ended this one
  }
  return output;
}

void UTIL_DepotInfoMessage(CBaseEntity* entity, const char* text) {
  // The wrapped string is a temporary that lives until Send returns, so its pointer must not be
  // kept beyond the call.
  Send(entity, kInfoPreset, DepotInfoText(text ? text : "").c_str());
}

void UTIL_DepotErrorMessage(CBaseEntity* entity, const char* text) {
  Send(entity, kErrorPreset, text ? text : "");
}

void UTIL_DepotWarningMessage(CBaseEntity* entity, const char* text) {
  Send(entity, kWarningPreset, text ? text : "");
}

bool UTIL_StepToward(Vec3& position, Vec3 target) {
  // The short-circuit is what limits a call to one axis: y is tried only once z has arrived, and x
  // only after y. From (0, 0, 0) to (5, 0, 20) the calls move z, z, x, and the fourth returns
  // false.
  return StepAxis(position.z, target.z) || StepAxis(position.y, target.y) ||
         StepAxis(position.x, target.x);
}
