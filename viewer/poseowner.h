// An owning list of poses: the stack behind Pose::attach and Pose::detach.
// Poses added here are deleted with the owner; removing one does not delete it.
#ifndef CORVANE_VIEWER_POSEOWNER_H
#define CORVANE_VIEWER_POSEOWNER_H

#include <vector>

class Pose;

class PoseOwner {
public:
  PoseOwner() = default;
  PoseOwner(const PoseOwner&) = delete;
  PoseOwner& operator=(const PoseOwner&) = delete;
  virtual ~PoseOwner();

  // A pose may be added twice; it is still deleted once.
  void addPose(Pose& pose) { poses.push_back(&pose); }
  int getNumPoses() const { return static_cast<int>(poses.size()); }
  // The index must lie in 0 .. count-1.
  Pose& getPose(int i);
  const Pose& getPose(int i) const;
  // The first entry that is this very pose, or -1.
  int findPose(Pose& pose);
  void removePose(int i);
  void removePose(Pose& pose);

private:
  std::vector<Pose*> poses;
};

#endif
