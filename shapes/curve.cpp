#include "shapes/curve.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "shapes/curveresampling.h"
#include "shapes/edge.h"
#include "support/arithmetic.h"
#include "support/raise.h"
#include "support/typeerror.h"
#include "support/usageerror.h"

template <typename T>
Curve<T>::Curve() : Vertices<T>(), open(false) {}

template <typename T>
Curve<T>::Curve(int space, int size, int capacity, int growth, bool isOpen)
    : Vertices<T>(space, size, capacity, growth), open(isOpen) {}

template <typename T>
Curve<T>::Curve(const Vertices<T>& vertices, bool isOpen) : Vertices<T>(vertices), open(isOpen) {}

template <typename T>
Curve<T>::Curve(const Curve& other) : Vertices<T>(other), open(other.open) {}

template <typename T>
Curve<T>::Curve(const std::string& path) : Vertices<T>(), open(false) {
  // Here rather than through the list's path constructor, so that the
  // curve's own read sets the flag.
  this->load(path);
}

template <typename T>
Curve<T>::~Curve() = default;

template <typename T>
void Curve<T>::assign(const VertexClient<T>& other) {
  if (&other == this) return;
  const Curve& curve = dynamic_cast<const Curve&>(other);
  Vertices<T>::assign(other);
  open = curve.open;
}

template <typename T>
Curve<T>& Curve<T>::operator=(const Curve& other) {
  this->assign(other);
  return *this;
}

template <typename T>
Shape<T>* Curve<T>::clone() const {
  return new Curve(*this);
}

template <typename T>
int Curve<T>::read(std::istream& in) {
  // The list reader changes nothing when it throws, so neither does this.
  const int code = Vertices<T>::read(in);
  open = code == 1;
  return code;
}

template <typename T>
ConcreteEdgeIterator<T>* Curve<T>::edgeIterator() {
  return new CurveEdgeIterator(*this);
}

template <typename T>
ConcreteEdgeIterator<T>* Curve<T>::edgeIterator() const {
  return new CurveEdgeIterator(*this);
}

template <typename T>
Curve<T>::CurveEdgeIterator::CurveEdgeIterator(const Curve& c) : position(0), curve(&c), closingPending(false) {
  rewind();
}

template <typename T>
Curve<T>::CurveEdgeIterator::~CurveEdgeIterator() {
  dropEdge();
}

template <typename T>
void Curve<T>::CurveEdgeIterator::dropEdge() {
  delete this->currentEdge;
  this->currentEdge = nullptr;
}

template <typename T>
void Curve<T>::CurveEdgeIterator::rewind() {
  position = 0;
  dropEdge();
  closingPending = curve->isClosed();
  if (curve->getNumVertices() > 1) this->currentEdge = new Edge<T>(*curve, 0, 1);
}

template <typename T>
void Curve<T>::CurveEdgeIterator::operator++(int) {
  // Past the end the position goes on counting, short of overflowing.
  if (position < INT_MAX) ++position;
  if (this->currentEdge == nullptr) return;
  const int n = curve->getNumVertices();
  // A curve that lost vertices during the walk ends it rather than being
  // indexed past its end.
  if (n < 2) {
    dropEdge();
    return;
  }
  Edge<T>& edge = *this->currentEdge;
  if (position < n - 1) {
    edge.setIndex(0, curve->getIndex(position));
    edge.setIndex(1, curve->getIndex(position + 1));
  } else if (closingPending) {
    edge.setIndex(0, curve->getIndex(n - 1));
    edge.setIndex(1, curve->getIndex(0));
    closingPending = false;
  } else {
    dropEdge();
  }
}

template <typename T>
bool Curve<T>::CurveEdgeIterator::operator==(const ConcreteEdgeIterator<T>& other) const {
  const CurveEdgeIterator& it = dynamic_cast<const CurveEdgeIterator&>(other);
  return curve == it.curve && position == it.position;
}

template <typename T>
bool Curve<T>::CurveEdgeIterator::operator!=(const ConcreteEdgeIterator<T>& other) const {
  const CurveEdgeIterator& it = dynamic_cast<const CurveEdgeIterator&>(other);
  return curve != it.curve || position != it.position;
}

