/*
 * Names a ".vm" slice source, taking its sizes from the file's header alone.
 */
#include "images/imagesourcevoxelmatrixfileplane.h"

#include "images/voxelmatrix.h"

ImageSourceVoxelMatrixFilePlane::ImageSourceVoxelMatrixFilePlane() = default;

ImageSourceVoxelMatrixFilePlane* ImageSourceVoxelMatrixFilePlane::clone() const {
  return new ImageSourceVoxelMatrixFilePlane(*this);
}

void ImageSourceVoxelMatrixFilePlane::setVoxelMatrixFilename(const std::string& path) {
  VoxelMatrix<float> header;
  // Runs before path and sizes are assigned, so a header error changes neither.
  header.loadHeader(path);
  voxelMatrixFilename = path;
  sizes = header.getSize();
}
