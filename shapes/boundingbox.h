// BoundingBox<T>: an axis-aligned box given by two corner vectors, read as
// lower (vertex1) and upper (vertex2) bound. Painters report their extent
// with it, the canvas frames the scene with it, and the ray query keeps one
// per triangle. Integer boxes compute with wrap-around, never overflow.
#ifndef CORVANE_SHAPES_BOUNDINGBOX_H
#define CORVANE_SHAPES_BOUNDINGBOX_H

#include "linalg/vremivector.h"
#include "shapes/shape.h"
#include "shapes/vertices.h"

template <typename T>
class BoundingBox {
public:
  // The empty box: two corners of size 0.
  BoundingBox();
  BoundingBox(const Vector<T>& vertex1, const Vector<T>& vertex2);
  BoundingBox(const BoundingBox& other);
  BoundingBox& operator=(const BoundingBox& other);
  ~BoundingBox();

  const Vector<T>& getVertex1() const { return vertex1; }
  const Vector<T>& getVertex2() const { return vertex2; }
  void setVertex1(const Vector<T>& v) { vertex1 = v; }
  void setVertex2(const Vector<T>& v) { vertex2 = v; }
  bool isValid() const;

  T min(int i) const;
  T max(int i) const;
  T width(int i) const;
  Vector<T> widths() const;
  // TypeError for int.
  T diagonal() const;
  Vector<T> cog() const;
  // The 2^dimension corners; vertex 0 is vertex2, the last one vertex1.
  Vertices<T> vertices() const;

  void rectify();
  void expand(T margin);
  void expand(const Vector<T>& margins);
  void expandUpToPosition(const Vector<T>& point);
  // Each axis made a whole number of steps, centred; returns the steps.
  Vector<int> adjustToResolution(T resolution);

  bool contains(const Vector<T>& point) const;
  bool containsAllVertices(const Shape<T>& shape) const;
  bool containsAny(const Shape<T>& shape) const;
  bool intersects(const BoundingBox& box) const;
  BoundingBox merge(const BoundingBox& box) const;
  // Ray tests on coordinates 0-2; inverseDirection holds 1 / direction.
  bool intersectsRay(const Vector<T>& origin, const Vector<T>& direction, const Vector<T>& inverseDirection) const;
  // For an origin below the box on every axis.
  bool intersectsLeftRay(const Vector<T>& origin, const Vector<T>& direction,
                         const Vector<T>& inverseDirection) const;

private:
  Vector<T> vertex1;
  Vector<T> vertex2;
};

#endif