template <typename T>
bool Curve<T>::CurveEdgeIterator::isPrevious(const CurveEdgeIterator& other) const {
  if (curve == nullptr || curve != other.curve) return false;
  if (position == other.position - 1) return true;
  const int n = curve->getNumVertices();
  return curve->isClosed() && position == n - 1 && other.position == 0;
}

template <typename T>
bool Curve<T>::CurveEdgeIterator::isNext(const CurveEdgeIterator& other) const {
  return other.isPrevious(*this);
}

template <typename T>
bool Curve<T>::CurveEdgeIterator::isAdjacent(const CurveEdgeIterator& other) const {
  return isPrevious(other) || isNext(other);
}

template <typename T>
T Curve<T>::length() const {
  const int n = this->getNumVertices();
  T sum = T(0);
  // The closing side first: the rounding of the sum depends on the order.
  if (!open && n >= 1) sum = this->vertex(0).distance(this->vertex(n - 1));
  for (int k = 0; k + 1 < n; ++k) sum += this->vertex(k).distance(this->vertex(k + 1));
  return sum;
}

template <typename T>
T Curve<T>::twiceArea(int i, int j) const {
  const int n = this->getNumVertices();
  if (open || n < 3) return T(0);
  // Float coordinates are widened before multiplying: products rounded to
  // float would move small areas across the dead zone of projectedAreaSign.
  using W = std::conditional_t<std::is_same_v<T, float>, double, T>;
  W previousX = static_cast<W>(this->vertex(n - 1)[i]);
  W previousY = static_cast<W>(this->vertex(n - 1)[j]);
  // The closing term comes first.
  W sum = W(0);
  for (int k = 0; k < n; ++k) {
    const Vector<T>& v = this->vertex(k);
    const W x = static_cast<W>(v[i]);
    const W y = static_cast<W>(v[j]);
    sum = wrapAdd(sum, wrapSub(wrapMul(previousX, y), wrapMul(previousY, x)));
    previousX = x;
    previousY = y;
  }
  return static_cast<T>(sum);
}

template <typename T>
int Curve<T>::projectedAreaSign(int i, int j) const {
  // One-time initialisation that is safe when the ray query's threads race.
  static const T eps = Vector<T>::epsilon();
  const T area = twiceArea(i, j);
  if (area > eps) return 1;
  if (area < -eps) return -1;
  return 0;
}

template <typename T>
bool Curve<T>::isClockwise(int i, int j) const {
  return projectedAreaSign(i, j) < 0;
}

template <typename T>
void Curve<T>::setClockwise(bool clockwise, int i, int j) {
  const int sign = projectedAreaSign(i, j);
  if ((sign < 0 && !clockwise) || (sign > 0 && clockwise)) this->reverse();
}

template <typename T>
T Curve<T>::closestPoint(const Vector<T>& point, Vector<T>& closest) const {
  T best = T(-1);
  Vector<T> candidate;
  bool first = true;
  for (CurveEdgeIterator walk(*this); walk.current() != nullptr; walk++) {
    walk.current()->closestPoint(point, candidate);
    const T d = point.distance(candidate);
    // Ties keep the earlier side.
    if (first || d < best) {
      closest = candidate;
      best = d;
      first = false;
    }
  }
  return best;
}

template <typename T>
Vertices<T> Curve<T>::normals(int i, int j) const {
  const int n = this->getNumVertices();
  Vertices<T> result(2, n, 0, 0);
  if (n == 1) {
    result[0][0] = T(0);
    result[0][1] = T(0);
  }
  if (n < 2) return result;
  Vector<T> tangent(2);
  for (int k = 0; k < n; ++k) {
    // The tangent is the difference of the neighbours; an open curve's ends
    // use their one side, a closed curve wraps round.
    int before = k - 1;
    int after = k + 1;
    if (k == 0) before = open ? 0 : n - 1;
    if (k == n - 1) {
      before = n - 2;
      after = open ? n - 1 : 0;
    }
    const Vector<T>& a = this->vertex(before);
    const Vector<T>& b = this->vertex(after);
    tangent[0] = wrapSub(b[i], a[i]);
    tangent[1] = wrapSub(b[j], a[j]);
    tangent.normalize();
    result[k][0] = wrapNeg(tangent[1]);
    result[k][1] = tangent[0];
  }
  return result;
}

