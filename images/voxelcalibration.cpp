/*
 * Holds a voxel's three physical sizes and its length unit, each size starting at 1, and derives
 * the calibration of one slice from the row and column sizes.
 */
#include "images/voxelcalibration.h"

#include "support/raise.h"
#include "support/sizeerror.h"

VoxelCalibration::VoxelCalibration() : lengthUnit(), voxelSize(3) {
  voxelSize.setOnes();
}

void VoxelCalibration::setVoxelSize(const Vector<float>& size) {
  if (size.getSize() != 3)
    raise<SizeError>("void VoxelCalibration::setVoxelSize(const Vector<float>&)",
                     "Size vector does not contain three values as expected");
  // Element by element: size may be this calibration's own vector.
  for (int i = 0; i < 3; ++i) voxelSize[i] = size[i];
}

// Depth, element 2, is dropped: a slice has only rows and columns.
PixelCalibration VoxelCalibration::pixelCalibration() const {
  PixelCalibration c;
  c.setLengthUnit(lengthUnit);
  c.setPixelHeight(voxelSize[0]);
  c.setPixelWidth(voxelSize[1]);
  c.compute();
  return c;
}
