/*
 * Paints one curve: setShape accepts only a Curve, and glDrawShape reads the display mode to draw
 * the line, the vertices or both, with the line first.
 */
#include "painters/curvepaintergl.h"

template <typename T>
CurvePainterGL<T>::CurvePainterGL() {
  this->presetDisplayMode(DisplayCurve);
}

template <typename T>
CurvePainterGL<T>::~CurvePainterGL() = default;

template <typename T>
void CurvePainterGL<T>::setShape(const Shape<T>& s) {
  this->template attachAs<Curve<T>>(s, "void CurvePainterGL<T>::setShape(...)",
                                    "Non Curve shape passed as function argument");
}

template <typename T>
void CurvePainterGL<T>::glDrawShape() const {
  // A shape that is missing or is not a curve draws nothing.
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
  glLineAndPointNormal();
  // A loop also joins the last vertex back to the first, so four vertices give four segments when
  // closed and three when open.
  glBegin(curve.isOpen() ? GL_LINE_STRIP : GL_LINE_LOOP);
  for (int i = 0; i < n; ++i) glVertexOf(curve[i]);
  glEnd();
}

template class CurvePainterGL<float>;
template class CurvePainterGL<double>;
template class CurvePainterGL<long double>;
