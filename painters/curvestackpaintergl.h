// CurveStackPainterGL<T>: draws a curve stack level by level, each level as
// a curve through a full draw of a curve painter. The quad-mesh painter
// derives from it for the modes that are neither mesh nor surface.
#ifndef CORVANE_PAINTERS_CURVESTACKPAINTERGL_H
#define CORVANE_PAINTERS_CURVESTACKPAINTERGL_H

#include "painters/vertexstackpaintergl.h"
#include "shapes/curvestack.h"

template <typename T>
class CurveStackPainterGL : public VertexStackPainterGL<T> {
 public:
  // The default attributes with the curve display mode.
  CurveStackPainterGL();
  ~CurveStackPainterGL() override;

  // TypeError for a shape that is not a curve stack; the previous shape
  // stays.
  void setShape(const Shape<T>& s) override;
  void setShape(const CurveStack<T>& s) { this->shape = &s; }

  // One level painter per call with this painter's attributes; the symbol
  // size scale is not passed on. A level that is not a curve is skipped.
  void glDrawShape() const override;
};

#endif
