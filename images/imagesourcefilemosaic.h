// ImageSourceFileMosaic: a grid of image files pasted edge to edge into one
// image. Every image of a row has the row's height, every image of a column
// the column's width, and all share one depth and colormap; the first image
// placed fixes them. The image reader assembles the pixels.
#ifndef CORVANE_IMAGES_IMAGESOURCEFILEMOSAIC_H
#define CORVANE_IMAGES_IMAGESOURCEFILEMOSAIC_H

#include <memory>
#include <string>
#include <vector>

#include "images/imagesource.h"
#include "images/imagesourcefile.h"

class ImageSourceFileMosaic : public ImageSource {
public:
  // SizeError "Invalid mosaic size" for a negative count.
  ImageSourceFileMosaic(int rows, int cols);
  // Copies own copies of the cell sources.
  ImageSourceFileMosaic(const ImageSourceFileMosaic& other);
  ImageSourceFileMosaic& operator=(const ImageSourceFileMosaic& other);
  ~ImageSourceFileMosaic() override;

  ImageSourceFileMosaic* clone() const override;
  int getType() const override { return 1; }
  bool isDefined() const override { return first() != nullptr; }
  // Sums of the row heights and column widths; SizeError "This vector is
  // empty." for a grid without rows or columns.
  int getSize1() const override;
  int getSize2() const override;
  // Of the first set cell in row order; 0 and null when none is set.
  int getDepth() const override;
  const Colormap* getColormap() const override;

  // Checks, in order: the position lies in the grid (SizeError), the cell is
  // free (ValueError), the file's header reads, its depth and colormap match
  // the mosaic's, its size matches the row and column. Only then does
  // anything change.
  void setFilename(int row, int col, const std::string& path);
  // "" for an empty cell or a position outside the grid.
  std::string getFilename(int row, int col) const;
  int getRows() const { return heights.getSize(); }
  int getCols() const { return widths.getSize(); }
  Vector<int> rowHeights() const { return heights; }
  Vector<int> colWidths() const { return widths; }
  // Empties every cell and unfixes every row height and column width.
  void clear();

private:
  const ImageSourceFile* first() const;

  std::vector<std::vector<std::unique_ptr<ImageSourceFile>>> grid;
  Vector<int> heights;
  Vector<int> widths;
};

#endif
