/*
 * Checks Curve's measures for each coordinate type: twice the signed area in a chosen plane, its
 * sign, the clockwise test, reordering to a requested winding, length, closest point and
 * per-vertex normals. It also checks the TypeError that int raises wherever a distance or a
 * normalisation is needed. Float area tests fix the dead zone below which the sign counts as zero,
 * and show that products far from the origin keep more than float precision. Int tests show
 * products wrapping. A final test runs area and crossing queries from four threads on curves that
 * share one vertex server, then checks that the server's reference count is back to its starting
 * value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <thread>
#include <vector>

#include "shapes/curve.h"
#include "shapes/edge.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "support/usageerror.h"
#include "tests/shapes/shapetesting.h"

using shapetesting::curveThrough;
using shapetesting::indexesOf;
using shapetesting::pointsIn;
using shapetesting::pointsOf;
using shapetesting::values;
using shapetesting::vec;

namespace {

template <typename T>
class CurveMeasuresTyped : public ::testing::Test {};
using ShapeTypes = ::testing::Types<int, float, double, long double>;
TYPED_TEST_SUITE(CurveMeasuresTyped, ShapeTypes);

template <typename T>
class CurveMeasuresFloating : public ::testing::Test {};
using FloatingTypes = ::testing::Types<float, double, long double>;
TYPED_TEST_SUITE(CurveMeasuresFloating, FloatingTypes);

TYPED_TEST(CurveMeasuresTyped, SquareAreaAndOrientation) {
  using T = TypeParam;
  const Curve<T> square = Curve<T>::square(0, 0, 2);
  EXPECT_TRUE(square.isClosed());
  EXPECT_EQ(square.getSpace(), 2);
  EXPECT_EQ(pointsIn(square), (std::vector<std::vector<T>>{{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
  // twiceArea works in the plane named by the two coordinate numbers. The 2-square gives 8 in (0,
  // 1) and -8 with the axes swapped, and the positive sign is what makes it counter-clockwise in
  // (0, 1).
  EXPECT_EQ(square.twiceArea(0, 1), T(8));
  EXPECT_EQ(square.twiceArea(1, 0), T(-8));
  EXPECT_EQ(square.projectedAreaSign(0, 1), 1);
  EXPECT_EQ(square.projectedAreaSign(1, 0), -1);
  EXPECT_FALSE(square.isClockwise(0, 1));
  EXPECT_TRUE(square.isClockwise(1, 0));

  // An open copy, and curves too short to hold an area, have none.
  Curve<T> open(square);
  open.setOpen(true);
  const Curve<T> shorts[] = {open, curveThrough<T>({{0, 0}, {5, 0}}, false), curveThrough<T>({{1, 1}}, false),
                             curveThrough<T>({}, false)};
  for (const Curve<T>& curve : shorts) {
    EXPECT_EQ(curve.twiceArea(0, 1), T(0));
    EXPECT_EQ(curve.projectedAreaSign(0, 1), 0);
    EXPECT_FALSE(curve.isClockwise(0, 1));
  }

  // A 3-D curve measured in the plane of its coordinates 2 and 0.
  const Curve<T> tilted = curveThrough<T>({{0, 9, 0}, {0, 9, 3}, {3, 9, 3}}, false);
  // In plane (2, 0) the points become (0, 0), (3, 0) and (3, 3), a right triangle of area 4.5, so
  // twice the area is 9.
  EXPECT_EQ(tilted.twiceArea(2, 0), T(9));
}

TYPED_TEST(CurveMeasuresTyped, SetClockwiseReversesOnlyWhenNeeded) {
  using T = TypeParam;
  Curve<T> square = Curve<T>::square(0, 0, 2);
  // Asking for clockwise reverses the index order, so the points run from (0, 2) to (0, 0) and the
  // area is -8. Asking again leaves the order alone, and asking for false restores 0..3.
  square.setClockwise(true, 0, 1);
  EXPECT_EQ(pointsIn(square), (std::vector<std::vector<T>>{{0, 2}, {2, 2}, {2, 0}, {0, 0}}));
  EXPECT_EQ(square.twiceArea(0, 1), T(-8));
  square.setClockwise(true, 0, 1);
  EXPECT_EQ(indexesOf(square), (std::vector<int>{3, 2, 1, 0}));
  square.setClockwise(false, 0, 1);
  EXPECT_EQ(indexesOf(square), (std::vector<int>{0, 1, 2, 3}));
  // In the plane (1, 0) the same order runs clockwise already.
  square.setClockwise(true, 1, 0);
  EXPECT_EQ(indexesOf(square), (std::vector<int>{0, 1, 2, 3}));

  Curve<T> open(square);
  open.setOpen(true);
  // An open curve has a zero area sign, and setClockwise leaves its order unchanged.
  open.setClockwise(true, 0, 1);
  EXPECT_EQ(indexesOf(open), (std::vector<int>{0, 1, 2, 3}));
}

TEST(CurveMeasures, FloatAreaDeadZone) {
  // Twice area 5e-7: inside the dead zone of float.
  const Curve<float> sliver = curveThrough<float>({{0, 0}, {1, 0}, {0, 5e-7f}}, false);
  // The small area itself is still returned; only the sign drops to 0, and isClockwise follows
  // that sign.
  EXPECT_NEAR(sliver.twiceArea(0, 1), 5e-7f, 1e-12f);
  EXPECT_EQ(sliver.projectedAreaSign(0, 1), 0);
  EXPECT_FALSE(sliver.isClockwise(0, 1));

  // Far from the origin the products are near 2^24, where float keeps no
  // fraction at all: only products formed in double find the area 2^-18.
  const float a = 4096.0f;
  const float d = 1.0f / 512.0f;
  const Curve<float> far = curveThrough<float>({{a, a}, {a + d, a}, {a, a + d}}, false);
  // With d = 2^-9 the exact twice area is d * d = 2^-18. It comes back exactly and keeps its sign
  // in both planes.
  EXPECT_EQ(far.twiceArea(0, 1), d * d);
  EXPECT_EQ(far.projectedAreaSign(0, 1), 1);
  EXPECT_EQ(far.projectedAreaSign(1, 0), -1);

  // The double dead zone is far smaller.
  EXPECT_EQ(curveThrough<double>({{0, 0}, {1, 0}, {0, 5e-7}}, false).projectedAreaSign(0, 1), 1);
}

TYPED_TEST(CurveMeasuresFloating, Length) {
  using T = TypeParam;
  // Length adds up every side, including the closing side of a closed curve. The 3-4-5 path is 5 +
  // 4 = 9 when open and 12 when closed. The 3-D segment 2, 3, 6 is 7 long, and its closing side
  // doubles that to 14.
  EXPECT_EQ(Curve<T>::square(0, 0, 2).length(), T(8));
  const struct {
    Curve<T> curve;
    T length;
  } cases[] = {
      {curveThrough<T>({{0, 0}, {3, 4}, {3, 0}}, true), 9},
      {curveThrough<T>({{0, 0}, {3, 4}, {3, 0}}, false), 12},
      {curveThrough<T>({{0, 0, 0}, {2, 3, 6}}, false), 14},
      {curveThrough<T>({{1, 1}}, false), 0},
      {curveThrough<T>({{1, 1}}, true), 0},
      {curveThrough<T>({}, false), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.curve.length(), c.length);
}

TYPED_TEST(CurveMeasuresFloating, ClosestPoint) {
  using T = TypeParam;
  const Curve<T> square = Curve<T>::square(0, 0, 2);
  Vector<T> closest;
  // The nearest point to (1, 5) is (1, 2) on the top side, at distance 3, and it is written into
  // closest.
  EXPECT_EQ(square.closestPoint(vec<T>({1, 5}), closest), T(3));
  EXPECT_EQ(values(closest), (std::vector<T>{1, 2}));
  // The centre is as far from every side: the first side wins.
  EXPECT_EQ(square.closestPoint(vec<T>({1, 1}), closest), T(1));
  EXPECT_EQ(values(closest), (std::vector<T>{1, 0}));
  // The closing side counts too.
  EXPECT_EQ(square.closestPoint(vec<T>({-1, 1}), closest), T(1));
  EXPECT_EQ(values(closest), (std::vector<T>{0, 1}));

  // A one-point curve has no sides, so closestPoint returns -1 and leaves its output untouched.
  Vector<T> untouched = vec<T>({7, 7});
  EXPECT_EQ(curveThrough<T>({{1, 1}}, false).closestPoint(vec<T>({0, 0}), untouched), T(-1));
  EXPECT_EQ(values(untouched), (std::vector<T>{7, 7}));

  // A 3-D query against the 2-D curve fails inside Vector subtraction.
  expectError<SizeError>([&] { square.closestPoint(vec<T>({1, 1, 1}), closest); },
                         "Vector<T> Vector<T>::operator-(const Vector&) const", "The two vectors have different sizes");
  // A shallow vector over storage cannot be resized by closestPoint, and the last check shows that
  // storage was not overwritten.
  T storage[3] = {7, 7, 7};
  Vector<T> shallow(3, storage);
  expectError<UsageError>([&] { square.closestPoint(vec<T>({1, 5}), shallow); },
                          "void Vector<T>::setSize(const int,T*)",
                          "This is a shallow vector, cannot be resized without data");
  EXPECT_EQ(storage[0], T(7));
}

TYPED_TEST(CurveMeasuresFloating, Normals) {
  using T = TypeParam;
  // h = sqrt(0.5), so the expected normals are unit diagonal vectors, with (h, h) at the corner
  // (0, 0).
  const T h = std::sqrt(T(0.5));
  const Vertices<T> square = Curve<T>::square(0, 0, 2).normals(0, 1);
  ASSERT_EQ(square.getNumVertices(), 4);
  EXPECT_EQ(square.getSpace(), 2);
  const T expected[4][2] = {{h, h}, {-h, h}, {-h, -h}, {h, -h}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(static_cast<double>(square[k][0]), static_cast<double>(expected[k][0]), 1e-6) << k;
    EXPECT_NEAR(static_cast<double>(square[k][1]), static_cast<double>(expected[k][1]), 1e-6) << k;
  }

  // A 3-D curve in the plane (2, 1): the normals still have two components.
  const Vertices<T> line = curveThrough<T>({{9, 0, 0}, {9, 0, 1}, {9, 0, 2}}, true).normals(2, 1);
  // Each normal in plane (2, 1) compares equal to (0, 1). signbit confirms that its zero component
  // is negative zero.
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(values(line[k]), (std::vector<T>{0, 1})) << k;
    EXPECT_TRUE(std::signbit(line[k][0])) << k;
  }
  const Vertices<T> two = curveThrough<T>({{0, 0}, {1, 0}}, false).normals(0, 1);
  // A closed two-point curve gets a zero normal at each vertex.
  EXPECT_EQ(pointsIn(two), (std::vector<std::vector<T>>{{0, 0}, {0, 0}}));
}

TYPED_TEST(CurveMeasuresTyped, NormalsOfTooShortCurves) {
  using T = TypeParam;
  // With no vertices, normals is empty but keeps space 2. With one vertex it is a single zero
  // normal, for every type including int.
  const Vertices<T> none = curveThrough<T>({}, false).normals(0, 1);
  EXPECT_EQ(none.getNumVertices(), 0);
  EXPECT_EQ(none.getSpace(), 2);
  const Vertices<T> one = curveThrough<T>({{4, 5, 6}}, true).normals(1, 2);
  EXPECT_EQ(pointsIn(one), (std::vector<std::vector<T>>{{0, 0}}));
}

TEST(CurveMeasures, IntRefusesDistancesAndNormals) {
  const Curve<int> square = Curve<int>::square(0, 0, 2);
  // For int, measures that need a distance throw TypeError from Vector<int>::distance, normals
  // throws from normalize, and the output vector keeps its values. Only an open one-point curve,
  // which has no sides, returns length 0.
  const char* distance = "int Vector<int>::distance(const Vector&) const";
  const char* refused = "Method not available for type 'int'";
  expectError<TypeError>([&] { square.length(); }, distance, refused);
  expectError<TypeError>([&] { curveThrough<int>({{1, 1}}, false).length(); }, distance, refused);
  EXPECT_EQ(curveThrough<int>({{1, 1}}, true).length(), 0);
  Vector<int> closest = vec<int>({7, 7});
  expectError<TypeError>([&] { square.closestPoint(vec<int>({1, 5}), closest); }, distance, refused);
  EXPECT_EQ(values(closest), (std::vector<int>{7, 7}));
  expectError<TypeError>([&] { square.normals(0, 1); }, "void Vector<int>::normalize()", refused);
}

TEST(CurveMeasures, IntAreaWrapsInsteadOfOverflowing) {
  // Products beyond the range of int wrap; the result is defined, not a trap.
  const int big = 1 << 20;
  const Curve<int> huge = Curve<int>::square(0, 0, big);
  EXPECT_EQ(huge.twiceArea(0, 1), 0);  // 2·2^40 wraps to 0
  // The square from -3 to 3 has twice area 2 * 36 = 72, small enough not to wrap.
  EXPECT_EQ(Curve<int>::square(-3, -3, 6).twiceArea(0, 1), 72);
}

TEST(CurveMeasures, AreaSignAndCrossingFromManyThreads) {
  // The ray query runs both on triangles of one shared server from every
  // worker: the server's reference count must come back to where it was.
  const Vertices<float> grid = pointsOf<float>({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, -1}, {2, 5}});
  const Curve<float> square(grid, false);
  // Both curves share grid's server. square closes over the first four points, and probe is cut
  // down to indexes 4 and 5, a segment at x = 2 from y = -1 to 5 that crosses it.
  Curve<float> probe(grid, true);
  probe.setSize(0, false);
  probe.setSize(2, false);
  probe.setIndex(0, 4);
  probe.setIndex(1, 5);
  // refs is read after both curves exist, so the final comparison counts only references taken
  // during the queries.
  const int refs = grid.getServer()->getRefs();
  std::vector<std::thread> workers;
  // Each worker counts its failures in its own slot of the vector. All four counts must stay 0
  // across 500 rounds.
  std::vector<int> failures(4, 0);
  for (int w = 0; w < 4; ++w)
    workers.emplace_back([&, w] {
      for (int k = 0; k < 500; ++k)
        if (square.projectedAreaSign(0, 1) != 1 || !square.intersects(probe, 0, 1)) ++failures[w];
    });
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(failures, (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(grid.getServer()->getRefs(), refs);
}

}  // namespace
