/*
 * Keeps a slice's sizes in a vector that derived sources fill; both read 0 until then.
 */
#include "images/imagesourcevoxelmatrixbase.h"

ImageSourceVoxelMatrixBase::ImageSourceVoxelMatrixBase() : sizes(2) {
  sizes[0] = 0;
  sizes[1] = 0;
}

int ImageSourceVoxelMatrixBase::getSize1() const { return sizes[0]; }

int ImageSourceVoxelMatrixBase::getSize2() const { return sizes[1]; }
