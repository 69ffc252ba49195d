// VertexStackPainterGL<T>: draws a vertex stack level by level, each level
// as a vertex set through a full draw of a vertex-set painter.
#ifndef CORVANE_PAINTERS_VERTEXSTACKPAINTERGL_H
#define CORVANE_PAINTERS_VERTEXSTACKPAINTERGL_H

#include "painters/shapepaintergl.h"
#include "shapes/vertexstack.h"

template <typename T>
class VertexStackPainterGL : public ShapePainterGL<T> {
 public:
  // The default attributes with the symbol display mode.
  VertexStackPainterGL();
  ~VertexStackPainterGL() override;

  // TypeError for a shape that is not a vertex stack; the previous shape
  // stays.
  void setShape(const Shape<T>& s) override;
  void setShape(const VertexStack<T>& s) { this->shape = &s; }

  // One level painter per call, with this painter's attributes and symbol
  // size scale; each level gets its full draw (visibility, pre-draw, the
  // vertices, post-draw).
  void glDrawShape() const override;
};

#endif
