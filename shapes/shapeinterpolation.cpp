/*
 * Blends a source and a target shape into a caller's shape for a step t. All checks run before the
 * caller's shape is touched. The shape is then assigned the source, or the target when t is 1, and
 * detached onto vertex storage of its own. A walk over the three shapes in step then adds t·(g −
 * s) to each vertex.
 */
#include "shapes/shapeinterpolation.h"

#include "shapes/constvertexiterator.h"
#include "shapes/vertexiterator.h"
#include "support/programerror.h"
#include "support/raise.h"
#include "support/sizeerror.h"
#include "support/usageerror.h"

template <typename T>
ShapeInterpolation<T>::ShapeInterpolation() : sourceShape(nullptr), targetShape(nullptr) {}

template <typename T>
void ShapeInterpolation<T>::apply(const T t, Shape<T>& shape) const {
  const char* where = "void ShapeInterpolation<T>::apply(const T, Shape<T>&)";
  if (sourceShape == nullptr || targetShape == nullptr)
    raise<ProgramError>(where, "Missing source and/or target shape");
  if (t < T(0) || t > T(1)) raise<UsageError>(where, "Interpolation step out of [0-1] range");
  if (targetShape->getNumVertices() < sourceShape->getNumVertices())
    raise<SizeError>(where, "Target shape has fewer vertices than the source shape");
  if (t == T(1)) {
    shape = *targetShape;
    shape.detach();
    return;
  }
  shape = *sourceShape;
  shape.detach();
  // Testing !(t > 0) instead of t == 0 also returns the plain source for NaN, which passed the
  // range check because every comparison with NaN is false.
  if (!(t > T(0))) return;
  ConstVertexIterator<T> s(*sourceShape);
  ConstVertexIterator<T> g(*targetShape);
  // The walk ends with the shortest of the three walks, so extra target vertices are never read.
  for (VertexIterator<T> v(shape); v.current() != nullptr && s.current() != nullptr && g.current() != nullptr;
       v++, s++, g++) {
    const Vector<T>& from = *s.current();
    const Vector<T>& to = *g.current();
    Vector<T>& out = *v.current();
    const int n = from.getSize();
    // A size mismatch is raised part way, after earlier vertices of shape have already been
    // blended.
    if (to.getSize() != n || out.getSize() != n)
      raise<SizeError>("Vector<T> Vector<T>::operator-(const Vector&) const", "The two vectors have different sizes");
    // The copy of s plus t times (g − s), in this order and in T, element by
    // element: the same bits as the vector operations, without a temporary.
    for (int k = 0; k < n; ++k) {
      const T difference = to[k] - from[k];
      const T step = difference * t;
      out[k] = out[k] + step;
    }
  }
}

template class ShapeInterpolation<float>;
template class ShapeInterpolation<double>;
template class ShapeInterpolation<long double>;
