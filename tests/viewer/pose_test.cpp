/*
 * Tests Pose defaults, deep copies, the canonical factories, integer rotation getters and vector
 * setters, and PoseOwner's attach, find, remove and delete. Deletion is observed through a
 * replacement for the global sized operator delete that counts frees of two watched addresses.
 * Those addresses must be set before the owner goes out of scope and cleared afterwards.
 */
#include "viewer/pose.h"

#include <gtest/gtest.h>

#include <new>

#include "tests/testing.h"
#include "viewer/poseowner.h"

// Pose has no virtual destructor, so a counting subclass cannot show what an
// owner deletes: the sized deallocation that `delete pose` calls is watched
// instead, and forwarded to the usual one.
namespace {
// Addresses whose deletion is counted; null means nothing is watched.
const void* watched[2] = {nullptr, nullptr};
int watchedDeletes = 0;
}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsized-deallocation"
// Replaces the sized delete for the whole test binary. It counts only the two watched pointers,
// then frees through the plain delete so memory is still released.
void operator delete(void* p, std::size_t) noexcept {
  if (p != nullptr && (p == watched[0] || p == watched[1])) ++watchedDeletes;
  ::operator delete(p);
}
#pragma GCC diagnostic pop

namespace {

// The stack is compared as a pointer; rotation and translation are compared value by value.
void expectSamePose(const Pose& a, const Pose& b) {
  EXPECT_EQ(a.getName(), b.getName());
  EXPECT_EQ(a.getStack(), b.getStack());
  EXPECT_EQ(values(a.getRotation()), values(b.getRotation()));
  EXPECT_EQ(values(a.getTranslation()), values(b.getTranslation()));
  EXPECT_EQ(a.getZoom(), b.getZoom());
  EXPECT_EQ(a.getAmbientLight(), b.getAmbientLight());
  EXPECT_EQ(a.getDiffuseLight(), b.getDiffuseLight());
  EXPECT_EQ(a.getSpecularLight(), b.getSpecularLight());
}

TEST(Pose, DefaultsAndDeepCopies) {
  Pose pose;
  EXPECT_EQ(values(pose.getRotation()), (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(values(pose.getTranslation()), (std::vector<int>{0, 0}));
  EXPECT_EQ(pose.getZoom(), 100);
  EXPECT_EQ(pose.getAmbientLight() + pose.getDiffuseLight() + pose.getSpecularLight(), 0);
  EXPECT_EQ(pose.getStack(), nullptr);

  // The copy is deep: changes to it leave the original at 0.
  Pose copy(pose);
  copy.setXRotation(5);
  copy.setYTranslation(7);
  EXPECT_EQ(pose.getXRotation(), 0);
  EXPECT_EQ(pose.getYTranslation(), 0);
  EXPECT_EQ(copy.getXRotation(), 5);
  EXPECT_EQ(copy.getYTranslation(), 7);
}

TEST(Pose, Factories) {
  struct Case {
    Pose (*factory)();
    std::vector<float> rotation;
  };
  // Each factory must equal a default pose with only the rotation changed, so
  // reverseCanonicalPose1 equals Pose() itself.
  const Case cases[] = {
      {Pose::canonicalPose1, {0, 180, 0}},         {Pose::canonicalPose2, {0, 90, 0}},
      {Pose::canonicalPose3, {90, 0, 0}},          {Pose::reverseCanonicalPose1, {0, 0, 0}},
      {Pose::reverseCanonicalPose2, {0, -90, 0}}, {Pose::reverseCanonicalPose3, {-90, 0, 0}},
  };
  for (const Case& c : cases) {
    Pose expected;
    expected.setRotation(make<float>({c.rotation[0], c.rotation[1], c.rotation[2]}));
    expectSamePose(c.factory(), expected);
  }
  expectSamePose(Pose::reverseCanonicalPose1(), Pose());
}

// The integer getters truncate toward zero: 89.75 gives 89, -0.25 gives 0 and -89.75 gives -89.
TEST(Pose, IntegerRotationsTruncateTowardZero) {
  Pose pose;
  pose.setRotation(make<float>({89.75f, -0.25f, 180.0f}));
  EXPECT_EQ(pose.getXRotation(), 89);
  EXPECT_EQ(pose.getYRotation(), 0);
  EXPECT_EQ(pose.getZRotation(), 180);
  pose.setRotation(make<float>({-89.75f, 0.0f, 0.0f}));
  EXPECT_EQ(pose.getXRotation(), -89);
}

TEST(Pose, VectorSettersTakeTheArgumentsSize) {
  Pose pose;
  // The setters adopt the argument's size, so rotation keeps two components and translation gets
  // three.
  pose.setRotation(make<float>({1, 2}));
  pose.setTranslation(make<int>({3, 4, 5}));
  EXPECT_EQ(values(pose.getRotation()), (std::vector<float>{1, 2}));
  EXPECT_EQ(values(pose.getTranslation()), (std::vector<int>{3, 4, 5}));
  // A missing component reads 0 and is not written.
  EXPECT_EQ(pose.getZRotation(), 0);
  pose.setZRotation(9);
  EXPECT_EQ(pose.getRotation().getSize(), 2);
  // Setting the rotation to its own value leaves it unchanged.
  pose.setRotation(pose.getRotation());
  EXPECT_EQ(values(pose.getRotation()), (std::vector<float>{1, 2}));
}

TEST(PoseOwner, FindsRemovesAndDeletesWhatItHolds) {
  {
    PoseOwner owner;
    auto* a = new Pose;
    auto* b = new Pose;
    watched[0] = a;
    watched[1] = b;
    // setStack names the owner and attach adds the pose to it; detach later removes it again.
    a->setStack(owner);
    b->setStack(owner);
    a->attach();
    b->attach();
    EXPECT_EQ(owner.getNumPoses(), 2);
    EXPECT_EQ(owner.findPose(*b), 1);
    EXPECT_EQ(&owner.getPose(0), a);

    // A pose never attached is not found (-1), and removing it changes nothing.
    Pose stranger;
    EXPECT_EQ(owner.findPose(stranger), -1);
    owner.removePose(stranger);
    EXPECT_EQ(owner.getNumPoses(), 2);

    b->detach();
    EXPECT_EQ(owner.getNumPoses(), 1);
    EXPECT_EQ(owner.findPose(*b), -1);
    owner.addPose(*b);
    // Held twice, deleted once.
    owner.addPose(*a);
    EXPECT_EQ(watchedDeletes, 0);
  }
  // The owner's destructor frees each watched pose exactly once, even though a was added twice.
  EXPECT_EQ(watchedDeletes, 2);
  // Cleared so later frees that reuse these addresses are not counted.
  watched[0] = watched[1] = nullptr;
}

}  // namespace
