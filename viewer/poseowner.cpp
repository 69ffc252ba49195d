/*
 * Holds raw pose pointers in the order they were added. Removal drops only the pointer, and the
 * destructor deletes whatever is still listed.
 */
#include "viewer/poseowner.h"

#include <algorithm>
#include <cassert>

#include "viewer/pose.h"

// A pose held twice is deleted once.
PoseOwner::~PoseOwner() {
  // Sorting brings duplicates together so that unique can drop them; for example [p, q, p] becomes
  // [p, q], and each is deleted once.
  std::sort(poses.begin(), poses.end());
  poses.erase(std::unique(poses.begin(), poses.end()), poses.end());
  for (Pose* pose : poses) delete pose;
}

Pose& PoseOwner::getPose(int i) {
  assert(i >= 0 && i < getNumPoses());
  return *poses[static_cast<size_t>(i)];
}

const Pose& PoseOwner::getPose(int i) const {
  assert(i >= 0 && i < getNumPoses());
  return *poses[static_cast<size_t>(i)];
}

int PoseOwner::findPose(Pose& pose) {
  // Matches by address, so an equal copy of a listed pose is not found.
  const auto it = std::find(poses.begin(), poses.end(), &pose);
  return it == poses.end() ? -1 : static_cast<int>(it - poses.begin());
}

void PoseOwner::removePose(int i) {
  assert(i >= 0 && i < getNumPoses());
  poses.erase(poses.begin() + i);
}

void PoseOwner::removePose(Pose& pose) {
  const int i = findPose(pose);
  // An unlisted pose is ignored, and only the first entry goes, so a pose added twice stays listed
  // once.
  if (i >= 0) removePose(i);
}
