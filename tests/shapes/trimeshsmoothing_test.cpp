#include "shapes/trimeshsmoothing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/sizeerror.h"
#include "tests/shapes/shapetesting.h"
#include "tests/shapes/trimeshtesting.h"

using namespace trimeshtesting;

namespace {

template <typename T>
class TriMeshSmoothingFloating : public ::testing::Test {};
using FloatingTypes = ::testing::Types<float, double, long double>;
TYPED_TEST_SUITE(TriMeshSmoothingFloating, FloatingTypes);

// Every vertex of mesh is factor times the same vertex of reference, within tolerance.
template <typename T>
void expectScaled(const TriMesh<T>& mesh, const TriMesh<T>& reference, double factor, double tolerance) {
  ASSERT_EQ(mesh.getNumVertices(), reference.getNumVertices());
  for (int v = 0; v < mesh.getNumVertices(); ++v)
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(static_cast<double>(mesh[v][k]), factor * static_cast<double>(reference[v][k]), tolerance)
          << "vertex " << v << ", coordinate " << k;
}

TYPED_TEST(TriMeshSmoothingFloating, OctahedronPassesScaleItAboutTheOrigin) {
  using T = TypeParam;
  const TriMesh<T> original = octahedron<T>();
  const TriMeshSmoothing<T> smoothing;
  EXPECT_EQ(smoothing.getNumIterations(), 1);
  struct Case {
    int kind;  // 0 plain pass, 1 weighted pass
    T lambda;
    double factor;
  };
  for (const Case& c : {Case{0, T(0), 0.2}, Case{1, T(0.25), 2}, Case{1, T(-0.25), 0}, Case{1, T(0), 1}}) {
    TriMesh<T> mesh = octahedron<T>();
    if (c.kind == 0)
      smoothing.averageVertices(mesh);
    else
      smoothing.averageVertices(mesh, c.lambda);
    expectScaled(mesh, original, c.factor, 1e-6);
  }
}

TYPED_TEST(TriMeshSmoothingFloating, SmoothingKeepsTheOctahedronWhateverTheCount) {
  using T = TypeParam;
  const TriMesh<T> original = octahedron<T>();
  for (int iterations : {0, 1, 3}) {
    TriMesh<T> mesh = octahedron<T>();
    TriMeshSmoothing<T> smoothing;
    smoothing.setNumIterations(iterations);
    smoothing.smooth(mesh);
    expectScaled(mesh, original, 1, 1e-5);
  }
}

TEST(TriMeshSmoothing, AnIsolatedVertexMovesOnlyByTheRescale) {
  TriMesh<double> mesh = octahedron<double>();
  mesh.append(shapetesting::vec<double>({3, 0, 0}));
  TriMeshSmoothing<double> smoothing;
  smoothing.smooth(mesh);
  // The passes shrink the octahedron by 5 and the scale about its centre
  // (the origin) gives it back: the lone vertex is scaled by 5.
  const TriMesh<double> original = octahedron<double>();
  for (int v = 0; v < 6; ++v)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(mesh[v][k], original[v][k], 1e-12);
  EXPECT_NEAR(mesh[6][0], 15, 1e-12);
  EXPECT_NEAR(mesh[6][1], 0, 1e-12);
}

TEST(TriMeshSmoothing, MeshesWithoutVolumeAreAveragedButNotRescaled) {
  // An open flat patch: the square (0,0) (2,0) (2,2) (0,2) with its centre.
  TriMesh<double> patch = meshOf<double>({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 1, 0}},
                                         {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}});
  TriMeshSmoothing<double> smoothing;
  smoothing.smooth(patch);
  // Corner 0 with neighbours 1, 3 and 4: ((0,0) + (2,0) + (0,2) + (1,1)) / 4.
  EXPECT_EQ(values(patch[0]), (std::vector<double>{0.75, 0.75, 0}));
  EXPECT_EQ(values(patch[4]), (std::vector<double>{1, 1, 0}));

  // A tetrahedron collapses to its centroid in one pass: no scale restores it.
  TriMesh<double> tetra = tetrahedron<double>();
  smoothing.smooth(tetra);
  for (int v = 0; v < 4; ++v)
    for (int k = 0; k < 3; ++k) {
      EXPECT_TRUE(std::isfinite(tetra[v][k]));
      EXPECT_NEAR(tetra[v][k], 0.5, 1e-12);
    }
}

TEST(TriMeshSmoothing, MeshWithoutVerticesRaises) {
  TriMesh<float> mesh;
  expectError<SizeError>([&] { TriMeshSmoothing<float>().smooth(mesh); }, "Vector<T> Shape<T>::cog() const",
                         "This shape contains no vertex");
}

}  // namespace
