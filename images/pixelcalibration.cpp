/*
 * Keeps width, height and aspect ratio, each with a flag saying whether it was given. Setters
 * clear the flag, clear() restores the constructor's state, and compute() fills one missing value
 * from the others.
 */
#include "images/pixelcalibration.h"

#include <cmath>

PixelCalibration::PixelCalibration() { clear(); }

void PixelCalibration::clear() {
  pixelWidth = pixelHeight = aspectRatio = 1.0f;
  pixelWidthUndefined = pixelHeightUndefined = aspectRatioUndefined = true;
  lengthUnit.setScale(0);
}

void PixelCalibration::setPixelWidth(float w) {
  pixelWidth = w;
  pixelWidthUndefined = false;
}

void PixelCalibration::setPixelHeight(float h) {
  pixelHeight = h;
  pixelHeightUndefined = false;
}

void PixelCalibration::setAspectRatio(float r) {
  aspectRatio = r;
  aspectRatioUndefined = false;
}

// Height comes first to match the (rows, columns) order.
Vector<float> PixelCalibration::getPixelSize() const {
  Vector<float> size(2);
  size[0] = pixelHeight;
  size[1] = pixelWidth;
  return size;
}

// For example, a width of 3 and a height of 4 give 5.
float PixelCalibration::pixelDiagonal() const {
  return std::sqrt(pixelWidth * pixelWidth + pixelHeight * pixelHeight);
}

// Aspect ratio means height divided by width. With a ratio of 2 and a width of 3, height becomes
// 6; with only a ratio, the default width of 1 gives a height of 2. Without a ratio, one given
// size is copied to the other (square pixels), or both given sizes yield the ratio.
bool PixelCalibration::compute() {
  if (!aspectRatioUndefined) {
    if (pixelHeightUndefined) {
      pixelHeight = aspectRatio * pixelWidth;
      return true;
    }
    if (pixelWidthUndefined) {
      pixelWidth = pixelHeight / aspectRatio;
      return true;
    }
    // A ratio plus both sizes leaves nothing to fill; the same holds when nothing at all was
    // given.
    return false;
  }
  if (pixelWidthUndefined && pixelHeightUndefined) return false;
  if (pixelWidthUndefined) {
    pixelWidth = pixelHeight;
  } else if (pixelHeightUndefined) {
    pixelHeight = pixelWidth;
  } else {
    aspectRatio = pixelHeight / pixelWidth;
  }
  return true;
}

bool PixelCalibration::operator==(const PixelCalibration& other) const {
  return pixelWidth == other.pixelWidth && pixelHeight == other.pixelHeight && aspectRatio == other.aspectRatio;
}
