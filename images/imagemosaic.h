// ImageMosaic: one large image described as a grid of image files (tiles)
// placed edge to edge. Every tile of a grid row has the row's height, every
// tile of a grid column the column's width, and all share one depth and
// colormap; each tile is checked by its header when placed, and load
// assembles the pixels. ImageReader::read(Image&, const ImageMosaic&) reads
// one through the getters.
#ifndef CORVANE_IMAGES_IMAGEMOSAIC_H
#define CORVANE_IMAGES_IMAGEMOSAIC_H

#include <memory>
#include <string>
#include <vector>

#include "images/imagemosaicitem.h"
#include "linalg/vremivector.h"
#include "shapes/boundingbox.h"

class ImageMosaic {
public:
  // SizeError "Invalid mosaic size" for a negative count.
  ImageMosaic(int rows, int cols);
  ImageMosaic(const ImageMosaic& other);
  // Takes the other's shape, copies of its tiles, heights and widths.
  ImageMosaic& operator=(const ImageMosaic& other);
  ~ImageMosaic();

  // Removes every tile and unfixes every row height and column width.
  void clear();
  // "" for an unset position or one outside the grid.
  std::string getItemFilename(int row, int col) const;
  std::string getItemPathname(int row, int col) const;
  // The pathname of the first tile in row order with a file name.
  std::string getImageDirName() const;
  bool isEmpty() const { return first() == nullptr; }
  int getRows() const { return heights.getSize(); }
  int getCols() const { return widths.getSize(); }
  int getHeight() const;
  int getWidth() const;
  Vector<int> rowHeights() const { return heights; }
  Vector<int> colWidths() const { return widths; }
  // (0, 0) to (getWidth() - 1, getHeight() - 1), x first.
  BoundingBox<int> boundingBox() const;
  // Of the first set tile in row order; 0 and null when none is set.
  int getDepth() const;
  const Colormap* getColormap() const;

  // Checks, in order: the position lies in the grid (SizeError), it is free
  // (ValueError), the header reads, depth and colormap match the first
  // tile's, the size matches the row and column. Only then does anything
  // change.
  void setItemFilename(int row, int col, const std::string& filename, const std::string& pathname);
  // Assembles the tiles; on failure image stays as it was.
  void load(Image& image) const;

private:
  const ImageMosaicItem* first() const;
  const ImageMosaicItem* item(int row, int col) const;

  std::vector<std::vector<std::unique_ptr<ImageMosaicItem>>> items;
  Vector<int> heights;
  Vector<int> widths;
};

#endif
