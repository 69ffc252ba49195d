/*
 * Each tick rebuilds the rotation matrix from the stored degrees, puts a y turn of the step angle
 * before it, and decomposes the product back into three angles in degrees.
 */
#include "viewer/viewerspinningmotion.h"

#include "linalg/maths.h"
#include "linalg/vremimatrix.h"

ViewerSpinningMotion::ViewerSpinningMotion() = default;

ViewerSpinningMotion::~ViewerSpinningMotion() = default;

void ViewerSpinningMotion::step() {
  if (rotation.getSize() != 3) return;
  const float s = Maths::toRadians(static_cast<float>(angle));
  // The step's y rotation stands leftmost, so it turns about the view's y axis rather than the
  // object's.
  const Matrix<float> m = Maths::yRotationMatrix3D<float>(s) *
                          Maths::xRotationMatrix3D<float>(Maths::toRadians(rotation[0])) *
                          Maths::yRotationMatrix3D<float>(Maths::toRadians(rotation[1])) *
                          Maths::zRotationMatrix3D<float>(Maths::toRadians(rotation[2]));
  Maths::decomposeRotationMatrix3D(m, rotation[0], rotation[1], rotation[2]);
  for (int i = 0; i < 3; ++i) rotation[i] = Maths::toDegrees(rotation[i]);
  emit rotationChanged(rotation);
}
