/*
 * Paints a curve stack by handing each level in turn to one local curve painter that carries this
 * painter's attributes, so every level follows the curve painter's display-mode rules.
 */
#include "painters/curvestackpaintergl.h"

#include "painters/curvepaintergl.h"

template <typename T>
CurveStackPainterGL<T>::CurveStackPainterGL() {
  this->presetDisplayMode(DisplayCurve);
}

template <typename T>
CurveStackPainterGL<T>::~CurveStackPainterGL() = default;

template <typename T>
void CurveStackPainterGL<T>::setShape(const Shape<T>& s) {
  this->template attachAs<CurveStack<T>>(s, "void CurveStackPainterGL<T>::setShape(...)",
                                         "Non CurveStack shape passed as function argument");
}

template <typename T>
void CurveStackPainterGL<T>::glDrawShape() const {
  const auto* stack = dynamic_cast<const CurveStack<T>*>(this->shape);
  if (stack == nullptr) return;
  CurvePainterGL<T> levelPainter;
  levelPainter.setAttributes(this->attributes);
  const int height = stack->getHeight();
  for (int k = 0; k < height; ++k) {
    // Indexed through VertexStack explicitly; a level that is not a Curve is skipped.
    const auto* curve = dynamic_cast<const Curve<T>*>(&stack->VertexStack<T>::operator[](k));
    if (curve == nullptr) continue;
    // The Curve overload stores the pointer without a type check, so no error arises here.
    levelPainter.setShape(*curve);
    levelPainter.glDraw();
  }
}

template class CurveStackPainterGL<float>;
template class CurveStackPainterGL<double>;
template class CurveStackPainterGL<long double>;
