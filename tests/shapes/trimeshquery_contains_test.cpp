/*
 * Tests TriMeshQuery's point-in-mesh test, its ray and box test and that test's trace on standard
 * error. Points in and around a cube and a pyramid are checked against fixed answers, and random
 * points against the mesh's own contains. The error cases cover an unbound query and a mesh that
 * is not the bound one. A mesh without triangles answers false. The trace test captures standard
 * error and compares it line by line.
 */
#include "shapes/trimeshquery.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/programerror.h"
#include "support/usageerror.h"
#include "tests/shapes/trimeshtesting.h"
#include "tests/testing.h"

using namespace trimeshtesting;

namespace {

template <typename T>
class TriMeshQueryContains : public ::testing::Test {};
using FloatingTypes = ::testing::Types<float, double, long double>;
TYPED_TEST_SUITE(TriMeshQueryContains, FloatingTypes);

// Splits captured text at line ends; a final newline adds no empty last line.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TYPED_TEST(TriMeshQueryContains, PointsOfTheCubeAndThePyramid) {
  using T = TypeParam;
  const auto box = cube<T>();
  const TriMesh<T> tip = pyramid<T>();
  TriMeshQuery<T> boxQuery, tipQuery;
  boxQuery.setTriMesh(*box);
  tipQuery.setTriMesh(tip);
  struct Case {
    const TriMeshQuery<T>* query;
    Point p;
    bool inside;
  };
  // Points on a face or at the corner (1, 1, 1) are expected inside here.
  const std::vector<Case> cases = {
      // The first segment runs from (-1, -1, -1) through the corner (0, 0, 0):
      // dropped, the next one answers.
      {&boxQuery, {0.5, 0.5, 0.5}, true},
      {&boxQuery, {0.25, 0.25, 0}, true},
      {&boxQuery, {2, 0.5, 0.5}, false},
      {&boxQuery, {1, 1, 1}, true},
      {&boxQuery, {0.9, 0.2, 0.7}, true},
      {&tipQuery, {1, 1, 1}, true},
      {&tipQuery, {0.1, 0.1, 2.5}, false},
      {&tipQuery, {1.9, 1.9, 2}, false},
      {&tipQuery, {1, 1, 3}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.query->contains(point<T>(c.p)), c.inside) << c.p[0] << " " << c.p[1] << " " << c.p[2];
  // The mesh's own test agrees wherever the point lies.
  std::mt19937 random(122);
  // The range runs past the pyramid on every side, so both inside and outside points are drawn;
  // the fixed seed keeps the run repeatable.
  std::uniform_real_distribution<double> coordinate(-0.5, 3.5);
  for (int k = 0; k < 100; ++k) {
    const Vector<T> p = point<T>({coordinate(random), coordinate(random), coordinate(random)});
    // The two-argument form is given the very mesh that is bound, which it requires.
    EXPECT_EQ(tipQuery.contains(tip, p), tip.contains(p)) << k;
  }
}

TEST(TriMeshQueryContainsErrors, WrongOrMissingMesh) {
  TriMeshQuery<double> query;
  const auto box = cube<double>();
  const auto other = cube<double>();
  const Vector<double> p = point<double>({0.5, 0.5, 0.5});
  const char* unboundWhere = "const TriMesh<T>& TriMeshQuery<T>::getTriMesh() const";
  expectError<ProgramError>([&] { query.contains(p); }, unboundWhere, "No triangular mesh was set");
  expectError<ProgramError>([&] { query.contains(*box, p); }, unboundWhere, "No triangular mesh was set");
  query.setTriMesh(*box);
  // The second cube has the same shape but is another object, and it is refused: the mesh is
  // matched by identity, not by value.
  expectError<UsageError>([&] { query.contains(*other, p); },
                          "bool TriMeshQuery<T>::contains(const TriMesh<T>&, const Vector<T>&) const",
                          "Mesh is not the bound mesh");
  // A mesh with two vertices and no triangles answers false rather than raising.
  const TriMesh<double> bare(3, 2, 0, 0);
  query.setTriMesh(bare);
  EXPECT_FALSE(query.contains(point<double>({0, 0, 0})));
}

TYPED_TEST(TriMeshQueryContains, RayAndBoxTable) {
  using T = TypeParam;
  const BoundingBox<T> box(point<T>({0, 0, 0}), point<T>({1, 1, 1}));
  const TriMeshQuery<T> query;
  struct Case {
    Point origin, direction;
    bool meets;
  };
  const std::vector<Case> cases = {
      {{0.5, 0.5, 0.5}, {1, 0, 0}, true},   {{1, 0.5, 0}, {0, 1, 0}, true},
      {{-1, 0.5, 0.5}, {1, 0, 0}, true},    {{-1, 0.5, 0.5}, {-1, 0, 0}, false},
      {{-1, 2, 0.5}, {1, 0, 0}, false},     {{-10, -10, -10}, {0.1, 0.1, 0.1}, true},
      {{2, 2, 2}, {1, 1, 0}, false},        {{-1, -1, 0.5}, {1, 1.5, 0}, true},
  };
  // The length of the direction does not limit its reach: from (-10, -10, -10) a step of 0.1 on
  // each axis still meets the box.
  for (const Case& c : cases) {
    const Vector<T> d = point<T>(c.direction);
    Vector<T> inverse(3);
    // Each inverse is 1/d[k], so a zero component gives an infinity, as in most cases of the
    // table.
    for (int k = 0; k < 3; ++k) inverse[k] = T(1) / d[k];
    EXPECT_EQ(query.segmentIntersectsBoundingBox(point<T>(c.origin), d, inverse, box, false), c.meets)
        << c.origin[0] << " " << c.origin[1] << " " << c.origin[2];
  }
}

TEST(TriMeshQueryContainsTrace, LinesOnStandardError) {
  const BoundingBox<double> box(point<double>({0, 0, 0}), point<double>({1, 2, 3}));
  const TriMeshQuery<double> query;
  const Vector<double> inside = point<double>({0.5, 0.5, 0.5});
  testing::internal::CaptureStderr();
  // The last argument turns the trace on; the origin lies inside the box, so the trace ends at
  // "inside 1" and the answer is true.
  EXPECT_TRUE(query.segmentIntersectsBoundingBox(inside, point<double>({1, 0, 0}), point<double>({1, 1e300, 1e300}), box, true));
  EXPECT_EQ(linesOf(testing::internal::GetCapturedStderr()),
            (std::vector<std::string>{"/// min B 0 0 0", "/// max B 1 2 3", "///origin 0.5 0.5 0.5", "/// quadrant0 1",
                                      "/// quadrant1 1", "/// quadrant2 1", "/// inside 1"}));
  testing::internal::CaptureStderr();
  // The origin (-1, 3, 0.5) is below the box in x (quadrant 0), above it in y (quadrant 2) and
  // between the planes in z (quadrant 1). The x plane is reached at t = 1, where y is 3, which is
  // past the maximum of 2, so the test returns false at i = 1.
  EXPECT_FALSE(query.segmentIntersectsBoundingBox(point<double>({-1, 3, 0.5}), point<double>({1, 0, 0}),
                                                  point<double>({1, 1e300, 1e300}), box, true));
  const std::vector<std::string> lines = linesOf(testing::internal::GetCapturedStderr());
  // The first three lines (the box corners and the origin) were already checked in the first case,
  // so only the tail is compared.
  const std::vector<std::string> tail(lines.begin() + 3, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"/// quadrant0 0", "/// quadrant1 2", "/// quadrant2 1", "/// inside 0",
                                            "/// whichPlane 0", "/// maxT[whichPlane] 1", "processing i 1",
                                            "/// diff to min 3", "/// diff to max 1", "/// returning false at i = 1"}));
}

}  // namespace
