// Image: one 2-D raster of 8, 16, 24 or 32 bits per pixel in a single
// contiguous buffer with a table of row pointers, described by an
// ImageHeader. The image reader fills images, the TIFF writer stores them,
// pixel matrices convert to and from them, and the painters show them.
//
// Pixel layout: 8 bits one byte (grey level, or palette index when the header
// has a colormap); 16 bits one host-order unsigned short; 24 bits red, green,
// blue; 32 bits red, green, blue and a fourth byte.
#ifndef CORVANE_IMAGES_IMAGE_H
#define CORVANE_IMAGES_IMAGE_H

#include <array>
#include <cstdint>
#include <string>

#include "images/imageheader.h"
#include "linalg/vremivector.h"
#include "shapes/boundingbox.h"

class Colormap;
template <typename T>
class PixelMatrix;

class Image {
public:
  Image();
  // DepthError for a depth other than 8, 16, 24 or 32; SizeError for a size
  // no raster of this process can hold.
  Image(int width, int height, int depth);
  // Reads dir + filename, dir given with its trailing "/" or empty.
  Image(const std::string& filename, const std::string& dir);
  // Size, depth, pixels and an indexed source's colormap; the format, planes
  // and calibration start afresh. An image without raster copies as one.
  Image(const Image& other);
  // As the copy; a target of the same size and depth keeps its raster and
  // header, and its colormap then follows the source's (copied or deleted).
  Image& operator=(const Image& other);
  virtual ~Image();

  // Releases the raster and clears the header.
  void destroy();
  // Forgets the raster without releasing it (its new owner releases it).
  void reset();
  // Keeps everything when size, depth and a raster already match; otherwise
  // a new zero-filled raster with a cleared header. On error the image is
  // left empty.
  void init(int width, int height, int depth);
  void allocatePixels();
  // Every byte 0.
  void clear();
  void swap(Image& other);

  // Takes the header only when it differs by ImageHeader::operator!=.
  void setHeader(const ImageHeader& h);
  const ImageHeader& getHeader() const { return header; }
  int getWidth() const { return header.getWidth(); }
  int getHeight() const { return header.getHeight(); }
  int getDepth() const { return header.getDepth(); }
  // (height, width).
  Vector<int> getSize() const;
  BoundingBox<int> boundingBox() const;
  // (0, 0) to (width - 1, height - 1), x first: the box of a raster that size.
  static BoundingBox<int> rasterBox(int width, int height);

  unsigned char* getData() const { return data; }
  unsigned char** getPixels() const { return pixels; }
  int bytesPerPixel() const;
  // Fits in int after init.
  int bytesPerLine() const;
  std::int64_t dataLength() const;

  bool isIndexed() const;
  // Ignored unless the depth is 8.
  void setColormap(const Colormap& map);
  Colormap* getColormap() { return header.getColormap(); }
  const Colormap* getColormap() const { return header.getColormap(); }
  // The one palette lookup: the colormap entry of index as (red, green,
  // blue); an index beyond a short colormap, or no colormap, gives black.
  std::array<unsigned char, 3> paletteColor(unsigned int index) const;

  // Copies image with its top-left pixel at column x, row y. DepthError,
  // ColormapError or SizeError, with this image unchanged.
  void paste(const Image& image, int x, int y);

  void readFile(const std::string& filename, const std::string& dir);
  // A TIFF file at filename, or at dir + "/" + filename when dir is given.
  void writeFile(const std::string& filename, const std::string& dir, bool overwrite) const;

  // Header summary and, unless hidden, the pixel values, to standard output.
  void print(const std::string& title, bool hideData = false) const;

  // Colour content codes: 0 grey, 1 red only, 2 green only, 3 blue only,
  // 4 colour.
  int colorContent(unsigned char r, unsigned char g, unsigned char b) const;
  int colorContent() const;
  bool isGrayscale() const;
  bool isRedOnly() const;
  bool isGreenOnly() const;
  bool isBlueOnly() const;

  // 8-bit images only: n < 1 removes the colormap, else an n-entry grey one.
  void setGrayscale(int n);
  // Depth changes give a fresh header: format None, planes 0, default
  // calibration, no colormap.
  void make8bitsGrayscale();
  void make24bits();
  void make32bits();
  // A new 8-bit image of channel c.
  Image channel(ImageChannel c) const;
  void setChannel(ImageChannel c, const PixelMatrix<unsigned char>& m);

private:
  // SizeError unless c names a byte of this depth's pixels (24 and 32 bits).
  void checkChannel(ImageChannel c, const char* where) const;
  // Takes over the raster and header of a converted image.
  void adopt(Image& converted);

  ImageHeader header;
  unsigned char* data;
  unsigned char** pixels;
};

#endif
