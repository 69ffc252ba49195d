/*
 * Unit tests for how a vertex list reorders its index entries, finds extreme and closest points,
 * pairs itself with another list, and computes a mean axis direction. Each list is built with the
 * shapetesting helpers, usually from literal points. The expected positions come from tracing ties
 * and shifts by hand. Most checks run over every coordinate type. The direction checks run only
 * over floating types, because the int version returns an empty vector.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "shapes/vertices.h"
#include "tests/shapes/shapetesting.h"
#include "support/programerror.h"
#include "support/sizeerror.h"

using shapetesting::indexesOf;
using shapetesting::pointsOf;
using shapetesting::values;

namespace {

template <typename T>
class VerticesMatchingTyped : public ::testing::Test {};
using ShapeTypes = ::testing::Types<int, float, double, long double>;
// Every typed test in this suite runs once for each of int, float, double and long double.
TYPED_TEST_SUITE(VerticesMatchingTyped, ShapeTypes);

template <typename T>
class VerticesDirectionTyped : public ::testing::Test {};
using FloatingTypes = ::testing::Types<float, double, long double>;
// Only floating types are listed here, because meanDirection on an int list returns an empty
// vector (see MeanDirectionOfIntIsEmpty).
TYPED_TEST_SUITE(VerticesDirectionTyped, FloatingTypes);

// The entry at position origin moves to the front: origin 2 on {10..14} gives {12,13,14,10,11}.
// Origin 7 rotates like 2, while 5 and -3 leave the order as it was. The server keeps its 20
// vertices, since only indexes move.
TEST(VerticesMatching, SetOriginRotatesTheIndexesOnly) {
  const struct {
    int origin;
    std::vector<int> after;
  } cases[] = {
      {2, {12, 13, 14, 10, 11}}, {1, {11, 12, 13, 14, 10}}, {0, {10, 11, 12, 13, 14}},
      {-3, {10, 11, 12, 13, 14}}, {5, {10, 11, 12, 13, 14}}, {7, {12, 13, 14, 10, 11}},
      {4, {14, 10, 11, 12, 13}},
  };
  for (const auto& c : cases) {
    Vertices<double> list(2, 20, 0, 0);
    // Shrinking to nothing and then growing without expansion leaves five entries, each of which
    // setIndex overwrites below.
    list.setSize(0, false);
    list.setSize(5, false);
    for (int i = 0; i < 5; ++i) list.setIndex(i, 10 + i);
    list.setOrigin(c.origin);
    EXPECT_EQ(indexesOf(list), c.after) << "origin " << c.origin;
    EXPECT_EQ(list.getServer()->getSize(), 20);
  }
  // A list with no entries accepts setOrigin and stays empty.
  Vertices<double> empty(2, 0, 0, 0);
  empty.setOrigin(3);
  EXPECT_EQ(empty.getNumVertices(), 0);
}

// On coordinate 0 (1,3,3,2) the maximum 3 sits at positions 1 and 2, and 1 is reported. On
// coordinate 1 (9,0,7,0) the minimum sits at 1 and 3, and 1 is reported.
TYPED_TEST(VerticesMatchingTyped, ExtremesTakeTheFirstOfTiedPositions) {
  using T = TypeParam;
  // Coordinate 1 runs the other way, so the coordinate number matters.
  const Vertices<T> list = pointsOf<T>({{1, 9}, {3, 0}, {3, 7}, {2, 0}});
  EXPECT_EQ(list.findMax(0), 1);
  EXPECT_EQ(list.findMin(0), 0);
  EXPECT_EQ(list.findMax(1), 0);
  EXPECT_EQ(list.findMin(1), 1);
  // The minimum 0 appears at positions 1 and 2, and the earlier one is reported.
  const Vertices<T> falling = pointsOf<T>({{2, 0}, {0, 0}, {0, 0}});
  EXPECT_EQ(falling.findMin(0), 1);
  // An empty list and a one-point list both report position 0.
  for (const Vertices<T>& tiny : {pointsOf<T>({}), pointsOf<T>({{5, 5}})}) {
    EXPECT_EQ(tiny.findMax(0), 0);
    EXPECT_EQ(tiny.findMin(1), 0);
  }
}

TYPED_TEST(VerticesMatchingTyped, ClosestPoints) {
  using T = TypeParam;
  int position = -1;
  int otherPosition = -1;
  // Both lists hold another coinciding pair: the first one found wins.
  pointsOf<T>({{0, 0}, {7, 7}}).closestPoints(pointsOf<T>({{0, 0}, {7, 7}}), position, otherPosition);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(otherPosition, 0);
  const Vertices<T> row = pointsOf<T>({{0, 0}, {10, 0}, {20, 0}});
  // (10,0)–(9,0) and (20,0)–(21,0) are both at distance 1, while (10,0)–(11,1) is √2 away. The
  // pair whose position in row is lower, 1 with 2, is reported.
  row.closestPoints(pointsOf<T>({{30, 0}, {11, 1}, {9, 0}, {21, 0}}), position, otherPosition);
  EXPECT_EQ(position, 1);
  EXPECT_EQ(otherPosition, 2);
}

// An empty list on either side throws SizeError, and both output arguments keep their previous
// values.
TEST(VerticesMatching, ClosestPointsRefusesAnEmptyListBeforeWriting) {
  const Vertices<float> some = pointsOf<float>({{1, 2}});
  const Vertices<float> none = pointsOf<float>({});
  for (const auto& [a, b] : {std::pair{&some, &none}, std::pair{&none, &some}, std::pair{&none, &none}}) {
    int position = 4;
    int otherPosition = 5;
    expectError<SizeError>([&] { a->closestPoints(*b, position, otherPosition); },
                           "void Vertices<T>::closestPoints(const Vertices&,int&,int&) const", "Empty vertex list");
    EXPECT_EQ(position, 4);
    EXPECT_EQ(otherPosition, 5);
  }
}

TYPED_TEST(VerticesMatchingTyped, ClosestPointMap) {
  using T = TypeParam;
  const Vertices<T> targets = pointsOf<T>({{4, 0}, {1, 0}, {0, 0}, {0, 0}});
  // Each source point maps to the position of its nearest target. (0,0) ties with targets 2 and 3
  // and takes 2. (5,0) is 1 from target 0. (2,0) is 1 from target 1 and 2 from target 0.
  EXPECT_EQ(values(pointsOf<T>({{0, 0}, {5, 0}, {2, 0}}).closestPointMap(targets)), (std::vector<int>{2, 0, 1}));
  // An empty source yields an empty map, even when the targets are empty too; a nonempty source
  // with no targets throws.
  EXPECT_EQ(pointsOf<T>({}).closestPointMap(targets).getSize(), 0);
  EXPECT_EQ(pointsOf<T>({}).closestPointMap(pointsOf<T>({})).getSize(), 0);
  expectError<SizeError>([] { pointsOf<T>({{1, 1}}).closestPointMap(pointsOf<T>({})); },
                         "Vector<int> Vertices<T>::closestPointMap(const Vertices&) const", "Empty vertex list");
}

TYPED_TEST(VerticesMatchingTyped, FindMatchAndMatch) {
  using T = TypeParam;
  const Vertices<T> square = pointsOf<T>({{1, 0}, {0, 1}, {-1, 0}, {0, -1}});
  const Vertices<T> turned = pointsOf<T>({{0, 1}, {-1, 0}, {0, -1}, {1, 0}});
  // square's vertex 1 equals turned's vertex 0, so the shift is 1. The reverse pairing needs 3,
  // which is 4 − 1.
  EXPECT_EQ(square.findMatch(turned), 1);
  EXPECT_EQ(turned.findMatch(square), 3);
  EXPECT_EQ(square.findMatch(square), 0);
  // Every shift scores the same: the unshifted pairing stays.
  const Vertices<T> flat = pointsOf<T>({{1, 1}, {1, 1}, {1, 1}});
  EXPECT_EQ(flat.findMatch(pointsOf<T>({{2, 0}, {0, 3}, {1, 1}})), 0);
  EXPECT_EQ(pointsOf<T>({}).findMatch(pointsOf<T>({})), 0);
  // Single points have only shift 0, however far apart they are.
  EXPECT_EQ(pointsOf<T>({{3, 3}}).findMatch(pointsOf<T>({{-3, 3}})), 0);

  Vertices<T> moved(square);
  // match rotates moved's indexes so each position holds turned's coordinates; the server vertices
  // themselves are not moved.
  moved.match(turned);
  for (int j = 0; j < 4; ++j) EXPECT_EQ(values(moved[j]), values(turned[j])) << j;
  EXPECT_EQ(indexesOf(moved), (std::vector<int>{1, 2, 3, 0}));

  const Vertices<T> four = pointsOf<T>({{0, 0}, {1, 1}, {2, 2}, {3, 3}});
  // Lists of 3 and 4 vertices have no common shift and are refused.
  expectError<SizeError>([&] { pointsOf<T>({{0, 0}, {1, 1}, {2, 2}}).findMatch(four); },
                         "int Vertices<T>::findMatch(const Vertices&) const", "Size mismatch");
  Vertices<T> unchanged(square);
  // A refused match leaves the index order untouched.
  EXPECT_THROW(unchanged.match(pointsOf<T>({{0, 0}})), SizeError);
  EXPECT_EQ(indexesOf(unchanged), (std::vector<int>{0, 1, 2, 3}));
}

TYPED_TEST(VerticesDirectionTyped, MeanDirection) {
  using T = TypeParam;
  // The tolerance is loose enough for float, and every comparison is done in double, so one
  // EXPECT_NEAR serves all three types.
  const T tolerance = static_cast<T>(1e-5);
  const T half = std::sqrt(T(0.5));
  const Vector<T> origin = shapetesting::vec<T>({0, 0});
  const struct {
    Vertices<T> list;
    Vector<T> center;
    bool weighted;
    T x;
    T y;
  } cases[] = {
      // Opposite vectors share one axis; perpendicular axes cancel.
      {pointsOf<T>({{1, 0}, {-1, 0}}), origin, false, 1, 0},
      {pointsOf<T>({{1, 1}, {-1, -1}}), origin, false, half, half},
      {pointsOf<T>({{1, 0}, {0, 1}}), origin, false, 0, 0},
      {pointsOf<T>({{3, 1}, {1, 1}}), shapetesting::vec<T>({2, 1}), false, 1, 0},
      // The far vertex outweighs the near one: (2·1 + 1·(−1)) / 3 along x.
      {pointsOf<T>({{2, 0}, {0, 1}}), origin, true, T(1) / T(3), 0},
  };
  for (const auto& c : cases) {
    const Vector<T> d = c.list.meanDirection(c.center, c.weighted);
    ASSERT_EQ(d.getSize(), 2);
    EXPECT_NEAR(static_cast<double>(d[0]), static_cast<double>(c.x), static_cast<double>(tolerance));
    EXPECT_NEAR(static_cast<double>(d[1]), static_cast<double>(c.y), static_cast<double>(tolerance));
  }
  // An axis along y comes out with either sign of y: only its line is defined.
  const Vector<T> vertical = pointsOf<T>({{0, 1}, {0, -1}}).meanDirection(origin, false);
  EXPECT_NEAR(static_cast<double>(vertical[0]), 0.0, 1e-5);
  EXPECT_NEAR(std::fabs(static_cast<double>(vertical[1])), 1.0, 1e-5);

  // With no vertex, or with a vertex lying on the centre as (0,0) does here, both components come
  // out NaN.
  for (const Vertices<T>& undefined : {pointsOf<T>({}), pointsOf<T>({{0, 0}, {1, 0}})}) {
    const Vector<T> d = undefined.meanDirection(origin, false);
    EXPECT_TRUE(std::isnan(d[0]) && std::isnan(d[1]));
  }
  // An unweighted 3-D list with a matching 3-D centre reaches the space check and gets
  // ProgramError.
  expectError<ProgramError>([&] { pointsOf<T>({{1, 0, 0}}).meanDirection(shapetesting::vec<T>({0, 0, 0}), false); },
                            "Vector<T> Vertices<T>::meanDirectionVector(...) const", "Space dimension is not 2");
  // In the weighted path, a 2-D vertex minus a 3-D centre fails in vector subtraction before any
  // space check.
  expectError<SizeError>([&] { pointsOf<T>({{1, 0}}).meanDirection(shapetesting::vec<T>({0, 0, 0}), true); },
                         "Vector<T> Vector<T>::operator-(const Vector&) const", "The two vectors have different sizes");
}

// The centre is the centre of gravity (2,1), giving vectors (±2,0) and (0,±1). Weighted:
// (2+2−1−1)/6 = 1/3 along x. Unweighted: two x axes and two y axes cancel.
TYPED_TEST(VerticesDirectionTyped, MeanDirectionAboutTheCentreOfGravity) {
  using T = TypeParam;
  // About (2, 1): two long vectors along x, two short ones along y.
  const Vertices<T> cross = pointsOf<T>({{4, 1}, {0, 1}, {2, 2}, {2, 0}});
  const Vector<T> weighted = cross.meanDirection(true);
  EXPECT_NEAR(static_cast<double>(weighted[0]), 1.0 / 3.0, 1e-5);
  EXPECT_NEAR(static_cast<double>(weighted[1]), 0.0, 1e-5);
  const Vector<T> plain = cross.meanDirection(false);
  EXPECT_NEAR(static_cast<double>(plain[0]), 0.0, 1e-5);
  EXPECT_NEAR(static_cast<double>(plain[1]), 0.0, 1e-5);
  // An empty list fails in cog before any direction is formed.
  expectError<SizeError>([] { pointsOf<T>({}).meanDirection(false); }, "Vector<T> Shape<T>::cog() const",
                         "This shape contains no vertex");
  expectError<ProgramError>([] { pointsOf<T>({{1, 0, 0}}).meanDirection(true); },
                            "Vector<T> Vertices<T>::meanDirectionVector(...) const", "Space dimension is not 2");
}

TEST(VerticesMatching, MeanDirectionOfIntIsEmpty) {
  // For int the result is empty, even for 3-D input that floating types reject with ProgramError.
  EXPECT_EQ(pointsOf<int>({{1, 0}, {-1, 0}}).meanDirection(shapetesting::vec<int>({0, 0}), false).getSize(), 0);
  EXPECT_EQ(pointsOf<int>({{1, 0, 0}}).meanDirection(shapetesting::vec<int>({0}), true).getSize(), 0);
  EXPECT_EQ(pointsOf<int>({{1, 0, 0}}).meanDirection(false).getSize(), 0);
  // The centre of gravity is still taken first.
  EXPECT_THROW(pointsOf<int>({}).meanDirection(true), SizeError);
}

}  // namespace
