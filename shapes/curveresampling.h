// CurveResampling<T>: resampling of a curve into a given number of vertices
// at equal arc-length steps, into a target that it first fits to the count
// and the source's space. Curves resample their closed form through it; it
// serves either kind by itself. Floating types only.
#ifndef CORVANE_SHAPES_CURVERESAMPLING_H
#define CORVANE_SHAPES_CURVERESAMPLING_H

#include "shapes/curve.h"

template <typename T>
class CurveResampling {
public:
  CurveResampling() = default;
  ~CurveResampling() = default;

  // Polyline for an open source, polygon for a closed one; out takes the
  // source's flag.
  void apply(const Curve<T>& in, Curve<T>& out, int n);
  // When out's space or count differs, it first becomes a new curve of n
  // vertices on its own server, of the source's space (closed for the
  // polygon, open for the polyline); otherwise only its coordinates change.
  // n <= 0 or a source without vertices raises UsageError before that.
  void resamplePolygon(const Curve<T>& in, Curve<T>& out, int n);
  void resamplePolyline(const Curve<T>& in, Curve<T>& out, int n);

private:
  static void fit(const Curve<T>& in, Curve<T>& out, int n, bool open);
};

#endif
