// CurvePainterGL<T>: draws a curve as a polyline (open) or a closed outline,
// with or without its vertices as the display mode says.
#ifndef CORVANE_PAINTERS_CURVEPAINTERGL_H
#define CORVANE_PAINTERS_CURVEPAINTERGL_H

#include "painters/verticespaintergl.h"
#include "shapes/curve.h"

template <typename T>
class CurvePainterGL : public VerticesPainterGL<T> {
 public:
  // The default attributes with the curve display mode.
  CurvePainterGL();
  ~CurvePainterGL() override;

  // TypeError for a shape that is not a curve; the previous shape stays.
  void setShape(const Shape<T>& s) override;
  void setShape(const Curve<T>& c) { this->shape = &c; }

  // Symbol mode: the vertices only; symbol-and-curve: the line, then the
  // vertices; any other mode: the line only.
  void glDrawShape() const override;
  // A line strip for an open curve, a loop for a closed one.
  void glDrawCurve(const Curve<T>& curve) const;
};

#endif
