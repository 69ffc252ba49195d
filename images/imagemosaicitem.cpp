/*
 * Stores one mosaic tile: its file name, its directory and the header read from the joined path.
 * setFilename reads the header before any member changes, and load reads the pixels of the same
 * path with a fresh ImageReader.
 */
#include "images/imagemosaicitem.h"

#include "images/image.h"
#include "images/imageheader.h"
#include "images/imagereader.h"
#include "images/imagesource.h"
#include "images/mosaicassembly.h"
#include "support/exception.h"

ImageMosaicItem::ImageMosaicItem() = default;

ImageMosaicItem::ImageMosaicItem(const ImageMosaicItem& other) { *this = other; }

ImageMosaicItem& ImageMosaicItem::operator=(const ImageMosaicItem& other) {
  if (this == &other) return *this;
  std::unique_ptr<ImageHeader> copy;
  // The copy is made before any member changes; a source without file name leaves this tile with
  // no header.
  if (!other.filename.empty() && other.header) copy = std::make_unique<ImageHeader>(*other.header);
  filename = other.filename;
  pathname = other.pathname;
  header = std::move(copy);
  return *this;
}

ImageMosaicItem::~ImageMosaicItem() = default;

// A tile never named has no header and reports 0 for its size and depth.
int ImageMosaicItem::getWidth() const { return header ? header->getWidth() : 0; }

int ImageMosaicItem::getHeight() const { return header ? header->getHeight() : 0; }

int ImageMosaicItem::getDepth() const { return header ? header->getDepth() : 0; }

const Colormap* ImageMosaicItem::getColormap() const { return header ? header->getColormap() : nullptr; }

std::string ImageMosaicItem::completeFileName() const { return joinTilePath(pathname, filename); }

void ImageMosaicItem::setFilename(const std::string& name, const std::string& path) {
  std::unique_ptr<ImageHeader> read =
      ImageSource::readHeader(joinTilePath(path, name), "void ImageMosaicItem::setFilename(...)");
  filename = name;
  pathname = path;
  header = std::move(read);
}

void ImageMosaicItem::load(Image& image) const {
  try {
    ImageReader reader;
    reader.read(image, completeFileName());
  } catch (Exception& e) {
    e.addWhere("void ImageMosaicItem::load(Image&)");
    // The tile's error class is not carried over: callers see one kind.
    throw Exception(static_cast<const Exception&>(e));
  }
}