template <typename T>
Curve<T> Curve<T>::square(T x, T y, T side) {
  Curve result(2, 4, 0, 0, false);
  const T far[2] = {wrapAdd(x, side), wrapAdd(y, side)};
  const T corners[4][2] = {{x, y}, {far[0], y}, {far[0], far[1]}, {x, far[1]}};
  for (int k = 0; k < 4; ++k) {
    result[k][0] = corners[k][0];
    result[k][1] = corners[k][1];
  }
  return result;
}

template <typename T>
bool Curve<T>::intersects(const Curve& other, int i, int j) const {
  CurveEdgeIterator outer(*this);
  if (outer.current() == nullptr) return false;
  // One edge per walk, rewound for every outer side: nothing per pair.
  CurveEdgeIterator inner(other);
  for (; outer.current() != nullptr; outer++)
    for (inner.rewind(); inner.current() != nullptr; inner++)
      if (outer.current()->projectionIntersects(*inner.current(), i, j, nullptr)) return true;
  return false;
}

template <typename T>
bool Curve<T>::selfIntersects(int i, int j) const {
  CurveEdgeIterator outer(*this);
  CurveEdgeIterator inner(*this);
  for (; outer.current() != nullptr; outer++)
    for (inner.rewind(); inner.current() != nullptr; inner++)
      if (inner != outer && !inner.isAdjacent(outer) &&
          outer.current()->projectionIntersects(*inner.current(), i, j, nullptr))
        return true;
  return false;
}

template <typename T>
std::vector<int> Curve<T>::intersectionIndexes(const Curve& other, int i, int j) const {
  std::vector<int> result;
  CurveEdgeIterator outer(*this);
  if (outer.current() == nullptr) return result;
  CurveEdgeIterator inner(other);
  for (int k = 0; outer.current() != nullptr; outer++, ++k)
    for (inner.rewind(); inner.current() != nullptr; inner++)
      if (outer.current()->projectionIntersects(*inner.current(), i, j, nullptr)) result.push_back(k);
  return result;
}

template <typename T>
std::vector<Curve<T>> Curve<T>::split(const std::vector<int>& indexes) const {
  const int n = this->getNumVertices();
  const int sides = n < 2 ? 0 : (open ? n - 1 : n);
  const std::size_t c = indexes.size() / 2;
  for (std::size_t k = 0; k < 2 * c; ++k)
    if (indexes[k] < 0 || indexes[k] >= sides)
      raise<UsageError>("std::vector<Curve<T>> Curve<T>::split(const std::vector<int>&) const",
                        "Edge number out of range");
  std::vector<Curve> pieces(c + 1);
  for (std::size_t p = c; p-- > 0;) {
    Curve& piece = pieces[p + 1];
    piece = *this;
    piece.detach();
    piece.removeOutside(indexes[2 * p], indexes[2 * p + 1] + 1);
  }
  Curve& rest = pieces[0];
  rest = *this;
  rest.detach();
  for (std::size_t p = c; p-- > 0;) {
    // A pair out of order (a side listed twice, or reversed) removes nothing,
    // and no removal reaches past what is left of the curve.
    const int first = indexes[2 * p] + 1;
    const int last = std::min(indexes[2 * p + 1], rest.getNumVertices() - 1);
    if (first <= last) rest.remove(first, last);
  }
  return pieces;
}

template <typename T>
std::vector<Curve<T>> Curve<T>::split(const Curve& other, int i, int j) const {
  return split(intersectionIndexes(other, i, j));
}

template <typename T>
Curve<T> Curve<T>::join(const Curve& other) const {
  const int n = this->getNumVertices();
  const int m = other.getNumVertices();
  if (n == 0 || m == 0) {
    // No bridge without two vertices: a closed copy of the other curve.
    const Curve& some = n == 0 ? other : *this;
    const int count = n + m;
    Curve copy(n + m == 0 ? this->getSpace() : some.getSpace(), count, 0, 0, false);
    for (int k = 0; k < count; ++k) copy[k] = some[k];
    return copy;
  }
  int p = 0;
  int q = 0;
  this->closestPoints(other, p, q);
  Curve result(this->getSpace(), n + m + 2, 0, 0, false);
  int k = 0;
  for (int a = 0; a <= p; ++a) result[k++] = (*this)[a];
  for (int b = q; b < m; ++b) result[k++] = other[b];
  for (int b = 0; b <= q; ++b) result[k++] = other[b];
  for (int a = p; a < n; ++a) result[k++] = (*this)[a];
  return result;
}

