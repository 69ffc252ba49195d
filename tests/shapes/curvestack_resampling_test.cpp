#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "shapes/curvestack.h"
#include "shapes/quadmesh.h"
#include "support/matherror.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "support/usageerror.h"
#include "tests/shapes/quadmeshtesting.h"
#include "tests/testing.h"

using quadmeshtesting::curveOf;
using quadmeshtesting::curvesOf;
using quadmeshtesting::meshOf;
using quadmeshtesting::Points;

namespace {

template <typename T>
class CurveStackResamplingTyped : public ::testing::Test {};
using FloatingTypes = ::testing::Types<float, double, long double>;
TYPED_TEST_SUITE(CurveStackResamplingTyped, FloatingTypes);

// A stack on one server of the given levels.
template <typename T>
CurveStack<T> stackOf(const std::vector<Points>& levels, bool open = false) {
  CurveStack<T> stack(3, 0, 0, 0, 0, open);
  for (const Points& level : levels) stack.append(curveOf<T>(level, open));
  stack.detach();
  return stack;
}

// The square of side 2 with a corner at the origin, counter-clockwise from
// the given corner (0 ... 3).
Points square(double z, int first = 0) {
  const Points corners = {{0, 0, z}, {2, 0, z}, {2, 2, z}, {0, 2, z}};
  Points out;
  for (int k = 0; k < 4; ++k) out.push_back(corners[static_cast<std::size_t>((first + k) % 4)]);
  return out;
}

// That square resampled to 8: corners and midpoints from the origin.
Points squareOfEight(double z) {
  return {{0, 0, z}, {1, 0, z}, {2, 0, z}, {2, 1, z}, {2, 2, z}, {1, 2, z}, {0, 2, z}, {0, 1, z}};
}

// The circle of radius r at height z, n vertices.
Points circle(double z, double r, int n) {
  Points out;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * k / n;
    out.push_back({r * std::cos(a), r * std::sin(a), z});
  }
  return out;
}

TYPED_TEST(CurveStackResamplingTyped, TwoSquaresGiveRowsOfCornersAndMidpoints) {
  using T = TypeParam;
  // The upper square starts at another corner: matching turns it back.
  for (int first : {0, 2, 3}) {
    const CurveStack<T> stack = stackOf<T>({square(0), square(1, first)});
    const QuadMesh<T> mesh = stack.resample(3, 8);
    EXPECT_FALSE(mesh.isOpen());
    EXPECT_EQ(curvesOf(mesh), (std::vector<Points>{squareOfEight(0), squareOfEight(0.5), squareOfEight(1)}))
        << "first corner " << first;
  }
}

TYPED_TEST(CurveStackResamplingTyped, ResampleIntoAMeshKeepsItsSizeAndServer) {
  using T = TypeParam;
  const CurveStack<T> stack = stackOf<T>({square(0), square(4)}, false);
  QuadMesh<T> mesh(3, 5, 8, 0, 0, true);
  const VertexServer<T>* server = mesh.getServer();
  stack.resample(mesh);
  EXPECT_FALSE(mesh.isOpen());
  EXPECT_FALSE(mesh[4].isOpen());
  EXPECT_EQ(mesh.getHeight(), 5);
  EXPECT_EQ(mesh.getWidth(), 8);
  EXPECT_EQ(mesh.getServer(), server);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(curvesOf(mesh)[static_cast<std::size_t>(k)], squareOfEight(k)) << k;

  // Open levels keep their ends, and so do the columns.
  const CurveStack<T> open = stackOf<T>({{{0, 0, 0}, {4, 0, 0}}, {{0, 0, 2}, {2, 0, 2}, {4, 0, 2}}}, true);
  const QuadMesh<T> sheet = open.resample(3, 3);
  EXPECT_TRUE(sheet.isOpen());
  EXPECT_EQ(curvesOf(sheet), (std::vector<Points>{{{0, 0, 0}, {2, 0, 0}, {4, 0, 0}},
                                                  {{0, 0, 1}, {2, 0, 1}, {4, 0, 1}},
                                                  {{0, 0, 2}, {2, 0, 2}, {4, 0, 2}}}));
}

