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

// Volumes from 2^20 voxels on are split over the threads; below, starting
// a team would cost more than the pass.
constexpr std::int64_t parallelVoxels = std::int64_t(1) << 20;

// The bounds of the values of a volume that pass keep. min and max give the
// same result in any order, so the parallel pass is exact, whatever the
// thread count.
template <typename V, typename Keep>
void bounds(const VoxelMatrix<V>& matrix, Keep keep, V& lowest, V& highest) {
  const int slices = matrix.getSize3(), rows = matrix.getSize1(), columns = matrix.getSize2();
  V low = lowest, high = highest;
#pragma omp parallel for schedule(static) reduction(min : low) reduction(max : high) \
    if (std::int64_t(slices) * rows * columns >= parallelVoxels)
  for (int k = 0; k < slices; ++k) {
    const PixelMatrix<V>& plane = matrix[k];
    for (int i = 0; i < rows; ++i) {
      const V* row = plane[i].data();
      for (int j = 0; j < columns; ++j) {
        const V v = row[j];
        if (!keep(v)) continue;
        if (v < low) low = v;
        if (v > high) high = v;
      }
    }
  }
  lowest = low;
  highest = high;
}

template <typename V>
GreyRange<V> greyRange(const VoxelMatrix<V>& matrix) {
  // NaN fails every comparison, so a plain pass leaves it out; infinities
  // are rare, and only when one reached a bound is a second pass made that
  // leaves them out too.
  const V inf = std::numeric_limits<V>::infinity();
  V lowest = inf, highest = -inf;
  bounds(matrix, [](V) { return true; }, lowest, highest);
  if (std::isinf(lowest) || std::isinf(highest)) {
    lowest = inf;
    highest = -inf;
    bounds(matrix, [](V v) { return std::isfinite(v); }, lowest, highest);
  }
  GreyRange<V> range;
  if (!(lowest <= highest)) return range;  // no finite value
  range.lowest = lowest;
  range.highest = highest;
  range.byteSized = lowest >= V(0) && highest <= V(255);
  if (!range.byteSized) return range;
  // Every finite value lies in 0..255 now. Adding and taking away 2^(p-1),
  // p the mantissa's digits, rounds such a value to a whole number, and
  // leaves infinities as they are; NaN fails both comparisons. Slices after
  // the first fraction found are skipped.
  const V round = std::ldexp(V(1), std::numeric_limits<V>::digits - 1);
  const int slices = matrix.getSize3(), rows = matrix.getSize1(), columns = matrix.getSize2();
  bool whole = true;
#pragma omp parallel for schedule(static) reduction(&& : whole) \
    if (std::int64_t(slices) * rows * columns >= parallelVoxels)
  for (int k = 0; k < slices; ++k) {
    if (!whole) continue;
    const PixelMatrix<V>& plane = matrix[k];
    for (int i = 0; i < rows && whole; ++i) {
      const V* row = plane[i].data();
      bool fraction = false;
      for (int j = 0; j < columns; ++j) {
        const V v = row[j];
        const V r = (v + round) - round;
        fraction = fraction | (r < v) | (r > v);
      }
      whole = !fraction;
    }
  }
  range.byteSized = whole;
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
