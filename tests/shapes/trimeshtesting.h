// Small triangle meshes for the mesh measure, query and smoothing tests.
#ifndef CORVANE_TESTS_SHAPES_TRIMESHTESTING_H
#define CORVANE_TESTS_SHAPES_TRIMESHTESTING_H

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "bench/meshfixtures.h"
#include "shapes/edge.h"
#include "shapes/trimesh.h"
#include "tests/testing.h"

namespace trimeshtesting {

using Point = std::vector<double>;
using Face = std::array<int, 3>;

template <typename T>
Vector<T> point(const Point& p) {
  Vector<T> v(static_cast<int>(p.size()));
  for (int j = 0; j < v.getSize(); ++j) v[j] = static_cast<T>(p[static_cast<std::size_t>(j)]);
  return v;
}

// A mesh on its own server with the given vertices (of the first one's
// dimension) and faces.
template <typename T>
TriMesh<T> meshOf(const std::vector<Point>& points, const std::vector<Face>& faces) {
  const int space = points.empty() ? 3 : static_cast<int>(points.front().size());
  TriMesh<T> mesh(space, static_cast<int>(points.size()), 0, 0);
  for (std::size_t v = 0; v < points.size(); ++v) mesh[static_cast<int>(v)] = point<T>(points[v]);
  for (const Face& f : faces) mesh.addTriangle(f[0], f[1], f[2]);
  return mesh;
}

// The closed latitude-longitude unit sphere of the mesh benchmarks, its
// 2 s (r - 1) triangles added one by one.
template <typename T>
TriMesh<T> unitSphere(int s, int r) {
  TriMesh<T> mesh(3, 2 + s * (r - 1), 0, 0);
  meshfixtures::latitudeSphere(
      s, r,
      [&mesh](int v, double x, double y, double z) {
        mesh[v][0] = static_cast<T>(x);
        mesh[v][1] = static_cast<T>(y);
        mesh[v][2] = static_cast<T>(z);
      },
      [&mesh](int a, int b, int c) { mesh.addTriangle(a, b, c); });
  return mesh;
}

// Every live triangle's vertices are the mesh's vertices its indexes name.
template <typename T>
void expectTrianglesMatchIndexes(const TriMesh<T>& mesh) {
  for (int i = 0; i < mesh.getNumTriangles(); ++i) {
    const Triangle<T>* t = mesh.triangle(i);
    if (t == nullptr) {
      EXPECT_EQ(values(mesh.getTriangleIndexes(i)), std::vector<int>(mesh.getTriangleIndexes(i).getSize(), -1));
      continue;
    }
    for (int k = 0; k < 3; ++k) EXPECT_EQ(&t->vertex(k), &mesh[mesh.getTriangleIndexes(i)[k]]) << i;
  }
}

template <typename T>
std::unique_ptr<TriMesh<T>> cube() {
  return std::unique_ptr<TriMesh<T>>(TriMesh<T>::cube());
}

// The octahedron (+-1, 0, 0), (0, +-1, 0), (0, 0, +-1), wound outward.
template <typename T>
TriMesh<T> octahedron() {
  return meshOf<T>({{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}},
                   {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4}, {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}});
}

// The tetrahedron (0,0,0), (2,0,0), (0,2,0), (0,0,2), wound outward.
template <typename T>
TriMesh<T> tetrahedron() {
  return meshOf<T>({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}}, {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}});
}

// The square pyramid on [0, 2]^2 with apex (1, 1, 3), wound outward: volume
// 4, solid centroid (1, 1, 0.75), mean vertex (1, 1, 0.6).
template <typename T>
TriMesh<T> pyramid() {
  return meshOf<T>({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 1, 3}},
                   {{0, 2, 1}, {0, 3, 2}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}});
}

template <typename T>
Edge<T> segment(const Point& a, const Point& b) {
  Edge<T> e(static_cast<int>(a.size()));
  e[0] = point<T>(a);
  e[1] = point<T>(b);
  return e;
}

// The vertices of a list as sorted coordinate rows, for order-free comparison.
template <typename T>
std::vector<std::vector<T>> sortedPoints(const Vertices<T>& list) {
  std::vector<std::vector<T>> out;
  for (int k = 0; k < list.getNumVertices(); ++k) {
    std::vector<T> row;
    for (int j = 0; j < list[k].getSize(); ++j) row.push_back(list[k][j]);
    out.push_back(row);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace trimeshtesting

#endif
