#include "painters/voxelmatrixslicepaintergl.h"

#include "support/raise.h"
#include "support/usageerror.h"

template <typename T, typename V>
VoxelMatrixSlicePainterGL<T, V>::VoxelMatrixSlicePainterGL()
    : voxelMatrix(nullptr), imagePainter(), origin(3), direction(2), currentSlice(-1), sliceImage(), guard(nullptr) {
  origin.setZeros();
}

template <typename T, typename V>
VoxelMatrixSlicePainterGL<T, V>::~VoxelMatrixSlicePainterGL() {
  GLContextScope scope(guard);
  imagePainter.glClear();
  sliceImage.reset();
}

template <typename T, typename V>
void VoxelMatrixSlicePainterGL<T, V>::setContextGuard(GLContextGuard* g) {
  guard = g;
  imagePainter.setContextGuard(g);
}

template <typename T, typename V>
void VoxelMatrixSlicePainterGL<T, V>::setVoxelMatrix(const VoxelMatrix<V>& matrix) {
  // A file's header alone has sizes but no slices to show; the painter keeps
  // what it shows.
  if (matrix.isHeaderOnly())
    raise<UsageError>("void VoxelMatrixSlicePainterGL<T, V>::setVoxelMatrix(const VoxelMatrix<V>&)",
                      "Voxel matrix holds no data");
  GLContextScope scope(guard);
  // The previous volume's slice goes with it, also when the new volume has
  // no slice to show.
  imagePainter.glClear();
  sliceImage.reset();
  voxelMatrix = &matrix;
  imagePainter.setPixelCalibration(matrix.getVoxelCalibration().pixelCalibration());
  currentSlice = -1;
  glInit();
}

template <typename T, typename V>
void VoxelMatrixSlicePainterGL<T, V>::glInit() {
  if (voxelMatrix == nullptr) return;
  GLContextScope scope(guard);
  setCurrentSlice(0);
}

template <typename T, typename V>
void VoxelMatrixSlicePainterGL<T, V>::setCurrentSlice(int k) {
  // The volume may have been turned into a header since it was attached.
  if (voxelMatrix == nullptr || voxelMatrix->isHeaderOnly() || k == currentSlice || k < 0 ||
      k >= voxelMatrix->getSize3())
    return;
  const Vector<float>& d = voxelMatrix->getVoxelCalibration().getVoxelSize();
  const T X = static_cast<T>(voxelMatrix->getSize1()) * d[0];
  const T Y = static_cast<T>(voxelMatrix->getSize2()) * d[1];
  const T z = d[2] * static_cast<T>(k) + (origin.getSize() > 2 ? origin[2] : T(0));
  const T plane[4][3] = {{0, 0, z}, {X, 0, z}, {X, Y, z}, {0, Y, z}};
  Vertices<T> corners(3, 4, 0, 0);
  for (int c = 0; c < 4; ++c) {
    for (int a = 0; a < 3; ++a) corners[c][a] = plane[c][a];
    // (x, y, z) becomes (z, x, y).
    if (direction == 0) corners[c].circShift();
  }

  GLContextScope scope(guard);
  // The image painter must let go of the old slice before it is released;
  // until the new one is shown no slice counts as current, so that a failed
  // change can be retried.
  imagePainter.glClear();
  sliceImage.reset();
  currentSlice = -1;
  auto image = std::make_unique<Image>();
  (*voxelMatrix)[k].convertToImage(*image, 8);
  sliceImage = std::move(image);
  imagePainter.setImage(*sliceImage);
  imagePainter.setCorners(corners);
  currentSlice = k;
}

template <typename T, typename V>
BoundingBox<T> VoxelMatrixSlicePainterGL<T, V>::boundingBox() const {
  if (voxelMatrix == nullptr) return BoundingBox<T>();
  const Vector<float>& d = voxelMatrix->getVoxelCalibration().getVoxelSize();
  Vector<T> extent(3);
  extent[0] = static_cast<T>(voxelMatrix->getSize1()) * d[0];
  extent[1] = static_cast<T>(voxelMatrix->getSize2()) * d[1];
  extent[2] = static_cast<T>(voxelMatrix->getSize3()) * d[2];
  // The same rotation as the corners of the slices.
  if (direction == 0) extent.circShift();
  Vector<T> zero(3);
  zero.setZeros();
  return BoundingBox<T>(origin + zero, origin + extent);
}

template class VoxelMatrixSlicePainterGL<float, float>;
