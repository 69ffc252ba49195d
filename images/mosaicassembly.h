// What the two mosaic kinds (ImageSourceFileMosaic over image sources,
// ImageMosaic over tiles) share: the one rule that names a tile's file, the
// checks a new tile passes before it takes its cell, and the assembly of the
// tiles into one image. The image reader and ImageMosaic::load assemble
// through the same function.
#ifndef CORVANE_IMAGES_MOSAICASSEMBLY_H
#define CORVANE_IMAGES_MOSAICASSEMBLY_H

#include <functional>
#include <string>

#include "linalg/vremivector.h"

class Colormap;
class Image;

// filename alone when pathname is empty, pathname + filename when pathname
// ends with "/", pathname + "/" + filename otherwise.
std::string joinTilePath(const std::string& pathname, const std::string& filename);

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
