/*
 * Pins down Edge<T>, a two-vertex open curve. It can own a fresh vertex server or be a view of two
 * positions of a curve, sharing that curve's server. The tests cover how it crosses a plane, how
 * it finds the closest point, and how it crosses another edge once both are projected onto two
 * chosen coordinates. edgeOf builds the fixtures, and expectError checks the exact where and what
 * texts of each raised error. Integer instances are expected either to refuse the floating-point
 * operations with a TypeError or to give truncated results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "shapes/edge.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "support/usageerror.h"
#include "tests/shapes/shapetesting.h"

using shapetesting::indexesOf;
using shapetesting::numbered;
using shapetesting::values;
using shapetesting::vec;

namespace {

// The space comes from a alone; every caller passes b with the same length.
template <typename T>
Edge<T> edgeOf(std::vector<T> a, std::vector<T> b) {
  Edge<T> edge(static_cast<int>(a.size()));
  edge[0] = Vector<T>(a);
  edge[1] = Vector<T>(b);
  return edge;
}

TEST(Edge, Construction) {
  // An edge built from a dimension owns a server holding exactly its two vertices, indexes 0 and
  // 1.
  Edge<float> own(3);
  EXPECT_TRUE(own.isOpen());
  EXPECT_EQ(own.getShapeType(), ShapeType::OpenCurve);
  EXPECT_EQ(indexesOf(own), (std::vector<int>{0, 1}));
  EXPECT_EQ(own.getServer()->getCapacity(), 2);
  EXPECT_EQ(own.getServer()->getGrowth(), 2);
  EXPECT_EQ(own.getSpace(), 3);

  Edge<float> empty;
  EXPECT_TRUE(empty.isOpen());
  EXPECT_EQ(empty.getServer(), nullptr);
  EXPECT_EQ(empty.getNumVertices(), 0);

  // After reverse, position 2 still holds index 2 and position 0 holds index 4, so the edge taken
  // at positions 2 then 0 gets indexes {2, 4}, in the order the positions were given.
  Curve<float> curve(numbered<float>(2, 5), false);
  curve.reverse();  // indexes 4 3 2 1 0
  Edge<float> onCurve(curve, 2, 0);
  EXPECT_EQ(onCurve.getServer(), curve.getServer());
  EXPECT_EQ(indexesOf(onCurve), (std::vector<int>{2, 4}));
  EXPECT_EQ(values(onCurve[0]), values(curve[2]));
  EXPECT_EQ(values(onCurve[1]), values(curve[0]));
  EXPECT_TRUE(onCurve.isOpen());

  std::unique_ptr<Shape<float>> copy(onCurve.clone());
  auto& edge = dynamic_cast<Edge<float>&>(*copy);
  EXPECT_EQ(edge.getServer(), curve.getServer());
  EXPECT_EQ(indexesOf(edge), (std::vector<int>{2, 4}));
  // Three holders share the server here: curve, onCurve and the clone.
  EXPECT_EQ(curve.getServer()->getRefs(), 3);
}

TEST(Edge, PlaneIntersection) {
  Edge<float> edge = edgeOf<float>({0, 0, 0}, {0, 0, 10});
  const Vector<float> up = vec<float>({0, 0, 1});
  const Vector<float> side = vec<float>({1, 0, 0});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Cases are planes n·x = d against the edge from (0,0,0) to (0,0,10). With n up, d = 4 meets at
  // (0,0,4), d = 0 and 10 meet at the ends, d = 11 or −1 lies beyond them, and a NaN d meets
  // nothing. With n sideways, the edge lies inside d = 0, giving 2 and the start point, and runs
  // parallel to d = 1, giving 0.
  const struct {
    const Vector<float>* n;
    float d;
    int result;
    std::vector<float> out;  // {-7} marks untouched
  } cases[] = {
      {&up, 4, 1, {0, 0, 4}},   {&up, 10, 1, {0, 0, 10}}, {&up, 0, 1, {0, 0, 0}},
      {&up, 11, 0, {-7}},       {&up, -1, 0, {-7}},       {&up, nan, 0, {-7}},
      {&side, 0, 2, {0, 0, 0}}, {&side, 1, 0, {-7}},
  };
  for (const auto& c : cases) {
    // Seeding out with {-7} shows that a result of 0 leaves out untouched, while 1 and 2 write a
    // point of the edge's space.
    Vector<float> out = vec<float>({-7});
    EXPECT_EQ(edge.intersects(*c.n, c.d, out), c.result) << c.d;
    EXPECT_EQ(values(out), c.out) << c.d;
  }
  Vector<float> out;
  expectError<SizeError>([&] { edge.intersects(vec<float>({0, 1}), 0, out); },
                         "T Vector<T>::scalarProduct(const Vector&) const", "The two vectors have different sizes");
  Vector<float> shallowStorage = vec<float>({1, 2});
  // shallow wraps two floats it cannot reallocate, so writing a 3-D point into it is refused.
  Vector<float> shallow(2, &shallowStorage[0]);
  expectError<UsageError>([&] { edge.intersects(up, 4, shallow); }, "void Vector<T>::setSize(const int,T*)",
                          "This is a shallow vector, cannot be resized without data");

  Edge<int> integer(3);
  Vector<int> intOut;
  expectError<TypeError>([&] { integer.intersects(vec<int>({0, 0, 1}), 0, intOut); },
                         "int Edge<int>::intersects(...)", "Method not available for type 'int'");
}

TEST(Edge, ClosestPoint) {
  // t is (p − a)·(b − a) / |b − a|²; for (1,5) that is 2/4 = 0.5. t is returned unclamped, as 1.5
  // and −0.5 show, while out is clamped to the nearer end.
  const Edge<double> edge = edgeOf<double>({0, 0}, {2, 0});
  const struct {
    std::vector<double> p;
    double t;
    std::vector<double> out;
  } cases[] = {
      {{1, 5}, 0.5, {1, 0}}, {{3, 1}, 1.5, {2, 0}}, {{-1, 0}, -0.5, {0, 0}}, {{2, 7}, 1, {2, 0}}, {{0, -3}, 0, {0, 0}},
  };
  for (const auto& c : cases) {
    Vector<double> out;
    EXPECT_EQ(edge.closestPoint(Vector<double>(c.p), out), c.t);
    EXPECT_EQ(values(out), c.out);
  }

  const Edge<int> integer = edgeOf<int>({0, 0}, {10, 0});
  Vector<int> out;
  // For int the expected t is truncated: (5,3) gives 0.5, reported as 0 with out at the start,
  // while (10,3) gives exactly 1.
  EXPECT_EQ(integer.closestPoint(vec<int>({5, 3}), out), 0);
  EXPECT_EQ(values(out), (std::vector<int>{0, 0}));
  EXPECT_EQ(integer.closestPoint(vec<int>({10, 3}), out), 1);
  EXPECT_EQ(values(out), (std::vector<int>{10, 0}));

  // Coincident ends: the start, no NaN, no division by zero.
  const Edge<float> point = edgeOf<float>({1, 2}, {1, 2});
  Vector<float> fout;
  EXPECT_EQ(point.closestPoint(vec<float>({5, 5}), fout), 0.0f);
  EXPECT_EQ(values(fout), (std::vector<float>{1, 2}));
  const Edge<int> intPoint = edgeOf<int>({3, 4}, {3, 4});
  EXPECT_EQ(intPoint.closestPoint(vec<int>({5, 5}), out), 0);
  EXPECT_EQ(values(out), (std::vector<int>{3, 4}));

  Vector<double> unused;
  // A 3-D point against the 2-D edge fails in vector subtraction.
  expectError<SizeError>([&] { edge.closestPoint(vec<double>({1, 2, 3}), unused); },
                         "Vector<T> Vector<T>::operator-(const Vector&) const", "The two vectors have different sizes");
}

template <typename T>
class EdgeTyped : public ::testing::Test {};
using ShapeTypes = ::testing::Types<int, float, double, long double>;
TYPED_TEST_SUITE(EdgeTyped, ShapeTypes);

TYPED_TEST(EdgeTyped, ProjectedCrossings) {
  using T = TypeParam;
  // Coordinates 0 and 2 of 3-D edges: the middle coordinate is noise.
  const auto lift = [](std::vector<T> p) { return std::vector<T>{p[0], T(9), p[1]}; };
  // The line variant extends only the other edge into a full line, while this edge stays bounded.
  // So case 3 meets at (1,0) though the other segment stops at y = 1, and case 6 fails because x =
  // 3 lies past b. out is checked only when the segments cross.
  const Edge<T> edge = edgeOf<T>(lift({0, 0}), lift({2, 0}));
  const struct {
    std::vector<T> c, f;
    bool segment, line;
    std::vector<T> out;
  } cases[] = {
      {{1, -1}, {1, 1}, true, true, {1, 0}},   // crossing
      {{2, 0}, {3, 5}, true, true, {2, 0}},    // touching end points
      {{1, 1}, {1, 3}, false, true, {1, 0}},   // only the other's line reaches
      {{1, 1}, {3, 1}, false, false, {}},      // parallel
      {{1, 0}, {3, 0}, false, false, {}},      // overlapping on one line
      {{3, -1}, {3, 1}, false, false, {}},     // the line passes beyond b
      {{1, 1}, {1, 1}, false, false, {}},      // a point has no direction
  };
  for (const auto& c : cases) {
    const Edge<T> other = edgeOf<T>(lift(c.c), lift(c.f));
    Vector<T> out = vec<T>({T(-7)});
    // With a null out, only the yes or no answer is given.
    EXPECT_EQ(edge.projectionIntersects(other, 0, 2, nullptr), c.segment);
    EXPECT_EQ(edge.projectionIntersectsLine(other, 0, 2, nullptr), c.line);
    EXPECT_EQ(edge.projectionIntersects(other, 0, 2, &out), c.segment);
    if (c.segment) {
      EXPECT_EQ(values(out), c.out);
    }
    out = vec<T>({T(-7)});
    EXPECT_EQ(edge.projectionIntersectsLine(other, 0, 2, &out), c.line);
    // When the line does not cross, out keeps its {-7} seed.
    EXPECT_EQ(values(out), c.line ? c.out : std::vector<T>{T(-7)});
  }
}

TEST(Edge, ProjectedCrossingPrecision) {
  // t = 33554434 / 67108864, whose numerator single precision rounds to 2^25:
  // the int instance computes in single precision, double and long double in T.
  const auto cross = [](auto zero) {
    using T = decltype(zero);
    // 16777217 is 2^24 + 1, the first integer single precision cannot hold, and b is 2^25. The int
    // result of 16777216 is that rounding showing through.
    const T x = T(16777217), b = T(33554432);
    const Edge<T> edge = edgeOf<T>({0, 0}, {b, 0});
    const Edge<T> other = edgeOf<T>({x, -1}, {x, 1});
    Vector<T> out;
    EXPECT_TRUE(edge.projectionIntersects(other, 0, 1, &out));
    return values(out);
  };
  EXPECT_EQ(cross(0), (std::vector<int>{16777216, 0}));
  EXPECT_EQ(cross(0.0), (std::vector<double>{16777217, 0}));
  EXPECT_EQ(cross(0.0L), (std::vector<long double>{16777217, 0}));
}

}  // namespace
