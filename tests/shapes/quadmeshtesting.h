// Helpers of the quad-mesh tests: meshes from coordinate lists and back.
#ifndef CORVANE_TESTS_SHAPES_QUADMESHTESTING_H
#define CORVANE_TESTS_SHAPES_QUADMESHTESTING_H

#include <vector>

#include "shapes/quadmesh.h"
#include "shapes/shapeset.h"

namespace quadmeshtesting {

using Points = std::vector<std::vector<double>>;

// One curve per entry, every vertex of the given coordinates.
template <typename T>
QuadMesh<T> meshOf(const std::vector<Points>& curves, bool open = false) {
  // Width and dimension come from the first curve, with 3 dimensions when there are no vertices;
  // every curve must be as long as the first.
  const int height = static_cast<int>(curves.size());
  const int width = height == 0 ? 0 : static_cast<int>(curves[0].size());
  const int space = width == 0 ? 3 : static_cast<int>(curves[0][0].size());
  QuadMesh<T> mesh(space, height, width, 0, 0, open);
  for (int i = 0; i < height; ++i)
    for (int j = 0; j < width; ++j)
      for (int k = 0; k < space; ++k) mesh[i][j][k] = static_cast<T>(curves[i][j][k]);
  return mesh;
}

template <typename T>
Curve<T> curveOf(const Points& points, bool open = false) {
  const int n = static_cast<int>(points.size());
  // The dimension comes from the first point, or 3 for an empty curve.
  Curve<T> curve(n == 0 ? 3 : static_cast<int>(points[0].size()), n, 0, 0, open);
  for (int j = 0; j < n; ++j)
    for (std::size_t k = 0; k < points[j].size(); ++k) curve[j][static_cast<int>(k)] = static_cast<T>(points[j][k]);
  return curve;
}

// Coordinates are turned into double so meshes of any type compare against the same Points lists.
template <typename T>
Points pointsOf(const Vertices<T>& curve) {
  Points out;
  for (int j = 0; j < curve.getNumVertices(); ++j) {
    std::vector<double> p;
    for (int k = 0; k < curve[j].getSize(); ++k) p.push_back(static_cast<double>(curve[j][k]));
    out.push_back(p);
  }
  return out;
}

template <typename T>
std::vector<Points> curvesOf(const VertexStack<T>& mesh) {
  std::vector<Points> out;
  for (int i = 0; i < mesh.getHeight(); ++i) out.push_back(pointsOf(mesh[i]));
  return out;
}

// The entries of the mesh's extensions set, in order.
template <typename T>
std::vector<const Shape<T>*> listed(const QuadMesh<T>& mesh) {
  std::vector<const Shape<T>*> out;
  for (int k = 0; k < mesh.getExtensions()->getSize(); ++k) out.push_back((*mesh.getExtensions())[k]);
  return out;
}

// The square (±1, ±1, z) counter-clockwise from (1, 1).
inline Points square(double z, double r = 1) { return {{r, r, z}, {-r, r, z}, {-r, -r, z}, {r, -r, z}}; }

}  // namespace quadmeshtesting

#endif
