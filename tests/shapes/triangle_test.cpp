/*
 * Tests Triangle. The cases cover building a triangle over a shared vertex server or with its own
 * storage, the normal given by the corner winding, and whether a point's projection onto two axes
 * falls inside the triangle, on its boundary or outside it. They also cover containment of points
 * in the triangle's plane, intersection with segments, and the closest point with its distance.
 * Floating behaviour runs for float, double and long double through a typed suite. Separate tests
 * run the int instance, where some methods throw TypeError, and check that size errors from Vector
 * operations reach the caller unchanged. The helpers build triangles, points and 3-D segments from
 * plain coordinate lists, casting each value to the element type.
 */
#include "shapes/triangle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shapes/edge.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "support/usageerror.h"
#include "tests/shapes/shapetesting.h"

using shapetesting::values;
using shapetesting::vec;

namespace {

using P = std::vector<double>;

template <typename T>
Triangle<T> triangle(const P& a, const P& b, const P& c) {
  // The dimension comes from the first corner; b and c are read over that many coordinates.
  Triangle<T> t(static_cast<int>(a.size()));
  const P* corners[3] = {&a, &b, &c};
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < static_cast<int>(a.size()); ++j) t[k][j] = static_cast<T>((*corners[k])[static_cast<std::size_t>(j)]);
  return t;
}

template <typename T>
Vector<T> point(const P& p) {
  Vector<T> v(static_cast<int>(p.size()));
  for (int j = 0; j < v.getSize(); ++j) v[j] = static_cast<T>(p[static_cast<std::size_t>(j)]);
  return v;
}

template <typename T>
Edge<T> segment(const P& a, const P& b) {
  // The edge is made in three dimensions, so only 3-D points fit in it.
  Edge<T> e(3);
  e[0] = point<T>(a);
  e[1] = point<T>(b);
  return e;
}

// A unit right triangle in the z = 0 plane, wound counterclockwise when seen from +z.
const P kV0{0, 0, 0}, kV1{1, 0, 0}, kV2{0, 1, 0};

template <typename T>
class TriangleFloating : public ::testing::Test {};
using FloatingTypes = ::testing::Types<float, double, long double>;
TYPED_TEST_SUITE(TriangleFloating, FloatingTypes);

TEST(Triangle, SharesTheServerOfItsVertexSetByVertexNumber) {
  Vertices<double> list(3, 5, 0, 0);
  list.reverse();  // vertex number k now names server index 4 - k
  const int refs = list.getServer()->getRefs();
  {
    // Vertex numbers 0, 2 and 3 of the reversed list resolve to server indexes 4, 2 and 1, and the
    // triangle keeps those indexes on the list's server.
    Triangle<double> t(list, 0, 2, 3);
    EXPECT_EQ(t.getServer(), list.getServer());
    EXPECT_EQ(shapetesting::indexesOf(t), (std::vector<int>{4, 2, 1}));
    EXPECT_EQ(t.getShapeType(), ShapeType::ClosedCurve);
    // The triangle holds one more reference on the server; leaving the block with it and its clone
    // brings the count back to refs.
    EXPECT_EQ(list.getServer()->getRefs(), refs + 1);
    std::unique_ptr<Shape<double>> copy(t.clone());
    EXPECT_NE(dynamic_cast<Triangle<double>*>(copy.get()), nullptr);
    EXPECT_EQ(shapetesting::indexesOf(dynamic_cast<Vertices<double>&>(*copy)), (std::vector<int>{4, 2, 1}));
  }
  EXPECT_EQ(list.getServer()->getRefs(), refs);
  Triangle<float> own(2);
  EXPECT_EQ(own.getNumVertices(), 3);
  EXPECT_EQ(own.getSpace(), 2);
}

