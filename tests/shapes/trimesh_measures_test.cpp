/*
 * Checks the measures of a TriMesh on a cube and a pyramid from the trimeshtesting helpers: area,
 * volume, equivalent radius, centre of gravity, containment of a point and closest point. The
 * checks run for float, double and long double, and partly for int. The reversed helper rewinds
 * every triangle, which shows that volume and centroid do not depend on the winding. The remaining
 * cases fix the error type, the function name and the message that a measure raises on an integer
 * mesh, a two-dimensional mesh or a mesh without vertices.
 */
#include "shapes/trimesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "support/matherror.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "tests/shapes/shapetesting.h"
#include "tests/shapes/trimeshtesting.h"

using namespace trimeshtesting;
using shapetesting::values;

namespace {

// Typed suite, so each of its tests runs once per floating precision.
template <typename T>
class TriMeshMeasuresFloating : public ::testing::Test {};
using FloatingTypes = ::testing::Types<float, double, long double>;
TYPED_TEST_SUITE(TriMeshMeasuresFloating, FloatingTypes);

template <typename T>
void expectNear(const Vector<T>& v, const Point& expected, double tolerance) {
  // The ASSERT returns only from this helper, so a size mismatch skips the coordinate checks while
  // the calling test goes on.
  ASSERT_EQ(v.getSize(), static_cast<int>(expected.size()));
  for (int k = 0; k < v.getSize(); ++k)
    EXPECT_NEAR(static_cast<double>(v[k]), expected[static_cast<std::size_t>(k)], tolerance) << k;
}

// The mesh with every triangle of mesh wound the other way, on its vertices.
template <typename T>
TriMesh<T> reversed(const TriMesh<T>& mesh) {
  // Building on the Vertices base keeps the same vertices; only the triangles differ.
  TriMesh<T> out(static_cast<const Vertices<T>&>(mesh));
  for (int i = 0; i < mesh.getNumTriangles(); ++i) {
    const Vector<int>& t = mesh.getTriangleIndexes(i);
    // Swapping the second and third index flips the orientation of the triangle.
    out.addTriangle(t[0], t[2], t[1]);
  }
  return out;
}

// The cube helper is expected to write exactly "6\n" to standard error while it builds, so the
// capture around it makes that output part of the check.
TEST(TriMeshMeasures, FloatUnitCube) {
  testing::internal::CaptureStderr();
  const auto mesh = cube<float>();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "6\n");
  EXPECT_EQ(mesh->getNumTriangles(), 12);
  // Area and volume are compared exactly in float, so the sums over the twelve triangles must come
  // out without rounding.
  EXPECT_EQ(mesh->area(), 6.0f);
  EXPECT_EQ(mesh->volume(), 1.0f);
  EXPECT_EQ(mesh->equivalentRadius(), static_cast<float>(0.6203504908994001));
  EXPECT_EQ(values(mesh->centerOfGravity()), (std::vector<float>{0.5f, 0.5f, 0.5f}));
  // Outward normals: the corner (1, 1, 1) points away from the centre.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(mesh->getNormal(6)[k], 1 / std::sqrt(3.0f), 1e-6);
  // The reversed winding still gives a volume of exactly 1.
  EXPECT_EQ(reversed(*mesh).volume(), 1.0f);
}

// A solid pyramid's centroid lies a quarter of its height above the base, so the expected point
// comes from a volume-weighted formula; the reversed mesh must give the same point.
TYPED_TEST(TriMeshMeasuresFloating, SolidCentroidOfAnAsymmetricMesh) {
  using T = TypeParam;
  const TriMesh<T> mesh = pyramid<T>();
  EXPECT_NEAR(static_cast<double>(mesh.volume()), 4, 1e-5);
  // Not the face-weighted (1, 1, 0.8).
  expectNear(mesh.centerOfGravity(), {1, 1, 0.75}, 1e-5);
  expectNear(reversed(mesh).centerOfGravity(), {1, 1, 0.75}, 1e-5);
}

