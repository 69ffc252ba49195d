#include "shapes/triangle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "support/arithmetic.h"

namespace {

// Sign of twice the signed area of the closed curve (p, a, b) projected on
// (i, j), dead zone of +-eps: the same sum, in the same order and width, as
// the curve's projected area sign (float products and sum in double, the
// closing term first), so a triangle answers exactly as a scratch curve
// would, without building one on every call of the picking loop.
template <typename T>
int signOfArea(const T* p, const T* a, const T* b, int i, int j, T eps) {
  if constexpr (std::is_integral_v<T>) {
    T s = wrapSub(wrapMul(b[i], p[j]), wrapMul(b[j], p[i]));
    s = wrapAdd(s, wrapSub(wrapMul(p[i], a[j]), wrapMul(p[j], a[i])));
    s = wrapAdd(s, wrapSub(wrapMul(a[i], b[j]), wrapMul(a[j], b[i])));
    return s > eps ? 1 : (s < -eps ? -1 : 0);
  } else {
    using W = std::conditional_t<std::is_same_v<T, float>, double, T>;
    auto term = [i, j](const T* u, const T* v) {
      return static_cast<W>(u[i]) * static_cast<W>(v[j]) - static_cast<W>(u[j]) * static_cast<W>(v[i]);
    };
    W s = term(b, p);
    s += term(p, a);
    s += term(a, b);
    const T area = static_cast<T>(s);
    return area > eps ? 1 : (area < -eps ? -1 : 0);
  }
}

template <typename T>
bool within(T x, T a, T b, T c) {
  const T low = std::min(a, std::min(b, c));
  const T high = std::max(a, std::max(b, c));
  return low <= x && x <= high;
}

// The projection plane of a normal: the two coordinates other than its
// dominant axis, in increasing order.
template <typename T>
void projectionPlane(const Vector<T>& n, int& i, int& j) {
  const int a = n.closestAxis();
  i = a <= 0 ? 1 : 0;
  j = a < 2 ? 2 : 1;
}

// Nearest point of the segment ab to p; a zero-length segment is its end a.
template <typename T>
Vector<T> segmentClosestPoint(const Vector<T>& a, const Vector<T>& b, const Vector<T>& p) {
  const Vector<T> e = b - a;
  const T ee = e.scalarProduct(e);
  if (!(ee > T(0))) return a;
  T t = (p - a).scalarProduct(e) / ee;
  if (!(t > T(0))) return a;
  if (t >= T(1)) return b;
  return a + e * t;
}

// The parameter of the nearest point along one edge from V0, its length
// squared being len and x the product of the edge with V0 - p.
template <typename T>
T edgeParameter(T x, T len) {
  if (x >= T(0)) return T(0);
  return -x >= len ? T(1) : -x / len;
}

// Beyond a vertex: the nearest point lies on the edge opposite V0 or on the
// edge from V0 that leads to that vertex (second = 1 is the vertex itself).
template <typename T>
void cornerRegion(T tmp0, T tmp1, T denom, T x, T len, T& first, T& second) {
  if (tmp1 > tmp0) {
    const T numer = tmp1 - tmp0;
    if (numer >= denom) {
      first = T(1);
      second = T(0);
    } else {
      first = numer / denom;
      second = T(1) - first;
    }
  } else {
    first = T(0);
    second = tmp1 <= T(0) ? T(1) : (x >= T(0) ? T(0) : -x / len);
  }
}

}  // namespace

template <typename T>
Triangle<T>::Triangle() : Curve<T>() {}

template <typename T>
Triangle<T>::Triangle(int space) : Curve<T>(space, 3, 0, 0, false) {}

template <typename T>
Triangle<T>::Triangle(const Vertices<T>& vertices, int i, int j, int k) : Curve<T>() {
  this->setOpen(false);
  // Sharing is the point: the triangle reads and moves with the mesh.
  if (vertices.getServer() != nullptr) this->setServer(*const_cast<VertexServer<T>*>(vertices.getServer()));
  this->indexes.assign({vertices.getIndex(i), vertices.getIndex(j), vertices.getIndex(k)});
}

template <typename T>
Triangle<T>::Triangle(const Triangle& other) : Curve<T>(other) {}

template <typename T>
Triangle<T>::~Triangle() = default;

template <typename T>
Shape<T>* Triangle<T>::clone() const {
  return new Triangle(*this);
}

template <typename T>
Vector<T> Triangle<T>::normal(bool unit) const {
  const Vector<T>& v0 = this->vertex(0);
  const Vector<T>& v1 = this->vertex(1);
  const Vector<T>& v2 = this->vertex(2);
  Vector<T> n = (v1 - v0).vectorProduct(v2 - v1);
  if (unit) n.normalize();
  return n;
}

template <typename T>
int Triangle<T>::projectionContains(const Vector<T>& p, int i, int j) const {
  return projectionContains(p.data(), this->vertex(0).data(), this->vertex(1).data(), this->vertex(2).data(), i, j);
}

template <typename T>
bool Triangle<T>::contains(const Vector<T>& p, const Vector<T>& n) const {
  const T d = (this->vertex(0) - p).scalarProduct(n);
  // Strict: with the integers' tolerance of 0 nothing is ever on the plane.
  const T eps = Vector<T>::epsilon();
  if (!(d < eps && d > -eps)) return false;
  int i, j;
  projectionPlane(n, i, j);
  return projectionContains(p, i, j) != 0;
}

template <typename T>
bool Triangle<T>::contains(const Vector<T>& p) const {
  return contains(p, normal(false));
}

