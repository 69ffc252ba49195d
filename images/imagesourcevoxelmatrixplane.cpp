/*
 * Attaches a float volume by pointer only; clones share the matrix.
 */
#include "images/imagesourcevoxelmatrixplane.h"

#include "images/voxelmatrix.h"

ImageSourceVoxelMatrixPlane::ImageSourceVoxelMatrixPlane() = default;

ImageSourceVoxelMatrixPlane* ImageSourceVoxelMatrixPlane::clone() const {
  return new ImageSourceVoxelMatrixPlane(*this);
}

void ImageSourceVoxelMatrixPlane::setVoxelMatrix(VoxelMatrix<float>& matrix) {
  voxelMatrix = &matrix;
  // Sizes are copied now, so a later resize of the matrix is not seen here.
  sizes = matrix.getSize();
}
