#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "shapes/curve.h"
#include "tests/shapes/shapetesting.h"

using shapetesting::pointsOf;

namespace {

template <typename T>
class CurveCrossingsTyped : public ::testing::Test {};
using ShapeTypes = ::testing::Types<int, float, double, long double>;
TYPED_TEST_SUITE(CurveCrossingsTyped, ShapeTypes);

template <typename T>
Curve<T> curveOf(std::initializer_list<std::initializer_list<T>> points, bool open) {
  return Curve<T>(pointsOf<T>(points), open);
}

TYPED_TEST(CurveCrossingsTyped, Intersects) {
  using T = TypeParam;
  const Curve<T> square = Curve<T>::square(0, 0, 4);
  const struct {
    Curve<T> other;
    bool crosses;
  } cases[] = {
      {curveOf<T>({{2, -2}, {2, 6}}, true), true},
      {curveOf<T>({{6, 0}, {6, 4}}, true), false},
      // Touching a corner counts; lying along a side without reaching a
      // corner does not (collinear sides never cross).
      {curveOf<T>({{4, 4}, {6, 6}}, true), true},
      {curveOf<T>({{1, 4}, {3, 4}}, true), false},
      // Wholly inside: no side crosses.
      {Curve<T>::square(1, 1, 1), false},
      {curveOf<T>({{-1, 1}, {1, 1}, {1, 3}, {-1, 3}}, false), true},
      // The closing side of the other curve is the only one that crosses.
      {curveOf<T>({{2, -2}, {8, -2}, {8, 6}, {2, 6}}, false), true},
      {curveOf<T>({{2, -2}, {8, -2}, {8, 6}, {2, 6}}, true), false},
      {curveOf<T>({{2, 2}}, false), false},
      {curveOf<T>({}, false), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(square.intersects(c.other, 0, 1), c.crosses);
    EXPECT_EQ(c.other.intersects(square, 0, 1), c.crosses);
  }
  // No pair is left out, not even against itself.
  EXPECT_TRUE(square.intersects(square, 0, 1));
  // The plane is chosen by the coordinate numbers.
  const Curve<T> raised = curveOf<T>({{2, 2, -2}, {2, 2, 6}}, true);
  const Curve<T> upright = curveOf<T>({{0, 7, 0}, {4, 7, 0}, {4, 7, 4}, {0, 7, 4}}, false);
  EXPECT_TRUE(upright.intersects(raised, 0, 2));
  EXPECT_FALSE(upright.intersects(raised, 1, 2));
}

}  // namespace
