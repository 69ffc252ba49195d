/*
 * Wraps one image file: its name and a header that this source alone owns, which answer size,
 * depth, colormap and calibration. Without a header those answer zero, null or a cleared header.
 * Naming a file reads the header before any member changes.
 */
#include "images/imagesourcefile.h"

#include "images/imageheader.h"

ImageSourceFile::ImageSourceFile() = default;

ImageSourceFile::ImageSourceFile(const ImageSourceFile& other) : ImageSource(other) { *this = other; }

ImageSourceFile& ImageSourceFile::operator=(const ImageSourceFile& other) {
  if (this == &other) return *this;
  std::unique_ptr<ImageHeader> copy;
  // The header copy is made before any member is assigned, so a throwing copy leaves this source
  // whole; a source without a name takes no header.
  if (!other.filename.empty() && other.header) copy = std::make_unique<ImageHeader>(*other.header);
  filename = other.filename;
  header = std::move(copy);
  return *this;
}

ImageSourceFile::~ImageSourceFile() = default;

ImageSourceFile* ImageSourceFile::clone() const { return new ImageSourceFile(*this); }

int ImageSourceFile::getSize1() const { return header ? header->getHeight() : 0; }

int ImageSourceFile::getSize2() const { return header ? header->getWidth() : 0; }

int ImageSourceFile::getDepth() const { return header ? header->getDepth() : 0; }

const Colormap* ImageSourceFile::getColormap() const { return header ? header->getColormap() : nullptr; }

void ImageSourceFile::setFilename(const std::string& name) {
  std::unique_ptr<ImageHeader> read = readHeader(name, "void ImageSourceFile::setFilename(const string&)");
  filename = name;
  header = std::move(read);
}

const PixelCalibration& ImageSourceFile::getPixelCalibration() const {
  return headerOrEmpty(header.get()).getPixelCalibration();
}
