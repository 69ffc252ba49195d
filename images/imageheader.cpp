/*
 * Keeps each header's colormap private to it: setColormap installs a fresh copy, deleteColormap,
 * clear and the destructor free it, and swap trades the pointers, so no two headers share one.
 * Assignment and equality cover the descriptive fields only, never the channel, subfile and voxel
 * extras.
 */
#include "images/imageheader.h"

#include <utility>

#include "images/colormap.h"

// colormap must be null before clear(), which deletes it.
ImageHeader::ImageHeader() : colormap(nullptr) { clear(); }

ImageHeader::ImageHeader(const ImageHeader& other) : colormap(nullptr) {
  clear();
  *this = other;
}

ImageHeader& ImageHeader::operator=(const ImageHeader& other) {
  if (this == &other) return *this;
  format = other.format;
  height = other.height;
  width = other.width;
  planes = other.planes;
  depth = other.depth;
  pixelCalibration = other.pixelCalibration;
  // depth is assigned first, so setColormap's depth-8 test sees the source's depth; without a
  // source colormap the target keeps its own.
  if (other.colormap) setColormap(*other.colormap);
  return *this;
}

ImageHeader::~ImageHeader() { deleteColormap(); }

void ImageHeader::clear() {
  height = width = planes = depth = 0;
  pixelCalibration.clear();
  deleteColormap();
  format = FormatNone;
}

void ImageHeader::swap(ImageHeader& other) {
  std::swap(width, other.width);
  std::swap(height, other.height);
  std::swap(planes, other.planes);
  std::swap(depth, other.depth);
  std::swap(pixelCalibration, other.pixelCalibration);
  std::swap(format, other.format);
  std::swap(colormap, other.colormap);
}

// The colormap is not compared, so Image::setHeader skips a header that differs only in its
// palette.
bool ImageHeader::operator==(const ImageHeader& other) const {
  return width == other.width && height == other.height && planes == other.planes && depth == other.depth &&
         format == other.format && pixelCalibration == other.pixelCalibration;
}

void ImageHeader::setColormap(const Colormap& map) {
  if (depth != 8) return;
  // Copy first: map may be the colormap this header owns.
  auto* copy = new Colormap(map);
  delete colormap;
  colormap = copy;
}

void ImageHeader::deleteColormap() {
  delete colormap;
  colormap = nullptr;
}

const char* ImageHeader::formatName(ImageFormat f) {
  switch (f) {
    case FormatNone:
      return "None";
    case FormatUnknown:
      return "Unknwon";
    case FormatIMG:
      return "IMG";
    case FormatTiff:
      return "Tiff";
    case FormatLSM:
      return "LSM";
  }
  return "";
}