TYPED_TEST(TriangleFloating, NormalFollowsTheWinding) {
  using T = TypeParam;
  EXPECT_EQ(values(triangle<T>(kV0, kV1, kV2).normal(false)), values(vec<T>({0, 0, 1})));
  EXPECT_EQ(values(triangle<T>(kV0, kV2, kV1).normal(false)), values(vec<T>({0, 0, -1})));
  // normal(false) is the unscaled cross product of the legs, (2, 0, 0) × (0, 2, 0) = (0, 0, 4);
  // normal(true) scales it to unit length.
  EXPECT_EQ(values(triangle<T>({0, 0, 0}, {2, 0, 0}, {0, 2, 0}).normal(false)), values(vec<T>({0, 0, 4})));
  EXPECT_EQ(values(triangle<T>({0, 0, 0}, {2, 0, 0}, {0, 2, 0}).normal(true)), values(vec<T>({0, 0, 1})));
  // A triangle of one repeated point gives the zero vector when made unit, not an error.
  EXPECT_EQ(values(triangle<T>(kV0, kV0, kV0).normal(true)), values(vec<T>({0, 0, 0})));
}

TYPED_TEST(TriangleFloating, ProjectionContainsOnlyTheSegmentsOfItsEdges) {
  using T = TypeParam;
  struct Case {
    P p;
    int expected;
  };
  // 1 means strictly inside, 2 on a corner or an edge (including the hypotenuse point (0.5, 0.5)),
  // and 0 outside, which also covers points on an edge's line beyond its ends. z plays no part, so
  // (0, 0.5, 7) lies on an edge.
  const std::vector<Case> cases = {
      {{0.25, 0.25, 0}, 1}, {{0, 0, 0}, 2},   {{1, 0, 0}, 2},   {{0.5, 0, 0}, 2}, {{0.5, 0.5, 0}, 2},
      {{0, 0.5, 7}, 2},     {{2, 0, 0}, 0},   {{-1, 0, 0}, 0},  {{0, 2, 0}, 0},   {{2, -1, 0}, 0},
      {{2, 1, 0}, 0},       {{-0.1, 0.5, 0}, 0}, {{0.6, 0.6, 0}, 0},
  };
  const Triangle<T> forward = triangle<T>(kV0, kV1, kV2);
  const Triangle<T> backward = triangle<T>(kV0, kV2, kV1);
  for (const Case& c : cases) {
    EXPECT_EQ(forward.projectionContains(point<T>(c.p), 0, 1), c.expected) << c.p[0] << "," << c.p[1];
    EXPECT_EQ(backward.projectionContains(point<T>(c.p), 0, 1), c.expected) << c.p[0] << "," << c.p[1];
  }
  // A projection without area touches only its own extent.
  const Triangle<T> flat = triangle<T>({0, 0, 0}, {1, 0, 1}, {2, 0, 3});
  // Projected on (x, y), this triangle is the segment from (0, 0) to (2, 0): (1.5, 0) lies on it,
  // (3, 0) lies past its end, and (1, 0.5) lies beside it.
  EXPECT_EQ(flat.projectionContains(point<T>({1.5, 0, 0}), 0, 1), 2);
  EXPECT_EQ(flat.projectionContains(point<T>({3, 0, 0}), 0, 1), 0);
  EXPECT_EQ(flat.projectionContains(point<T>({1, 0.5, 0}), 0, 1), 0);
}

