/*
 * Implements an axis-aligned box kept as two corner vectors, with queries, growth and ray tests on
 * them. contains, intersects, merge, expandUpToPosition, adjustToResolution and the ray tests read
 * vertex1 as the lower and vertex2 as the upper bound on each axis; rectify makes a box fit that
 * reading. Integer sums go through the wrap helpers of support/arithmetic. Both ray tests fill
 * per-axis entry distances and hand them to the shared hitsWithin check.
 */
#include "shapes/boundingbox.h"

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "shapes/constvertexiterator.h"
#include "support/arithmetic.h"
#include "support/raise.h"
#include "support/sizeerror.h"
#include "support/valueerror.h"

namespace {

// The largest dimension whose corners an int can count.
constexpr int kMaxCornerDimension = 30;

// Raises SizeError when the box corners, the origin or either direction vector has fewer than
// three entries, before the ray code reads indexes 0 to 2.
template <typename T>
void checkRaySizes(const char* where, const Vector<T>& v1, const Vector<T>& v2, const Vector<T>& origin,
                   const Vector<T>& direction, const Vector<T>& inverseDirection) {
  if (v1.getSize() < 3 || v2.getSize() < 3 || origin.getSize() < 3 || direction.getSize() < 3 ||
      inverseDirection.getSize() < 3)
    raise<SizeError>(where, "Ray tests need three coordinates");
}

// Steps 4 to 7 of the ray test once the per-axis distances t are known.
template <typename T>
bool hitsWithin(const T t[3], const Vector<T>& v1, const Vector<T>& v2, const Vector<T>& origin,
                const Vector<T>& direction) {
  // Built once on first use and then shared by every later call.
  static const T epsilon = Vector<T>::epsilon();
  // The largest t is the last slab plane the ray crosses; on ties the lower axis wins. Example:
  // origin (-2, 0.5, 0.5), direction (1, 0, 0), box [0,1]³ gives t = (2, -1, -1), so axis 0 and
  // distance 2.
  int axis = 0;
  if (t[1] > t[0]) axis = 1;
  if (t[2] > t[axis]) axis = 2;
  const T distance = t[axis];
  // A negative distance means the box is behind the ray, or no axis got a plane, since each such
  // axis holds -1.
  if (distance < T(0)) return false;
  for (int i = 0; i < 3; ++i) {
    if (i == axis) continue;
    // The ray's point at that distance on each other axis must lie within the box, with epsilon of
    // slack on both faces; in the example, y = 0.5 and z = 0.5 pass, so the ray hits.
    const T c = wrapAdd(wrapMul(direction[i], distance), origin[i]);
    if (wrapSub(c, v1[i]) < wrapNeg(epsilon) || wrapSub(c, v2[i]) > epsilon) return false;
  }
  return true;
}

}  // namespace

template <typename T>
BoundingBox<T>::BoundingBox() : vertex1(), vertex2() {}

template <typename T>
BoundingBox<T>::BoundingBox(const Vector<T>& v1, const Vector<T>& v2) : vertex1(v1), vertex2(v2) {}

template <typename T>
BoundingBox<T>::BoundingBox(const BoundingBox& other) : vertex1(other.vertex1), vertex2(other.vertex2) {}

template <typename T>
BoundingBox<T>& BoundingBox<T>::operator=(const BoundingBox& other) {
  vertex1 = other.vertex1;
  vertex2 = other.vertex2;
  return *this;
}

template <typename T>
BoundingBox<T>::~BoundingBox() = default;

template <typename T>
bool BoundingBox<T>::isValid() const {
  // Checks only the sizes, not that vertex1 lies below vertex2.
  return vertex1.getSize() > 0 && vertex1.getSize() == vertex2.getSize();
}

template <typename T>
T BoundingBox<T>::min(int i) const {
  // min and max compare the two corners, so they hold for a box in either corner order.
  return vertex1[i] < vertex2[i] ? vertex1[i] : vertex2[i];
}

template <typename T>
T BoundingBox<T>::max(int i) const {
  return vertex1[i] > vertex2[i] ? vertex1[i] : vertex2[i];
}

template <typename T>
T BoundingBox<T>::width(int i) const {
  // The absolute difference, so a reversed axis still has a width of at least 0.
  const T d = wrapSub(vertex2[i], vertex1[i]);
  return d < T(0) ? wrapNeg(d) : d;
}

