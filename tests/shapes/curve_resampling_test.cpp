/*
 * Tests how Curve<T> and CurveResampling<T> spread a chosen number of vertices evenly by arc
 * length along open and closed polylines, and how the error between a curve and its resampling is
 * measured. Most cases run for float, double and long double through the typed suite, while the
 * int cases check that resampling refuses that type. Fixtures come from shapetesting: curveThrough
 * builds a curve from coordinate lists, and pointsIn reads the coordinates back for exact
 * comparison. The refusal cases also check that bad input is turned away before the target is
 * written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "shapes/curve.h"
#include "shapes/curveresampling.h"
#include "support/typeerror.h"
#include "support/usageerror.h"
#include "tests/shapes/shapetesting.h"

using shapetesting::curveThrough;
using shapetesting::pointsIn;
using shapetesting::vec;

namespace {

// Empty fixture: the typed suite needs only the type parameter.
template <typename T>
class CurveResamplingTyped : public ::testing::Test {};
using FloatingTypes = ::testing::Types<float, double, long double>;
TYPED_TEST_SUITE(CurveResamplingTyped, FloatingTypes);

template <typename T>
using Points = std::vector<std::vector<T>>;

TYPED_TEST(CurveResamplingTyped, OpenCurvesKeepBothEndsAndStepEvenly) {
  using T = TypeParam;
  // Side lengths 1 and 2 give a total length of 3, so four vertices split it into three steps of 1
  // and land exactly on the inner source vertex (1, 0, 0).
  const Curve<T> source = curveThrough<T>({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}, true);
  EXPECT_EQ(pointsIn(source.resample(4)), (Points<T>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
  EXPECT_EQ(pointsIn(source.resample(2)), (Points<T>{{0, 0, 0}, {3, 0, 0}}));
  // With one vertex the open case yields the end point, not the start.
  EXPECT_EQ(pointsIn(source.resample(1)), (Points<T>{{3, 0, 0}}));
}

TYPED_TEST(CurveResamplingTyped, ClosedCurvesStartAtTheFirstVertexAndDivideThePerimeter) {
  using T = TypeParam;
  // The perimeter is 4, counting the closing side, so eight vertices step 0.5 from the first
  // vertex and the first vertex is not repeated at the end.
  const Curve<T> square = curveThrough<T>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, false);
  const T h = T(0.5);
  EXPECT_EQ(pointsIn(square.resample(8)),
            (Points<T>{{0, 0, 0}, {h, 0, 0}, {1, 0, 0}, {1, h, 0}, {1, 1, 0}, {h, 1, 0}, {0, 1, 0}, {0, h, 0}}));
  // Two vertices step half the perimeter, 2, which lands on the opposite corner.
  EXPECT_EQ(pointsIn(square.resample(2)), (Points<T>{{0, 0, 0}, {1, 1, 0}}));
  EXPECT_EQ(pointsIn(square.resample(1)), (Points<T>{{0, 0, 0}}));
}

TYPED_TEST(CurveResamplingTyped, NewCurveHasTheSourcesFlagAndSpaceOnItsOwnServer) {
  using T = TypeParam;
  // Each check runs once for an open source and once for a closed one, both of dimension 2.
  for (bool open : {true, false}) {
    const Curve<T> source = curveThrough<T>({{0, 0}, {4, 0}, {4, 2}}, open);
    const Points<T> before = pointsIn(source);
    const Curve<T> result = source.resample(5);
    EXPECT_EQ(result.isOpen(), open);
    EXPECT_EQ(result.getSpace(), 2);
    EXPECT_EQ(result.getNumVertices(), 5);
    // The returned curve lives on a server of its own. The source is compared with a copy taken
    // before the call to show that resampling leaves its coordinates as they were.
    EXPECT_NE(result.getServer(), source.getServer());
    EXPECT_EQ(pointsIn(source), before);

    // A target of the wrong flag is given the source's.
    Curve<T> target(2, 3, 0, 0, !open);
    source.resample(target);
    EXPECT_EQ(target.isOpen(), open);
  }
}

TYPED_TEST(CurveResamplingTyped, ApplyFitsTheTargetOnlyWhenItMust) {
  using T = TypeParam;
  for (bool open : {true, false}) {
    const Curve<T> source = curveThrough<T>({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, open);
    // The target starts with dimension 2, seven vertices and the opposite flag, so apply must
    // refit it. It ends with the source's dimension 3, four vertices and a new server.
    Curve<T> other(2, 7, 0, 0, !open);
    const VertexServer<T>* former = other.getServer();
    CurveResampling<T>().apply(source, other, 4);
    EXPECT_EQ(other.isOpen(), open);
    EXPECT_EQ(other.getSpace(), 3);
    EXPECT_EQ(other.getNumVertices(), 4);
    EXPECT_NE(other.getServer(), former);

    // Same space and count: the server and indexes stay, coordinates change.
    Curve<T> fitting(3, 10, 0, 0, open);
    // The removal leaves a list that apply can shorten in place. The test expects the same server,
    // the indexes 6 ... 9 and coordinates equal to the refitted result.
    fitting.remove(0, 5);
    const VertexServer<T>* server = fitting.getServer();
    CurveResampling<T>().apply(source, fitting, 4);
    EXPECT_EQ(fitting.getServer(), server);
    EXPECT_EQ(shapetesting::indexesOf(fitting), (std::vector<int>{6, 7, 8, 9}));
    EXPECT_EQ(pointsIn(fitting), pointsIn(other));
  }
}

TYPED_TEST(CurveResamplingTyped, RepeatedVertexCountsOnce) {
  using T = TypeParam;
  for (bool open : {true, false}) {
    // The doubled vertices add sides of zero length, which must leave the arc-length spacing, and
    // so every resampled point, the same as with single copies.
    const Curve<T> once = curveThrough<T>({{0, 0}, {1, 0}, {3, 1}, {0, 2}}, open);
    const Curve<T> twice = curveThrough<T>({{0, 0}, {1, 0}, {1, 0}, {3, 1}, {3, 1}, {0, 2}}, open);
    for (int n : {3, 7, 12}) EXPECT_EQ(pointsIn(twice.resample(n)), pointsIn(once.resample(n))) << open << " " << n;
  }
}

TYPED_TEST(CurveResamplingTyped, DegenerateSourcesGiveCopiesOfTheirFirstVertex) {
  using T = TypeParam;
  // Five copies of (2, 3): a source of one vertex, or of coincident ones, has zero length to
  // spread the vertices over.
  const Points<T> expected(5, std::vector<T>{2, 3});
  for (bool open : {true, false}) {
    EXPECT_EQ(pointsIn(curveThrough<T>({{2, 3}}, open).resample(5)), expected) << open;
    EXPECT_EQ(pointsIn(curveThrough<T>({{2, 3}, {2, 3}, {2, 3}}, open).resample(5)), expected) << open;
  }
}

// The running sum of the open steps can reach the end of the arc-length
// table before the last interior vertex: those vertices are the end point.
TEST(CurveResampling, LongPolylinesOfTwoVerticesStayOnTheSegment) {
  // The fixed seed makes the trials repeatable.
  std::mt19937 random(30000);
  std::uniform_real_distribution<float> coordinate(-100, 100);
  const int m = 30000;
  int overruns = 0;
  for (int trial = 0; trial < 12; ++trial) {
    const float x = coordinate(random);
    const float y = coordinate(random);
    const Curve<float> source = curveThrough<float>({{x, 0}, {y, 0}}, true);
    // The target has 30000 vertices on an open two-vertex segment. With so many float steps
    // summed, an interior vertex can run past the end of the table.
    Curve<float> target(2, m, 0, 0, true);
    source.resamplePolyline(target);
    const float low = std::min(x, y);
    const float high = std::max(x, y);
    for (int k = 0; k < m; ++k) {
      ASSERT_GE(target[k][0], low) << trial << " " << k;
      ASSERT_LE(target[k][0], high) << trial << " " << k;
      ASSERT_EQ(target[k][1], 0.0f);
    }
    // An interior vertex next to the last one that equals the end point marks an overrun. At least
    // one overrun in the twelve trials shows that this path is reached.
    if (target[m - 2][0] == y) ++overruns;
  }
  EXPECT_GT(overruns, 0);
}

TYPED_TEST(CurveResamplingTyped, ErrorIsThePlanarDistanceToTheMatchingSide) {
  using T = TypeParam;
  const Curve<T> line = curveThrough<T>({{0, 0, 5}, {1, 1, 5}, {3, 3, 5}, {4, 4, 5}}, true);
  Vector<T> errors;
  // Resampling the four collinear points to three vertices gives (0, 0, 5), (2, 2, 5) and (4, 4,
  // 5). Every source vertex lies on a side, so each error, one per source vertex, is 0.
  line.resamplingError(line.resample(3), errors, 0, 1);
  EXPECT_EQ(values(errors), (std::vector<T>{0, 0, 0, 0}));

  const Curve<T> tent = curveThrough<T>({{0, 0}, {1, 1}, {2, 0}}, true);
  // Resampled to its two ends, the tent's apex (1, 1) lies 1 from the side (0, 0) ... (2, 0), and
  // both ends lie at 0.
  tent.resamplingError(tent.resample(2), errors, 0, 1);
  EXPECT_EQ(values(errors), (std::vector<T>{0, 1, 0}));
  // The plane (1, 0) sees the tent's heights against the line x = 0 ... 2.
  tent.resamplingError(tent.resample(2), errors, 1, 0);
  EXPECT_EQ(values(errors), (std::vector<T>{0, 1, 0}));

  Vector<T> kept = vec<T>({9});
  // An empty source empties the error vector, even one that already held a value.
  curveThrough<T>({}, true).resamplingError(tent, kept, 0, 1);
  EXPECT_EQ(kept.getSize(), 0);
}

// Resampled sides of no length make every later side the same: the measure
// ends on the closing side instead of circling.
TEST(CurveResampling, ErrorAgainstACollapsedResamplingEnds) {
  const Curve<double> source = curveThrough<double>({{0, 0}, {1, 0}, {2, 1}, {3, 0}}, true);
  const Curve<double> collapsed = curveThrough<double>({{1, 1}, {1, 1}, {1, 1}}, true);
  Vector<double> errors;
  source.resamplingError(collapsed, errors, 0, 1);
  // There is one entry per source vertex.
  ASSERT_EQ(errors.getSize(), 4);
  EXPECT_EQ(errors[0], 0.0);
  for (int k = 1; k < 4; ++k) EXPECT_TRUE(std::isnan(errors[k])) << k;
}

TEST(CurveResampling, EmptyTargetsAndSourcesAreRefusedBeforeAnyWrite) {
  const Curve<double> source = curveThrough<double>({{0, 0}, {1, 0}, {1, 1}}, false);
  const Curve<double> none = curveThrough<double>({}, false);
  Curve<double> empty(2, 0, 0, 0, true);
  Curve<double> target = curveThrough<double>({{7, 7}, {8, 8}}, true);
  const Points<double> untouched = pointsIn(target);
  // These are the function signatures the errors report; expectError matches each one together
  // with its message.
  const std::string polyline = "void Curve<T>::resamplePolyline(Curve&) const";
  const std::string polygon = "void Curve<T>::resamplePolygon(Curve&) const";
  const std::string applyPolygon = "void CurveResampling<T>::resamplePolygon(const Curve<T>&,Curve<T>&,int)";
  const std::string applyPolyline = "void CurveResampling<T>::resamplePolyline(const Curve<T>&,Curve<T>&,int)";
  const struct {
    std::function<void()> call;
    std::string where;
    std::string what;
  } cases[] = {
      {[&] { source.resamplePolyline(empty); }, polyline, "Target has no vertex"},
      {[&] { source.resamplePolygon(empty); }, polygon, "Target has no vertex"},
      {[&] { source.resample(empty); }, polygon, "Target has no vertex"},
      {[&] { source.resample(0); }, "Curve<T> Curve<T>::resample(int) const", "Target has no vertex"},
      {[&] { source.resample(-3); }, "Curve<T> Curve<T>::resample(int) const", "Target has no vertex"},
      {[&] { CurveResampling<double>().apply(source, target, 0); }, applyPolygon, "Target has no vertex"},
      {[&] { CurveResampling<double>().resamplePolyline(source, target, -1); }, applyPolyline, "Target has no vertex"},
      {[&] { none.resamplePolyline(target); }, polyline, "Source has no vertex"},
      {[&] { none.resamplePolygon(target); }, polygon, "Source has no vertex"},
      {[&] { none.resample(4); }, "Curve<T> Curve<T>::resample(int) const", "Source has no vertex"},
      {[&] { CurveResampling<double>().resamplePolygon(none, target, 5); }, applyPolygon, "Source has no vertex"},
      {[&] { CurveResampling<double>().resamplePolyline(none, target, 5); }, applyPolyline, "Source has no vertex"},
      {[&] { Vector<double> e; source.resamplingError(curveThrough<double>({{1, 1}}, true), e, 0, 1); },
       "void Curve<T>::resamplingError(const Curve&,Vector<T>&,int,int) const", "Resampled curve needs two vertices"},
  };
  // Each refusal must leave the two-vertex target with its coordinates unchanged, so every check
  // has to run before the first write.
  for (const auto& c : cases) {
    expectError<UsageError>(c.call, c.where, c.what);
    EXPECT_EQ(target.getNumVertices(), 2) << c.what;
    EXPECT_EQ(pointsIn(target), untouched) << c.what;
  }
}

TEST(CurveResampling, IntCurvesRefuse) {
  const std::string what = "Method not available for type 'int'";
  const Curve<int> closed = curveThrough<int>({{0, 0}, {4, 0}, {4, 4}}, false);
  Curve<int> target = curveThrough<int>({{9, 9}, {9, 9}, {9, 9}}, true);
  // A closed source refuses int from resamplePolygon, whether it is given a target or a count.
  expectError<TypeError>([&] { closed.resample(target); }, "void Curve<T>::resamplePolygon(Curve&) const", what);
  expectError<TypeError>([&] { closed.resample(3); }, "void Curve<T>::resamplePolygon(Curve&) const", what);

  const Curve<int> open = curveThrough<int>({{0, 0}, {4, 0}, {4, 4}}, true);
  // The open path fails later, in Vector<int>::norm, after both ends are already written, so the
  // target keeps (9, 9) only in the middle.
  expectError<TypeError>([&] { open.resample(target); }, "int Vector<int>::norm() const", what);
  EXPECT_EQ(pointsIn(target), (Points<int>{{0, 0}, {9, 9}, {4, 4}}));

  Vector<int> errors;
  expectError<TypeError>([&] { open.resamplingError(open, errors, 0, 1); }, "void Curve<int>::resamplingError(...) const",
                         what);
  // Refusals of empty curves come first.
  Curve<int> empty(2, 0, 0, 0, false);
  // With an empty target the usage check comes before the type check, so int curves still get
  // UsageError.
  expectError<UsageError>([&] { closed.resample(empty); }, "void Curve<T>::resamplePolygon(Curve&) const",
                          "Target has no vertex");
}

}  // namespace
