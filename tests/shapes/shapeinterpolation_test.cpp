/*
 * Typed tests, run for float, double and long double, of ShapeInterpolation, which blends a source
 * shape and a target shape into an output shape for a step t. They check the blend at t = 0.5, the
 * end cases that copy one side, and that every refusal is raised before the output shape is
 * touched. kWhere holds the signature text each thrown error is expected to carry.
 */
#include "shapes/shapeinterpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shapes/curve.h"
#include "support/programerror.h"
#include "support/sizeerror.h"
#include "support/usageerror.h"
#include "tests/shapes/quadmeshtesting.h"
#include "tests/testing.h"

namespace {

using namespace quadmeshtesting;

const char* const kWhere = "void ShapeInterpolation<T>::apply(const T, Shape<T>&)";

template <typename T>
class ShapeInterpolationTyped : public ::testing::Test {};
using RealTypes = ::testing::Types<float, double, long double>;
TYPED_TEST_SUITE(ShapeInterpolationTyped, RealTypes);

// At t = 0.5, source (0,0,0) and target (1,1,0) give (0.5,0.5,0). Only as many target vertices as
// the source has are used, so the fourth target point plays no part, and the result keeps the
// source's closedness. t = 0 and NaN give the source and t = 1 the target with its open flag, and
// writing to the result leaves both inputs as they were.
TYPED_TEST(ShapeInterpolationTyped, BlendsVertexByVertex) {
  using T = TypeParam;
  const Curve<T> source = curveOf<T>({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
  const Curve<T> target = curveOf<T>({{1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {7, 7, 7}}, true);
  ShapeInterpolation<T> interpolation;
  interpolation.setSourceShape(source);
  interpolation.setTargetShape(target);

  Curve<T> shape;
  interpolation.apply(T(0.5), shape);
  EXPECT_EQ(pointsOf(shape), (Points{{0.5, 0.5, 0}, {1.5, 0.5, 0}, {1.5, 1.5, 0}}));
  EXPECT_TRUE(shape.isClosed());

  for (T t : {T(0), std::numeric_limits<T>::quiet_NaN()}) {
    interpolation.apply(t, shape);
    EXPECT_EQ(pointsOf(shape), pointsOf(source));
    shape[0][0] = 5;
    EXPECT_EQ(source[0][0], T(0));
  }

  interpolation.apply(T(1), shape);
  EXPECT_EQ(pointsOf(shape), pointsOf(target));
  EXPECT_TRUE(shape.isOpen());
  shape[0][0] = 5;
  EXPECT_EQ(target[0][0], T(1));
}

// The refusals come in this order: a missing target is a ProgramError even for t = 2, then a step
// outside [0,1] is a UsageError, then a target with fewer vertices is a SizeError. After all of
// them the one-point shape is unchanged.
TYPED_TEST(ShapeInterpolationTyped, RefusesBeforeChangingTheShape) {
  using T = TypeParam;
  const Curve<T> source = curveOf<T>({{0, 0}, {2, 0}, {2, 2}});
  const Curve<T> shorter = curveOf<T>({{1, 1}, {1, 1}});
  Curve<T> shape = curveOf<T>({{9, 9}});
  ShapeInterpolation<T> interpolation;
  interpolation.setSourceShape(source);
  expectError<ProgramError>([&] { interpolation.apply(T(2), shape); }, kWhere, "Missing source and/or target shape");
  interpolation.setTargetShape(shorter);
  for (T t : {T(-0.01), T(1.01)})
    expectError<UsageError>([&] { interpolation.apply(t, shape); }, kWhere, "Interpolation step out of [0-1] range");
  expectError<SizeError>([&] { interpolation.apply(T(0.5), shape); }, kWhere,
                         "Target shape has fewer vertices than the source shape");
  EXPECT_EQ(pointsOf(shape), (Points{{9, 9}}));
}

}  // namespace
