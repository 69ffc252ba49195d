// What the two mosaic kinds (ImageSourceFileMosaic over image sources,
// ImageMosaic over tiles) share: the one rule that names a tile's file, the
// checks a new tile passes before it takes its cell, and the assembly of the
// tiles into one image. The image reader and ImageMosaic::load assemble
// through the same function.
#ifndef CORVANE_IMAGES_MOSAICASSEMBLY_H
#define CORVANE_IMAGES_MOSAICASSEMBLY_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "linalg/vremivector.h"

class Colormap;
class Image;

// filename alone when pathname is empty, pathname + filename when pathname
// ends with "/", pathname + "/" + filename otherwise.
std::string joinTilePath(const std::string& pathname, const std::string& filename);

// A grid of owned cells, one row after the other, as both mosaic kinds keep
// their tiles.
template <typename T>
using MosaicGrid = std::vector<std::vector<std::unique_ptr<T>>>;

// rows x cols empty cells, every row height and column width 0.
template <typename T>
void shapeGrid(MosaicGrid<T>& grid, Vector<int>& heights, Vector<int>& widths, int rows, int cols) {
  grid.clear();
  grid.resize(static_cast<std::size_t>(rows));
  for (auto& row : grid) row.resize(static_cast<std::size_t>(cols));
  heights = Vector<int>(rows);
  widths = Vector<int>(cols);
  for (int i = 0; i < rows; ++i) heights[i] = 0;
  for (int i = 0; i < cols; ++i) widths[i] = 0;
}

// Empties every cell and unfixes every height and width; the shape stays.
template <typename T>
void clearGrid(MosaicGrid<T>& grid, Vector<int>& heights, Vector<int>& widths) {
  for (auto& row : grid)
    for (auto& cell : row) cell.reset();
  for (int i = 0; i < heights.getSize(); ++i) heights[i] = 0;
  for (int i = 0; i < widths.getSize(); ++i) widths[i] = 0;
}

// The same shape with a copy of every set cell.
template <typename T>
MosaicGrid<T> copyGrid(const MosaicGrid<T>& grid) {
  MosaicGrid<T> copy(grid.size());
  for (std::size_t r = 0; r < grid.size(); ++r) {
    copy[r].resize(grid[r].size());
    for (std::size_t c = 0; c < grid[r].size(); ++c)
      if (grid[r][c]) copy[r][c] = std::make_unique<T>(*grid[r][c]);
  }
  return copy;
}

// The first set cell in row order, or null.
template <typename T>
const T* firstInGrid(const MosaicGrid<T>& grid) {
  for (const auto& row : grid)
    for (const auto& cell : row)
      if (cell) return cell.get();
  return nullptr;
}

// SizeError "Invalid mosaic size" for a negative count.
void checkMosaicShape(const char* where, int rows, int cols);
// SizeError "Mosaic position outside the grid".
void checkMosaicPosition(const char* where, int row, int col, int rows, int cols);

// The new tile's depth, colormap and size against the mosaic's first tile
// (when placed) and against the row's height and the column's width. A
// height or width still 0 is taken from the tile only when every check has
// passed, so a refused tile leaves both as they were. Raises DepthError
// "Incompatible image depths", ColormapError "Incompatible colormaps" or
// SizeError "Incompatible image dimensions" with where.
void placeTile(const char* where, bool hasTiles, int mosaicDepth, const Colormap* mosaicColormap, int depth,
               const Colormap* colormap, int height, int width, int& rowHeight, int& colWidth);

// The tile at (row, col) read into scratch; false for an unset cell.
using MosaicTileReader = std::function<bool(int row, int col, Image& scratch)>;

// An image of width x height x depth with the colormap (when given), zero
// everywhere, each set tile pasted at the running sums of the row heights and
// column widths above and to the left of it. Built aside and swapped into
// image on success, so a failure leaves image as it was.
void assembleMosaic(Image& image, int width, int height, int depth, const Colormap* colormap,
                    const Vector<int>& rowHeights, const Vector<int>& colWidths, const MosaicTileReader& readTile);

#endif
