/*
 * Tests the closest-point search of TriMeshQuery for float, double and long double. A binding
 * builds nothing; the first closestPoint call builds a tree of bounding spheres over the live
 * triangle slots and pairs nodes level by level, and a node left without a partner goes up alone.
 * A later search reuses that tree, and binding again drops it. The search's answers are checked
 * against each triangle's own closestPoint and against the whole mesh's scan. An unbound query or
 * a mesh with no live triangle raises an error.
 */
#include "shapes/trimeshquery.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/programerror.h"
#include "support/sizeerror.h"
#include "tests/shapes/shapetesting.h"
#include "tests/shapes/trimeshtesting.h"

using namespace trimeshtesting;
using shapetesting::values;

namespace {

template <typename T>
class TriMeshQueryClosest : public ::testing::Test {};
using FloatingTypes = ::testing::Types<float, double, long double>;
TYPED_TEST_SUITE(TriMeshQueryClosest, FloatingTypes);

// Three unit right triangles in the planes x = 10, x = -8 and x = 8: slot 0
// pairs with slot 2, slot 1 goes up alone, and the point (0, 0.25, 0.25)
// lies 8 from slots 1 and 2.
template <typename T>
TriMesh<T> threeWalls() {
  // The points are written in double and meshOf turns them into T, so every type gets the same
  // corners.
  std::vector<Point> points;
  for (double x : {10.0, -8.0, 8.0})
    for (const Point& p : {Point{x, 0, 0}, Point{x, 1, 0}, Point{x, 0, 1}}) points.push_back(p);
  return meshOf<T>(points, {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}});
}

TYPED_TEST(TriMeshQueryClosest, TreeOfOneTriangleIsItsLeaf) {
  using T = TypeParam;
  const TriMesh<T> mesh = meshOf<T>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  TriMeshQuery<T> query;
  query.setTriMesh(mesh);
  Vector<T> closest;
  int triangle = -1;
  // The probe sits 1 above the face and its foot (0.25, 0.25, 0) lies inside the face, so the
  // distance is exactly 1.
  EXPECT_EQ(query.closestPoint(point<T>({0.25, 0.25, 1}), closest, triangle), T(1));
  EXPECT_EQ(triangle, 0);
  EXPECT_EQ(values(closest), (std::vector<T>{0.25, 0.25, 0}));
  ASSERT_EQ(query.getBoundingSpheres().size(), 1u);
  ASSERT_EQ(query.getBoundingSpheres()[0].size(), 1u);
  const SphereNode<T>& leaf = *query.getBoundingSpheres()[0][0];
  EXPECT_EQ(leaf.triangleIndex, 0);
  EXPECT_EQ(leaf.left, nullptr);
  // The expected radius equals the distance from the centroid (1/3, 1/3, 0) to vertex (1, 0, 0):
  // sqrt(4/9 + 1/9) = sqrt(5)/3.
  EXPECT_NEAR(static_cast<double>(leaf.radius), std::sqrt(5.0) / 3, 1e-6);
  // A point on the face.
  EXPECT_EQ(query.closestPoint(point<T>({0.5, 0.25, 0}), closest), T(0));
  EXPECT_EQ(values(closest), (std::vector<T>{0.5, 0.25, 0}));
}

TYPED_TEST(TriMeshQueryClosest, PairingCarriesTheOddNodeUpAloneAndTiesGoDepthFirst) {
  using T = TypeParam;
  const TriMesh<T> mesh = threeWalls<T>();
  TriMeshQuery<T> query;
  query.setTriMesh(mesh);
  Vector<T> closest;
  int triangle = -1;
  // The probe is at x = 0 and the walls are at x = -8 and x = 8; its foot (±8, 0.25, 0.25) lies
  // inside both triangles, so both are 8 away.
  EXPECT_EQ(query.closestPoint(point<T>({0, 0.25, 0.25}), closest, triangle), T(8));
  // Depth first the leaves come 0, 2, 1: slot 2 wins the tie, not slot 1.
  EXPECT_EQ(triangle, 2);
  EXPECT_EQ(values(closest), (std::vector<T>{8, 0.25, 0.25}));
  const auto& levels = query.getBoundingSpheres();
  // Three leaves make a first level of two nodes (a pair and a lone node) and then a single root,
  // so there are three levels.
  ASSERT_EQ(levels.size(), 3u);
  ASSERT_EQ(levels[1].size(), 2u);
  EXPECT_EQ(levels[1][0]->left, levels[0][0]);
  EXPECT_EQ(levels[1][0]->right, levels[0][2]);
  const SphereNode<T>& alone = *levels[1][1];
  EXPECT_EQ(alone.left, levels[0][1]);
  EXPECT_EQ(alone.right, nullptr);
  EXPECT_EQ(alone.triangleIndex, -1);
  // The lone node takes its child's sphere unchanged.
  EXPECT_EQ(values(alone.center), values(levels[0][1]->center));
  EXPECT_EQ(alone.radius, levels[0][1]->radius);
  // The parent's sphere holds both children's.
  EXPECT_NEAR(static_cast<double>(levels[1][0]->radius), 1 + static_cast<double>(levels[0][0]->radius), 1e-5);
}