template <typename T>
bool Curve<T>::contains(const Vector<T>& point, int i, int j) const {
  if (open) return false;
  static const T eps = Vector<T>::epsilon();
  const T px = point[i];
  const T py = point[j];
  bool inside = false;
  for (CurveEdgeIterator walk(*this); walk.current() != nullptr; walk++) {
    const Vector<T>& a = walk.current()->vertex(0);
    const Vector<T>& b = walk.current()->vertex(1);
    if (a[i] == px && a[j] == py) return true;
    // Which side of the edge's line the point lies on; the dead zone keeps a
    // point on a side from counting that side.
    const T r = wrapSub(wrapMul(wrapSub(a[j], py), wrapSub(b[i], px)), wrapMul(wrapSub(a[i], px), wrapSub(b[j], py)));
    // Lower end included, upper end excluded; level edges never count.
    if (b[j] <= py && py < a[j]) {
      if (r >= eps) inside = !inside;
    } else if (a[j] <= py && py < b[j]) {
      if (r <= -eps) inside = !inside;
    }
  }
  return inside;
}

template <typename T>
bool Curve<T>::contains(const Curve& other, int i, int j) const {
  const int n = this->getNumVertices();
  if (open || n == 0) return false;
  const T reach = this->vertex(this->findMax(i))[i];
  // The test segment from each vertex of other towards growing i, as far as
  // this curve reaches; only its coordinates i and j are ever read.
  Edge<T> ray(this->getSpace());
  ray[0].setZeros();
  ray[1].setZeros();
  CurveEdgeIterator walk(*this);
  const int m = other.getNumVertices();
  for (int v = 0; v < m; ++v) {
    const Vector<T>& q = other[v];
    ray[0][i] = q[i];
    ray[0][j] = q[j];
    ray[1][i] = reach;
    ray[1][j] = q[j];
    int count = 0;
    for (walk.rewind(); walk.current() != nullptr; walk++) {
      const Edge<T>& e = *walk.current();
      const Vector<T>& a = e.vertex(0);
      const Vector<T>& b = e.vertex(1);
      if (!(std::min(a[j], b[j]) < q[j] && q[j] < std::max(a[j], b[j]))) continue;
      if (!(std::max(a[i], b[i]) > q[i])) continue;
      if (ray.projectionIntersects(e, i, j, nullptr)) ++count;
    }
    if (count % 2 == 1) continue;
    // No side met: beyond the curve, or a ray through its vertices. The
    // point test decides.
    if (count == 0 && contains(q, i, j)) continue;
    return false;
  }
  return !intersects(other, i, j);
}

// ---------------------------------------------------------------- resampling

namespace {

// |b - a| in T. The int instance refuses through the vector norm, whose error
// its callers pass on.
template <typename T>
T sideLength(const Vector<T>& a, const Vector<T>& b) {
  if constexpr (std::is_integral_v<T>)
    return (b - a).norm();
  else
    return a.distance(b);
}

}  // namespace

template <typename T>
std::vector<T> Curve<T>::arcLengths(bool closed) const {
  const int n = this->getNumVertices();
  std::vector<T> r(static_cast<std::size_t>(n) + (closed ? 1 : 0), T(0));
  for (int k = 1; k < n; ++k)
    r[static_cast<std::size_t>(k)] = r[static_cast<std::size_t>(k) - 1] + sideLength(this->vertex(k - 1), this->vertex(k));
  if (closed && n > 0)
    r[static_cast<std::size_t>(n)] = r[static_cast<std::size_t>(n) - 1] + sideLength(this->vertex(n - 1), this->vertex(0));
  return r;
}

template <typename T>
void Curve<T>::interpolate(const Vector<T>& a, const Vector<T>& b, T ra, T rb, T t, Vector<T>& out) {
  const T factor = (t - ra) / (rb - ra);
  const int d = b.getSize();
  out.setSize(d);
  for (int c = 0; c < d; ++c) {
    T x = b[c];
    x -= a[c];
    x *= factor;
    x += a[c];
    out[c] = x;
  }
}

template <typename T>
void Curve<T>::requireVertices(int target, int source, const char* where) {
  if (target <= 0) raise<UsageError>(where, "Target has no vertex");
  if (source <= 0) raise<UsageError>(where, "Source has no vertex");
}

