// VerticesPainterGL<T>: draws a vertex set as GL points or as one solid
// symbol per vertex, whatever the display mode. The curve and triangle-mesh
// painters derive from it and fall back on its vertex drawing.
#ifndef CORVANE_PAINTERS_VERTICESPAINTERGL_H
#define CORVANE_PAINTERS_VERTICESPAINTERGL_H

#include "painters/shapepaintergl.h"
#include "shapes/vertices.h"

template <typename T>
class VerticesPainterGL : public ShapePainterGL<T> {
 public:
  // The default attributes with the symbol display mode.
  VerticesPainterGL();
  ~VerticesPainterGL() override;

  // TypeError for a shape that is not a vertex set; the previous shape stays.
  void setShape(const Shape<T>& s) override;
  void setShape(const Vertices<T>& v) { this->shape = &v; }

  // Symbols when the vertex symbol is defined and neither dot nor none,
  // points otherwise.
  void glDrawShape() const override;
  // Draw the given set, which need not be the painter's own shape.
  void glDrawPoints(const Vertices<T>& vertices) const;
  // Culls back faces while drawing and leaves culling off afterwards.
  void glDrawSymbols(const Vertices<T>& vertices) const;

 protected:
  // The vertex drawing of glDrawShape, for the painters built on this one.
  void glDrawVertices(const Vertices<T>& vertices) const;
};

#endif
