/*
 * On each tick, each axis may flip its sense with a small chance. The axis then moves by the angle
 * in that sense and wraps back past ±180 degrees.
 */
#include "viewer/viewerrandommotion.h"

#include "support/arithmetic.h"

namespace {
// The chance per step and axis that the axis reverses its sense.
constexpr double reversalChance = 0.001;
}

ViewerRandomMotion::ViewerRandomMotion() : direction(3) {
  generator.init(-1);
  for (int i = 0; i < 3; ++i) direction[i] = 1;
}

ViewerRandomMotion::~ViewerRandomMotion() = default;

void ViewerRandomMotion::step() {
  if (rotation.getSize() != 3) return;
  for (int axis = 0; axis < 3; ++axis)
    if (generator.uniformLF() < reversalChance) direction[axis] = -direction[axis];
  for (int axis = 0; axis < 3; ++axis) {
    rotation[axis] += static_cast<float>(wrapMul(angle, direction[axis]));
    // For example, an angle of 5 moves an axis at 178 to 183, which wraps to -177.
    if (rotation[axis] > 180.0f) {
      rotation[axis] -= 360.0f;
    } else if (rotation[axis] < -180.0f) {
      rotation[axis] += 360.0f;
    }
  }
  emit rotationChanged(rotation);
}
