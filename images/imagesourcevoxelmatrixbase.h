// ImageSourceVoxelMatrixBase: one slice of a volume of float values, either
// in memory or in a ".vm" file. The depth reported is that of the stored
// floats (32); the image reader makes 16-bit or 8-bit images of them.
#ifndef CORVANE_IMAGES_IMAGESOURCEVOXELMATRIXBASE_H
#define CORVANE_IMAGES_IMAGESOURCEVOXELMATRIXBASE_H

#include "images/imagesource.h"

class ImageSourceVoxelMatrixBase : public ImageSource {
public:
  int getSize1() const override;
  int getSize2() const override;
  int getDepth() const override { return 32; }
  const Colormap* getColormap() const override { return nullptr; }

  // Stored without a check; -1 while none is chosen.
  void setPlane(int p) { plane = p; }
  int getPlane() const { return plane; }

protected:
  ImageSourceVoxelMatrixBase();

  // (0, 0) until a matrix is known, then its rows, columns and slices.
  Vector<int> sizes;
  int plane = -1;
};

#endif
