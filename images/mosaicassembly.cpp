/*
 * Implements the steps both mosaic kinds share: joining a tile's path, checking the grid shape and
 * a position, testing a new tile against the mosaic, and pasting every set tile into one image.
 */
#include "images/mosaicassembly.h"

#include "images/colormap.h"
#include "images/colormaperror.h"
#include "images/deptherror.h"
#include "images/image.h"
#include "support/raise.h"
#include "support/sizeerror.h"

std::string joinTilePath(const std::string& pathname, const std::string& filename) {
  if (pathname.empty()) return filename;
  if (pathname.back() == '/') return pathname + filename;
  return pathname + "/" + filename;
}

void checkMosaicShape(const char* where, int rows, int cols) {
  if (rows < 0 || cols < 0) raise<SizeError>(where, "Invalid mosaic size");
}

void checkMosaicPosition(const char* where, int row, int col, int rows, int cols) {
  if (row < 0 || row >= rows || col < 0 || col >= cols) raise<SizeError>(where, "Mosaic position outside the grid");
}

void placeTile(const char* where, bool hasTiles, int mosaicDepth, const Colormap* mosaicColormap, int depth,
               const Colormap* colormap, int height, int width, int& rowHeight, int& colWidth) {
  if (hasTiles) {
    if (depth != mosaicDepth) raise<DepthError>(where, "Incompatible image depths");
    // Two colormaps match when both are null, or both are present and equal; a null one never
    // matches a present one.
    const bool same = (!colormap && !mosaicColormap) || (colormap && mosaicColormap && !(*colormap != *mosaicColormap));
    if (!same) raise<ColormapError>(where, "Incompatible colormaps");
  }
  // A height or width of 0 is still unfixed and takes the tile's. For example, a row height of 0
  // with a tile 40 high gives h = 40, while a row height of 32 with that tile raises.
  const int h = rowHeight == 0 ? height : rowHeight;
  const int w = colWidth == 0 ? width : colWidth;
  if (h != height || w != width) raise<SizeError>(where, "Incompatible image dimensions");
  rowHeight = h;
  colWidth = w;
}

void assembleMosaic(Image& image, int width, int height, int depth, const Colormap* colormap,
                    const Vector<int>& rowHeights, const Vector<int>& colWidths, const MosaicTileReader& readTile) {
  Image result;
  result.init(width, height, depth);
  if (colormap) result.setColormap(*colormap);
  result.clear();
  // One scratch image for every tile: equal tiles reuse its raster.
  Image scratch;
  // Offsets are running sums, so column 2 starts at widths[0] + widths[1]. Unset cells still
  // advance x, which leaves their area zero.
  int y = 0;
  for (int r = 0; r < rowHeights.getSize(); ++r) {
    int x = 0;
    for (int c = 0; c < colWidths.getSize(); ++c) {
      if (readTile(r, c, scratch)) result.paste(scratch, x, y);
      x += colWidths[c];
    }
    y += rowHeights[r];
  }
  image.swap(result);
}
