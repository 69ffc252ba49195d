/*
 * Helpers that every image source shares: the (rows, columns) pair, a header read into a fresh
 * object so that a failed read changes nothing of the caller's, and a cleared fallback header.
 */
#include "images/imagesource.h"

#include "images/imageheader.h"
#include "images/imagereader.h"
#include "support/exception.h"

ImageSource::~ImageSource() = default;

Vector<int> ImageSource::getSize() const {
  Vector<int> size(2);
  size[0] = getSize1();
  size[1] = getSize2();
  return size;
}

std::unique_ptr<ImageHeader> ImageSource::readHeader(const std::string& path, const char* call) {
  auto header = std::make_unique<ImageHeader>();
  try {
    ImageReader reader;
    reader.read(*header, path);
  } catch (Exception& e) {
    e.addWhere(call);
    throw;
  }
  return header;
}

const ImageHeader& ImageSource::headerOrEmpty(const ImageHeader* header) {
  // One function-local cleared header, built on first use, serves every call.
  static const ImageHeader empty;
  return header ? *header : empty;
}
