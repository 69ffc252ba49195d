// Helpers shared by the shape tests: vectors from lists, a bare concrete
// shape for the base-class tests.
#ifndef CORVANE_TESTS_SHAPES_SHAPETESTING_H
#define CORVANE_TESTS_SHAPES_SHAPETESTING_H

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "linalg/vremivector.h"
#include "shapes/constvertexiterator.h"
#include "shapes/curve.h"
#include "shapes/shape.h"
#include "shapes/vertexstack.h"
#include "shapes/vertices.h"
#include "tests/testing.h"

namespace shapetesting {

template <typename T>
Vector<T> vec(std::initializer_list<T> values) {
  return make<T>(values);
}

using ::values;

template <typename T>
std::vector<int> indexesOf(const Vertices<T>& list) {
  std::vector<int> out;
  for (int i = 0; i < list.getNumVertices(); ++i) out.push_back(list.getIndex(i));
  return out;
}

// The index lists of a stack's levels, level 0 first.
template <typename T>
std::vector<std::vector<int>> levelIndexes(const VertexStack<T>& stack) {
  std::vector<std::vector<int>> out;
  for (int k = 0; k < stack.getHeight(); ++k) out.push_back(indexesOf(stack[k]));
  return out;
}

// A list of n vertices on its own server whose vertex i is (i, 10 i, ...).
template <typename T>
Vertices<T> numbered(int space, int n) {
  Vertices<T> list(space, n, 0, 0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < space; ++j) list[i][j] = static_cast<T>(i * (j == 0 ? 1 : 10 * j));
  return list;
}

// A list on its own server holding the given points, whose dimension is the
// first point's (2 for no point).
template <typename T>
Vertices<T> pointsOf(std::initializer_list<std::initializer_list<T>> points) {
  const int space = points.size() > 0 ? static_cast<int>(points.begin()->size()) : 2;
  Vertices<T> list(space, static_cast<int>(points.size()), 0, 0);
  int i = 0;
  for (const auto& p : points) {
    EXPECT_EQ(static_cast<int>(p.size()), space);
    int j = 0;
    for (T x : p)
      if (j < space) list[i][j++] = x;
    ++i;
  }
  return list;
}

// A curve on its own server through the given points.
template <typename T>
Curve<T> curveThrough(std::initializer_list<std::initializer_list<T>> points, bool open) {
  return Curve<T>(pointsOf<T>(points), open);
}

// The coordinates of every vertex, in list order.
template <typename T>
std::vector<std::vector<T>> pointsIn(const Vertices<T>& list) {
  std::vector<std::vector<T>> out;
  for (int k = 0; k < list.getNumVertices(); ++k) out.push_back(values(list[k]));
  return out;
}

// The coordinates of every vertex, in walk order.
template <typename T>
std::vector<std::vector<T>> coordinates(const Shape<T>& shape) {
  std::vector<std::vector<T>> out;
  for (ConstVertexIterator<T> it(shape); it.current() != nullptr; it++) out.push_back(values(*it.current()));
  return out;
}

// The smallest concrete shape: no vertices of its own, a settable kind code.
template <typename T>
class ProbeShape : public Shape<T> {
public:
  ProbeShape() = default;
  ProbeShape(int space, int size) : Shape<T>(space, size, 0, 0) {}
  ProbeShape(const ProbeShape& other) = default;
  using Shape<T>::operator=;
  Shape<T>* clone() const override { return new ProbeShape(*this); }
  int getNumVertices() const override { return vertexCount; }
  ShapeType getShapeType() const override { return type; }
  bool isComposite() const override { return false; }
  Vector<T>& operator[](const Vector<unsigned int>&) override { throw std::logic_error("no vertices"); }
  const Vector<T>& operator[](const Vector<unsigned int>&) const override { throw std::logic_error("no vertices"); }
  int read(std::istream&) override { return static_cast<int>(type); }
  void write(std::ostream& out) const override { out << body; }
  void assign(const VertexClient<T>& other) override {
    ++assignCalls;
    Shape<T>::assign(other);
  }

  ShapeType type = ShapeType::Vertices;
  int vertexCount = 0;
  int assignCalls = 0;
  std::string body = "probe\n";
};

}  // namespace shapetesting

#endif
