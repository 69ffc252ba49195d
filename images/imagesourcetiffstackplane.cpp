/*
 * Answers the image-source queries for one TIFF page from a header that setTiffStackFilename
 * reads. Until a read succeeds, sizes, depth and page count are 0 and the colormap is null.
 * clone() copies the shared pointer, so clones share one header and never read the file again.
 */
#include "images/imagesourcetiffstackplane.h"

#include "images/imageheader.h"

ImageSourceTiffStackPlane::ImageSourceTiffStackPlane() = default;

ImageSourceTiffStackPlane* ImageSourceTiffStackPlane::clone() const { return new ImageSourceTiffStackPlane(*this); }

int ImageSourceTiffStackPlane::getSize1() const { return header ? header->getHeight() : 0; }

int ImageSourceTiffStackPlane::getSize2() const { return header ? header->getWidth() : 0; }

int ImageSourceTiffStackPlane::getDepth() const { return header ? header->getDepth() : 0; }

const Colormap* ImageSourceTiffStackPlane::getColormap() const { return header ? header->getColormap() : nullptr; }

void ImageSourceTiffStackPlane::setTiffStackFilename(const std::string& path) {
  // The read goes into a local first: if readHeader raises, path and header keep their old values,
  // so the source never pairs a new name with an old header.
  std::shared_ptr<const ImageHeader> read = readHeader(path, "void ImageSourceTiffStackPlane::setTiffStackFilename(const string&)");
  tiffStackFilename = path;
  header = std::move(read);
}

// The page count comes from the header; setPlane does not check plane numbers against it.
int ImageSourceTiffStackPlane::getNumImages() const { return header ? header->getPlanes() : 0; }

const PixelCalibration& ImageSourceTiffStackPlane::getPixelCalibration() const {
  return headerOrEmpty(header.get()).getPixelCalibration();
}

float ImageSourceTiffStackPlane::getVoxelSizeZ() const { return headerOrEmpty(header.get()).getVoxelSizeZ(); }

float ImageSourceTiffStackPlane::getVoxelSizeX() const { return headerOrEmpty(header.get()).getVoxelSizeX(); }

float ImageSourceTiffStackPlane::getVoxelSizeY() const { return headerOrEmpty(header.get()).getVoxelSizeY(); }
