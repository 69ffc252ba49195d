// The physical size of one voxel of a VoxelMatrix: element 0 the spacing of
// rows (voxel height), 1 of columns (voxel width), 2 of slices (voxel depth),
// in one length unit. Always exactly three sizes.
#ifndef CORVANE_IMAGES_VOXELCALIBRATION_H
#define CORVANE_IMAGES_VOXELCALIBRATION_H

#include "images/pixelcalibration.h"
#include "linalg/vremivector.h"
#include "support/lengthunit.h"

class VoxelCalibration {
public:
  VoxelCalibration();

  void setLengthUnit(const LengthUnit& unit) { lengthUnit = unit; }
  const LengthUnit& getLengthUnit() const { return lengthUnit; }

  // SizeError unless size holds exactly three values; then copies them.
  void setVoxelSize(const Vector<float>& size);
  const Vector<float>& getVoxelSize() const { return voxelSize; }

  void setVoxelHeight(float h) { voxelSize[0] = h; }
  float getVoxelHeight() const { return voxelSize[0]; }
  void setVoxelWidth(float w) { voxelSize[1] = w; }
  float getVoxelWidth() const { return voxelSize[1]; }
  void setVoxelDepth(float d) { voxelSize[2] = d; }
  float getVoxelDepth() const { return voxelSize[2]; }

  // The calibration of one slice: pixel height the voxel height, pixel width
  // the voxel width, both given, the ratio derived.
  PixelCalibration pixelCalibration() const;

private:
  LengthUnit lengthUnit;
  Vector<float> voxelSize;
};

#endif
