/*
 * Holds a grid of file sources, one per cell, with a height for each row and a width for each
 * column. The mosaic's size is the sum of those. setFilename fills a cell once: it reads the
 * file's header, hands placeTile the mosaic's state and the tile's depth, colormap and size, and
 * keeps the tile only after that returns. Depth and colormap come from the cell that firstInGrid
 * picks. Copies take a copied grid.
 */
#include "images/imagesourcefilemosaic.h"

#include "images/mosaicassembly.h"
#include "support/raise.h"
#include "support/valueerror.h"

namespace {

const char* const kSetWhere = "void ImageSourceFileMosaic::setFilename(...)";

}  // namespace

ImageSourceFileMosaic::ImageSourceFileMosaic(int rows, int cols) {
  checkMosaicShape("ImageSourceFileMosaic::ImageSourceFileMosaic(int, int)", rows, cols);
  shapeGrid(grid, heights, widths, rows, cols);
}

ImageSourceFileMosaic::ImageSourceFileMosaic(const ImageSourceFileMosaic& other) : ImageSource(other) {
  *this = other;
}

ImageSourceFileMosaic& ImageSourceFileMosaic::operator=(const ImageSourceFileMosaic& other) {
  if (this == &other) return *this;
  grid = copyGrid(other.grid);
  heights = other.heights;
  widths = other.widths;
  return *this;
}

ImageSourceFileMosaic::~ImageSourceFileMosaic() = default;

ImageSourceFileMosaic* ImageSourceFileMosaic::clone() const { return new ImageSourceFileMosaic(*this); }

// Example: row heights 100 and 200 give 300 rows.
int ImageSourceFileMosaic::getSize1() const { return heights.sum(); }

int ImageSourceFileMosaic::getSize2() const { return widths.sum(); }

const ImageSourceFile* ImageSourceFileMosaic::first() const { return firstInGrid(grid); }

int ImageSourceFileMosaic::getDepth() const {
  const ImageSourceFile* f = first();
  return f ? f->getDepth() : 0;
}

const Colormap* ImageSourceFileMosaic::getColormap() const {
  const ImageSourceFile* f = first();
  return f ? f->getColormap() : nullptr;
}

void ImageSourceFileMosaic::setFilename(int row, int col, const std::string& path) {
  checkMosaicPosition(kSetWhere, row, col, getRows(), getCols());
  auto& cell = grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
  // A set cell is never replaced here.
  if (cell) raise<ValueError>(kSetWhere, "Mosaic position already set");
  auto source = std::make_unique<ImageSourceFile>();
  try {
    source->setFilename(path);
  } catch (Exception& e) {
    e.addWhere(kSetWhere);
    throw;
  }
  // The cell is still empty while this runs, so if it throws the new tile is dropped.
  placeTile(kSetWhere, isDefined(), getDepth(), getColormap(), source->getDepth(), source->getColormap(),
            source->getSize1(), source->getSize2(), heights[row], widths[col]);
  cell = std::move(source);
}

std::string ImageSourceFileMosaic::getFilename(int row, int col) const {
  // An out-of-range position gives an empty name, the same as an unset cell, and no error.
  if (row < 0 || row >= getRows() || col < 0 || col >= getCols()) return "";
  const auto& cell = grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
  return cell ? cell->getFilename() : std::string();
}

void ImageSourceFileMosaic::clear() { clearGrid(grid, heights, widths); }
