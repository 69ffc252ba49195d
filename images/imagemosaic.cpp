/*
 * Holds the tile grid behind ImageMosaic: items has one optional tile per cell, heights one size
 * per grid row and widths one per grid column. setItemFilename reads a tile's header into a new
 * item and checks it against the grid before storing it, so a failed call leaves the mosaic
 * unchanged. load either reads a lone tile directly or gives assembleMosaic a callback that loads
 * each set tile into the scratch image it is handed, returning false for an unset cell.
 */
#include "images/imagemosaic.h"

#include "images/image.h"
#include "images/mosaicassembly.h"
#include "support/exception.h"
#include "support/raise.h"
#include "support/valueerror.h"

namespace {

// The errors' where text keeps its capital N; the call line below does not.
const char* const kSetWhere = "void ImageMosaic::setItemFileName(...)";

}  // namespace

ImageMosaic::ImageMosaic(int rows, int cols) {
  // The shape is checked before any row or column exists, so a negative count raises with nothing
  // built.
  checkMosaicShape("ImageMosaic::ImageMosaic(int, int)", rows, cols);
  shapeGrid(items, heights, widths, rows, cols);
}

ImageMosaic::ImageMosaic(const ImageMosaic& other) { *this = other; }

ImageMosaic& ImageMosaic::operator=(const ImageMosaic& other) {
  if (this == &other) return *this;
  // items holds unique_ptr, which cannot be copied, so the tiles are duplicated by copyGrid.
  items = copyGrid(other.items);
  heights = other.heights;
  widths = other.widths;
  return *this;
}

ImageMosaic::~ImageMosaic() = default;

void ImageMosaic::clear() { clearGrid(items, heights, widths); }

const ImageMosaicItem* ImageMosaic::item(int row, int col) const {
  // A position outside the grid gives null rather than an error; the name getters turn that into
  // an empty string.
  if (row < 0 || row >= getRows() || col < 0 || col >= getCols()) return nullptr;
  return items[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].get();
}

const ImageMosaicItem* ImageMosaic::first() const { return firstInGrid(items); }

std::string ImageMosaic::getItemFilename(int row, int col) const {
  const ImageMosaicItem* tile = item(row, col);
  return tile ? tile->getFilename() : std::string();
}

std::string ImageMosaic::getItemPathname(int row, int col) const {
  const ImageMosaicItem* tile = item(row, col);
  return tile ? tile->getPathname() : std::string();
}

std::string ImageMosaic::getImageDirName() const {
  for (const auto& row : items)
    for (const auto& tile : row)
      if (tile && !tile->getFilename().empty()) return tile->getPathname();
  return "";
}

// The mosaic is as tall as its rows together: row heights 100 and 200 give 300.
int ImageMosaic::getHeight() const { return heights.sum(); }

int ImageMosaic::getWidth() const { return widths.sum(); }

BoundingBox<int> ImageMosaic::boundingBox() const { return Image::rasterBox(getWidth(), getHeight()); }

int ImageMosaic::getDepth() const {
  const ImageMosaicItem* tile = first();
  return tile ? tile->getDepth() : 0;
}

const Colormap* ImageMosaic::getColormap() const {
  const ImageMosaicItem* tile = first();
  return tile ? tile->getColormap() : nullptr;
}

void ImageMosaic::setItemFilename(int row, int col, const std::string& filename, const std::string& pathname) {
  checkMosaicPosition(kSetWhere, row, col, getRows(), getCols());
  auto& cell = items[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
  // An occupied cell raises before the file is touched.
  if (cell) raise<ValueError>(kSetWhere, "Mosaic position already set");
  auto tile = std::make_unique<ImageMosaicItem>();
  try {
    tile->setFilename(filename, pathname);
  } catch (Exception& e) {
    e.addWhere("void ImageMosaic::setItemFilename(...)");
    throw;
  }
  // The depth and colormap of the first tile serve as reference only when the mosaic already holds
  // one; the new tile goes into its cell only after placeTile returns.
  placeTile(kSetWhere, !isEmpty(), getDepth(), getColormap(), tile->getDepth(), tile->getColormap(), tile->getHeight(),
            tile->getWidth(), heights[row], widths[col]);
  cell = std::move(tile);
}

void ImageMosaic::load(Image& image) const {
  if (getRows() == 1 && getCols() == 1 && items[0][0]) {
    try {
      // The tile reads aside and swaps: image is untouched on failure.
      items[0][0]->load(image);
    } catch (Exception& e) {
      e.addWhere("void ImageMosaic::load(Image&)");
      throw;
    }
    return;
  }
  assembleMosaic(image, getWidth(), getHeight(), getDepth(), getColormap(), heights, widths,
                 [this](int r, int c, Image& scratch) {
                   const ImageMosaicItem* tile = item(r, c);
                   if (!tile) return false;
                   tile->load(scratch);
                   return true;
                 });
}
