/*
 * Exercises BoundingBox for int, float, double and long double: validity, per-axis min, max and
 * width, rectify, expansion, merging, containment, corner listing, snapping to a resolution, the
 * diagonal, ray tests, and the box of a vertex list. Two small helpers build a box from two
 * coordinate lists and compare both stored corners, so each check reads as plain numbers. Error
 * cases go through expectError, which is given the expected error type, a location string and a
 * message. Several tests check afterwards that a refused call left the box's corners as they were.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "shapes/boundingbox.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "support/valueerror.h"
#include "tests/shapes/shapetesting.h"

using shapetesting::numbered;
using shapetesting::ProbeShape;
using shapetesting::values;
using shapetesting::vec;

namespace {

// The corners are stored in the order given, not sorted, so box({3, 1}, {0, 2}) keeps 3 as the
// first corner's x.
template <typename T>
BoundingBox<T> box(std::initializer_list<T> a, std::initializer_list<T> b) {
  return BoundingBox<T>(vec<T>(a), vec<T>(b));
}

// The check compares getVertex1 with low and getVertex2 with high, so each expectation depends on
// which corner the code under test stored first.
template <typename T>
void expectCorners(const BoundingBox<T>& b, std::vector<T> low, std::vector<T> high) {
  EXPECT_EQ(values(b.getVertex1()), low);
  EXPECT_EQ(values(b.getVertex2()), high);
}

template <typename T>
class BoundingBoxTyped : public ::testing::Test {};
using ShapeTypes = ::testing::Types<int, float, double, long double>;
TYPED_TEST_SUITE(BoundingBoxTyped, ShapeTypes);

TYPED_TEST(BoundingBoxTyped, ValidityAndMeasures) {
  using T = TypeParam;
  // A default box is invalid, and so is one whose corners have 3 and 2 coordinates.
  EXPECT_FALSE(BoundingBox<T>().isValid());
  EXPECT_FALSE(box<T>({0, 0, 0}, {1, 1}).isValid());
  EXPECT_TRUE(box<T>({0, 0, 0}, {1, 1, 1}).isValid());
  // With the corners out of order, min and max still sort each axis (0 and 3 on axis 0), and width
  // is their distance, 3. Then rectify swaps the coordinates so that getVertex1 holds {0, 1}.
  BoundingBox<T> b = box<T>({3, 1}, {0, 2});
  EXPECT_EQ(b.min(0), T(0));
  EXPECT_EQ(b.max(0), T(3));
  EXPECT_EQ(b.width(0), T(3));
  b.rectify();
  expectCorners(b, {0, 1}, {3, 2});
  EXPECT_EQ(values(b.widths()), (std::vector<T>{3, 1}));
  // cog is the midpoint: ({0, 0} + {2, 4}) / 2 = {1, 2}.
  EXPECT_EQ(values(box<T>({0, 0}, {2, 4}).cog()), (std::vector<T>{1, 2}));
}

TYPED_TEST(BoundingBoxTyped, GrowingAndMerging) {
  using T = TypeParam;
  BoundingBox<T> b = box<T>({0, 0}, {2, 2});
  // A scalar expand moves every side out by 1, so {0, 0}..{2, 2} becomes {-1, -1}..{3, 3}.
  b.expand(T(1));
  expectCorners(b, {-1, -1}, {3, 3});
  b = box<T>({0, 0}, {2, 2});
  // A vector expand uses one margin per axis: 1 on x and 2 on y.
  b.expand(vec<T>({1, 2}));
  expectCorners(b, {-1, -2}, {3, 4});
  b = box<T>({0, 0}, {2, 2});
  // Only the sides needed to reach {5, -1} move: the high x goes to 5 and the low y goes to -1.
  b.expandUpToPosition(vec<T>({5, -1}));
  expectCorners(b, {0, -1}, {5, 2});

  const BoundingBox<T> a = box<T>({0, 0, 0}, {1, 1, 1});
  const BoundingBox<T> c = box<T>({2, -1, 0}, {3, 0, 5});
  // merge returns a new box that spans both inputs. An invalid default box on either side adds
  // nothing, and the last check shows a was not changed.
  expectCorners(a.merge(c), {0, -1, 0}, {3, 1, 5});
  expectCorners(BoundingBox<T>().merge(c), {2, -1, 0}, {3, 0, 5});
  expectCorners(c.merge(BoundingBox<T>()), {2, -1, 0}, {3, 0, 5});
  expectCorners(a, {0, 0, 0}, {1, 1, 1});

  EXPECT_TRUE(a.contains(vec<T>({1, 0, 1})));
  EXPECT_FALSE(a.contains(vec<T>({1, 2, 1})));
  // A default box reports that it contains even a one-coordinate point.
  EXPECT_TRUE(BoundingBox<T>().contains(vec<T>({9})));
  EXPECT_TRUE(a.intersects(box<T>({1, 0, 0}, {2, 1, 1})));  // a shared face
  EXPECT_FALSE(a.intersects(c));
}

TEST(BoundingBox, ExpandWithTheWrongSizeFailsBeforeAnyChange) {
  BoundingBox<double> b = box<double>({0, 0}, {2, 2});
  // The size check throws from Vector's operator-=, and the expectCorners call after it shows that
  // no coordinate had changed yet.
  expectError<SizeError>([&] { b.expand(vec<double>({1, 2, 3})); }, "void Vector<T>::operator-=(const Vector&)",
                         "The two vectors have different sizes");
  expectCorners(b, {0, 0}, {2, 2});
  // cog on corners of different sizes also throws SizeError.
  EXPECT_THROW(box<double>({0, 0}, {1}).cog(), SizeError);
}

TEST(BoundingBox, IntegerArithmeticWraps) {
  // Integer cog truncates towards zero: (0 + 3) / 2 = 1 and (0 - 3) / 2 = -1.
  EXPECT_EQ(values(box<int>({0, 0}, {3, -3}).cog()), (std::vector<int>{1, -1}));
  BoundingBox<int> extreme = box<int>({std::numeric_limits<int>::min()}, {std::numeric_limits<int>::max()});
  EXPECT_EQ(extreme.width(0), 1);  // |wrapped difference -1|, no overflow trap under UBSan
  // expand(1) wraps both corners past the limits, so the low corner becomes INT_MAX and the high
  // corner INT_MIN.
  extreme.expand(1);
  expectCorners(extreme, {std::numeric_limits<int>::max()}, {std::numeric_limits<int>::min()});
  // The width of INT_MIN..0 is |INT_MIN|, which wraps back to INT_MIN.
  EXPECT_EQ(box<int>({std::numeric_limits<int>::min()}, {0}).width(0), std::numeric_limits<int>::min());
}

TEST(BoundingBox, Corners) {
  // The corner order starts at the high corner. Bit k of the index sends axis k to its low value,
  // so index 1 is {0, 2} and index 2 is {1, 0}.
  Vertices<double> two = box<double>({0, 0}, {1, 2}).vertices();
  ASSERT_EQ(two.getNumVertices(), 4);
  const std::vector<std::vector<double>> expected = {{1, 2}, {0, 2}, {1, 0}, {0, 0}};
  for (int j = 0; j < 4; ++j) EXPECT_EQ(values(two[j]), expected[static_cast<std::size_t>(j)]) << j;
  Vertices<int> three = box<int>({0, 1, 2}, {3, 4, 5}).vertices();
  ASSERT_EQ(three.getNumVertices(), 8);
  EXPECT_EQ(values(three[0]), (std::vector<int>{3, 4, 5}));
  // Index 5 is binary 101, so axes 0 and 2 take their low values and axis 1 its high value, giving
  // {0, 4, 2}.
  EXPECT_EQ(values(three[5]), (std::vector<int>{0, 4, 2}));
  EXPECT_EQ(values(three[7]), (std::vector<int>{0, 1, 2}));

  // A box with 31 coordinates per corner is refused before any corner is listed.
  Vector<float> big(31);
  big.setZeros();
  expectError<SizeError>([&] { BoundingBox<float>(big, big).vertices(); },
                         "Vertices<T> BoundingBox<T>::vertices() const", "Box dimension too large");
}

TEST(BoundingBox, AdjustToResolution) {
  // The result is the step count per axis, and the box grows evenly on both sides to match it.
  // Width 1.2 at resolution 0.5 gives 3 steps, 1.5 wide, so each side moves out by 0.15.
  BoundingBox<float> f = box<float>({0.0f}, {1.2f});
  EXPECT_EQ(values(f.adjustToResolution(0.5f)), (std::vector<int>{3}));
  EXPECT_FLOAT_EQ(f.getVertex1()[0], -0.15f);
  EXPECT_FLOAT_EQ(f.getVertex2()[0], 1.35f);

  BoundingBox<double> d = box<double>({0, 1}, {1.25, 2});  // binary-exact: 1.25 / 0.5 = 2.5 -> 3 steps
  // Axis 1 is already exactly 2 steps wide, so it stays {1, 2}. Axis 0 grows from 1.25 to 1.5, and
  // the extra 0.25 is split into 0.125 per side.
  EXPECT_EQ(values(d.adjustToResolution(0.5)), (std::vector<int>{3, 2}));
  expectCorners(d, {-0.125, 1}, {1.375, 2});

  // For int, both 10 / 4 and 11 / 4 give 2 steps, 8 wide, so the box shrinks around its centre.
  // With 11 the centre 5.5 gives 1.5 and 9.5, which truncate to 1 and 9.
  for (int high : {10, 11}) {
    BoundingBox<int> i = box<int>({0}, {high});
    EXPECT_EQ(values(i.adjustToResolution(4)), (std::vector<int>{2}));
    expectCorners(i, {1}, {9});
  }
  BoundingBox<int> negative = box<int>({-11}, {0});
  negative.adjustToResolution(4);
  expectCorners(negative, {-9}, {-1});  // -9.5 and -1.5 truncated towards zero

  // Zero, negative and NaN resolutions all throw ValueError, and the later expectCorners calls
  // show both boxes kept their corners.
  const auto refuse = [](const std::function<void()>& call) {
    expectError<ValueError>(call, "Vector<int> BoundingBox<T>::adjustToResolution(T)",
                            "Resolution must be greater than 0");
  };
  BoundingBox<double> unchanged = box<double>({0}, {1});
  refuse([&] { unchanged.adjustToResolution(0); });
  refuse([&] { unchanged.adjustToResolution(-1); });
  refuse([&] { unchanged.adjustToResolution(std::numeric_limits<double>::quiet_NaN()); });
  BoundingBox<int> intUnchanged = box<int>({0}, {7});
  refuse([&] { intUnchanged.adjustToResolution(0); });
  expectCorners(unchanged, {0}, {1});
  expectCorners(intUnchanged, {0}, {7});
}

TEST(BoundingBox, Diagonal) {
  // The diagonal is the distance between the corners: sqrt(1 + 4 + 4) = 3.
  EXPECT_EQ(box<double>({0, 0, 0}, {1, 2, 2}).diagonal(), 3.0);
  // For int, diagonal fails inside Vector<int>::distance with a TypeError.
  expectError<TypeError>([] { box<int>({0}, {1}).diagonal(); }, "int Vector<int>::distance(const Vector&) const",
                         "Method not available for type 'int'");
}

TYPED_TEST(BoundingBoxTyped, RayTests) {
  using T = TypeParam;
  const BoundingBox<T> unit = box<T>({0, 0, 0}, {2, 2, 2});
  const Vector<T> along = vec<T>({1, 0, 0});
  const Vector<T> back = vec<T>({-1, 0, 0});
  const Vector<T> inverseAlong = vec<T>({1, 0, 0});  // the caller's 1 / direction, 0 where unused
  const Vector<T> inverseBack = vec<T>({-1, 0, 0});
  // A ray that starts inside the box hits it whichever way it points. From x = -1 a ray hits only
  // when it points towards +x, and from y = 3 it misses.
  EXPECT_TRUE(unit.intersectsRay(vec<T>({1, 1, 1}), back, inverseBack));
  EXPECT_TRUE(unit.intersectsRay(vec<T>({-1, 1, 1}), along, inverseAlong));
  EXPECT_FALSE(unit.intersectsRay(vec<T>({-1, 1, 1}), back, inverseBack));
  EXPECT_FALSE(unit.intersectsRay(vec<T>({-1, 3, 1}), along, inverseAlong));
  // intersectsLeftRay gives the same answers as intersectsRay for these two rays.
  EXPECT_TRUE(unit.intersectsLeftRay(vec<T>({-1, 1, 1}), along, inverseAlong));
  EXPECT_FALSE(unit.intersectsLeftRay(vec<T>({-1, 3, 1}), along, inverseAlong));

  // The box, the origin and the direction must each have three coordinates. A 2-D box or a 2-D
  // direction throws SizeError, with the method as its location.
  const auto refuse = [](const std::function<void()>& call, const char* where) {
    expectError<SizeError>(call, where, "Ray tests need three coordinates");
  };
  const BoundingBox<T> flat = box<T>({0, 0}, {1, 1});
  const Vector<T> o = vec<T>({-1, 0, 0});
  refuse([&] { flat.intersectsRay(o, along, inverseAlong); }, "bool BoundingBox<T>::intersectsRay(...) const");
  refuse([&] { flat.intersectsLeftRay(o, along, inverseAlong); },
         "bool BoundingBox<T>::intersectsLeftRay(...) const");
  refuse([&] { unit.intersectsRay(o, vec<T>({1, 0}), inverseAlong); }, "bool BoundingBox<T>::intersectsRay(...) const");
}

TEST(BoundingBox, RayToleranceCountsANearMiss) {
  const BoundingBox<double> unit = box<double>({0, 0, 0}, {1, 1, 1});
  const Vector<double> along = vec<double>({1, 0, 0});
  // Passing 5e-16 above the top face still counts as a hit, while 1e-9 does not, so for double the
  // tolerance lies between these two values.
  EXPECT_TRUE(unit.intersectsRay(vec<double>({-1, 1 + 5e-16, 0.5}), along, along));
  EXPECT_FALSE(unit.intersectsRay(vec<double>({-1, 1 + 1e-9, 0.5}), along, along));
  // Diagonal ray: the farthest entry plane decides.
  const Vector<double> diagonal = vec<double>({1, 2, 0});
  const Vector<double> inverse = vec<double>({1, 0.5, 0});
  // From (-0.5, -0.5) with direction (1, 2), the ray enters x = 0 at t = 0.5 and y = 0 at t =
  // 0.25. The later one, t = 0.5, lands at (0, 0.5) on the box. From (-0.9, -0.1), x entry at t =
  // 0.9 gives y = 1.7, above the box.
  EXPECT_TRUE(unit.intersectsRay(vec<double>({-0.5, -0.5, 0.5}), diagonal, inverse));
  EXPECT_FALSE(unit.intersectsRay(vec<double>({-0.9, -0.1, 0.5}), diagonal, inverse));
}

TYPED_TEST(BoundingBoxTyped, BoxOfAShape) {
  using T = TypeParam;
  Vertices<T> list(2, 3, 0, 0);
  // Three 2-D points whose x runs from -2 to 4 and whose y runs from 5 to 7.
  const T xs[3][2] = {{1, 5}, {-2, 7}, {4, 6}};
  for (int i = 0; i < 3; ++i) {
    list[i][0] = xs[i][0];
    list[i][1] = xs[i][1];
  }
  // The box of the list takes the per-axis min and max: {-2, 5} to {4, 7}.
  const BoundingBox<T> b = list.boundingBox();
  expectCorners(b, {-2, 5}, {4, 7});
  EXPECT_TRUE(b.containsAllVertices(list));
  // A box reaching only x = 3 misses the point at x = 4, so not every vertex fits, though some do.
  EXPECT_FALSE(box<T>({0, 0}, {3, 6}).containsAllVertices(list));
  EXPECT_TRUE(box<T>({0, 0}, {3, 6}).containsAny(list));
  EXPECT_FALSE(box<T>({10, 10}, {11, 11}).containsAny(list));

  // With no vertices the box is the 3-D origin and is still valid. An empty list counts as wholly
  // contained by a box of another dimension, yet none of its points is inside it.
  Vertices<T> empty(3, 0, 0, 0);
  const BoundingBox<T> point = empty.boundingBox();
  EXPECT_TRUE(point.isValid());
  expectCorners(point, {0, 0, 0}, {0, 0, 0});
  EXPECT_TRUE(box<T>({5}, {6}).containsAllVertices(empty));
  EXPECT_FALSE(box<T>({5}, {6}).containsAny(empty));

  // A ProbeShape without a server yields an empty, invalid box.
  ProbeShape<T> serverless;
  EXPECT_EQ(serverless.boundingBox().getVertex1().getSize(), 0);
  EXPECT_FALSE(serverless.boundingBox().isValid());
}

}  // namespace
