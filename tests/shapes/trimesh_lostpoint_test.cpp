// Reconstructions mark a lost point with "nan" or "inf" coordinates, which
// the mesh reader takes. Such a point must stay where it is and spread
// through neither the normals nor the smoothing of the rest of the mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "shapes/trimesh.h"
#include "shapes/trimeshsmoothing.h"
#include "tests/shapes/shapetesting.h"
#include "tests/tempdir.h"

using shapetesting::values;

namespace {

template <typename T>
class LostPoint : public ::testing::Test {};
using FloatingTypes = ::testing::Types<float, double, long double>;
TYPED_TEST_SUITE(LostPoint, FloatingTypes);

// Wholly lost, and lost in one coordinate only.
const std::vector<std::string> kLostLines = {"nan nan nan", "-1.05146 inf 0"};

// The sample sphere read from a file, its first vertex line replaced by
// line unless it is empty.
template <typename T>
std::unique_ptr<TriMesh<T>> sphere(const std::string& line) {
  TempDir dir;
  return std::make_unique<TriMesh<T>>(dir.file("sphere.tm", sampleSphereText(line)));
}

// The same numbers, a NaN matching a NaN.
template <typename T>
bool same(const Vector<T>& a, const Vector<T>& b) {
  if (a.getSize() != b.getSize()) return false;
  for (int k = 0; k < a.getSize(); ++k)
    if (!(a[k] == b[k] || (std::isnan(a[k]) && std::isnan(b[k])))) return false;
  return true;
}

}  // namespace

// The normals are those of the sphere without the lost point's triangles,
// at opening and after smoothing; away from its ring they are the whole
// sphere's.
TYPED_TEST(LostPoint, NormalsLeaveTheLostPointOut) {
  using T = TypeParam;
  const auto whole = sphere<T>("");
  const std::vector<int> ring = whole->neighbours(0);
  ASSERT_EQ(ring.size(), 5u);
  for (const std::string& line : kLostLines) {
    SCOPED_TRACE(line);
    const auto lost = sphere<T>(line);
    auto cut = sphere<T>("");
    for (int i : cut->star(0)) cut->removeTriangle(i);
    for (int passes : {0, 5}) {
      if (passes > 0) lost->smoothNormals(passes);
      cut->smoothNormals(passes);
      EXPECT_EQ(values(lost->getNormal(0)), (std::vector<T>{0, 0, 0})) << passes;
      for (int v = 1; v < lost->getNumVertices(); ++v) {
        const Vector<T>& normal = lost->getNormal(v);
        ASSERT_TRUE(allFinite(normal)) << "vertex " << v << " after " << passes;
        EXPECT_NEAR(static_cast<double>(normal.norm()), 1.0, 1e-5) << v;
        EXPECT_EQ(values(normal), values(cut->getNormal(v))) << v;
        if (passes == 0 && std::find(ring.begin(), ring.end(), v) == ring.end()) {
          EXPECT_EQ(values(normal), values(whole->getNormal(v))) << v;
        }
      }
    }
  }
}

// Both passes keep the lost point; its neighbours average over their finite
// neighbours only, and nothing else becomes lost.
TYPED_TEST(LostPoint, AveragingLeavesTheLostPointOut) {
  using T = TypeParam;
  for (const std::string& line : kLostLines) {
    SCOPED_TRACE(line);
    auto mesh = sphere<T>(line);
    const TriMesh<T> before(*sphere<T>(line));
    const int n = mesh->getNumVertices();
    const TriMeshSmoothing<T> smoothing;
    smoothing.averageVertices(*mesh);
    EXPECT_TRUE(same((*mesh)[0], before[0]));
    for (int v = 1; v < n; ++v) ASSERT_TRUE(allFinite((*mesh)[v])) << v;
    for (int v : before.neighbours(0)) {
      for (int k = 0; k < 3; ++k) {
        double sum = static_cast<double>(before[v][k]);
        int count = 1;
        for (int u : before.neighbours(v)) {
          if (!allFinite(before[u])) continue;
          sum += static_cast<double>(before[u][k]);
          ++count;
        }
        EXPECT_NEAR(static_cast<double>((*mesh)[v][k]), sum / count, 1e-5) << v;
      }
    }

    auto pushed = sphere<T>(line);
    smoothing.averageVertices(*pushed, T(0.1));
    EXPECT_TRUE(same((*pushed)[0], before[0]));
    for (int v = 1; v < n; ++v) ASSERT_TRUE(allFinite((*pushed)[v])) << v;
  }
}

// Ten passes of the volume-keeping smoothing: the rest of the sphere keeps
// its size as the whole sphere does, and the lost point stays as it was.
TYPED_TEST(LostPoint, SmoothingKeepsTheSizeOfTheRest) {
  using T = TypeParam;
  TriMeshSmoothing<T> smoothing;
  smoothing.setNumIterations(10);
  const auto meanRadius = [](const TriMesh<T>& mesh) {
    double sum = 0;
    for (int v = 1; v < mesh.getNumVertices(); ++v) sum += static_cast<double>(mesh[v].norm());
    return sum / (mesh.getNumVertices() - 1);
  };
  auto whole = sphere<T>("");
  smoothing.smooth(*whole);
  for (const std::string& line : kLostLines) {
    SCOPED_TRACE(line);
    auto lost = sphere<T>(line);
    const Vector<T> first = (*lost)[0];
    smoothing.smooth(*lost);
    EXPECT_TRUE(same((*lost)[0], first));
    for (int v = 1; v < lost->getNumVertices(); ++v) ASSERT_TRUE(allFinite((*lost)[v])) << v;
    EXPECT_NEAR(meanRadius(*lost) / meanRadius(*whole), 1.0, 0.01);
  }
}

// On a mesh without lost points the smoothing is, to the bit, the averaging
// between the translations of the centre of gravity with the scale that
// gives back the volume.
TYPED_TEST(LostPoint, AWholeMeshSmoothsAsBefore) {
  using T = TypeParam;
  auto smoothed = sphere<T>("");
  auto stepped = sphere<T>("");
  TriMeshSmoothing<T> smoothing;
  smoothing.setNumIterations(3);
  smoothing.smooth(*smoothed);

  const Vector<T> c = stepped->centerOfGravity();
  stepped->translate(-c);
  const T before = stepped->volume();
  for (int pass = 0; pass < 3; ++pass) smoothing.averageVertices(*stepped);
  const T ratio = before / stepped->volume();
  if constexpr (std::is_same_v<T, long double>)
    stepped->scale(powl(ratio, static_cast<long double>(0.3333333333333333)));
  else
    stepped->scale(static_cast<T>(std::pow(static_cast<double>(ratio), 0.3333333333333333)));
  stepped->translate(c);
  for (int v = 0; v < smoothed->getNumVertices(); ++v) EXPECT_EQ(values((*smoothed)[v]), values((*stepped)[v])) << v;
}
