// The physical size of one pixel of a raster: width (column spacing), height
// (row spacing) and their ratio, each given or not, in one length unit. Image
// headers and pixel matrices carry one; compute() derives a missing value.
#ifndef CORVANE_IMAGES_PIXELCALIBRATION_H
#define CORVANE_IMAGES_PIXELCALIBRATION_H

#include "linalg/vremivector.h"
#include "support/lengthunit.h"

class PixelCalibration {
public:
  PixelCalibration();

  // Back to the initial state: sizes 1, nothing given, the metre.
  void clear();

  void setLengthUnit(const LengthUnit& unit) { lengthUnit = unit; }
  const LengthUnit& getLengthUnit() const { return lengthUnit; }

  // Each setter marks its value as given; nothing is checked.
  void setPixelWidth(float w);
  void setPixelHeight(float h);
  void setAspectRatio(float r);
  float getPixelWidth() const { return pixelWidth; }
  float getPixelHeight() const { return pixelHeight; }
  float getAspectRatio() const { return aspectRatio; }
  bool isPixelWidthUndefined() const { return pixelWidthUndefined; }
  bool isPixelHeightUndefined() const { return pixelHeightUndefined; }
  bool isAspectRatioUndefined() const { return aspectRatioUndefined; }

  // (height, width): height first, like the row index.
  Vector<float> getPixelSize() const;
  float pixelDiagonal() const;

  // Fills in at most one missing value from the given ones, in single
  // precision. Derived values stay marked as not given, so a later change of
  // a given value is derived again. True when a value was stored.
  bool compute();

  // Exact float comparison of the three values; unit and flags take no part.
  bool operator==(const PixelCalibration& other) const;
  bool operator!=(const PixelCalibration& other) const { return !(*this == other); }

private:
  float pixelWidth;
  float pixelHeight;
  float aspectRatio;
  bool pixelWidthUndefined;
  bool pixelHeightUndefined;
  bool aspectRatioUndefined;
  LengthUnit lengthUnit;
};

#endif
