// Voxel matrices with recognisable contents for the voxel-matrix tests.
#ifndef CORVANE_TESTS_IMAGES_VOXELTESTING_H
#define CORVANE_TESTS_IMAGES_VOXELTESTING_H

#include "images/voxelmatrix.h"

// Voxel (i, j, k) holds 100 k + 10 i + j, converted to T.
template <typename T>
VoxelMatrix<T> numbered(int s1, int s2, int s3) {
  VoxelMatrix<T> m(s1, s2, s3);
  for (int k = 0; k < s3; ++k)
    for (int i = 0; i < s1; ++i)
      for (int j = 0; j < s2; ++j) m(i, j, k) = static_cast<T>(100 * k + 10 * i + j);
  return m;
}

template <typename T>
VoxelMatrix<T> filled(int s1, int s2, int s3, T value) {
  VoxelMatrix<T> m(s1, s2, s3);
  m.fill(value);
  return m;
}

inline VoxelCalibration calibration(int exponent, float height, float width, float depth) {
  VoxelCalibration c;
  LengthUnit unit;
  unit.setScale(exponent);
  c.setLengthUnit(unit);
  c.setVoxelHeight(height);
  c.setVoxelWidth(width);
  c.setVoxelDepth(depth);
  return c;
}

#endif
