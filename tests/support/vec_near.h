// A check that two vectors agree to within a tolerance on every axis, for positions and
// velocities that float rounding moves by a little.
#pragma once

#include <gtest/gtest.h>

#include "engine/vec3.h"

#define EXPECT_VEC_NEAR(a, b, tolerance)      \
  do {                                        \
    const Vec3 wf_a = (a);                    \
    const Vec3 wf_b = (b);                    \
    EXPECT_NEAR(wf_a.x, wf_b.x, (tolerance)); \
    EXPECT_NEAR(wf_a.y, wf_b.y, (tolerance)); \
    EXPECT_NEAR(wf_a.z, wf_b.z, (tolerance)); \
  } while (0)
