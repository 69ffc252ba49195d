/*
 * Gives the base drawable its defaults (an empty box, opaque, drawing nothing) and builds it for
 * float, double and long double.
 */
#include "painters/paintergl.h"

template <typename T>
PainterGL<T>::~PainterGL() = default;

template <typename T>
BoundingBox<T> PainterGL<T>::boundingBox() const {
  return BoundingBox<T>();
}

template <typename T>
bool PainterGL<T>::isOpaque() const {
  return true;
}

template <typename T>
void PainterGL<T>::glDraw() const {}

template class PainterGL<float>;
template class PainterGL<double>;
template class PainterGL<long double>;