template <typename T>
void Curve<T>::fillWith(const Vector<T>& v, Curve& out) {
  for (int m = 0; m < out.getNumVertices(); ++m) out[m] = v;
}

template <typename T>
void Curve<T>::resample(Curve& out) const {
  out.setOpen(open);
  if (open)
    resamplePolyline(out);
  else
    resamplePolygon(out);
}

template <typename T>
Curve<T> Curve<T>::resample(int n) const {
  requireVertices(n, this->getNumVertices(), "Curve<T> Curve<T>::resample(int) const");
  Curve result(this->getSpace(), n, 0, 0, false);
  resample(result);
  return result;
}

template <typename T>
void Curve<T>::resamplePolyline(Curve& out) const {
  const int m = out.getNumVertices();
  const int n = this->getNumVertices();
  requireVertices(m, n, "void Curve<T>::resamplePolyline(Curve&) const");
  out[0] = this->vertex(0);
  out[m - 1] = this->vertex(n - 1);
  if (n == 1) return fillWith(this->vertex(0), out);
  const std::vector<T> r = arcLengths(false);
  const T total = r.back();
  if (total == T(0)) return fillWith(this->vertex(0), out);
  if (m <= 2) return;
  const T step = total / static_cast<T>(m - 1);
  // Accumulated step by step, not m·step: the rounding of the running sum is
  // part of the result. The sum may reach the end of the table before the
  // last interior position; the cursor stops there and gives the last vertex.
  T t = T(0);
  int d = 1;
  for (int k = 1; k <= m - 2; ++k) {
    t += step;
    while (d < n && t >= r[static_cast<std::size_t>(d)]) ++d;
    if (d == n)
      out[k] = this->vertex(n - 1);
    else
      interpolate(this->vertex(d - 1), this->vertex(d), r[static_cast<std::size_t>(d) - 1], r[static_cast<std::size_t>(d)],
                  t, out[k]);
  }
}

template <typename T>
void Curve<T>::resamplePolygon(Curve& out) const {
  const char* where = "void Curve<T>::resamplePolygon(Curve&) const";
  requireVertices(out.getNumVertices(), this->getNumVertices(), where);
  if constexpr (std::is_integral_v<T>) {
    // The where text keeps "<T>" in the int instance too.
    raise<TypeError>(where, "Method not available for type 'int'");
  } else {
    CurveResampling<T>().apply(*this, out, out.getNumVertices());
  }
}

template <typename T>
void Curve<T>::resamplingError(const Curve& resampled, Vector<T>& errors, int i, int j) const {
  if constexpr (std::is_integral_v<T>) {
    refuseForElementType<T>("void Curve<T>::resamplingError(...) const");
  } else {
    const int m = resampled.getNumVertices();
    if (m < 2)
      raise<UsageError>("void Curve<T>::resamplingError(const Curve&,Vector<T>&,int,int) const",
                        "Resampled curve needs two vertices");
    const int n = this->getNumVertices();
    errors.setSize(n);
    if (n == 0) return;
    errors[0] = T(0);
    int s = 0;
    int e = 1;
    T pos = sideLength(resampled.vertex(0), resampled.vertex(1));
    T c = T(0);
    // Once on the closing side the advance is over for good: sides of no
    // length would otherwise let it circle the resampled curve forever.
    bool closing = false;
    for (int k = 1; k < n; ++k) {
      const Vector<T>& p = this->vertex(k);
      c += sideLength(this->vertex(k - 1), p);
      while (!closing && c > pos) {
        s = e;
        e = s + 1;
        if (e == m) {
          s = m - 1;
          e = 0;
          closing = true;
        } else {
          pos += sideLength(resampled.vertex(e - 1), resampled.vertex(e));
        }
      }
      const Vector<T>& rs = resampled.vertex(s);
      const Vector<T>& re = resampled.vertex(e);
      const T di = re[i] - rs[i];
      const T dj = re[j] - rs[j];
      errors[k] = std::abs((p[j] - rs[j]) * di - (p[i] - rs[i]) * dj) / std::sqrt(di * di + dj * dj);
      pos = c + sideLength(p, re);
    }
  }
}

template class Curve<int>;
template class Curve<float>;
template class Curve<double>;
template class Curve<long double>;
