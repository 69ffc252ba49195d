// ImageSourceVoxelMatrixFilePlane: one slice of a ".vm" file. Naming the
// file reads its header for the sizes; the image reader loads the whole file
// for each plane it reads.
#ifndef CORVANE_IMAGES_IMAGESOURCEVOXELMATRIXFILEPLANE_H
#define CORVANE_IMAGES_IMAGESOURCEVOXELMATRIXFILEPLANE_H

#include <string>

#include "images/imagesourcevoxelmatrixbase.h"

class ImageSourceVoxelMatrixFilePlane : public ImageSourceVoxelMatrixBase {
public:
  ImageSourceVoxelMatrixFilePlane();

  ImageSourceVoxelMatrixFilePlane* clone() const override;
  int getType() const override { return 3; }
  bool isDefined() const override { return !voxelMatrixFilename.empty() && plane >= 0; }

  // Reads the file's sizes; the header reader's errors pass through and
  // leave the path and sizes as they were.
  void setVoxelMatrixFilename(const std::string& path);
  const std::string& getVoxelMatrixFilename() const { return voxelMatrixFilename; }

private:
  std::string voxelMatrixFilename;
};

#endif