template <typename T>
Vector<T> BoundingBox<T>::widths() const {
  const int n = vertex1.getSize();
  // A negative size would be clamped to an empty result.
  Vector<T> result(n > 0 ? n : 0);
  for (int i = 0; i < n; ++i) result[i] = width(i);
  return result;
}

template <typename T>
T BoundingBox<T>::diagonal() const {
  return vertex1.distance(vertex2);
}

template <typename T>
Vector<T> BoundingBox<T>::cog() const {
  // The midpoint of the two corners, using Vector's own operators.
  return (vertex1 + vertex2) / T(2);
}

template <typename T>
Vertices<T> BoundingBox<T>::vertices() const {
  const int d = vertex1.getSize() > 0 ? vertex1.getSize() : 0;
  // The limit keeps the corner count 2^d within an int; the shift runs in 64 bits, so d = 30 gives
  // 1073741824 corners.
  if (d > kMaxCornerDimension)
    raise<SizeError>("Vertices<T> BoundingBox<T>::vertices() const", "Box dimension too large");
  const int n = static_cast<int>(std::int64_t(1) << d);
  Vertices<T> corners(d, n, 0, 0);
  for (int j = 0; j < n; ++j) {
    Vector<T>& corner = corners[j];
    // Bit i of j picks vertex1 on axis i. In 3D, j = 1 gives (v1[0], v2[1], v2[2]) and j = 7 gives
    // all of vertex1.
    for (int i = 0; i < d; ++i) corner[i] = (j >> i) & 1 ? vertex1[i] : vertex2[i];
  }
  return corners;
}

template <typename T>
void BoundingBox<T>::rectify() {
  const int n = vertex1.getSize();
  // After this, vertex1 holds the lower value on every axis.
  for (int i = 0; i < n; ++i)
    if (vertex1[i] > vertex2[i]) std::swap(vertex1[i], vertex2[i]);
}

template <typename T>
void BoundingBox<T>::expand(T margin) {
  const int n = vertex1.getSize();
  for (int i = 0; i < n; ++i) {
    // A negative margin shrinks the box.
    vertex1[i] = wrapSub(vertex1[i], margin);
    vertex2[i] = wrapAdd(vertex2[i], margin);
  }
}

template <typename T>
void BoundingBox<T>::expand(const Vector<T>& margins) {
  vertex1 -= margins;
  vertex2 += margins;
}

template <typename T>
void BoundingBox<T>::expandUpToPosition(const Vector<T>& point) {
  const int n = vertex1.getSize();
  for (int i = 0; i < n; ++i) {
    // The else is safe only in a rectified box, where no point can lie both below vertex1 and
    // above vertex2.
    if (point[i] < vertex1[i])
      vertex1[i] = point[i];
    else if (point[i] > vertex2[i])
      vertex2[i] = point[i];
  }
}

template <typename T>
Vector<int> BoundingBox<T>::adjustToResolution(T resolution) {
  // The negated test also rejects NaN.
  if (!(resolution > T(0)))
    raise<ValueError>("Vector<int> BoundingBox<T>::adjustToResolution(T)", "Resolution must be greater than 0");
  const int n = vertex1.getSize() > 0 ? vertex1.getSize() : 0;
  Vector<int> steps(n);
  for (int i = 0; i < n; ++i) {
    const T w = width(i);
    // Integer branch: the step count is truncated and both corners move inwards. Example: width
    // 10, resolution 4 gives 2 steps and remainder 2, so q = 1 and the corners move to 1 and 9, a
    // width of 8. Width 10 with resolution 3 gives q = 0.5 and corners 0 and 9.
    if constexpr (std::is_integral_v<T>) {
      const char* where = "Vector<int> BoundingBox<T>::adjustToResolution(T)";
      steps[i] = checkedDiv(w, resolution, where);
      // Half the remainder, exact in double; each corner truncated towards zero.
      const double q = checkedMod(w, resolution, where) / 2.0;
      vertex1[i] = floatToInt(static_cast<double>(vertex1[i]) + q);
      vertex2[i] = floatToInt(static_cast<double>(vertex2[i]) - q);
    } else {
      // Float branch: the step count is rounded up and the box grows outwards by half the excess.
      // Example: width 10, resolution 4 gives k = 3 and e = 1, so the box widens from 10 to 12.
      const T k = std::ceil(w / resolution);
      steps[i] = floatToInt(k);
      const T e = (k * resolution - w) / T(2);
      vertex1[i] -= e;
      vertex2[i] += e;
    }
  }
  return steps;
}

