/*
 * Tests of ShapeSet as a container: its entries are shape pointers, each with a reference flag,
 * and may be null or repeated. They cover counts and type checks, removal, filtering to the
 * flagged entries, and ownership. Destroying a set leaves its members alive, while clear deletes
 * each non-null member once whatever its flags, empties the set and keeps its name.
 */
#include <gtest/gtest.h>

#include "shapes/shapeset.h"
#include "tests/shapes/shapetesting.h"

using shapetesting::ProbeShape;

namespace {

// On an empty set every type check and onlyReference are false.
TEST(ShapeSet, NewSetIsEmpty) {
  ShapeSet<float> set;
  EXPECT_EQ(set.getSize(), 0);
  EXPECT_EQ(set.getNumShapes(), 0);
  EXPECT_EQ(set.getName(), "");
  for (int code = 0; code <= 8; ++code) EXPECT_FALSE(set.onlyShapeType(static_cast<ShapeType>(code)));
  EXPECT_FALSE(set.onlyReference());
  EXPECT_EQ(set.numVertices(), 0);
}

// A null entry counts as a shape with no vertices. It makes onlyShapeType false but leaves
// onlyReference true, since it was added with flag true.
TEST(ShapeSet, EntriesFlagsAndCounts) {
  ProbeShape<double> a, b;
  a.vertexCount = 3;
  b.vertexCount = 4;
  ShapeSet<double> set;
  set.addShape(&a, true);
  set.addShape(&b, true);
  EXPECT_TRUE(set.onlyShapeType(ShapeType::Vertices));
  EXPECT_FALSE(set.onlyShapeType(ShapeType::TriMesh));
  EXPECT_TRUE(set.onlyReference());
  EXPECT_EQ(set.numVertices(), 7);

  set.addShape(nullptr, true);  // a null entry counts but holds no vertices
  EXPECT_EQ(set.getNumShapes(), 3);
  EXPECT_TRUE(set.isReference(2));
  EXPECT_EQ(set[2], nullptr);
  EXPECT_EQ(set.numVertices(), 7);
  EXPECT_FALSE(set.onlyShapeType(ShapeType::Vertices));
  EXPECT_TRUE(set.onlyReference());
  set.addShape(&a, false);
  EXPECT_FALSE(set.onlyReference());
}

// Removing a shape not in the set changes nothing. Removing a repeated one drops its first entry
// along with that entry's flag, and the later entries move down with their own flags.
TEST(ShapeSet, RemoveShapeTakesTheFirstOccurrenceAndItsFlag) {
  ProbeShape<int> a, b, absent;
  ShapeSet<int> set;
  set.addShape(&a, true);
  set.addShape(&b, false);
  set.addShape(&a, false);
  set.removeShape(&absent);
  EXPECT_EQ(set.getSize(), 3);
  set.removeShape(&a);
  ASSERT_EQ(set.getSize(), 2);
  EXPECT_EQ(set[0], &b);
  EXPECT_FALSE(set.isReference(0));
  EXPECT_EQ(set[1], &a);
  EXPECT_FALSE(set.isReference(1));
}

// referenceShapeSet keeps the flagged entries in order and gives the new set no name.
TEST(ShapeSet, ReferenceShapeSetKeepsTheFlaggedEntries) {
  ProbeShape<float> a, b, c;
  ShapeSet<float> set;
  set.setName("all");
  set.addShape(&a, true);
  set.addShape(&b, false);
  set.addShape(&c, true);
  ShapeSet<float> refs = set.referenceShapeSet();
  EXPECT_EQ(refs.getName(), "");
  ASSERT_EQ(refs.getSize(), 2);
  EXPECT_EQ(refs[0], &a);
  EXPECT_EQ(refs[1], &c);
  EXPECT_TRUE(refs.onlyReference());
}

// kept is added with flag false, and clear still deletes it, along with the flagged new probe,
// while skipping the null.
TEST(ShapeSet, DestructionLeavesMembersWhileClearDeletesThem) {
  auto* kept = new ProbeShape<long double>(2, 1);
  { ShapeSet<long double> set; set.addShape(kept, false); }
  EXPECT_EQ(kept->getServer()->getRefs(), 1);

  ShapeSet<long double> set;
  set.setName("named");
  set.addShape(kept, false);
  set.addShape(nullptr, false);
  set.addShape(new ProbeShape<long double>(), true);
  set.clear();  // ASan reports a leak or a double delete if clear is wrong
  EXPECT_EQ(set.getSize(), 0);
  EXPECT_EQ(set.getName(), "named");
}

// The same pointer appears three times, with mixed flags and a null between, and clear must delete
// it once.
TEST(ShapeSet, ClearDeletesARepeatedMemberOnce) {
  auto* repeated = new ProbeShape<float>(3, 2);
  ShapeSet<float> set;
  set.setName("repeats");
  set.addShape(repeated, true);
  set.addShape(nullptr, false);
  set.addShape(repeated, false);
  set.addShape(repeated, true);
  set.clear();  // ASan reports the double delete a repeated entry used to cause
  EXPECT_EQ(set.getSize(), 0);
  EXPECT_EQ(set.getName(), "repeats");
}

}  // namespace
