/*
 * Answers the image-source queries for one LSM plane from a header that setLSMStackFilename reads.
 * Until a read succeeds, sizes, depth, image count and channel are 0 and the colormap is null. The
 * header is held by shared pointer, so the copy that clone() makes shares it instead of reading
 * the file again.
 */
#include "images/imagesourcelsmstackplane.h"

#include "images/imageheader.h"

ImageSourceLSMStackPlane::ImageSourceLSMStackPlane() = default;

ImageSourceLSMStackPlane* ImageSourceLSMStackPlane::clone() const { return new ImageSourceLSMStackPlane(*this); }

int ImageSourceLSMStackPlane::getSize1() const { return header ? header->getHeight() : 0; }

int ImageSourceLSMStackPlane::getSize2() const { return header ? header->getWidth() : 0; }

int ImageSourceLSMStackPlane::getDepth() const { return header ? header->getDepth() : 0; }

const Colormap* ImageSourceLSMStackPlane::getColormap() const { return header ? header->getColormap() : nullptr; }

void ImageSourceLSMStackPlane::setLSMStackFilename(const std::string& path) {
  // The header is read into a local before any member is touched, so if readHeader raises, the old
  // path and header both stay. The signature string names this call in the error.
  std::shared_ptr<const ImageHeader> read = readHeader(path, "void ImageSourceLSMStackPlane::setLSMStackFilename(const string&)");
  lsmStackFilename = path;
  header = std::move(read);
}

int ImageSourceLSMStackPlane::getNumImages() const { return header ? header->getPlanes() : 0; }

const PixelCalibration& ImageSourceLSMStackPlane::getPixelCalibration() const {
  return headerOrEmpty(header.get()).getPixelCalibration();
}

float ImageSourceLSMStackPlane::getVoxelSizeZ() const { return headerOrEmpty(header.get()).getVoxelSizeZ(); }

// Returns the header's channel value itself, not the frame chosen by setFrame.
int ImageSourceLSMStackPlane::getChannel() const { return header ? header->getChannels() : 0; }

int ImageSourceLSMStackPlane::getNewSubFileType() const { return headerOrEmpty(header.get()).getNewSubFileType(); }