TYPED_TEST(TriMeshQueryClosest, TableRegionMethodAgreesWithTheTriangles) {
  using T = TypeParam;
  // The region examples of a face, a degenerate face (a line) and a point face.
  std::vector<Point> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {-1, 1, 0}, {0, 0, 0}, {1, 0, 0},
                               {2, 1, 0}, {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {3, 3, 3}, {3, 3, 3}};
  std::mt19937 random(121);
  std::uniform_real_distribution<double> coordinate(-2, 2);
  // Sixty random points make twenty random faces after the five fixed ones; the fixed seed makes
  // every run the same.
  for (int k = 0; k < 3 * 20; ++k) points.push_back({coordinate(random), coordinate(random), coordinate(random)});
  std::vector<Face> faces;
  // Each run of three consecutive points becomes one face, so 75 points give 25 faces.
  for (int f = 0; f < static_cast<int>(points.size()) / 3; ++f) faces.push_back({3 * f, 3 * f + 1, 3 * f + 2});
  const TriMesh<T> mesh = meshOf<T>(points, faces);
  TriMeshQuery<T> query;
  query.setTriMesh(mesh);
  std::vector<Point> probes = {{0.25, 0.25, 1}, {-1, -1, 0}, {-1, 0.5, 0}, {2, -1, 0}, {1, 1, 0},
                               {0.5, -1, 0},    {2, -0.5, 0}, {3.5, -0.5, 0}, {1, 1, 1}, {4, 2, 0}};
  for (int k = 0; k < 20; ++k) probes.push_back({coordinate(random), coordinate(random), coordinate(random)});
  for (const Point& p : probes) {
    const Vector<T> P = point<T>(p);
    for (int i = 0; i < mesh.getNumTriangles(); ++i) {
      Vector<T> fromTables, fromTriangle;
      const T d = query.triangleClosestPoint(i, P, fromTables);
      // Equality is exact: the table method must give the triangle's own distance and point bit
      // for bit.
      EXPECT_EQ(d, mesh.triangle(i)->closestPoint(P, fromTriangle)) << i;
      EXPECT_EQ(values(fromTables), values(fromTriangle)) << i;
    }
    // The tree finds what the whole mesh's scan finds.
    Vector<T> viaTree, viaScan;
    // Only the distances are compared here, because a tie may pick a different slot.
    EXPECT_EQ(query.closestPoint(P, viaTree), mesh.closestPoint(P, viaScan));
  }
}

TYPED_TEST(TriMeshQueryClosest, TreeIsBuiltOncePerBindingOverLiveSlots) {
  using T = TypeParam;
  TriMesh<T> mesh = threeWalls<T>();
  // With slot 0 removed, only slots 1 and 2 are live, so the leaves cover two slots.
  mesh.removeTriangle(0);
  TriMeshQuery<T> query;
  query.setTriMesh(mesh);
  // Binding alone builds no tree; the closestPoint call below builds it.
  EXPECT_FALSE(query.isBoundingSpheresInitialized());
  Vector<T> closest;
  int triangle = -1;
  query.closestPoint(point<T>({0, 0.25, 0.25}), closest, triangle);
  const auto& levels = query.getBoundingSpheres();
  ASSERT_EQ(levels[0].size(), 2u);
  EXPECT_EQ(levels[0][0]->triangleIndex, 1);
  EXPECT_EQ(levels[0][1]->triangleIndex, 2);
  // The tie at distance 8 now goes to slot 1, the first leaf found depth first.
  EXPECT_EQ(triangle, 1);
  const SphereNode<T>* root = levels.back()[0];
  // (9, 0, 0) is 1 from the wall at x = 8 and 17 from the one at x = -8.
  query.closestPoint(point<T>({9, 0, 0}), closest, triangle);
  // The same root pointer shows that the second search reused the tree.
  EXPECT_EQ(query.getBoundingSpheres().back()[0], root);
  EXPECT_EQ(triangle, 2);
  // Binding the same mesh again drops the tree, even though nothing changed.
  query.setTriMesh(mesh);
  EXPECT_FALSE(query.isBoundingSpheresInitialized());
  EXPECT_TRUE(query.getBoundingSpheres().empty());
  query.closestPoint(point<T>({9, 0, 0}), closest);
  EXPECT_TRUE(query.isBoundingSpheresInitialized());
  // Two leaves pair into one root, giving two levels.
  EXPECT_EQ(query.getBoundingSpheres().size(), 2u);
}

TEST(TriMeshQueryClosestErrors, UnboundOrWithoutTriangles) {
  TriMeshQuery<double> query;
  Vector<double> closest;
  expectError<ProgramError>([&] { query.closestPoint(point<double>({0, 0, 0}), closest); },
                            "const TriMesh<T>& TriMeshQuery<T>::getTriMesh() const", "No triangular mesh was set");
  TriMesh<double> mesh = threeWalls<double>();
  // Every slot is removed: binding still succeeds, but the search raises SizeError and leaves no
  // tree behind.
  for (int i = 0; i < 3; ++i) mesh.removeTriangle(i);
  query.setTriMesh(mesh);
  expectError<SizeError>([&] { query.closestPoint(point<double>({0, 0, 0}), closest); },
                         "T TriMeshQuery<T>::closestPoint(const Vector<T>&, Vector<T>&, int&) const",
                         "The mesh has no triangle");
  EXPECT_TRUE(query.getBoundingSpheres().empty());
}

}  // namespace
