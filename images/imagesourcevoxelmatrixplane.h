// ImageSourceVoxelMatrixPlane: one slice of a VoxelMatrix<float> that the
// caller keeps alive while the source (or a clone) refers to it. The sizes
// are those of the matrix when it was attached.
#ifndef CORVANE_IMAGES_IMAGESOURCEVOXELMATRIXPLANE_H
#define CORVANE_IMAGES_IMAGESOURCEVOXELMATRIXPLANE_H

#include "images/imagesourcevoxelmatrixbase.h"

template <typename T>
class VoxelMatrix;

class ImageSourceVoxelMatrixPlane : public ImageSourceVoxelMatrixBase {
public:
  ImageSourceVoxelMatrixPlane();

  // Refers to the same matrix.
  ImageSourceVoxelMatrixPlane* clone() const override;
  int getType() const override { return 2; }
  bool isDefined() const override { return voxelMatrix != nullptr && plane >= 0; }

  void setVoxelMatrix(VoxelMatrix<float>& matrix);
  // Null while none is attached.
  VoxelMatrix<float>* getVoxelMatrix() const { return voxelMatrix; }

private:
  VoxelMatrix<float>* voxelMatrix = nullptr;
};

#endif
