/*
 * Covers two conversions of QuadMesh. buildVertexColors maps a matrix of values through a
 * 256-entry colormap to a closed integer mesh of RGB colours, one per entry. toTriMesh turns each
 * quadrilateral between neighbouring curves into two triangles over the same vertices. The helpers
 * build matrices row by row, read grey colours back as one channel, and list triangle index
 * triples.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "images/colormap.h"
#include "linalg/vremimatrix.h"
#include "shapes/quadmesh.h"
#include "shapes/trimesh.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "tests/shapes/quadmeshtesting.h"
#include "tests/testing.h"

namespace {

using namespace quadmeshtesting;

// reds relies on this grey map having three equal channels.
Colormap grey() {
  Colormap map(256);
  map.makeGrayscale();
  return map;
}

template <typename T>
Matrix<T> matrixOf(const std::vector<std::vector<T>>& rows) {
  // The column count comes from the first row; an empty list gives a 0 × 0 matrix.
  Matrix<T> m(static_cast<int>(rows.size()), rows.empty() ? 0 : static_cast<int>(rows[0].size()));
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t j = 0; j < rows[i].size(); ++j) m(static_cast<int>(i), static_cast<int>(j)) = rows[i][j];
  return m;
}

// The red channel of every vertex, curve by curve.
std::vector<std::vector<int>> reds(const QuadMesh<int>& colors) {
  std::vector<std::vector<int>> out;
  for (int i = 0; i < colors.getHeight(); ++i) {
    out.emplace_back();
    for (int j = 0; j < colors.getWidth(); ++j) {
      EXPECT_EQ(colors[i][j][0], colors[i][j][1]);
      EXPECT_EQ(colors[i][j][0], colors[i][j][2]);
      out.back().push_back(colors[i][j][0]);
    }
  }
  return out;
}

template <typename T>
class QuadMeshColorsTyped : public ::testing::Test {};
using ShapeTypes = ::testing::Types<int, float, double, long double>;
TYPED_TEST_SUITE(QuadMeshColorsTyped, ShapeTypes);

TYPED_TEST(QuadMeshColorsTyped, ValuesSpreadOverTheColormapEntries) {
  using T = TypeParam;
  using Reds = std::vector<std::vector<int>>;
  // Values spread linearly from the minimum to the maximum over entries 0 to 255, so 1 in {0..3}
  // lands at 255/3 = 85. A constant matrix puts every value at entry 0.
  const QuadMesh<int> colors = QuadMesh<T>::buildVertexColors(matrixOf<T>({{0, 1}, {2, 3}}), grey());
  EXPECT_FALSE(colors.isOpen());
  EXPECT_EQ(reds(colors), (Reds{{0, 85}, {170, 255}}));
  EXPECT_EQ(reds(QuadMesh<T>::buildVertexColors(matrixOf<T>({{4, 4, 4}}), grey())), (Reds{{0, 0, 0}}));

  const QuadMesh<int> wide = QuadMesh<T>::buildVertexColors(matrixOf<T>({{0, 1, 2}, {3, 4, 5}}), Colormap::fire());
  // The maximum of wide takes fire's last entry, which is white.
  EXPECT_EQ(values(wide[1][2]), (std::vector<int>{255, 255, 255}));
  QuadMesh<T> mesh(3, 2, 3, 0, 0, false);
  mesh.setVertexColors(new QuadMesh<int>(wide));
  EXPECT_TRUE(mesh.hasVertexColors());

  // An empty matrix fails when its maximum is taken, and a colormap with fewer than 256 entries is
  // refused.
  expectError<SizeError>([] { QuadMesh<T>::buildVertexColors(Matrix<T>(), grey()); }, "T Vector<T>::max() const",
                         "This vector is empty.");
  expectError<SizeError>([] { QuadMesh<T>::buildVertexColors(matrixOf<T>({{1}}), Colormap::flag()); },
                         "QuadMesh<int> QuadMesh<T>::buildVertexColors(const Matrix<T>&, const Colormap&)",
                         "Colormap has fewer than 256 entries");
}

TEST(QuadMeshColorsTest, ExtremeAndMissingValues) {
  using Reds = std::vector<std::vector<int>>;
  const int big = std::numeric_limits<int>::max();
  const int small = std::numeric_limits<int>::min();
  // The span 2^32 − 1 exceeds int, yet 0 maps to 127: 255 · 2^31 / (2^32 − 1) is just above 127.5,
  // and the test expects it truncated, not rounded.
  EXPECT_EQ(reds(QuadMesh<int>::buildVertexColors(matrixOf<int>({{small, 0, big}}), grey())), (Reds{{0, 127, 255}}));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A NaN value gets entry 0.
  EXPECT_EQ(reds(QuadMesh<double>::buildVertexColors(matrixOf<double>({{0, nan, 1}}), grey()))[0][1], 0);
}

}  // namespace

namespace {

using Triangles = std::vector<std::vector<int>>;

template <typename T>
Triangles trianglesOf(const TriMesh<T>& mesh) {
  Triangles out;
  for (int i = 0; i < mesh.getNumTriangles(); ++i) out.push_back(values(mesh.getTriangleIndexes(i)));
  return out;
}

template <typename T>
class QuadMeshTriMeshTyped : public ::testing::Test {};
using RealTypes = ::testing::Types<float, double, long double>;
TYPED_TEST_SUITE(QuadMeshTriMeshTyped, RealTypes);

TYPED_TEST(QuadMeshTriMeshTyped, TwoTrianglesPerQuadrilateralStripByStrip) {
  using T = TypeParam;
  // Two triangles of three vertices each, at z = 0 and z = 1, are numbered ring by ring: 0 to 2,
  // then 3 to 5.
  const Points low = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const Points high = {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
  QuadMesh<T> closed = meshOf<T>({low, high});
  closed.buildCaps();
  closed.setVertexColors(new QuadMesh<int>(3, 2, 3, 0, 0, false));
  const TriMesh<T> tri = closed.toTriMesh(true);
  EXPECT_EQ(tri.getSpace(), 3);
  Points all = low;
  all.insert(all.end(), high.begin(), high.end());
  EXPECT_EQ(pointsOf(tri), all);
  // Quad j yields {j, j + 1, j + 3} and {j + 3, j + 1, j + 4}. The closing quad wraps 2 back to 0,
  // and the open mesh stops after two quads. Neither caps nor vertex colours reach the triangle
  // mesh.
  EXPECT_EQ(trianglesOf(tri), (Triangles{{0, 1, 3}, {3, 1, 4}, {1, 2, 4}, {4, 2, 5}, {2, 0, 5}, {5, 0, 3}}));
  EXPECT_FALSE(tri.hasVertexColors());
  EXPECT_EQ(trianglesOf(meshOf<T>({low, high}, true).toTriMesh(false)),
            (Triangles{{0, 1, 3}, {3, 1, 4}, {1, 2, 4}, {4, 2, 5}}));

  // One curve has no quad, so it yields no triangles.
  const TriMesh<T> single = meshOf<T>({low}).toTriMesh(false);
  EXPECT_EQ(single.getNumVertices(), 3);
  EXPECT_EQ(single.getNumTriangles(), 0);
  // At width 1 the wrap joins each vertex to itself, giving degenerate triangles such as {0, 0,
  // 1}.
  EXPECT_EQ(trianglesOf(meshOf<T>({{{0, 0, 0}}, {{0, 0, 1}}, {{0, 0, 2}}}).toTriMesh(false)),
            (Triangles{{0, 0, 1}, {1, 0, 1}, {1, 1, 2}, {2, 1, 2}}));
  const TriMesh<T> empty = QuadMesh<T>(3, 3, 0, 0, 0, false).toTriMesh(false);
  EXPECT_EQ(empty.getNumVertices() + empty.getNumTriangles(), 0);

  // Only 3-D meshes convert.
  expectError<SizeError>([] { meshOf<T>({{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}}).toTriMesh(false); },
                         "TriMesh<T> QuadMesh<T>::toTriMesh(const bool) const", "Mesh is not three-dimensional");
}

TEST(QuadMeshTriMeshTest, IntegerMeshesAreRefused) {
  expectError<TypeError>([] { meshOf<int>({{{0, 0, 0}}, {{0, 0, 1}}}).toTriMesh(false); },
                         "TriMesh<int> QuadMesh<int>::toTriMesh(const bool) const", "Method undefined for type 'int'");
}

}  // namespace
