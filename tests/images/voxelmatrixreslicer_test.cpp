/*
 * Typed tests check that resliceAlongDimension1 returns a new matrix with its axes rotated left:
 * sizes (s1, s2, s3) become (s2, s3, s1), and voxel (i, j, k) comes from source voxel (k, i, j).
 * Voxel sizes rotate the same way, while the length-unit scale is carried over unchanged. The
 * source must be left untouched, three reslices must give back the original, and empty dimensions
 * must still rotate. A matrix filled only by loadHeader must raise UsageError. The numbered()
 * helper makes every voxel's value encode its coordinates, so any misplaced voxel shows up as a
 * wrong value.
 */
#include "images/voxelmatrixreslicer.h"

#include <gtest/gtest.h>

#include "support/usageerror.h"
#include "tests/images/voxeltesting.h"
#include "tests/tempdir.h"
#include "tests/testing.h"

namespace {

template <typename T>
class ReslicerTest : public ::testing::Test {};

using ReslicedTypes = ::testing::Types<int, float, double, long double>;
TYPED_TEST_SUITE(ReslicerTest, ReslicedTypes);

// Checks the size rotation first, then every voxel. ASSERT stops at the first mismatch, so a
// broken reslice does not flood the output, and the streamed indices name the failing voxel.
template <typename T>
void expectResliced(const VoxelMatrix<T>& m, const VoxelMatrix<T>& r) {
  ASSERT_EQ(r.getSize1(), m.getSize2());
  ASSERT_EQ(r.getSize2(), m.getSize3());
  ASSERT_EQ(r.getSize3(), m.getSize1());
  for (int k = 0; k < r.getSize3(); ++k)
    for (int i = 0; i < r.getSize1(); ++i)
      for (int j = 0; j < r.getSize2(); ++j) ASSERT_EQ(r(i, j, k), m(k, i, j)) << i << " " << j << " " << k;
}

TYPED_TEST(ReslicerTest, RotatesAxesVoxelsAndVoxelSize) {
  // 2 x 3 x 4 is small; 37 x 70 x 33 crosses the copy's tile edges unevenly.
  for (const auto& sizes : {std::vector<int>{2, 3, 4}, std::vector<int>{37, 70, 33}}) {
    VoxelMatrix<TypeParam> m = numbered<TypeParam>(sizes[0], sizes[1], sizes[2]);
    m.setVoxelCalibration(calibration(-6, 0.5f, 0.25f, 2.0f));
    const VoxelMatrix<TypeParam> before = m;
    const VoxelMatrix<TypeParam> r = VoxelMatrixReslicer<TypeParam>().resliceAlongDimension1(m);
    expectResliced(m, r);
    EXPECT_TRUE(m == before);
    // The calibration is height 0.5, width 0.25 and depth 2, so rotating it left gives 0.25, 2,
    // 0.5, the same rotation as the sizes.
    EXPECT_EQ(values(r.getVoxelCalibration().getVoxelSize()), (std::vector<float>{0.25f, 2.0f, 0.5f}));
    EXPECT_EQ(r.getVoxelCalibration().getLengthUnit().getScale(), -6);
  }
  const VoxelMatrix<TypeParam> m = numbered<TypeParam>(2, 3, 4);
  // Worked case: r(2, 3, 1) reads m(1, 2, 3), which numbered() set to 100*3 + 10*1 + 2 = 312.
  // Index 3 is valid in r because r is 3 x 4 x 2.
  EXPECT_EQ(VoxelMatrixReslicer<TypeParam>().resliceAlongDimension1(m)(2, 3, 1), m(1, 2, 3));
}

// Rotating three axes left three times is the identity: 5x3x4 passes through 3x4x5 and 4x5x3 and
// returns to 5x3x4. Both the voxels, compared by operator==, and the voxel sizes must come back
// unchanged.
TYPED_TEST(ReslicerTest, ThreeReslicesRestoreTheMatrix) {
  VoxelMatrix<TypeParam> m = numbered<TypeParam>(5, 3, 4);
  m.setVoxelCalibration(calibration(-3, 0.5f, 0.25f, 2.0f));
  const VoxelMatrixReslicer<TypeParam> reslicer;
  const VoxelMatrix<TypeParam> back =
      reslicer.resliceAlongDimension1(reslicer.resliceAlongDimension1(reslicer.resliceAlongDimension1(m)));
  EXPECT_TRUE(back == m);
  EXPECT_EQ(values(back.getVoxelCalibration().getVoxelSize()), values(m.getVoxelCalibration().getVoxelSize()));
}

TEST(Reslicer, EmptyMatricesGiveEmptyRotatedResults) {
  // Each case zeroes one dimension. The sizes still rotate, for example {0, 3, 4} becomes {3, 4,
  // 0}, and the calibration rotates even though there are no voxels to copy.
  for (const auto& sizes : {std::vector<int>{0, 3, 4}, std::vector<int>{2, 0, 4}, std::vector<int>{2, 3, 0}}) {
    VoxelMatrix<float> m(sizes[0], sizes[1], sizes[2]);
    m.setVoxelCalibration(calibration(0, 0.5f, 0.25f, 2.0f));
    const VoxelMatrix<float> r = VoxelMatrixReslicer<float>().resliceAlongDimension1(m);
    EXPECT_EQ(values(r.getSize()), (std::vector<int>{sizes[1], sizes[2], sizes[0]}));
    EXPECT_EQ(values(r.getVoxelCalibration().getVoxelSize()), (std::vector<float>{0.25f, 2.0f, 0.5f}));
  }
}

// The matrix gets its header from a saved file but its voxels are never read, and reslicing it
// must throw UsageError.
TEST(Reslicer, RefusesHeaderOnlyMatrices) {
  TempDir dir;
  numbered<float>(2, 3, 4).save(dir.path("m.vm"), false);
  VoxelMatrix<float> header;
  header.loadHeader(dir.path("m.vm"));
  EXPECT_THROW(VoxelMatrixReslicer<float>().resliceAlongDimension1(header), UsageError);
}

}  // namespace
