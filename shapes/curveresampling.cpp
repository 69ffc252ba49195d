/*
 * Resamples a curve to n vertices at equal arc-length steps. apply picks the polyline or polygon
 * path from the source's flag. Each path checks the counts first, then fits the target to the
 * source's space and n, and only then writes. The polyline path passes the work to the curve's own
 * resamplePolyline. The polygon path walks the arc-length table itself, including the closing
 * side.
 */
#include "shapes/curveresampling.h"

#include <vector>

template <typename T>
void CurveResampling<T>::apply(const Curve<T>& in, Curve<T>& out, int n) {
  if (in.isOpen()) {
    out.setOpen(true);
    resamplePolyline(in, out, n);
  } else {
    out.setOpen(false);
    resamplePolygon(in, out, n);
  }
}

template <typename T>
void CurveResampling<T>::fit(const Curve<T>& in, Curve<T>& out, int n, bool open) {
  // Only a replaced target gets its flag from here; a target that is kept keeps its own flag
  // unless apply set it.
  if (out.getSpace() != in.getSpace() || out.getNumVertices() != n) out = Curve<T>(in.getSpace(), n, 0, 0, open);
}

template <typename T>
void CurveResampling<T>::resamplePolyline(const Curve<T>& in, Curve<T>& out, int n) {
  Curve<T>::requireVertices(n, in.getNumVertices(), "void CurveResampling<T>::resamplePolyline(const Curve<T>&,Curve<T>&,int)");
  fit(in, out, n, true);
  in.resamplePolyline(out);
}

template <typename T>
void CurveResampling<T>::resamplePolygon(const Curve<T>& in, Curve<T>& out, int n) {
  const int size = in.getNumVertices();
  Curve<T>::requireVertices(n, size, "void CurveResampling<T>::resamplePolygon(const Curve<T>&,Curve<T>&,int)");
  fit(in, out, n, false);
  const Vector<T>& first = in.vertex(0);
  out[0] = first;
  if (size == 1) return Curve<T>::fillWith(first, out);
  const std::vector<T> r = in.arcLengths(true);
  const T perimeter = r.back();
  if (perimeter == T(0)) return Curve<T>::fillWith(first, out);
  if (n <= 1) return;
  // Example: a unit square of 4 vertices with n = 8 has perimeter 4 and step 0.5. For m = 7, t =
  // 3.5 moves j past r[3] = 3 to 4 = size, so the point lies halfway along the closing side from
  // vertex 3 back to vertex 0.
  const T step = perimeter / static_cast<T>(n);
  // Multiplied, not accumulated: the positions carry no running rounding.
  // Entry size of the table stands for vertex 0 again; the cursor stops
  // there, and a position at or past the perimeter gives vertex 0.
  int j = 1;
  for (int m = 1; m < n; ++m) {
    const T t = step * static_cast<T>(m);
    while (j < size && t > r[static_cast<std::size_t>(j)]) ++j;
    if (j == size && !(t < perimeter)) {
      out[m] = first;
    } else {
      const Vector<T>& end = j == size ? first : in.vertex(j);
      Curve<T>::interpolate(in.vertex(j - 1), end, r[static_cast<std::size_t>(j) - 1], r[static_cast<std::size_t>(j)], t,
                            out[m]);
    }
  }
}

template class CurveResampling<float>;
template class CurveResampling<double>;
template class CurveResampling<long double>;