TYPED_TEST(TriangleFloating, ProjectionContainsAnswersAsAScratchCurveWould) {
  using T = TypeParam;
  // The signs must be those of the curve's own projected area, bit for bit,
  // also where the sum lands next to the tolerance.
  const T eps = Vector<T>::epsilon();
  const std::vector<P> points = {{0.3, 0.3, 0}, {1e-7, 0.5, 0}, {1e-16, 0.5, 0}, {-1e-16, 0.5, 0}, {0.5, 1e-19, 0},
                                 {0.7, 0.3 + 1e-9, 0}, {1.0 / 3, 1.0 / 3, 0}};
  const Triangle<T> t = triangle<T>({0.1, 0.0, 0}, {1.0, 0.0, 0}, {0.0, 1.0, 0});
  for (const P& p : points) {
    std::vector<int> signs;
    const Vector<T>* corners[3] = {&t.vertex(0), &t.vertex(1), &t.vertex(2)};
    // Each scratch curve is the point followed by the directed edge from corner k to corner k + 1,
    // so its area sign tells on which side of that edge the point lies, with 0 on the edge's line.
    for (int k = 0; k < 3; ++k) {
      Curve<T> scratch(3, 3, 0, 0, false);
      scratch[0] = point<T>(p);
      scratch[1] = *corners[k];
      scratch[2] = *corners[(k + 1) % 3];
      signs.push_back(scratch.projectedAreaSign(0, 1));
    }
    int zeros = 0, sum = 0;
    for (int s : signs) {
      zeros += s == 0;
      sum += s;
    }
    // Inside, the three signs agree and |sum| is 3, which gives 1. With one zero and two equal
    // signs, such as (0, 1, 1), |sum| is 2 = 3 - 1, so the point is on the boundary and gets 2.
    // Mixed signs such as (1, -1, 1) give 0.
    const int expected = zeros == 0 ? (std::abs(sum) == 3 ? 1 : 0) : (std::abs(sum) == 3 - zeros ? 2 : 0);
    // When all three signs are zero, this rule cannot classify the point, so it is skipped.
    if (zeros == 3) continue;
    EXPECT_EQ(t.projectionContains(point<T>(p), 0, 1), expected) << p[0] << " eps " << eps;
  }
}

TYPED_TEST(TriangleFloating, ContainsPointsOfThePlaneWithinTheTriangle) {
  using T = TypeParam;
  const Triangle<T> t = triangle<T>(kV0, kV1, kV2);
  EXPECT_TRUE(t.contains(point<T>({0.25, 0.25, 0})));
  EXPECT_TRUE(t.contains(point<T>({0.5, 0, 0})));
  EXPECT_FALSE(t.contains(point<T>({0.25, 0.25, 0.01})));
  EXPECT_FALSE(t.contains(point<T>({2, 0, 0})));
  EXPECT_FALSE(t.contains(point<T>({2, 1, 0})));
  // The tolerance applies to the product with n: a longer normal narrows it.
  const T eps = Vector<T>::epsilon();
  const Vector<T> off = point<T>({0.25, 0.25, 0});
  Vector<T> lifted = off;
  lifted[2] = eps / 2;
  // Lifted by eps / 2, the product with (0, 0, 1) is eps / 2 and passes; with (0, 0, 4) it is 2
  // eps and fails.
  EXPECT_TRUE(t.contains(lifted, vec<T>({0, 0, 1})));
  EXPECT_FALSE(t.contains(lifted, vec<T>({0, 0, 4})));
  // A plane given along x projects on (y, z).
  const Triangle<T> upright = triangle<T>({0, 0, 0}, {0, 1, 0}, {0, 0, 1});
  // (0, 0.2, 0.2) is inside, while (0, 0.8, 0.8) has y + z = 1.6 and falls outside the hypotenuse.
  EXPECT_TRUE(upright.contains(point<T>({0, 0.2, 0.2})));
  EXPECT_FALSE(upright.contains(point<T>({0, 0.8, 0.8})));
}