TYPED_TEST(CurveStackResamplingTyped, InterpolationCutsTheMeshAtEveryLevel) {
  using T = TypeParam;
  const CurveStack<T> stack = stackOf<T>({square(0), square(1)});
  const QuadMesh<T> mesh = stack.resample(3, 8);
  const QuadMesh<T> cut = stack.interpolate(mesh);
  EXPECT_EQ(curvesOf(cut), (std::vector<Points>{squareOfEight(0), squareOfEight(1)}));
  EXPECT_EQ(values(stack.resamplingError(mesh)), (std::vector<T>{0, 0}));

  // Levels outside the mesh get its nearer row, in any order of levels.
  const CurveStack<T> wider = stackOf<T>({square(0.25), square(3), square(-1), square(0.75)});
  EXPECT_EQ(curvesOf(wider.interpolate(mesh)),
            (std::vector<Points>{squareOfEight(0.25), squareOfEight(1), squareOfEight(0), squareOfEight(0.75)}));
}

TYPED_TEST(CurveStackResamplingTyped, ErrorIsTheLargestDistancePerLevel) {
  using T = TypeParam;
  // A cone of circles: a two-row mesh of its ends misses the middle level.
  const CurveStack<T> stack = stackOf<T>({circle(0, 4, 16), circle(1, 3, 16), circle(2, 2, 16)});
  const QuadMesh<T> mesh = meshOf<T>({circle(0, 4, 16), circle(2, 3, 16)});
  const Vector<T> errors = stack.resamplingError(mesh);
  ASSERT_EQ(errors.getSize(), 3);
  EXPECT_EQ(errors[0], T(0));
  EXPECT_NEAR(static_cast<double>(errors[1]), 0.5, 1e-5);
  EXPECT_NEAR(static_cast<double>(errors[2]), 1.0, 1e-5);
}

TYPED_TEST(CurveStackResamplingTyped, OptimalResamplingMeetsTheTolerance) {
  using T = TypeParam;
  // Three-vertex levels and an easy tolerance: the first trial is the answer.
  const CurveStack<T> triangles = stackOf<T>({{{0, 0, 0}, {3, 0, 0}, {0, 4, 0}}, {{0, 0, 6}, {3, 0, 6}, {0, 4, 6}}});
  unsigned int rows = 0;
  unsigned int cols = 0;
  const T easy = triangles.optimalResampling(T(100), rows, cols);
  EXPECT_EQ(cols, 3u);
  // The spacing is a third of the perimeter 12: 6 / 4 rounds half to even.
  EXPECT_EQ(rows, 2u);
  EXPECT_EQ(easy, triangles.resamplingError(triangles.resample(2, 3)).max());

  // Round levels need the bisection; the answer is a measured trial.
  const CurveStack<T> cylinder = stackOf<T>({circle(0, 10, 40), circle(2, 10, 40), circle(3, 10, 24)});
  const T tolerance = T(0.5);
  const T e = cylinder.optimalResampling(tolerance, rows, cols);
  EXPECT_LE(e, tolerance);
  EXPECT_GT(cols, 3u);
  EXPECT_LT(cols, 80u);
  EXPECT_GE(rows, 2u);
  EXPECT_EQ(e, cylinder.resamplingError(cylinder.resample(static_cast<int>(rows), static_cast<int>(cols))).max());
}

