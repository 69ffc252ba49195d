// Helpers of the painter tests: small vertex sets, the scene's z back from
// feedback depth, and the fixture's view turned obliquely.
#ifndef CORVANE_TESTS_PAINTERS_PAINTERTESTING_H
#define CORVANE_TESTS_PAINTERS_PAINTERTESTING_H

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <vector>

#include "shapes/curvestack.h"
#include "shapes/vertices.h"
#include "tests/gltesting.h"

using Point = std::array<double, 3>;

// A vertex set of the given dimension (at most 3) holding these points.
template <typename T>
Vertices<T> verticesOf(std::initializer_list<Point> points, int space = 3) {
  Vertices<T> v(space, static_cast<int>(points.size()), 0, 0);
  int i = 0;
  for (const Point& p : points) {
    for (int k = 0; k < space; ++k) v[i][k] = static_cast<T>(p[k]);
    ++i;
  }
  return v;
}

// A curve through these points.
template <typename T>
Curve<T> curveOf(std::initializer_list<Point> points, bool open) {
  Curve<T> c(3, static_cast<int>(points.size()), 0, 0, open);
  int i = 0;
  for (const Point& p : points) {
    for (int k = 0; k < 3; ++k) c[i][k] = static_cast<T>(p[k]);
    ++i;
  }
  return c;
}

// Places vertex i of level k at (10 + 20 i, 10 + 20 k, k).
template <typename T>
void spreadStack(VertexStack<T>& stack) {
  for (int k = 0; k < stack.getHeight(); ++k) {
    Vertices<T>& level = stack.VertexStack<T>::operator[](k);
    for (int i = 0; i < level.getSize(); ++i) {
      level[i][0] = static_cast<T>(10 + 20 * i);
      level[i][1] = static_cast<T>(10 + 20 * k);
      level[i][2] = static_cast<T>(k);
    }
  }
}

// The scene z of a feedback vertex under the fixture's projection.
inline double sceneZ(const gltesting::FeedbackVertex& v) { return (0.5 - double(v.z)) * 2.0 * gltesting::kDepth; }

inline Point scenePoint(const gltesting::FeedbackVertex& v) { return {v.x, v.y, sceneZ(v)}; }

// Same primitives with the same window coordinates.
inline void expectSameGeometry(const std::vector<gltesting::Primitive>& a, const std::vector<gltesting::Primitive>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].token, b[i].token) << i;
    ASSERT_EQ(a[i].vertices.size(), b[i].vertices.size()) << i;
    for (std::size_t k = 0; k < a[i].vertices.size(); ++k) {
      EXPECT_EQ(a[i].vertices[k].x, b[i].vertices[k].x) << i;
      EXPECT_EQ(a[i].vertices[k].y, b[i].vertices[k].y) << i;
      EXPECT_EQ(a[i].vertices[k].z, b[i].vertices[k].z) << i;
    }
  }
}

// Volume enclosed by polygons wound counter-clockwise seen from outside
// (fans from each polygon's first corner), in scene units.
inline double enclosedVolume(const std::vector<gltesting::Primitive>& ps) {
  double volume = 0.0;
  for (const gltesting::Primitive& p : ps) {
    if (p.token != gltesting::Token::Polygon) continue;
    const Point a = scenePoint(p.vertices[0]);
    for (std::size_t k = 1; k + 1 < p.vertices.size(); ++k) {
      const Point b = scenePoint(p.vertices[k]);
      const Point c = scenePoint(p.vertices[k + 1]);
      volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                 a[2] * (b[0] * c[1] - b[1] * c[0])) /
                6.0;
    }
  }
  return volume;
}

#endif