TYPED_TEST(TriangleFloating, IntersectsSegments) {
  using T = TypeParam;
  const Triangle<T> t = triangle<T>(kV0, kV1, kV2);
  struct Case {
    P a, b;
    int expected;
    P out;
  };
  // A segment along z gives 1 when it crosses the interior and 2 when it crosses an edge, with out
  // set to the crossing point. A crossing of the plane outside the triangle gives 0 but still
  // writes out. A segment lying in the plane puts its first end in out, returning 2 when it
  // crosses an edge and 0 when it is wholly inside.
  const std::vector<Case> cases = {
      {{0.25, 0.25, -1}, {0.25, 0.25, 1}, 1, {0.25, 0.25, 0}},
      {{0.5, 0, -1}, {0.5, 0, 1}, 2, {0.5, 0, 0}},
      {{2, 2, -1}, {2, 2, 1}, 0, {2, 2, 0}},
      {{2, 0, -1}, {2, 0, 1}, 0, {2, 0, 0}},        // on the line of an edge, past its end
      {{0.25, 0.25, 1}, {0.25, 0.25, 2}, 0, {9, 9, 9}},  // stops short of the plane: out untouched
      {{-1, 0.25, 0}, {1, 0.25, 0}, 2, {-1, 0.25, 0}},   // in the plane across an edge
      {{0.1, 0.1, 0}, {0.2, 0.2, 0}, 0, {0.1, 0.1, 0}},  // in the plane, wholly inside
      {{-1, 0.25, 1}, {1, 0.25, 1}, 0, {9, 9, 9}},       // parallel, off the plane
  };
  for (const Case& c : cases) {
    // out starts at (9, 9, 9), so results that leave it untouched can be told apart.
    Vector<T> out = point<T>({9, 9, 9});
    EXPECT_EQ(t.intersects(segment<T>(c.a, c.b), out), c.expected) << c.a[0] << " " << c.a[2];
    EXPECT_EQ(values(out), values(point<T>(c.out)));
  }
}

TYPED_TEST(TriangleFloating, ClosestPointByRegion) {
  using T = TypeParam;
  struct Case {
    P v0, v1, v2, p, closest;
    double distance;
  };
  const double r2 = std::sqrt(2.0);
  // For V2 = (2, 1, 0) and p = (2, -0.5, 0), p - V1 = (1, -0.5) projects onto the direction (1, 1)
  // of V1V2 at t = 0.25. That gives the point (1.25, 0.25) at distance |(0.75, -0.75)| = 1.5/√2.
  // For p = (3.5, -0.5), p - V1 = (2.5, -0.5) gives t = 1, so V2 itself is closest, at 1.5·√2.
  const std::vector<Case> cases = {
      {kV0, kV1, kV2, {0.25, 0.25, 1}, {0.25, 0.25, 0}, 1},                       // region 0
      {kV0, kV1, kV2, {-1, -1, 0}, kV0, r2},                                      // region 4
      {kV0, kV1, kV2, {-1, 0.5, 0}, {0, 0.5, 0}, 1},                              // region 3
      {kV0, kV1, kV2, {2, -1, 0}, kV1, r2},                                       // region 5
      {kV0, kV1, kV2, {1, 1, 0}, {0.5, 0.5, 0}, std::sqrt(0.5)},                  // region 1
      {kV0, kV1, kV2, {-1, 3, 0}, kV2, std::sqrt(5.0)},                           // region 2
      {kV0, kV1, {-1, 1, 0}, {0.5, -1, 0}, {0.5, 0, 0}, 1},                       // region 4 along V0V1
      {kV0, kV1, {2, 1, 0}, {2, -0.5, 0}, {1.25, 0.25, 0}, 1.5 / r2},             // region 6 on V1V2
      {kV0, kV1, {2, 1, 0}, {3.5, -0.5, 0}, {2, 1, 0}, 1.5 * r2},                 // region 6 at V2
      {kV0, kV1, {2, 0, 0}, {1, 1, 0}, {1, 0, 0}, 1},                             // no area
      {kV0, kV0, kV0, {0, 3, 4}, kV0, 5},                                         // one point
      {kV0, kV1, kV1, {2, 1, 0}, kV1, r2},                                        // two coincide
  };
  // float keeps only about seven digits, so its results are checked to 1e-6.
  const double tolerance = std::is_same_v<T, float> ? 1e-6 : 1e-12;
  for (const Case& c : cases) {
    const Triangle<T> t = triangle<T>(c.v0, c.v1, c.v2);
    // out starts empty; closestPoint gives it three coordinates.
    Vector<T> out;
    const T d = t.closestPoint(point<T>(c.p), out);
    EXPECT_NEAR(static_cast<double>(d), c.distance, tolerance) << c.p[0] << "," << c.p[1];
    ASSERT_EQ(out.getSize(), 3);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(static_cast<double>(out[k]), c.closest[static_cast<std::size_t>(k)], tolerance);
  }
}

