/*
 * Builds default poses and the six canonical ones, each a default pose with only its rotation set
 * in degrees. The component accessors guard against shorter vectors, and attach and detach pass
 * the pose to its stack by reference, so setStack must come first.
 */
#include "viewer/pose.h"

#include <cassert>

#include "support/arithmetic.h"
#include "viewer/poseowner.h"

// Defaults are three rotation angles of 0, two translation offsets of 0, zoom 100, all three
// lights 0, no name and no stack.
Pose::Pose()
    : name(), stack(nullptr), rotation(3), translation(2), zoom(100), ambientLight(0), diffuseLight(0),
      specularLight(0) {
  rotation.fill(0.0f);
  translation.fill(0);
}

void Pose::attach() {
  assert(stack != nullptr);
  stack->addPose(*this);
}

void Pose::detach() {
  assert(stack != nullptr);
  stack->removePose(*this);
}

// A rotation or translation taken from a shorter vector keeps its size:
// components it lacks read 0 and are not written.
void Pose::setRotationComponent(int i, int a) {
  if (i < rotation.getSize()) rotation[i] = static_cast<float>(a);
}

int Pose::rotationComponent(int i) const { return i < rotation.getSize() ? floatToInt(rotation[i]) : 0; }

void Pose::setTranslationComponent(int i, int t) {
  if (i < translation.getSize()) translation[i] = t;
}

// Starting from a default pose keeps zoom, pan and lights at their defaults.
Pose Pose::withRotation(float x, float y, float z) {
  Pose pose;
  pose.rotation[0] = x;
  pose.rotation[1] = y;
  pose.rotation[2] = z;
  return pose;
}

Pose Pose::canonicalPose1() { return withRotation(0, 180, 0); }
Pose Pose::canonicalPose2() { return withRotation(0, 90, 0); }
Pose Pose::canonicalPose3() { return withRotation(90, 0, 0); }
// Each reverse pose turns the other way from its canonical one: 0 against 180 about y, -90 against
// 90 about y, and -90 against 90 about x.
Pose Pose::reverseCanonicalPose1() { return withRotation(0, 0, 0); }
Pose Pose::reverseCanonicalPose2() { return withRotation(0, -90, 0); }
Pose Pose::reverseCanonicalPose3() { return withRotation(-90, 0, 0); }
