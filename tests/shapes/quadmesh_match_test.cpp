/*
 * Tests of how quad meshes are lined up and compared. findMatch picks the shift of vertex indices
 * that best fits another mesh, and match applies that shift to the curves, both caps and the
 * vertex colours. mean averages a list of meshes, and varianceMap and closestPointMap compare
 * meshes vertex by vertex. Meshes are built from coordinate lists with meshOf and read back with
 * pointsOf or curvesOf, so every expectation is a plain list of points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "linalg/vremimatrix.h"
#include "shapes/quadmesh.h"
#include "support/matherror.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "support/usageerror.h"
#include "tests/shapes/quadmeshtesting.h"
#include "tests/testing.h"

namespace {

using namespace quadmeshtesting;

const Points kA = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
const Points kB = {{0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}};

// Copies a matrix into nested vectors, row by row, so EXPECT_EQ can compare whole maps and print
// them on failure.
template <typename T>
std::vector<std::vector<T>> elements(const Matrix<T>& m) {
  std::vector<std::vector<T>> out(static_cast<std::size_t>(m.getSize1()));
  for (int i = 0; i < m.getSize1(); ++i)
    for (int j = 0; j < m.getSize2(); ++j) out[static_cast<std::size_t>(i)].push_back(m(i, j));
  return out;
}

TEST(QuadMeshMatchTest, MatchTurnsCurvesCapsAndColoursByTheBestShift) {
  QuadMesh<double> a = meshOf<double>({kA});
  const QuadMesh<double> b = meshOf<double>({kB});
  // kA moved on by one index is kB: kA[1] = (0, 1, 0) = kB[0], and so on around the ring.
  EXPECT_EQ(a.findMatch(b), 1u);
  a.buildCaps();
  // Colours of height 1 and width 4, one per vertex of a; colour j sits in the x component so the
  // shift can be read back.
  auto* colors = new QuadMesh<int>(3, 1, 4, 0, 0, false);
  for (int j = 0; j < 4; ++j) (*colors)[0][j][0] = j;
  a.setVertexColors(colors);
  EXPECT_EQ(a.match(b), 1u);
  EXPECT_EQ(pointsOf(a[0]), kB);
  EXPECT_EQ(pointsOf((*a.getBeginCap())[0]), kB);
  EXPECT_EQ(pointsOf((*a.getEndCap())[0]), kB);
  // Level 9 of the begin cap now has its first vertex off the x axis, so the inner cap levels were
  // turned as well, not only the cap boundary.
  EXPECT_EQ((*a.getBeginCap())[9][0][1], 0.01);
  // Colours 0, 1, 2, 3 come back as 1, 2, 3, 0: each colour moved with the same shift of 1.
  EXPECT_EQ(pointsOf((*a.getVertexColors())[0]), (Points{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 0, 0}}));

  // Shifts 1 and 3 both score 2: the smaller wins.
  const QuadMesh<float> tieA = meshOf<float>({{{1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}}});
  const QuadMesh<float> tieB = meshOf<float>({{{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}}});
  EXPECT_EQ(tieA.findMatch(tieB), 1u);
  // Curve 0 alone would line up at shift 1 and curve 1 at shift 0; the result 0 shows the shift is
  // chosen for the whole mesh, not for the first curve.
  EXPECT_EQ(meshOf<float>({kA, kA}).findMatch(meshOf<float>({kB, kA})), 0u);
  EXPECT_EQ(meshOf<int>({{{3, 3, 3}}}).findMatch(meshOf<int>({{{1, 1, 1}}})), 0u);

  // Integer scores wrap instead of overflowing.
  const QuadMesh<int> big = meshOf<int>({{{70000, 70000, 0}, {-70000, 70000, 0}, {5, 5, 5}}});
  // With three vertices only shifts 0 to 2 exist; the check is that findMatch still returns one of
  // them.
  EXPECT_LT(big.findMatch(big), 3u);
}

TEST(QuadMeshMatchTest, MatchRefusesMeshesOfOtherShapesBeforeChanging) {
  QuadMesh<double> a = meshOf<double>({kA});
  const char* sizeWhere = "unsigned int QuadMesh::findMatch(const QuadMesh&) const";
  const char* typeWhere = "unsigned int QuadMesh<T>::findMatch(const QuadMesh&) const";
  expectError<TypeError>([&] { a.match(meshOf<double>({kB}, true)); }, typeWhere, "Cannot match open meshes");
  expectError<TypeError>([&] { meshOf<double>({kA}, true).findMatch(a); }, typeWhere, "Cannot match open meshes");
  // This open mesh is also too narrow, and the size error wins, so dimensions are checked before
  // closure.
  expectError<SizeError>([&] { a.match(meshOf<double>({{{0, 1, 0}, {1, 0, 0}}}, true)); }, sizeWhere,
                         "Incompatible mesh dimensions");
  expectError<SizeError>([&] { a.match(meshOf<double>({kB, kB})); }, sizeWhere, "Incompatible mesh dimensions");
  // After four refusals a still holds its original, unshifted curve.
  EXPECT_EQ(pointsOf(a[0]), kA);
}

TEST(QuadMeshMatchTest, MeanAveragesCurvesAndCommonCaps) {
  std::vector<const QuadMesh<double>*> list;
  // An empty list gives a mesh of height 0 rather than an error.
  EXPECT_EQ(QuadMesh<double>::mean(list).getHeight(), 0);

  QuadMesh<double> low = meshOf<double>({square(0), square(2)});
  low.buildCaps();
  low.setVertexColors(new QuadMesh<int>(3, 2, 4, 0, 0, false));
  list = {&low};
  // The mean of one mesh is a deep copy: caps come along, vertex colours do not, and writes to the
  // copy leave low alone.
  QuadMesh<double> copy = QuadMesh<double>::mean(list);
  EXPECT_TRUE(copy.hasAllCaps());
  EXPECT_FALSE(copy.hasVertexColors());
  copy[0][0][0] = 9;
  (*copy.getBeginCap())[0][0][0] = 9;
  EXPECT_EQ(low[0][0][0], 1.0);
  EXPECT_EQ((*low.getBeginCap())[0][0][0], 1.0);

  QuadMesh<double> high = meshOf<double>({square(4, 3), square(6, 3)});
  high.buildEndCap();
  list = {&low, &high};
  const QuadMesh<double> middle = QuadMesh<double>::mean(list);
  // Coordinates are averaged curve by curve: square(0) and square(4, 3) give radius (1 + 3) / 2 =
  // 2 and z (0 + 4) / 2 = 2.
  EXPECT_EQ(curvesOf(middle), (std::vector<Points>{square(2, 2), square(4, 2)}));
  // Only caps that every mesh has survive: low has both, high only an end cap.
  EXPECT_FALSE(middle.hasBeginCap());
  ASSERT_TRUE(middle.hasEndCap());
  // The end caps are averaged too: low's boundary square(2) and high's square(6, 3) give square(4,
  // 2).
  EXPECT_EQ(pointsOf((*middle.getEndCap())[0]), square(4, 2));
  EXPECT_EQ(curvesOf(low)[0], square(0));

  const QuadMesh<int> one = meshOf<int>({{{1, 1, 1}}});
  const QuadMesh<int> two = meshOf<int>({{{2, 2, 2}}});
  std::vector<const QuadMesh<int>*> integers = {&one, &two};
  // Integer means truncate: (1 + 2) / 2 = 1.
  EXPECT_EQ(curvesOf(QuadMesh<int>::mean(integers)), (std::vector<Points>{{{1, 1, 1}}}));

  const QuadMesh<double> shorter = meshOf<double>({square(0)});
  list = {&low, &high, &shorter};
  // The height mismatch surfaces from operator+=, with mean on the call trace, so the list is
  // summed with operator+=.
  expectError<Exception>([&] { QuadMesh<double>::mean(list); },
                         ErrorTexts{"void QuadMesh<T>::operator+=(const QuadMesh&)", "Incompatible mesh heights",
                                    std::nullopt,
                                    "[0] void QuadMesh<T>::operator+=(const QuadMesh&)\n"
                                    "[1] QuadMesh<T> QuadMesh<T>::mean(...)"});
  list = {&low, nullptr};
  expectError<UsageError>([&] { QuadMesh<double>::mean(list); }, "QuadMesh<T> QuadMesh<T>::mean(...)",
                          "Null mesh in list");
}

TEST(QuadMeshMatchTest, VarianceMapAndClosestPoints) {
  const QuadMesh<float> mesh = meshOf<float>({kA, square(1)});
  QuadMesh<float> shifted(mesh);
  // Detached so that translating it leaves mesh in place; again is an undetached copy of shifted
  // and has its coordinates.
  shifted.detach();
  shifted.translate(make<float>({1, 0, 0}));
  const QuadMesh<float> again(shifted);
  using Rows = std::vector<std::vector<float>>;
  EXPECT_EQ(elements(QuadMesh<float>::varianceMap(mesh, {&mesh})), Rows(2, std::vector<float>(4, 0)));
  // Each vertex lies at distance 1 from its counterpart in both meshes, so the map holds (1 + 1) /
  // 2 = 1 everywhere.
  EXPECT_EQ(elements(QuadMesh<float>::varianceMap(mesh, {&shifted, &again})), Rows(2, std::vector<float>(4, 1)));

  const char* where = "Matrix<T> QuadMesh<T>::varianceMap(...)";
  const QuadMesh<float> lower = meshOf<float>({kA});
  const QuadMesh<float> narrower = meshOf<float>({{{0, 0, 0}}, {{0, 0, 0}}});
  // lower is one curve short and narrower one vertex wide, each against mesh's 2 levels of 4
  // vertices.
  for (const QuadMesh<float>* small : {&lower, &narrower})
    expectError<SizeError>([&] { QuadMesh<float>::varianceMap(mesh, {&mesh, small}); }, where,
                           "Incompatible mesh dimensions");
  expectError<UsageError>([&] { QuadMesh<float>::varianceMap(mesh, {nullptr}); }, where, "Null mesh in list");
  const Matrix<float> none = QuadMesh<float>::varianceMap(mesh, {});
  // An empty list divides by zero: floats give NaN here, while ints throw MathError below.
  EXPECT_TRUE(std::isnan(none(1, 3)));
  const QuadMesh<int> integer = meshOf<int>({kA});
  expectError<MathError>([&] { QuadMesh<int>::varianceMap(integer, {}); }, where, "Division by zero");

  // Against itself, every vertex's closest point is its own (level, index) pair.
  const QuadMesh<int> map = mesh.closestPointMap(mesh);
  EXPECT_EQ(map.getHeight(), 2);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(values(map[i][j]), (std::vector<int>{i, j}));
}

}  // namespace