TYPED_TEST(TriMeshMeasuresFloating, ContainmentOfTheCubeAndThePyramid) {
  using T = TypeParam;
  const auto box = cube<T>();
  const TriMesh<T> tip = pyramid<T>();
  struct Case {
    const TriMesh<T>* mesh;
    Point p;
    bool inside;
  };
  // The cube corner (1, 1, 1) and the point (0.25, 0.25, 0) on the bottom face are expected
  // inside, so these boundary points count as contained, while 0.01 above the top face is outside.
  const std::vector<Case> cases = {
      {box.get(), {0.5, 0.5, 0.5}, true},   {box.get(), {0.25, 0.25, 0}, true}, {box.get(), {2, 0.5, 0.5}, false},
      {box.get(), {1, 1, 1}, true},         {box.get(), {0.5, 0.5, 1.01}, false},
      {&tip, {1, 1, 1}, true},              {&tip, {0.1, 0.1, 2.5}, false},    {&tip, {1.9, 1, 0.2}, true},
      {&tip, {1.9, 1.9, 2}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.mesh->contains(point<T>(c.p)), c.inside) << c.p[0] << " " << c.p[1] << " " << c.p[2];
}

TYPED_TEST(TriMeshMeasuresFloating, ClosestPoints) {
  using T = TypeParam;
  const auto mesh = cube<T>();
  Vector<T> closest;
  // The return value is the distance and the out argument receives the point; (0.25, 0.25, 2)
  // projects straight down onto the top face z = 1, at distance exactly 1.
  EXPECT_EQ(mesh->closestPoint(point<T>({0.25, 0.25, 2}), closest), T(1));
  EXPECT_EQ(values(closest), (std::vector<T>{0.25, 0.25, 1}));
  // From (0.5, 0.5, 0.4) the bottom face is 0.4 away, nearer than the top at 0.6 or the sides at
  // 0.5.
  EXPECT_NEAR(static_cast<double>(mesh->closestPoint(point<T>({0.5, 0.5, 0.4}), closest)), 0.4, 1e-6);
  expectNear(closest, {0.5, 0.5, 0}, 1e-6);
  // Without live triangles: vertex 0.
  for (int i = 0; i < 12; ++i) mesh->removeTriangle(i);
  // With only holes left, the nearest vertex is taken: vertex 0 at the origin, 2 from (0, 0, 2).
  // Area and volume drop to 0.
  EXPECT_EQ(mesh->closestPoint(point<T>({0, 0, 2}), closest), T(2));
  EXPECT_EQ(values(closest), (std::vector<T>{0, 0, 0}));
  EXPECT_EQ(mesh->area(), T(0));
  EXPECT_EQ(mesh->volume(), T(0));
}

// Measures that need no norm work on int: a mesh without triangles has area 0 and the pyramid's
// volume is exactly 4. Anything needing a norm or a containment test throws TypeError and names
// the function that refused the type.
TEST(TriMeshMeasures, IntMeshes) {
  const TriMesh<int> bare(3, 4, 0, 0);
  EXPECT_EQ(bare.area(), 0);
  const TriMesh<int> tip = pyramid<int>();
  EXPECT_EQ(tip.volume(), 4);
  EXPECT_EQ(tip.equivalentRadius(), 0);
  expectError<TypeError>([&] { tip.area(); }, "int Vector<int>::norm() const", "Method not available for type 'int'");
  expectError<TypeError>([&] { TriMesh<int>::cube(); }, "int Vector<int>::norm() const",
                         "Method not available for type 'int'");
  expectError<TypeError>([&] { tip.contains(point<int>({1, 1, 1})); },
                         "bool TriMesh<int>::contains(const Vector<int>&) const", "Method not available for type 'int'");
  Vector<int> out;
  expectError<TypeError>([&] { TriMesh<int>().closestPoint(point<int>({1, 1, 1}), out); },
                         "closestPoint(const Vectori&,Vectori&) const", "Method not available for type 'int'");
  // This triangle encloses no volume, and dividing the integer centre by it raises MathError; the
  // double sheet at the end gives NaN instead.
  const TriMesh<int> flat = meshOf<int>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  expectError<MathError>([&] { flat.centerOfGravity(); }, "Vector<T> TriMesh<T>::centerOfGravity() const",
                         "Division by zero");
}

TEST(TriMeshMeasures, MeshesThatCannotBeMeasured) {
  const TriMesh<double> flat = meshOf<double>({{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 2}});
  const TriMesh<double> empty;
  const char* notThree = "Mesh is not three-dimensional";
  Vector<double> out;
  // Each three-dimensional measure refuses a mesh of two-dimensional points with the same
  // SizeError message.
  expectError<SizeError>([&] { flat.equivalentRadius(); }, "T TriMesh<T>::equivalentRadius() const", notThree);
  expectError<SizeError>([&] { flat.volume(); }, "T TriMesh<T>::volume() const", notThree);
  expectError<SizeError>([&] { flat.centerOfGravity(); }, "Vector<T> TriMesh<T>::centerOfGravity() const", notThree);
  expectError<SizeError>([&] { flat.contains(point<double>({0, 0})); }, "bool TriMesh<T>::contains(const Vector<T>&) const",
                         notThree);
  // The empty mesh's volume fails inside Shape<T>::cog, so volume reaches the shape's centre
  // before any triangle is used.
  expectError<SizeError>([&] { empty.volume(); }, "Vector<T> Shape<T>::cog() const", "This shape contains no vertex");
  expectError<SizeError>([&] { empty.closestPoint(point<double>({0, 0, 0}), out); },
                         "T TriMesh<T>::closestPoint(const Vector<T>&, Vector<T>&) const", "This shape contains no vertex");
  // On two-dimensional points, area fails in the cross product rather than at a dimension check.
  expectError<SizeError>([&] { flat.area(); }, "Vector vectorProduct(const Vector&) const",
                         "At least one vector have a size different from 3");
  // The real types keep a centre without volume as NaN.
  const TriMesh<double> sheet = meshOf<double>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  EXPECT_TRUE(std::isnan(sheet.centerOfGravity()[0]));
}

}  // namespace
