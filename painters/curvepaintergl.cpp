#include "painters/curvepaintergl.h"

#include "support/raise.h"
#include "support/typeerror.h"

template <typename T>
CurvePainterGL<T>::CurvePainterGL() {
  ShapePainterAttributesGL preset(this->attributes);
  preset.setDisplayMode(DisplayCurve);
  ShapePainterGL<T>::setAttributes(preset);
}

template <typename T>
CurvePainterGL<T>::~CurvePainterGL() = default;

template <typename T>
void CurvePainterGL<T>::setShape(const Shape<T>& s) {
  const auto* curve = dynamic_cast<const Curve<T>*>(&s);
  if (curve == nullptr)
    raise<TypeError>("void CurvePainterGL<T>::setShape(...)", "Non Curve shape passed as function argument");
  this->shape = curve;
}

template <typename T>
void CurvePainterGL<T>::glDrawShape() const {
  const auto* curve = dynamic_cast<const Curve<T>*>(this->shape);
  if (curve == nullptr) return;
  // An undefined mode reads as none: the line alone.
  const DisplayModeGL mode = this->attributes.getDisplayMode();
  if (mode != DisplaySymbol) glDrawCurve(*curve);
  if (mode == DisplaySymbol || mode == DisplaySymbolCurve) this->glDrawVertices(*curve);
}

template <typename T>
void CurvePainterGL<T>::glDrawCurve(const Curve<T>& curve) const {
  const int n = curve.getSize();
  glBegin(curve.isOpen() ? GL_LINE_STRIP : GL_LINE_LOOP);
  for (int i = 0; i < n; ++i) glVertexOf(curve[i]);
  glEnd();
}

template class CurvePainterGL<float>;
template class CurvePainterGL<double>;
template class CurvePainterGL<long double>;
