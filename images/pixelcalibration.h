// PixelCalibration: the physical size of one pixel of a 2-D raster (width,
// height, aspect ratio, each given or not) in one length unit. Image headers
// and pixel matrices carry one; the TIFF reader fills it and the writer
// stores it; compute() derives a missing value from the given ones.
#ifndef CORVANE_IMAGES_PIXELCALIBRATION_H
#define CORVANE_IMAGES_PIXELCALIBRATION_H

#include "linalg/vremivector.h"
#include "support/lengthunit.h"

class PixelCalibration {
public:
  PixelCalibration();
  // Sizes 1, nothing given, the metre.
  void clear();

  void setLengthUnit(const LengthUnit& unit) { lengthUnit = unit; }
  const LengthUnit& getLengthUnit() const { return lengthUnit; }

  void setPixelWidth(float w);
  void setPixelHeight(float h);
  void setAspectRatio(float r);
  float getPixelWidth() const { return pixelWidth; }
  float getPixelHeight() const { return pixelHeight; }
  float getAspectRatio() const { return aspectRatio; }
  bool isPixelWidthUndefined() const { return pixelWidthUndefined; }
  bool isPixelHeightUndefined() const { return pixelHeightUndefined; }
  bool isAspectRatioUndefined() const { return aspectRatioUndefined; }

  // (pixel height, pixel width).
  Vector<float> getPixelSize() const;
  float pixelDiagonal() const;

  // Fills at most one value from the given ones; the flags stay as they are,
  // so a derived value is still "not given". True when a value was stored.
  bool compute();

  // The three sizes only, compared exactly; unit and flags take no part.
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
