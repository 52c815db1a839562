// The activity of animated plants.
#include "level/creatures/act_animating.h"

#include "monsters/monster_types.h"

void CActAnimating::SetActivity(int activity) {
  int sequence = SequenceForActivity(activity);
  // Returning before any write keeps m_Activity and the sequence in step.
  if (sequence == kNoSequence) return;
  m_pVars->sequence = sequence;
  m_Activity = activity;
  // Repeating the current activity rewinds it too.
  m_pVars->frame = 0;
  ReloadSequenceInfo();
}
