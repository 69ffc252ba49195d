/*
 * Exercises VoxelCalibration as a value type. A fresh one has unit scale 0 and sizes 1, 1, 1, and
 * the setters for height, width and depth write elements 0, 1 and 2 of the size vector. A vector
 * of any length but three is refused and the old sizes are kept. Copies are independent, and a
 * slice's PixelCalibration takes height and width but not depth.
 */
#include "images/voxelcalibration.h"

#include <gtest/gtest.h>

#include "support/sizeerror.h"
#include "tests/testing.h"

namespace {

TEST(VoxelCalibration, DefaultsAndSingleSizes) {
  VoxelCalibration c;
  EXPECT_EQ(c.getLengthUnit().getScale(), 0);
  EXPECT_EQ(values(c.getVoxelSize()), (std::vector<float>{1, 1, 1}));
  // Height is element 0, so only the first entry changes; width and depth follow below as elements
  // 1 and 2.
  c.setVoxelHeight(0.5f);
  EXPECT_EQ(values(c.getVoxelSize()), (std::vector<float>{0.5f, 1, 1}));
  c.setVoxelWidth(2);
  c.setVoxelDepth(3);
  EXPECT_EQ(c.getVoxelDepth(), 3.0f);
  EXPECT_EQ(values(c.getVoxelSize()), (std::vector<float>{0.5f, 2, 3}));
}

TEST(VoxelCalibration, SetVoxelSizeTakesExactlyThreeValues) {
  for (const std::vector<float>& bad : {std::vector<float>{1, 2}, std::vector<float>{1, 2, 3, 4}}) {
    VoxelCalibration c;
    expectError<SizeError>([&] { c.setVoxelSize(Vector<float>(bad)); },
                           "void VoxelCalibration::setVoxelSize(const Vector<float>&)",
                           "Size vector does not contain three values as expected");
    EXPECT_EQ(values(c.getVoxelSize()), (std::vector<float>{1, 1, 1}));
  }
  VoxelCalibration c;
  c.setVoxelSize(make<float>({2, 3, 5}));
  c.setVoxelSize(c.getVoxelSize());  // its own vector
  EXPECT_EQ(values(c.getVoxelSize()), (std::vector<float>{2, 3, 5}));
  VoxelCalibration copy = c;
  copy.setVoxelDepth(9);
  // Changing the copy's depth must leave the original's 5 untouched.
  EXPECT_EQ(c.getVoxelDepth(), 5.0f);
}

TEST(VoxelCalibration, PixelCalibrationOfASlice) {
  VoxelCalibration c;
  LengthUnit micro;
  micro.setScale(-6);
  c.setLengthUnit(micro);
  c.setVoxelSize(make<float>({2, 3, 5}));
  const PixelCalibration p = c.pixelCalibration();
  EXPECT_EQ(p.getPixelHeight(), 2.0f);
  EXPECT_EQ(p.getPixelWidth(), 3.0f);
  // 2 over 3 is height divided by width, yet the test still expects the aspect ratio to be flagged
  // undefined.
  EXPECT_EQ(p.getAspectRatio(), 2.0f / 3.0f);
  EXPECT_FALSE(p.isPixelHeightUndefined());
  EXPECT_FALSE(p.isPixelWidthUndefined());
  EXPECT_TRUE(p.isAspectRatioUndefined());
  EXPECT_EQ(p.getLengthUnit().getScale(), -6);
}

}  // namespace
