/*
 * Checks TriMesh vertex normals. computeNormals adds each live triangle's unit normal, weighted by
 * the triangle's angle at that vertex, then normalises. smoothNormals averages each vertex normal
 * with its neighbours' over a given number of passes. Results are compared bit for bit with
 * referenceNormals, which redoes the weighting with Vector operations for float, double and long
 * double. Further cases cover degenerate triangles, unused vertices, normals read from a file, and
 * two-dimensional and integer meshes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "shapes/trimesh.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "tests/shapes/shapetesting.h"

using shapetesting::values;
using shapetesting::vec;

namespace {

template <typename T>
class TriMeshNormals : public ::testing::Test {};
using FloatingTypes = ::testing::Types<float, double, long double>;
TYPED_TEST_SUITE(TriMeshNormals, FloatingTypes);

// The dimension comes from the first point, so points must be non-empty and every point the same
// length; coordinates are cast to T, and each triangle uses its first three entries.
template <typename T>
TriMesh<T> mesh(const std::vector<std::vector<double>>& points, const std::vector<std::vector<int>>& triangles) {
  TriMesh<T> m(static_cast<int>(points[0].size()), static_cast<int>(points.size()), 0, 0);
  for (std::size_t v = 0; v < points.size(); ++v)
    for (std::size_t j = 0; j < points[v].size(); ++j) m[static_cast<int>(v)][static_cast<int>(j)] = static_cast<T>(points[v][j]);
  for (const auto& t : triangles) m.addTriangle(t[0], t[1], t[2]);
  return m;
}

template <typename T>
std::vector<std::vector<T>> normalsOf(const TriMesh<T>& m) {
  std::vector<std::vector<T>> out;
  // Collects every vertex normal as plain values so whole meshes can be compared with one
  // EXPECT_EQ.
  for (int v = 0; v < m.getNumVertices(); ++v) out.push_back(values(m.getNormal(v)));
  return out;
}

// The unit cube wound outward.
const std::vector<std::vector<double>> kCubePoints = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                      {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
// Wound so normals point out: the bottom triangle (0, 2, 1) has edges (1, 1, 0) and (1, 0, 0),
// whose cross product is (0, 0, -1).
const std::vector<std::vector<int>> kCubeTriangles = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                                                      {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};

// An irregular patch whose angles exercise every rounding step.
const std::vector<std::vector<double>> kPatchPoints = {{0, 0, 0.1}, {1.3, 0.2, 0}, {0.4, 1.7, -0.3}, {1.9, 1.1, 0.7},
                                                       {-0.8, 0.9, 0.2}, {0.7, -1.1, 0.5}};
const std::vector<std::vector<int>> kPatchTriangles = {{0, 1, 2}, {1, 3, 2}, {0, 2, 4}, {0, 5, 1}, {5, 3, 1}};

// The normals as written out with the vector operations: unit face normal
// times the corner angle, pi in double, then normalised.
template <typename T>
std::vector<std::vector<T>> referenceNormals(const TriMesh<T>& m) {
  // pi is a double literal, so the angle at the second corner carries double rounding before it is
  // cast.
  const double pi = 3.141592653589793;
  std::vector<Vector<T>> sums;
  for (int v = 0; v < m.getNumVertices(); ++v) {
    // Each sum starts as a zero 3-vector; a vertex that no live triangle names keeps it.
    sums.emplace_back(3);
    sums.back().fill(T(0));
  }
  for (int i = 0; i < m.getNumTriangles(); ++i) {
    // Removed slots hold no triangle and add nothing.
    if (m.triangle(i) == nullptr) continue;
    const Vector<int>& t = m.getTriangleIndexes(i);
    const Vector<T> u = m.triangle(i)->normal(true);
    const Vector<T> e1 = m[t[1]] - m[t[0]];
    const Vector<T> e2 = m[t[2]] - m[t[0]];
    // At t0 the corner lies between e1 and e2; at t2 both e2 and e3 end there, so their angle is
    // the corner. At t1 e1 arrives while e3 leaves, so the corner is pi minus angle(e1, e3).
    const Vector<T> e3 = m[t[2]] - m[t[1]];
    T atB;
    // For long double the subtraction stays in long double; the other types subtract in double and
    // round once to T. The exact comparisons below depend on this order of rounding.
    if constexpr (std::is_same_v<T, long double>)
      atB = static_cast<long double>(pi) - e1.angle(e3);
    else
      atB = static_cast<T>(pi - static_cast<double>(e1.angle(e3)));
    sums[static_cast<std::size_t>(t[0])] += u * e1.angle(e2);
    sums[static_cast<std::size_t>(t[1])] += u * atB;
    sums[static_cast<std::size_t>(t[2])] += u * e2.angle(e3);
  }
  std::vector<std::vector<T>> out;
  for (Vector<T>& s : sums) {
    s.normalize();
    out.push_back(values(s));
  }
  return out;
}

TYPED_TEST(TriMeshNormals, AngleWeightedExactly) {
  using T = TypeParam;
  // A single triangle in the xy plane wound counter-clockwise gives (0, 0, 1) at each corner.
  TriMesh<T> single = mesh<T>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  single.computeNormals();
  EXPECT_EQ(normalsOf(single), (std::vector<std::vector<T>>(3, {0, 0, 1})));

  // At vertex 0 the first triangle has normal (0, 0, 1) and a right angle, weight pi/2. The second
  // has edges (1, 0, 1) and (1, 0, 0), normal (0, 1, 0) and angle pi/4. The sum (0, pi/4, pi/2)
  // normalises to (0, 1, 2)/sqrt(5).
  TriMesh<T> corner = mesh<T>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 1}}, {{0, 1, 2}, {0, 3, 1}});
  corner.computeNormals();
  // The angles pass through trigonometry, so these geometric checks allow rounding, looser for
  // float.
  const double tolerance = std::is_same_v<T, float> ? 1e-6 : 1e-12;
  EXPECT_NEAR(static_cast<double>(corner.getNormal(0)[0]), 0, tolerance);
  EXPECT_NEAR(static_cast<double>(corner.getNormal(0)[1]), 1 / std::sqrt(5.0), tolerance);
  EXPECT_NEAR(static_cast<double>(corner.getNormal(0)[2]), 2 / std::sqrt(5.0), tolerance);

  TriMesh<T> cube = mesh<T>(kCubePoints, kCubeTriangles);
  cube.computeNormals();
  // Each cube corner meets three faces whose angles there total pi/2 each, whether split into two
  // triangles or not. The three face normals are weighted equally and give (±1, ±1, ±1)/sqrt(3).
  for (int v = 0; v < 8; ++v)
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(static_cast<double>(cube.getNormal(v)[k]), (kCubePoints[v][k] > 0.5 ? 1 : -1) / std::sqrt(3.0),
                  tolerance)
          << v;

  TriMesh<T> patch = mesh<T>(kPatchPoints, kPatchTriangles);
  patch.computeNormals();
  // The irregular patch must match the reference exactly, bit for bit.
  EXPECT_EQ(normalsOf(patch), referenceNormals(patch));
}

TYPED_TEST(TriMeshNormals, DegenerateAndUnusedVertices) {
  using T = TypeParam;
  TriMesh<T> patch = mesh<T>(kPatchPoints, kPatchTriangles);
  patch.computeNormals();
  const auto expected = normalsOf(patch);
  // Collinear corners and a zero-length edge add nothing, and no NaN.
  TriMesh<T> spoiled = mesh<T>(kPatchPoints, kPatchTriangles);
  // A zero-length edge: the repeated vertex gives no area and no angle.
  spoiled.addTriangle(0, 1, 1);
  spoiled.append(vec<T>({0, 0, 0}));
  spoiled.append(vec<T>({1, 0, 0}));
  spoiled.append(vec<T>({3, 0, 0}));
  // Vertices 6, 7 and 8 lie on the x axis, so this triangle is collinear; the next one repeats
  // vertex 6.
  spoiled.addTriangle(6, 7, 8);
  spoiled.addTriangle(0, 6, 6);
  spoiled.computeNormals();
  // The real vertices must come out bit-identical to the clean patch, so the degenerate triangles
  // added exactly nothing.
  for (int v = 0; v < 6; ++v) EXPECT_EQ(values(spoiled.getNormal(v)), expected[static_cast<std::size_t>(v)]) << v;
  // The vertices named only by degenerate triangles get a zero normal, not NaN.
  for (int v = 6; v < 9; ++v) EXPECT_EQ(values(spoiled.getNormal(v)), (std::vector<T>{0, 0, 0}));

  // Without triangles every normal is zero.
  TriMesh<T> bare(3, 4, 0, 0);
  bare.computeNormals();
  EXPECT_EQ(normalsOf(bare), (std::vector<std::vector<T>>(4, {0, 0, 0})));
  // The removed slots become holes that both computeNormals and the reference skip.
  patch.removeTriangle(0);
  patch.removeTriangle(1);
  patch.computeNormals();
  EXPECT_EQ(normalsOf(patch), referenceNormals(patch));
}

TYPED_TEST(TriMeshNormals, SmoothingAveragesOverNeighbours) {
  using T = TypeParam;
  TriMesh<T> patch = mesh<T>(kPatchPoints, kPatchTriangles);
  patch.computeNormals();
  const auto computed = normalsOf(patch);
  // Below one pass only the recomputation remains, also over read normals.
  std::stringstream file;
  patch.write(file);
  TriMesh<T> loaded;
  loaded.read(file);
  TriMesh<T> recomputed(loaded);
  recomputed.computeNormals();
  loaded.setNormal(0, vec<T>({5, 5, 5}));
  loaded.smoothNormals(0);
  EXPECT_EQ(normalsOf(loaded), normalsOf(recomputed));
  loaded.setNormal(0, vec<T>({5, 5, 5}));
  loaded.smoothNormals(-1);
  EXPECT_EQ(normalsOf(loaded), normalsOf(recomputed));

  // Two passes, each from the previous pass's normals only.
  std::vector<Vector<T>> expected;
  // The reference for smoothing starts from the freshly computed normals.
  for (const auto& n : computed) expected.push_back(vec<T>({n[0], n[1], n[2]}));
  // Each pass adds the previous normals of a vertex's neighbours to its own previous normal and
  // normalises. Reading from expected while writing into next keeps a pass from seeing its own
  // updates.
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<Vector<T>> next = expected;
    for (int v = 0; v < patch.getNumVertices(); ++v) {
      for (int w : patch.neighbours(v)) next[static_cast<std::size_t>(v)] += expected[static_cast<std::size_t>(w)];
      next[static_cast<std::size_t>(v)].normalize();
    }
    expected = next;
  }
  // This copy is taken while it still shares normals with patch; afterwards it must keep the
  // computed values, so smoothing gives patch its own storage.
  TriMesh<T> shared(patch);
  patch.smoothNormals(2);
  for (int v = 0; v < patch.getNumVertices(); ++v)
    EXPECT_EQ(values(patch.getNormal(v)), values(expected[static_cast<std::size_t>(v)])) << v;
  EXPECT_EQ(normalsOf(shared), computed);  // it no longer shares them

  // A flat, consistently wound patch stays as it is.
  TriMesh<T> flat = mesh<T>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}}, {{0, 1, 2}, {0, 2, 3}, {1, 4, 2}});
  flat.smoothNormals(1);
  EXPECT_EQ(normalsOf(flat), (std::vector<std::vector<T>>(5, {0, 0, 1})));
}

TEST(TriMeshNormals, NeedThreeDimensions) {
  TriMesh<double> plane = mesh<double>({{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 2}});
  // The cross product refuses two-component points, and the normals stay as two-component zeros.
  expectError<SizeError>([&] { plane.computeNormals(); }, "Vector vectorProduct(const Vector&) const",
                         "At least one vector have a size different from 3");
  EXPECT_EQ(normalsOf(plane), (std::vector<std::vector<double>>(3, {0, 0})));
  // Without triangles no cross product is needed, so the same dimension passes.
  TriMesh<double> bare(2, 3, 0, 0);
  bare.computeNormals();
  EXPECT_EQ(normalsOf(bare), (std::vector<std::vector<double>>(3, {0, 0})));
}

TEST(TriMeshNormals, IntegerMeshHasNone) {
  TriMesh<int> m = mesh<int>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}}, {{0, 1, 2}});
  // On an integer mesh computing normals and zero passes raise no error, and the written mesh is
  // expected to contain a line "# 0".
  m.computeNormals();
  m.smoothNormals(0);
  std::ostringstream out;
  m.write(out);
  EXPECT_NE(out.str().find("\n# 0\n"), std::string::npos);
  // A real pass must normalise, which int refuses.
  expectError<TypeError>([&] { m.smoothNormals(1); }, "void Vector<int>::normalize()",
                         "Method not available for type 'int'");
  // With no triangles, three passes on an int mesh are expected to finish without throwing.
  TriMesh<int> lonely(3, 2, 0, 0);
  lonely.smoothNormals(3);
}

}  // namespace
