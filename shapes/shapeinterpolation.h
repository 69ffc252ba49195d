// ShapeInterpolation<T>: the shapes between a source and a target of the same
// structure, vertex by vertex s + t·(g − s) for a step t in [0, 1]. The
// quad-mesh caps build their rings with it. It points at both shapes and owns
// neither: they must outlive every apply().
#ifndef CORVANE_SHAPES_SHAPEINTERPOLATION_H
#define CORVANE_SHAPES_SHAPEINTERPOLATION_H

#include "shapes/shape.h"

template <typename T>
class ShapeInterpolation {
public:
  ShapeInterpolation();

  void setSourceShape(const Shape<T>& shape) { sourceShape = &shape; }
  void setTargetShape(const Shape<T>& shape) { targetShape = &shape; }

  // Makes shape (of the source's family) the step-t blend on vertex storage
  // of its own. t = 1 gives the target exactly, t = 0 or NaN the source.
  // Refused, with shape unchanged: no source or target (ProgramError), t
  // outside [0, 1] (UsageError), a target with fewer vertices than the
  // source (SizeError).
  void apply(const T t, Shape<T>& shape) const;

private:
  const Shape<T>* sourceShape;
  const Shape<T>* targetShape;
};

#endif
