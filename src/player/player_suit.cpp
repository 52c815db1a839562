// The suit's voice: a short queue of sentences spoken 3.5 s apart, and a memory that keeps a
// sentence from repeating too soon.
#include <cstdint>
#include <cstdio>

#include "engine/engine.h"
#include "entity/sentences.h"
#include "player/game_rules.h"
#include "player/player.h"
#include "player/world_links.h"

namespace {

constexpr float kSuitSpeechInterval = 3.5f;  // seconds between sentences
constexpr float kFirstSpeechDelay = 0.1f;

// The slot n places after the next one; the next slot comes from save data and may lie anywhere.
int PlayListSlot(int next, int n) {
  return ((next % CSUITPLAYLIST) + CSUITPLAYLIST + n) % CSUITPLAYLIST;
}

}  // namespace

void CBasePlayer::CheckSuitUpdate() {
  if (!(m_pVars->weapons & kWeaponSuit)) return;
  UpdateGeiger();
  if (InMultiplayer()) return;

  const float now = g_globals->time;
  if (m_flSuitUpdate == 0 || m_flSuitUpdate > now) return;

  for (int n = 0; n < CSUITPLAYLIST; ++n) {
    const int slot = PlayListSlot(m_iSuitPlayNext, n);
    const int sentence = m_rgSuitPlayList[slot];
    if (sentence == 0) continue;
    m_rgSuitPlayList[slot] = 0;
    if (sentence > 0) {
      // The suit speaks a sentence by its name, which the sound code turns into its number.
      if (sentence < g_sentences.SentenceCount()) {
        char name[kSentenceSampleSize];
        std::snprintf(name, sizeof name, "!%s", g_sentences.SentenceName(sentence));
        EmitSuitSound(this, name);
      }
    } else if (sentence != INT32_MIN) {  // a group, whose number save data cannot make negative
      PlaySuitGroupSentenceByIndex(this, -sentence);
    }
    m_flSuitUpdate = now + kSuitSpeechInterval;
    return;
  }
  m_flSuitUpdate = 0;
}

void CBasePlayer::QueueSuitSpeech(const char* name, bool group, float no_repeat) {
  if (!(m_pVars->weapons & kWeaponSuit) || InMultiplayer()) return;
  if (!name) {
    for (int& entry : m_rgSuitPlayList) entry = 0;
    return;
  }

  int sentence;
  if (group) {
    const int index = SentenceGroupIndex(name);
    if (index < 0) return;
    sentence = -index;
  } else {
    sentence = SentenceIndex(name, {});
    if (sentence < 0) return;
  }

  const float now = g_globals->time;
  int free_slot = -1;
  for (int i = 0; i < CSUITNOREPEAT; ++i) {
    if (m_rgiSuitNoRepeat[i] == sentence) {
      if (m_rgflSuitNoRepeatTime[i] >= now) return;
      m_rgiSuitNoRepeat[i] = 0;
      m_rgflSuitNoRepeatTime[i] = 0;
      free_slot = i;
      break;
    }
    if (m_rgiSuitNoRepeat[i] == 0) free_slot = i;
  }
  if (no_repeat != 0) {
    if (free_slot < 0) free_slot = g_engine.RandomInt(0, CSUITNOREPEAT - 1);
    m_rgiSuitNoRepeat[free_slot] = sentence;
    m_rgflSuitNoRepeatTime[free_slot] = now + no_repeat;
  }

  const int slot = PlayListSlot(m_iSuitPlayNext, 0);
  m_rgSuitPlayList[slot] = sentence;
  m_iSuitPlayNext = PlayListSlot(slot, 1);

  if (m_flSuitUpdate <= now)
    m_flSuitUpdate = now + (m_flSuitUpdate == 0 ? kFirstSpeechDelay : kSuitSpeechInterval);
}