template <typename T>
int Triangle<T>::intersects(const Edge<T>& edge, Vector<T>& out, const Vector<T>& n) const {
  const int r = edge.intersects(n, this->vertex(0).scalarProduct(n), out);
  if (r == 0) return 0;
  int i, j;
  projectionPlane(n, i, j);
  if (r == 1) return projectionContains(out, i, j);
  return Curve<T>::intersects(edge, i, j) ? 2 : 0;
}

template <typename T>
int Triangle<T>::intersects(const Edge<T>& edge, Vector<T>& out) const {
  return intersects(edge, out, normal(false));
}

template <typename T>
T Triangle<T>::closestPoint(const Vector<T>& p, Vector<T>& out) const {
  if constexpr (std::is_integral_v<T>) {
    refuseForElementType<T>("T Triangle<T>::closestPoint(...) const");
  } else {
    const Vector<T>& v0 = this->vertex(0);
    const Vector<T> e0 = this->vertex(1) - v0;
    const Vector<T> e1 = this->vertex(2) - v0;
    const T a = e0.scalarProduct(e0);
    const T b = e0.scalarProduct(e1);
    const T c = e1.scalarProduct(e1);
    return closestPoint(p, e0, e1, a, b, c, a * c - b * b, out);
  }
}

template <typename T>
T Triangle<T>::closestPoint(const Vector<T>& p, const Vector<T>& e0, const Vector<T>& e1, T a, T b, T c, T det,
                            Vector<T>& out) const {
  if constexpr (std::is_integral_v<T>) {
    refuseForElementType<T>("T Triangle<T>::closestPoint(...) const");
  } else {
    const Vector<T>& v0 = this->vertex(0);
    const Vector<T> D = v0 - p;
    const T d = e0.scalarProduct(D);
    const T e = e1.scalarProduct(D);
    T s = b * e - c * d;
    T t = b * d - a * e;
    if (det > T(0)) {
      const T denom = a - T(2) * b + c;
      if (s + t <= det) {
        if (s < T(0)) {
          if (t < T(0) && d < T(0)) {  // region 4, along V0V1
            t = T(0);
            s = edgeParameter(d, a);
          } else {  // region 4 along V0V2, or region 3
            s = T(0);
            t = edgeParameter(e, c);
          }
        } else if (t < T(0)) {  // region 5
          t = T(0);
          s = edgeParameter(d, a);
        } else {  // region 0
          const T inverse = T(1) / det;
          s = s * inverse;
          t = t * inverse;
        }
      } else if (s < T(0)) {  // region 2
        cornerRegion(b + d, c + e, denom, e, c, s, t);
      } else if (t < T(0)) {  // region 6: region 2 with the roles of s and t exchanged
        cornerRegion(b + e, a + d, denom, d, a, t, s);
      } else {  // region 1
        const T numer = (c + e) - (b + d);
        if (numer <= T(0)) {
          s = T(0);
          t = T(1);
        } else if (numer >= denom) {
          s = T(1);
          t = T(0);
        } else {
          s = numer / denom;
          t = T(1) - s;
        }
      }
      const Vector<T> point = (v0 + e0 * s) + e1 * t;
      const T distance = point.distance(p);
      if (std::isfinite(distance)) {
        out = point;
        return distance;
      }
    }
    return edgeClosestPoint(p, out);
  }
}

template <typename T>
T Triangle<T>::edgeClosestPoint(const Vector<T>& p, Vector<T>& out) const {
  if constexpr (std::is_integral_v<T>) {
    refuseForElementType<T>("T Triangle<T>::closestPoint(...) const");
  } else {
    const Vector<T>& v0 = this->vertex(0);
    const Vector<T>& v1 = this->vertex(1);
    const Vector<T>& v2 = this->vertex(2);
    Vector<T> best = segmentClosestPoint(v0, v1, p);
    T bestDistance = best.distance(p);
    const Vector<T>* ends[2][2] = {{&v1, &v2}, {&v2, &v0}};
    for (const auto& end : ends) {
      Vector<T> candidate = segmentClosestPoint(*end[0], *end[1], p);
      const T distance = candidate.distance(p);
      if (distance < bestDistance) {
        best.swap(candidate);
        bestDistance = distance;
      }
    }
    out = best;
    return bestDistance;
  }
}

template <typename T>
int Triangle<T>::areaSign(const T* p, const T* a, const T* b, int i, int j) {
  return signOfArea(p, a, b, i, j, Vector<T>::epsilon());
}

template <typename T>
int Triangle<T>::projectionContains(const T* q, const T* a, const T* b, const T* c, int i, int j) {
  const T eps = Vector<T>::epsilon();
  const int s1 = signOfArea(q, a, b, i, j, eps);
  const int s2 = signOfArea(q, b, c, i, j, eps);
  const int s3 = signOfArea(q, c, a, i, j, eps);
  const int zeros = (s1 == 0) + (s2 == 0) + (s3 == 0);
  if (zeros == 0) return s1 == s2 && s2 == s3 ? 1 : 0;
  if (zeros == 3)
    // A projection without area: only its own extent counts as touching.
    return within(q[i], a[i], b[i], c[i]) && within(q[j], a[j], b[j], c[j]) ? 2 : 0;
  // On the line of an edge: on the segment itself exactly when the other
  // two signs agree, never on the line's extension.
  const int sum = s1 + s2 + s3;
  return std::abs(sum) == 3 - zeros ? 2 : 0;
}

template class Triangle<int>;
template class Triangle<float>;
template class Triangle<double>;
template class Triangle<long double>;