TEST(CurveStackResampling, HopelessSearchesEndWithinTheSizeLimit) {
  const std::string where = "T CurveStack<T>::optimalResampling(T,unsigned int&,unsigned int&) const";
  const CurveStack<double> stack = stackOf<double>({circle(0, 5, 12), circle(1, 5, 12)});
  unsigned int rows = 0;
  unsigned int cols = 0;
  const auto start = std::chrono::steady_clock::now();
  expectError<MathError>([&] { stack.optimalResampling(-1, rows, cols); }, where,
                         "Resampling does not meet the tolerance within the size limit");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_GT(static_cast<long long>(rows) * cols, CurveStack<double>::kMaxResamplingVertices);
  EXPECT_LE(static_cast<long long>(rows) * cols, 4 * CurveStack<double>::kMaxResamplingVertices);

  // A reference level, the first largest, whose vertices coincide has no
  // spacing.
  const Points point(5, {1, 1, 0.5});
  const CurveStack<double> collapsed = stackOf<double>({square(0), point, square(1)});
  expectError<MathError>([&] { collapsed.optimalResampling(1, rows, cols); }, where,
                         "Zero spacing between resampled vertices");
}

TEST(CurveStackResampling, UnusableMeshesAndStacksAreRefused) {
  const CurveStack<double> stack = stackOf<double>({square(0), square(1)});
  const QuadMesh<double> row = meshOf<double>({squareOfEight(0)});
  expectError<UsageError>([&] { stack.interpolate(row); },
                          "QuadMesh<T> CurveStack<T>::interpolate(const QuadMesh<T>&) const",
                          "The mesh needs at least two rows");
  QuadMesh<double> empty(3, 0, 0, 0, 0, false);
  EXPECT_THROW(stack.resample(empty), UsageError);
  QuadMesh<double> target(3, 2, 4, 0, 0, false);
  EXPECT_THROW(CurveStack<double>().resample(target), UsageError);
  EXPECT_THROW(CurveStack<double>().resample(empty), UsageError);
  const CurveStack<double> flat = stackOf<double>({{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {2, 0}, {2, 2}}});
  const QuadMesh<double> mesh = stack.resample(2, 4);
  EXPECT_THROW(flat.interpolate(mesh), SizeError);
}

// The search starts from a level: a stack without one is refused before
// anything is read, and the counts are left alone.
template <typename T>
void expectEmptyStackRefusesTheSearch() {
  unsigned int rows = 7;
  unsigned int cols = 9;
  expectError<UsageError>([&] { CurveStack<T>().optimalResampling(T(0.1), rows, cols); },
                          "T CurveStack<T>::optimalResampling(T,unsigned int&,unsigned int&) const",
                          "Source has no vertex");
  EXPECT_EQ(rows, 7u);
  EXPECT_EQ(cols, 9u);
}

TEST(CurveStackResampling, SearchOnAStackWithoutLevelsIsRefused) {
  expectEmptyStackRefusesTheSearch<int>();
  expectEmptyStackRefusesTheSearch<float>();
  expectEmptyStackRefusesTheSearch<double>();
  expectEmptyStackRefusesTheSearch<long double>();
  // The text the other resampling entries give an empty stack.
  QuadMesh<double> target(3, 2, 4, 0, 0, false);
  try {
    CurveStack<double>().resample(target);
    ADD_FAILURE() << "no error raised";
  } catch (const UsageError& e) {
    EXPECT_EQ(e.getWhat(), "Source has no vertex");
  }
}

TEST(CurveStackResampling, IntStacksRefuse) {
  CurveStack<int> closed(3, 2, 4, 0, 0, false);
  CurveStack<int> open(3, 2, 4, 0, 0, true);
  QuadMesh<int> mesh(3, 2, 4, 0, 0, false);
  unsigned int rows = 0;
  unsigned int cols = 0;
  EXPECT_THROW(closed.resample(3, 4), TypeError);
  EXPECT_THROW(open.resample(mesh), TypeError);
  EXPECT_THROW(closed.interpolate(mesh), TypeError);
  EXPECT_THROW(closed.optimalResampling(1, rows, cols), TypeError);
  expectError<TypeError>([&] { closed.resamplingError(mesh); }, "<unknown>", "Undocumented type error");
}

}  // namespace
