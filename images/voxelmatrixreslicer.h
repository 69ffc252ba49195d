// VoxelMatrixReslicer<T>: turns a volume so that its rows become its slices,
// the axes and the voxel size rotated with them. The application shows every
// volume it opens through such a copy. Built for int, float, double and long
// double.
#ifndef CORVANE_IMAGES_VOXELMATRIXRESLICER_H
#define CORVANE_IMAGES_VOXELMATRIXRESLICER_H

#include "images/voxelmatrix.h"

template <typename T>
class VoxelMatrixReslicer {
public:
  // result(i, j, k) = m(k, i, j): sizes (a, b, c) become (b, c, a) and the
  // voxel size (h, w, d) becomes (w, d, h); the length unit is kept.
  // UsageError for a header-only matrix.
  VoxelMatrix<T> resliceAlongDimension1(const VoxelMatrix<T>& m) const;
};

#endif
