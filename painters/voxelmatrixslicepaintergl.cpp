#include "painters/voxelmatrixslicepaintergl.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "support/raise.h"
#include "support/usageerror.h"

namespace {

// The finite range of a volume and whether every finite value is a whole
// number from 0 to 255. NaN and infinities take no part.
template <typename V>
struct GreyRange {
  bool byteSized = true;
  V lowest = V(0);
  V highest = V(0);
};

template <typename V>
GreyRange<V> greyRange(const VoxelMatrix<V>& matrix) {
  const int slices = matrix.getSize3();
  const int rows = matrix.getSize1();
  const int columns = matrix.getSize2();
  // Start from the other end of the type's range, so that the first finite
  // value replaces both bounds; a volume without one keeps them crossed.
  V lowest = std::numeric_limits<V>::max();
  V highest = std::numeric_limits<V>::lowest();
  bool whole = true;
  // min, max and "and" give the same result in any order: the parallel
  // pass is exact, whatever the thread count. Small volumes stay on the
  // calling thread, where starting a team would cost more than the pass.
  const std::int64_t voxels = std::int64_t(slices) * rows * columns;
#pragma omp parallel for schedule(static) reduction(min : lowest) reduction(max : highest) reduction(&& : whole) \
    if (voxels >= (std::int64_t(1) << 20))
  for (int k = 0; k < slices; ++k) {
    const PixelMatrix<V>& plane = matrix[k];
    for (int i = 0; i < rows; ++i) {
      const V* row = plane[i].data();
      for (int j = 0; j < columns; ++j) {
        const V v = row[j];
        if (v >= V(0) && v <= V(255)) {
          // Tested only within 0..255, where the cast to int is defined
          // and can drop nothing but a fraction.
          whole = whole && static_cast<V>(static_cast<int>(v)) == v;
        } else if (!std::isfinite(v)) {
          continue;
        }
        lowest = v < lowest ? v : lowest;
        highest = v > highest ? v : highest;
      }
    }
  }
  GreyRange<V> range;
  if (!(lowest <= highest)) return range;  // no finite value
  range.byteSized = whole && lowest >= V(0) && highest <= V(255);
  range.lowest = lowest;
  range.highest = highest;
  return range;
}

}  // namespace

template <typename T, typename V>
VoxelMatrixSlicePainterGL<T, V>::VoxelMatrixSlicePainterGL()
    : voxelMatrix(nullptr),
      imagePainter(),
      origin(3),
      direction(2),
      currentSlice(-1),
      sliceImage(),
      guard(nullptr),
      byteSized(true),
      lowest(0),
      highest(0) {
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
  // Taken once here: a slice change then costs one conversion of its plane,
  // and every slice of the volume is seen under the same map.
  const GreyRange<V> range = greyRange(matrix);
  byteSized = range.byteSized;
  lowest = range.lowest;
  highest = range.highest;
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
  const PixelMatrix<V>& slice = (*voxelMatrix)[k];
  if (byteSized) {
    slice.convertToImage(*image, 8);
  } else {
    // NaN and -inf fall to 0 and +inf to 255 there; a volume of one finite
    // value, whose window is empty, comes out black.
    slice.convertToImage(*image, lowest, highest, 0, 255);
    // The window conversion gives the image no calibration; the slice's
    // image carries it, as a byte-sized one does.
    ImageHeader header = image->getHeader();
    header.setPixelCalibration(slice.getPixelCalibration());
    image->setHeader(header);
  }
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
