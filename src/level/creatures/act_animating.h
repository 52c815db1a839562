// CActAnimating: an animated model without a mind that still plays activities, the base of the
// alien plants. Plants are never carried through a level change.
#pragma once

#include "entity/base_animating.h"

class CActAnimating : public CBaseAnimating {
 public:
  int Capabilities() override { return 0; }

  // Plays a sequence of the activity from its first frame; without one nothing changes.
  void SetActivity(int activity);

  int m_Activity = 0;

  SAVE_TABLE(CActAnimating, CBaseAnimating, FIELD(m_Activity));
};