template <typename T>
bool BoundingBox<T>::contains(const Vector<T>& point) const {
  const int n = vertex1.getSize();
  for (int i = 0; i < n; ++i) {
    // Both faces count as inside.
    if (point[i] < vertex1[i]) return false;
    if (point[i] > vertex2[i]) return false;
  }
  return true;
}

template <typename T>
bool BoundingBox<T>::containsAllVertices(const Shape<T>& shape) const {
  // Walks the shape's vertices until current() is null. A shape with no vertices gives true here
  // and false in containsAny.
  for (ConstVertexIterator<T> it(shape); it.current() != nullptr; it++)
    if (!contains(*it.current())) return false;
  return true;
}

template <typename T>
bool BoundingBox<T>::containsAny(const Shape<T>& shape) const {
  for (ConstVertexIterator<T> it(shape); it.current() != nullptr; it++)
    if (contains(*it.current())) return true;
  return false;
}

template <typename T>
bool BoundingBox<T>::intersects(const BoundingBox& box) const {
  const int n = vertex1.getSize();
  for (int i = 0; i < n; ++i)
    if (box.vertex1[i] > vertex2[i] || box.vertex2[i] < vertex1[i]) return false;
  return true;
}

template <typename T>
BoundingBox<T> BoundingBox<T>::merge(const BoundingBox& box) const {
  // A box with both corners empty is the identity of merge.
  if (vertex1.getSize() == 0 && vertex2.getSize() == 0) return box;
  if (box.vertex1.getSize() == 0 && box.vertex2.getSize() == 0) return *this;
  BoundingBox result(*this);
  const int n = vertex1.getSize();
  for (int i = 0; i < n; ++i) {
    // Lower corners keep the smaller value and upper corners the larger.
    if (box.vertex1[i] < result.vertex1[i]) result.vertex1[i] = box.vertex1[i];
    if (box.vertex2[i] > result.vertex2[i]) result.vertex2[i] = box.vertex2[i];
  }
  return result;
}

template <typename T>
bool BoundingBox<T>::intersectsRay(const Vector<T>& origin, const Vector<T>& direction,
                                   const Vector<T>& inverseDirection) const {
  checkRaySizes("bool BoundingBox<T>::intersectsRay(...) const", vertex1, vertex2, origin, direction,
                inverseDirection);
  // An axis where the origin lies between the faces keeps middle true and gets t = -1 below, so it
  // can never be the chosen axis; an origin inside on all three axes counts as a hit.
  bool inside = true;
  bool middle[3];
  T plane[3] = {T(0), T(0), T(0)};
  for (int i = 0; i < 3; ++i) {
    middle[i] = false;
    if (origin[i] < vertex1[i]) {
      plane[i] = vertex1[i];
      inside = false;
    } else if (origin[i] > vertex2[i]) {
      plane[i] = vertex2[i];
      inside = false;
    } else {
      middle[i] = true;
    }
  }
  if (inside) return true;
  T t[3];
  for (int i = 0; i < 3; ++i)
    t[i] = middle[i] || direction[i] == T(0) ? T(-1) : wrapMul(wrapSub(plane[i], origin[i]), inverseDirection[i]);
  return hitsWithin(t, vertex1, vertex2, origin, direction);
}

template <typename T>
bool BoundingBox<T>::intersectsLeftRay(const Vector<T>& origin, const Vector<T>& direction,
                                       const Vector<T>& inverseDirection) const {
  checkRaySizes("bool BoundingBox<T>::intersectsLeftRay(...) const", vertex1, vertex2, origin, direction,
                inverseDirection);
  T t[3];
  for (int i = 0; i < 3; ++i)
    t[i] = direction[i] == T(0) ? T(-1) : wrapMul(wrapSub(vertex1[i], origin[i]), inverseDirection[i]);
  return hitsWithin(t, vertex1, vertex2, origin, direction);
}

// Explicit instantiations; other element types will not link.
template class BoundingBox<int>;
template class BoundingBox<float>;
template class BoundingBox<double>;
template class BoundingBox<long double>;
