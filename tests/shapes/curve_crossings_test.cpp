/*
 * Checks Curve's crossing queries for each coordinate type: curve-to-curve intersection, point and
 * curve containment, self-intersection, the indexes of crossed sides, splitting by a cutting curve
 * or by side numbers, and join. Each query takes two coordinate numbers that choose the plane it
 * works in. Results depend on whether a curve is open or closed, since a closed curve has an extra
 * side from its last vertex back to its first. Table-driven cases pair an input with its expected
 * answer. The split and join tests also check which vertex server each result refers to and that
 * server's reference count.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <type_traits>
#include <vector>

#include "shapes/curve.h"
#include "support/usageerror.h"
#include "tests/shapes/shapetesting.h"

using shapetesting::curveThrough;
using shapetesting::indexesOf;
using shapetesting::numbered;
using shapetesting::pointsIn;
using shapetesting::pointsOf;
using shapetesting::values;
using shapetesting::vec;

namespace {

// Floating types only, for behaviour where int gives different answers.
template <typename T>
class CurveFloatingCrossings : public ::testing::Test {};
using FloatingTypes = ::testing::Types<float, double, long double>;
TYPED_TEST_SUITE(CurveFloatingCrossings, FloatingTypes);

template <typename T>
class CurveCrossingsTyped : public ::testing::Test {};
using ShapeTypes = ::testing::Types<int, float, double, long double>;
TYPED_TEST_SUITE(CurveCrossingsTyped, ShapeTypes);

// A U whose notch reaches down from the top: (4, 4) to (8, 12) is outside.
template <typename T>
Curve<T> notched() {
  return curveThrough<T>({{0, 0}, {12, 0}, {12, 12}, {8, 12}, {8, 4}, {4, 4}, {4, 12}, {0, 12}}, false);
}

TYPED_TEST(CurveCrossingsTyped, Intersects) {
  using T = TypeParam;
  // Curve::square(x, y, s) lists (x, y), (x+s, y), (x+s, y+s), (x, y+s) and is closed, so side 0
  // is the bottom and side 3 the left side that runs back to the start.
  const Curve<T> square = Curve<T>::square(0, 0, 4);
  const struct {
    Curve<T> other;
    bool crosses;
  } cases[] = {
      {curveThrough<T>({{2, -2}, {2, 6}}, true), true},
      {curveThrough<T>({{6, 0}, {6, 4}}, true), false},
      // Touching a corner counts; lying along a side without reaching a
      // corner does not (collinear sides never cross).
      {curveThrough<T>({{4, 4}, {6, 6}}, true), true},
      {curveThrough<T>({{1, 4}, {3, 4}}, true), false},
      // Wholly inside: no side crosses.
      {Curve<T>::square(1, 1, 1), false},
      {curveThrough<T>({{-1, 1}, {1, 1}, {1, 3}, {-1, 3}}, false), true},
      // The closing side of the other curve is the only one that crosses.
      {curveThrough<T>({{2, -2}, {8, -2}, {8, 6}, {2, 6}}, false), true},
      {curveThrough<T>({{2, -2}, {8, -2}, {8, 6}, {2, 6}}, true), false},
      {curveThrough<T>({{2, 2}}, false), false},
      {curveThrough<T>({}, false), false},
  };
  // Each case is checked both ways round, so intersects must give the same answer whichever curve
  // it is called on.
  for (const auto& c : cases) {
    EXPECT_EQ(square.intersects(c.other, 0, 1), c.crosses);
    EXPECT_EQ(c.other.intersects(square, 0, 1), c.crosses);
  }
  // No pair is left out, not even against itself.
  EXPECT_TRUE(square.intersects(square, 0, 1));
  // The plane is chosen by the coordinate numbers.
  const Curve<T> raised = curveThrough<T>({{2, 2, -2}, {2, 2, 6}}, true);
  const Curve<T> upright = curveThrough<T>({{0, 7, 0}, {4, 7, 0}, {4, 7, 4}, {0, 7, 4}}, false);
  // In plane (0, 2), the raised segment at x = 2 runs from z -2 to 6 and crosses the upright
  // square, which spans x 0..4 and z 0..4. In plane (1, 2) the square flattens onto y = 7 while
  // the segment sits at y = 2.
  EXPECT_TRUE(upright.intersects(raised, 0, 2));
  EXPECT_FALSE(upright.intersects(raised, 1, 2));
}

TYPED_TEST(CurveFloatingCrossings, PointContainmentKeepsADeadZone) {
  using T = TypeParam;
  const Curve<T> square = Curve<T>::square(0, 0, 2);
  const struct {
    T x;
    T y;
    bool inside;
  } cases[] = {
      {1, 1, true},  {3, 1, false}, {2, 2, true}, {0, 0, true},   {2, 0, true},   {0, 2, true},
      {1, 0, true},  {0, 1, true},  {2, 1, false}, {1, 2, false}, {-1, 1, false}, {1, -1, false},
      {T(1.999), T(0.5), true}, {T(0.001), T(1.999), true},
  };
  // Boundary points fall by side: all corners and points on the bottom and left sides are inside,
  // while points on the right and top sides are outside. Points 0.001 inside those sides still
  // count as inside.
  for (const auto& c : cases)
    EXPECT_EQ(square.contains(vec<T>({c.x, c.y}), 0, 1), c.inside) << c.x << ", " << c.y;
}

TYPED_TEST(CurveCrossingsTyped, PointContainment) {
  using T = TypeParam;
  // int gets its own table because boundary points fall the other way there: (2, 1) on the right
  // side is inside and (0, 1) on the left is outside.
  if constexpr (std::is_same_v<T, int>) {
    // Without a dead zone a point on a side counts that side.
    const Curve<int> square = Curve<int>::square(0, 0, 2);
    const struct {
      int x;
      int y;
      bool inside;
    } cases[] = {{1, 1, true}, {1, 0, true}, {2, 1, true}, {0, 1, false}, {1, 2, false}, {3, 1, false}, {2, 2, true}};
    for (const auto& c : cases) EXPECT_EQ(square.contains(vec<int>({c.x, c.y}), 0, 1), c.inside) << c.x << ", " << c.y;
  }
  // (6, 8) lies in the notch and (6, 2) in the base below it. The other points test the arms and
  // places beyond the curve.
  const Curve<T> u = notched<T>();
  const struct {
    T x;
    T y;
    bool inside;
  } cases[] = {{6, 8, false}, {2, 8, true}, {10, 8, true}, {6, 2, true}, {6, 13, false}, {13, 8, false}};
  for (const auto& c : cases) EXPECT_EQ(u.contains(vec<T>({c.x, c.y}), 0, 1), c.inside) << c.x << ", " << c.y;
  // The same U standing in the plane (2, 0) of a 3-D space.
  const Curve<T> standing = curveThrough<T>({{0, 5, 0}, {0, 5, 12}, {12, 5, 12}, {12, 5, 8}, {4, 5, 8}, {4, 5, 4},
                                        {12, 5, 4}, {12, 5, 0}},
                                       false);
  // In plane (2, 0), coordinate 2 acts as x and coordinate 1 is ignored. So (6, 0, 6) maps to (6,
  // 6) in the notch, and (2, 0, 6) maps to (6, 2) in the base.
  EXPECT_FALSE(standing.contains(vec<T>({6, 0, 6}), 2, 0));
  EXPECT_TRUE(standing.contains(vec<T>({2, 0, 6}), 2, 0));

  Curve<T> open(u);
  // An open curve contains no point, and neither does a single point or an empty curve.
  open.setOpen(true);
  EXPECT_FALSE(open.contains(vec<T>({2, 8}), 0, 1));
  EXPECT_FALSE(curveThrough<T>({{3, 3}}, false).contains(vec<T>({3, 3}), 0, 1));
  EXPECT_FALSE(curveThrough<T>({}, false).contains(vec<T>({3, 3}), 0, 1));
}

TYPED_TEST(CurveCrossingsTyped, SelfIntersects) {
  using T = TypeParam;
  // In the {0,0},{2,0},{2,2},{1,-1} rows, side 2 from (2, 2) to (1, -1) passes side 0 at x = 4/3,
  // so they cross whether the curve is open or closed.
  const struct {
    Curve<T> curve;
    bool crosses;
  } cases[] = {
      {curveThrough<T>({{0, 0}, {2, 2}, {2, 0}, {0, 2}}, false), true},
      {Curve<T>::square(0, 0, 2), false},
      {curveThrough<T>({{0, 0}, {2, 0}, {2, 2}, {1, -1}}, true), true},
      {curveThrough<T>({{0, 0}, {2, 0}, {2, 2}, {1, -1}}, false), true},
      // Closed, the bow tie's crossing sides are the first and the closing
      // one, which are adjacent there; open they are not.
      {curveThrough<T>({{0, 0}, {2, 0}, {2, 2}, {3, -1}}, true), false},
      // Sides that only touch at a point cross; adjacent sides never count.
      {curveThrough<T>({{0, 0}, {4, 0}, {2, 2}, {4, 4}, {0, 4}, {2, 2}}, false), true},
      {curveThrough<T>({{0, 0}, {4, 0}, {0, 0}}, false), false},
      {curveThrough<T>({{0, 0}, {4, 0}}, false), false},
      {notched<T>(), false},
  };
  for (std::size_t k = 0; k < std::size(cases); ++k)
    EXPECT_EQ(cases[k].curve.selfIntersects(0, 1), cases[k].crosses) << k;
}

TYPED_TEST(CurveCrossingsTyped, IntersectionIndexesAndSplit) {
  using T = TypeParam;
  const Curve<T> square = Curve<T>::square(0, 0, 2);
  const Curve<T> cut = curveThrough<T>({{1, -1}, {1, 3}}, true);
  // The cut at x = 1 crosses side 0 (the bottom) and side 2 (the top) of the 2-wide square. A
  // distant square gives no indexes.
  EXPECT_EQ(square.intersectionIndexes(cut, 0, 1), (std::vector<int>{0, 2}));
  EXPECT_EQ(square.intersectionIndexes(Curve<T>::square(5, 5, 1), 0, 1), (std::vector<int>{}));

  // refs is read before split and compared afterwards, so split must give back every extra
  // reference it takes on the square's server.
  const int refs = square.getServer()->getRefs();
  // Cutting at sides 0 and 2 gives a piece holding (0, 0) and (0, 2), and a second piece with all
  // of the square's points. Each piece is closed and has its own new server.
  const std::vector<Curve<T>> pieces = square.split(cut, 0, 1);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pointsIn(pieces[0]), (std::vector<std::vector<T>>{{0, 0}, {0, 2}}));
  EXPECT_EQ(pointsIn(pieces[1]), pointsIn(square));
  for (const Curve<T>& piece : pieces) {
    EXPECT_TRUE(piece.isClosed());
    EXPECT_NE(piece.getServer(), square.getServer());
  }
  EXPECT_NE(pieces[0].getServer(), pieces[1].getServer());
  EXPECT_EQ(square.getServer()->getRefs(), refs);

  // A polyline that crosses side 0 twice lists it twice.
  const Curve<T> big = Curve<T>::square(0, 0, 4);
  const Curve<T> vee = curveThrough<T>({{1, -1}, {2, 1}, {3, -1}}, true);
  // The vee crosses side 0 at x = 1.5 and again at x = 2.5, so 0 is listed twice. Splitting then
  // gives one piece with indexes 0..3 and one with 0 and 1.
  EXPECT_EQ(big.intersectionIndexes(vee, 0, 1), (std::vector<int>{0, 0}));
  const std::vector<Curve<T>> twice = big.split(vee, 0, 1);
  ASSERT_EQ(twice.size(), 2u);
  EXPECT_EQ(indexesOf(twice[0]), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(indexesOf(twice[1]), (std::vector<int>{0, 1}));
}

TEST(CurveCrossings, SplitByEdgeNumbers) {
  // Open, 8 vertices: sides 0 to 6.
  const Curve<double> line(numbered<double>(2, 8), true);
  // For a pair (a, b) with a < b, such as {1, 3}, the new piece runs from vertex a through vertex
  // b + 1 (1, 2, 3, 4), and the first result drops vertices a + 1 to b (2 and 3). An odd last
  // index, like the 5 in {1, 3, 5}, is ignored.
  const struct {
    std::vector<int> indexes;
    std::vector<std::vector<int>> pieces;
  } cases[] = {
      {{}, {{0, 1, 2, 3, 4, 5, 6, 7}}},
      {{1, 3}, {{0, 1, 4, 5, 6, 7}, {1, 2, 3, 4}}},
      {{1, 3, 5}, {{0, 1, 4, 5, 6, 7}, {1, 2, 3, 4}}},
      {{1, 2, 4, 5}, {{0, 1, 3, 4, 6, 7}, {1, 2, 3}, {4, 5, 6}}},
      {{5, 6}, {{0, 1, 2, 3, 4, 5, 7}, {5, 6, 7}}},
      {{0, 6}, {{0, 7}, {0, 1, 2, 3, 4, 5, 6, 7}}},
      // A side listed twice keeps the rest whole.
      {{3, 3}, {{0, 1, 2, 3, 4, 5, 6, 7}, {3, 4}}},
      // Reversed and overlapping pairs never remove outside what is left.
      {{4, 3}, {{0, 1, 2, 3, 4, 5, 6, 7}, {4}}},
      {{5, 1}, {{0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7}}},
      {{1, 4, 2, 6}, {{0, 1}, {1, 2, 3, 4, 5}, {2, 3, 4, 5, 6, 7}}},
  };
  for (const auto& c : cases) {
    const std::vector<Curve<double>> pieces = line.split(c.indexes);
    ASSERT_EQ(pieces.size(), c.pieces.size());
    for (std::size_t p = 0; p < pieces.size(); ++p) {
      EXPECT_EQ(indexesOf(pieces[p]), c.pieces[p]) << "piece " << p;
      // Every piece is open and still refers to the original 8-vertex server, not to a copy.
      EXPECT_TRUE(pieces[p].isOpen());
      EXPECT_EQ(pieces[p].getServer()->getSize(), 8);
    }
  }
  // The closing side of a closed curve is a side too.
  const Curve<double> ring(numbered<double>(2, 5), false);
  // On a closed 5-vertex ring the pair (2, 4) leaves {0, 1, 2} and cuts out {2, 3, 4}. Side 4, the
  // closing side, is accepted here.
  const std::vector<Curve<double>> closing = ring.split(std::vector<int>{2, 4});
  EXPECT_EQ(indexesOf(closing[0]), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(indexesOf(closing[1]), (std::vector<int>{2, 3, 4}));

  // Negative side numbers, and numbers past the last side in any pair, throw UsageError. A closed
  // one-vertex curve has no side 0.
  const char* where = "std::vector<Curve<T>> Curve<T>::split(const std::vector<int>&) const";
  for (const std::vector<int>& bad : {std::vector<int>{0, 7}, std::vector<int>{-1, 2}, std::vector<int>{0, 2, 7, 1}})
    expectError<UsageError>([&] { line.split(bad); }, where, "Edge number out of range");
  expectError<UsageError>([&] { ring.split(std::vector<int>{0, 5}); }, where, "Edge number out of range");
  expectError<UsageError>([&] { Curve<double>(numbered<double>(2, 1), false).split(std::vector<int>{0, 0}); }, where,
                          "Edge number out of range");
  // An unpaired last index is not range-checked: 99 is ignored, and the pair (0, 2) still gives
  // two pieces.
  EXPECT_EQ(line.split(std::vector<int>{0, 2, 99}).size(), 2u);
}

TYPED_TEST(CurveCrossingsTyped, Join) {
  using T = TypeParam;
  const Curve<T> left = Curve<T>::square(0, 0, 2);
  const Curve<T> right = Curve<T>::square(5, 0, 1);
  // Right is spliced in after left's (2, 0). The path steps to (5, 0), runs all of right, returns
  // to (5, 0) and then to (2, 0) before left continues. Both meeting vertices appear twice,
  // turning 8 points into 10 on a new server.
  const Curve<T> joined = left.join(right);
  EXPECT_TRUE(joined.isClosed());
  EXPECT_EQ(pointsIn(joined), (std::vector<std::vector<T>>{
                                  {0, 0}, {2, 0}, {5, 0}, {6, 0}, {6, 1}, {5, 1}, {5, 0}, {2, 0}, {2, 2}, {0, 2}}));
  EXPECT_EQ(joined.getServer()->getSize(), 10);
  EXPECT_NE(joined.getServer(), left.getServer());

  // Open curves are joined the same way, and the other runs its own way.
  const Curve<T> bar = curveThrough<T>({{0, 0, 0}, {1, 0, 0}}, true);
  const Curve<T> post = curveThrough<T>({{4, 4, 4}, {2, 0, 0}, {3, 0, 0}}, true);
  // bar leaves at (1, 0, 0) and enters post at (2, 0, 0). The path follows post past its end,
  // wraps to (4, 4, 4), returns to (2, 0, 0), then goes back to (1, 0, 0).
  EXPECT_EQ(pointsIn(bar.join(post)),
            (std::vector<std::vector<T>>{
                {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 4, 4}, {2, 0, 0}, {1, 0, 0}}));

  const Curve<T> empty;
  // Joining with an empty curve copies the other curve onto a new server sized to its vertex
  // count. The copy is closed even when its source, like bar, was open.
  for (const Curve<T>& copy : {left.join(empty), empty.join(left), bar.join(curveThrough<T>({}, false))}) {
    EXPECT_TRUE(copy.isClosed());
    EXPECT_EQ(copy.getServer()->getSize(), copy.getNumVertices());
    EXPECT_NE(copy.getServer(), left.getServer());
  }
  EXPECT_EQ(pointsIn(empty.join(left)), pointsIn(left));
  EXPECT_EQ(pointsIn(bar.join(empty)), pointsIn(bar));
  // Two empty curves join into an empty, closed curve that still reports space 2.
  const Curve<T> none = curveThrough<T>({}, true).join(empty);
  EXPECT_TRUE(none.isClosed());
  EXPECT_EQ(none.getNumVertices(), 0);
  EXPECT_EQ(none.getSpace(), 2);
}

TYPED_TEST(CurveCrossingsTyped, CurveContainment) {
  using T = TypeParam;
  const Curve<T> square = Curve<T>::square(0, 0, 4);
  // A pentagon with a vertex at mid-height on the right: the test rays of
  // (1, 2) and (2, 2) pass through it and meet no side.
  const Curve<T> pentagon = curveThrough<T>({{0, 0}, {4, 0}, {6, 2}, {4, 4}, {0, 4}}, false);
  // square(3, 1, 2) sticks out past x = 4, so it is not contained. An empty curve counts as
  // contained.
  const struct {
    const Curve<T>* container;
    Curve<T> other;
    bool contained;
  } cases[] = {
      {&square, Curve<T>::square(1, 1, 1), true},
      {&square, Curve<T>::square(-2, 1, 1), false},
      {&square, Curve<T>::square(5, 1, 1), false},
      {&square, Curve<T>::square(3, 1, 2), false},
      {&square, curveThrough<T>({{1, 1}, {3, 3}}, true), true},
      {&square, curveThrough<T>({}, false), true},
      {&pentagon, Curve<T>::square(1, 1, 1), true},
      {&pentagon, curveThrough<T>({{7, 2}, {8, 2}}, true), false},
  };
  for (std::size_t k = 0; k < std::size(cases); ++k)
    EXPECT_EQ(cases[k].container->contains(cases[k].other, 0, 1), cases[k].contained) << k;

  // Both ends in the arms of the U, the middle across the notch.
  const Curve<T> u = notched<T>();
  EXPECT_TRUE(u.contains(Curve<T>::square(1, 5, 2), 0, 1));
  // The segment at y = 6 runs from the left arm to the right arm across the notch, which spans x
  // 4..8 above y = 4. It is refused even though both of its ends are inside. At y = 2 it stays
  // within the base.
  EXPECT_FALSE(u.contains(curveThrough<T>({{2, 6}, {10, 6}}, true), 0, 1));
  EXPECT_TRUE(u.contains(curveThrough<T>({{2, 2}, {10, 2}}, true), 0, 1));

  Curve<T> open(square);
  open.setOpen(true);
  // An open container contains no curve, and neither does an empty one.
  EXPECT_FALSE(open.contains(Curve<T>::square(1, 1, 1), 0, 1));
  EXPECT_FALSE(curveThrough<T>({}, false).contains(Curve<T>::square(1, 1, 1), 0, 1));
}

}  // namespace
