/*
 * Draws a vertex stack one level at a time: each draw builds a vertex-set painter, gives it this
 * painter's attributes and symbol size scale, then attaches each level in turn and runs that
 * painter's whole glDraw, so visibility, colour setup and post-draw happen once per level.
 */
#include "painters/vertexstackpaintergl.h"

#include "painters/verticespaintergl.h"

template <typename T>
VertexStackPainterGL<T>::VertexStackPainterGL() {
  this->presetDisplayMode(DisplaySymbol);
}

template <typename T>
VertexStackPainterGL<T>::~VertexStackPainterGL() = default;

template <typename T>
void VertexStackPainterGL<T>::setShape(const Shape<T>& s) {
  this->template attachAs<VertexStack<T>>(s, "void VertexStackPainterGL<T>::setShape(...)",
                                          "Non VertexStack shape passed as function argument");
}

template <typename T>
void VertexStackPainterGL<T>::glDrawShape() const {
  const auto* stack = dynamic_cast<const VertexStack<T>*>(this->shape);
  if (stack == nullptr) return;
  // Made anew on each call, so it makes its own sphere quadric on each draw that shows spheres.
  VerticesPainterGL<T> levelPainter;
  levelPainter.setAttributes(this->attributes);
  levelPainter.setSymbolSizeScale(this->symbolSizeScale);
  const int height = stack->getHeight();
  for (int k = 0; k < height; ++k) {
    levelPainter.setShape((*stack)[k]);
    levelPainter.glDraw();
  }
}

template class VertexStackPainterGL<float>;
template class VertexStackPainterGL<double>;
template class VertexStackPainterGL<long double>;
