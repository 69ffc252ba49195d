#include "images/voxelmatrixreslicer.h"

#include <algorithm>

#include "support/raise.h"
#include "support/usageerror.h"

namespace {

// Edge of the square tiles the copy walks: a tile's reads and writes both
// stay within a few cache lines per row, whichever axis is contiguous.
constexpr int kTile = 32;

}  // namespace

template <typename T>
VoxelMatrix<T> VoxelMatrixReslicer<T>::resliceAlongDimension1(const VoxelMatrix<T>& m) const {
  if (m.isHeaderOnly())
    raise<UsageError>("VoxelMatrix<T> VoxelMatrixReslicer<T>::resliceAlongDimension1(const VoxelMatrix<T>&) const",
                      "Voxel matrix holds no data");
  const int a = m.getSize1();
  const int b = m.getSize2();
  const int c = m.getSize3();
  VoxelMatrix<T> result(b, c, a);
  // Slice k of the result is row k of the input, transposed: input row k of
  // slice s is column s of the result. Tiles over (input slice, input column)
  // keep both sides cached.
  for (int k = 0; k < a; ++k)
    for (int s0 = 0; s0 < c; s0 += kTile)
      for (int j0 = 0; j0 < b; j0 += kTile) {
        const int s1 = std::min(c, s0 + kTile);
        const int j1 = std::min(b, j0 + kTile);
        PixelMatrix<T>& out = result[k];
        for (int s = s0; s < s1; ++s) {
          const T* in = &m(k, 0, s);
          for (int j = j0; j < j1; ++j) out[j][s] = in[j];
        }
      }
  VoxelCalibration calibration = m.getVoxelCalibration();
  const Vector<float>& size = m.getVoxelCalibration().getVoxelSize();
  Vector<float> rotated(3);
  rotated[0] = size[1];
  rotated[1] = size[2];
  rotated[2] = size[0];
  calibration.setVoxelSize(rotated);
  result.setVoxelCalibration(calibration);
  return result;
}

template class VoxelMatrixReslicer<int>;
template class VoxelMatrixReslicer<float>;
template class VoxelMatrixReslicer<double>;
template class VoxelMatrixReslicer<long double>;