TEST(Triangle, ErrorsOfTheVectorOperationsPassThrough) {
  const Triangle<double> t = triangle<double>(kV0, kV1, kV2);
  Vector<double> out;
  // contains and closestPoint subtract vectors first, so a 2-D point fails there with Vector's own
  // location, and a 2-D triangle's normal fails in the cross product.
  expectError<SizeError>([&] { t.contains(vec<double>({0, 0})); }, "Vector<T> Vector<T>::operator-(const Vector&) const",
                         "The two vectors have different sizes");
  expectError<SizeError>([&] { t.closestPoint(vec<double>({0, 0}), out); },
                         "Vector<T> Vector<T>::operator-(const Vector&) const", "The two vectors have different sizes");
  expectError<SizeError>([&] { triangle<double>({0, 0}, {1, 0}, {0, 1}).normal(false); },
                         "Vector vectorProduct(const Vector&) const", "At least one vector have a size different from 3");
  double storage[2];
  Vector<double> shallow(2, storage);
  // A shallow out over two doubles cannot be resized to three coordinates, so setSize refuses it.
  expectError<UsageError>([&] { t.closestPoint(vec<double>({1, 1, 1}), shallow); },
                          "void Vector<T>::setSize(const int,T*)",
                          "This is a shallow vector, cannot be resized without data");
}

TEST(Triangle, IntegerInstance) {
  const Triangle<int> t = triangle<int>(kV0, kV1, kV2);
  // For int, the unscaled normal and the projection test work, while contains answers false even
  // for a corner and for the inside point (1, 1).
  EXPECT_EQ(values(t.normal(false)), (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(t.projectionContains(vec<int>({0, 0, 0}), 0, 1), 2);
  EXPECT_EQ(t.projectionContains(vec<int>({2, 0, 0}), 0, 1), 0);
  const Triangle<int> big = triangle<int>(kV0, {4, 0, 0}, {0, 4, 0});
  EXPECT_EQ(big.projectionContains(vec<int>({1, 1, 0}), 0, 1), 1);
  EXPECT_FALSE(t.contains(vec<int>({0, 0, 0})));
  EXPECT_FALSE(big.contains(vec<int>({1, 1, 0})));
  // Far coordinates wrap instead of overflowing.
  const Triangle<int> huge = triangle<int>(kV0, {2e9, 0, 0}, {0, 2e9, 0});
  (void)huge.normal(false);
  (void)huge.projectionContains(vec<int>({2000000000, 2000000000, 0}), 0, 1);
  EXPECT_FALSE(huge.contains(vec<int>({-2000000000, 5, 0})));
  Vector<int> out;
  // closestPoint, intersects and normal(true) throw TypeError; for intersects the error names
  // Edge<int>::intersects.
  expectError<TypeError>([&] { t.closestPoint(vec<int>({0, 0, 0}), out); }, "int Triangle<int>::closestPoint(...) const",
                         "Method not available for type 'int'");
  expectError<TypeError>([&] { t.intersects(segment<int>({0, 0, -1}, {0, 0, 1}), out); },
                         "int Edge<int>::intersects(...)", "Method not available for type 'int'");
  expectError<TypeError>([&] { t.normal(true); }, "void Vector<int>::normalize()", "Method not available for type 'int'");
  expectError<SizeError>([&] { t.contains(vec<int>({0, 0})); }, "Vector<T> Vector<T>::operator-(const Vector&) const",
                         "The two vectors have different sizes");
}

}  // namespace
