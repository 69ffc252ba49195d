// ImageSource: where one two-dimensional image comes from, without its
// pixels: a whole file, a grid of files, a page of a TIFF stack, a plane of
// an LSM file, or a slice of a voxel matrix in memory or in a ".vm" file.
// ImageReader::read(Image&, const ImageSource&) reads the pixels; the
// TIFF-stack loader of VoxelMatrix reads every page through one source.
#ifndef CORVANE_IMAGES_IMAGESOURCE_H
#define CORVANE_IMAGES_IMAGESOURCE_H

#include <memory>
#include <string>

#include "linalg/vremivector.h"

class Colormap;
class ImageHeader;

class ImageSource {
public:
  virtual ~ImageSource();

  // A new source of the same kind, equal to this one; the caller owns it.
  virtual ImageSource* clone() const = 0;
  // 0 file, 1 file mosaic, 2 voxel-matrix plane, 3 voxel-matrix file plane,
  // 4 TIFF-stack plane, 5 LSM-stack plane.
  virtual int getType() const = 0;
  virtual bool isDefined() const = 0;
  // Rows (image height) and columns (image width).
  virtual int getSize1() const = 0;
  virtual int getSize2() const = 0;
  // Bits per pixel.
  virtual int getDepth() const = 0;
  // Still owned by the source; null when the image has none.
  virtual const Colormap* getColormap() const = 0;

  // (getSize1(), getSize2()).
  Vector<int> getSize() const;

  // The header of the file at path, read aside; a reader error gets call
  // added to its trail, so nothing of the caller changes. File sources and
  // mosaic tiles read their headers through it.
  static std::unique_ptr<ImageHeader> readHeader(const std::string& path, const char* call);

protected:
  ImageSource() = default;
  ImageSource(const ImageSource&) = default;
  ImageSource& operator=(const ImageSource&) = default;

  // header, or a cleared one when there is none, for the getters that are
  // only meaningful once a file is named.
  static const ImageHeader& headerOrEmpty(const ImageHeader* header);
};

#endif
