#include "shapes/edge.h"

#include <type_traits>

#include "support/arithmetic.h"

template <typename T>
Edge<T>::Edge() : Curve<T>() {
  this->open = true;
}

template <typename T>
Edge<T>::Edge(int space) : Curve<T>(space, 2, 0, 0, true) {}

template <typename T>
Edge<T>::Edge(const Vertices<T>& list, int i, int j) : Curve<T>() {
  this->open = true;
  // Only the server is shared: copying the list's indexes would cost a
  // whole list per edge.
  VertexClient<T>::assign(list);
  this->indexes = {list.getIndex(i), list.getIndex(j)};
}

template <typename T>
Edge<T>::Edge(const Edge& other) : Curve<T>(other) {}

template <typename T>
Edge<T>::~Edge() = default;

template <typename T>
Edge<T>& Edge<T>::operator=(const Edge& other) {
  this->assign(other);
  return *this;
}

template <typename T>
Shape<T>* Edge<T>::clone() const {
  return new Edge(*this);
}

template <typename T>
T Edge<T>::closestPoint(const Vector<T>& p, Vector<T>& out) const {
  const Vector<T>& a = (*this)[0];
  const Vector<T>& b = (*this)[1];
  const Vector<T> e = b - a;
  const Vector<T> w = p - a;
  const T ee = e.scalarProduct(e);
  if (ee == T(0)) {
    out = a;
    return T(0);
  }
  const T t = checkedDiv(e.scalarProduct(w), ee, "T Edge<T>::closestPoint(const Vector<T>&,Vector<T>&) const");
  if (t <= T(0))
    out = a;
  else if (t >= T(1))
    out = b;
  else
    out = a + e * t;
  return t;
}

template <typename T>
int Edge<T>::intersects(const Vector<T>& n, T d, Vector<T>& out) const {
  if constexpr (std::is_integral_v<T>) {
    (void)n;
    (void)d;
    (void)out;
    refuseForElementType<T>("T Edge<T>::intersects(...)");
  } else {
    const Vector<T>& a = (*this)[0];
    const Vector<T>& b = (*this)[1];
    const T alpha = a.scalarProduct(n);
    const T beta = b.scalarProduct(n);
    if (alpha == beta) {
      if (alpha != d) return 0;
      out = a;
      return 2;
    }
    const T t = (d - alpha) / (beta - alpha);
    if (t > T(0) && t < T(1)) {
      out = a + (b - a) * t;
      return 1;
    }
    if (t == T(0)) {
      out = a;
      return 1;
    }
    if (t == T(1)) {
      out = b;
      return 1;
    }
    return 0;
  }
}

template <typename T>
bool Edge<T>::projectionIntersects(const Edge& other, int i, int j, Vector<T>* out) const {
  return projectionCrossing(other, i, j, out, true);
}

template <typename T>
bool Edge<T>::projectionIntersectsLine(const Edge& other, int i, int j, Vector<T>* out) const {
  return projectionCrossing(other, i, j, out, false);
}

template <typename T>
bool Edge<T>::projectionCrossing(const Edge& other, int i, int j, Vector<T>* out, bool segment) const {
  const Vector<T>& a = (*this)[0];
  const Vector<T>& b = (*this)[1];
  const Vector<T>& c = other[0];
  const Vector<T>& f = other[1];
  const T ax = a[i], ay = a[j], bx = b[i], by = b[j];
  const T cx = c[i], cy = c[j], fx = f[i], fy = f[j];
  // Products in T; the int instance wraps rather than overflowing.
  const auto cross = [](T p, T q, T r, T s) { return wrapSub(wrapMul(p, q), wrapMul(r, s)); };
  const auto dot = [](T p, T q, T r, T s) { return wrapAdd(wrapMul(p, q), wrapMul(r, s)); };
  const T den = cross(wrapSub(ay, by), wrapSub(cx, fx), wrapSub(ax, bx), wrapSub(cy, fy));
  if (den == T(0)) return false;
  const T tNum = dot(wrapSub(cy, fy), wrapSub(cx, ax), wrapSub(cx, fx), wrapSub(ay, cy));
  // Comparisons with a NaN are false, so a NaN never meets.
  const auto within = [den](T v) { return den > T(0) ? (v >= T(0) && v <= den) : (v <= T(0) && v >= den); };
  if (!within(tNum)) return false;
  if (segment) {
    const T uNum = dot(wrapSub(ay, cy), wrapSub(ax, bx), wrapSub(cx, ax), wrapSub(ay, by));
    if (!within(uNum)) return false;
  }
  if (out == nullptr) return true;
  out->setSize(2);
  if constexpr (std::is_same_v<T, int>) {
    const float t = static_cast<float>(tNum) / static_cast<float>(den);
    const float fax = static_cast<float>(ax), fay = static_cast<float>(ay);
    (*out)[0] = floatToInt(fax - (fax - static_cast<float>(bx)) * t);
    (*out)[1] = floatToInt(fay - t * (fay - static_cast<float>(by)));
  } else {
    const T t = static_cast<T>(tNum) / den;
    (*out)[0] = ax - (ax - bx) * t;
    (*out)[1] = ay - t * (ay - by);
  }
  return true;
}

template class Edge<int>;
template class Edge<float>;
template class Edge<double>;
template class Edge<long double>;
