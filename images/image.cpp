/*
 * Holds a raster image as a zero-filled contiguous byte buffer `data` of height times bytesPerLine
 * bytes plus a table `pixels` of row pointers into it, both sized by init from the header's width,
 * height and depth of 8, 16, 24 or 32 bits. init and allocatePixels keep header and buffers in
 * step: a failed allocation clears the header, and old buffers are freed only once both new ones
 * exist. Depth conversions build a temporary Image, fill it and swap its header and buffers in
 * through adopt, so the temporary's destructor frees the old raster. Indexed 8-bit pixels are
 * looked up through paletteColor, which gives black beyond the table; file input and output go
 * through ImageReader and ImageWriter.
 */
#include "images/image.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>

#include "images/colormap.h"
#include "images/colormaperror.h"
#include "images/deptherror.h"
#include "images/imagereader.h"
#include "images/imagewriter.h"
#include "images/pixelmatrix.h"
#include "support/arithmetic.h"
#include "support/raise.h"
#include "support/sizeerror.h"

namespace {

// Only these depths get a raster; bytesPerPixel gives 0 for any other.
bool isValidDepth(int depth) { return depth == 8 || depth == 16 || depth == 24 || depth == 32; }

std::uint16_t sample16(const unsigned char* p) {
  // Copying through memcpy reads a sample at any byte offset without alignment or aliasing
  // concerns, in native byte order.
  std::uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

// Both pointers null is the empty state that the other methods test with !data or !pixels.
Image::Image() : data(nullptr), pixels(nullptr) {}

Image::Image(int width, int height, int depth) : data(nullptr), pixels(nullptr) { init(width, height, depth); }

Image::Image(const std::string& filename, const std::string& dir) : data(nullptr), pixels(nullptr) {
  readFile(filename, dir);
}

// Starting from null pointers lets operator= call destroy and init without freeing uninitialised
// memory.
Image::Image(const Image& other) : data(nullptr), pixels(nullptr) { *this = other; }

Image& Image::operator=(const Image& other) {
  // Without this guard the memcpy below would copy a buffer onto itself.
  if (this == &other) return *this;
  // A source without a raster empties this image too, header included.
  if (!other.data) {
    destroy();
    return *this;
  }
  // init keeps the current buffers when width, height and depth already match, so same-shaped
  // copies do not reallocate.
  init(other.getWidth(), other.getHeight(), other.getDepth());
  if (dataLength() > 0) std::memcpy(data, other.data, static_cast<std::size_t>(dataLength()));
  // Only an indexed source brings its colormap; otherwise any colormap already here is removed so
  // the copy is not wrongly indexed.
  if (other.isIndexed())
    setColormap(*other.getColormap());
  else
    header.deleteColormap();
  return *this;
}

Image::~Image() { destroy(); }

void Image::destroy() {
  delete[] data;
  delete[] pixels;
  data = nullptr;
  pixels = nullptr;
  header.clear();
}

// Drops the pointers without freeing them, so the caller must already have handed their ownership
// on or they are lost.
void Image::reset() {
  data = nullptr;
  pixels = nullptr;
  header.clear();
}

void Image::init(int width, int height, int depth) {
  // Matching dimensions and depth keep the existing pixels untouched.
  if (data && width == getWidth() && height == getHeight() && depth == getDepth()) return;
  destroy();
  // The depth is checked after destroy, so an invalid depth leaves the image empty.
  if (!isValidDepth(depth)) raise<DepthError>("void Image::init(...)", "Invalid depth value");
  header.setWidth(width);
  header.setHeight(height);
  header.setDepth(depth);
  try {
    allocatePixels();
  } catch (...) {
    // Clearing the header on any failure stops width and height from describing a raster that does
    // not exist.
    header.clear();
    throw;
  }
}

void Image::allocatePixels() {
  const int rows = getHeight();
  // The product is taken in 64 bits: width 600,000,000 at 4 bytes gives 2.4e9, above INT_MAX, and
  // raises SizeError instead of wrapping.
  const std::int64_t wide = static_cast<std::int64_t>(getWidth()) * bytesPerPixel();
  // Every later row offset and byte count is then exact in int and ptrdiff_t.
  if (getWidth() < 0 || rows < 0 || wide > INT_MAX ||
      wide * rows > static_cast<std::int64_t>(std::numeric_limits<std::ptrdiff_t>::max()))
    raise<SizeError>("void Image::init(...)", "Invalid image size");
  const int line = bytesPerLine();
  // Zero-filled, so that a short or cancelled read never shows stale memory.
  std::unique_ptr<unsigned char[]> buffer(new unsigned char[static_cast<std::size_t>(dataLength())]());
  // With zero rows both allocations are zero-length arrays, which is valid.
  std::unique_ptr<unsigned char*[]> table(new unsigned char*[static_cast<std::size_t>(rows)]);
  for (int r = 0; r < rows; ++r) table[r] = buffer.get() + static_cast<std::ptrdiff_t>(r) * line;
  // The old buffers are freed only now; had the table allocation thrown, unique_ptr would have
  // freed the new buffer and left the old raster in place.
  delete[] data;
  delete[] pixels;
  data = buffer.release();
  pixels = table.release();
}

void Image::clear() {
  // Zeroes the pixels but keeps size, depth and header, unlike destroy.
  if (data && dataLength() > 0) std::memset(data, 0, static_cast<std::size_t>(dataLength()));
}

void Image::swap(Image& other) {
  header.swap(other.header);
  std::swap(data, other.data);
  std::swap(pixels, other.pixels);
}

void Image::setHeader(const ImageHeader& h) {
  // Assignment happens only when the headers differ.
  if (header != h) header = h;
}

Vector<int> Image::getSize() const {
  Vector<int> size(2);
  // Row count first, then column count.
  size[0] = getHeight();
  size[1] = getWidth();
  return size;
}

BoundingBox<int> Image::boundingBox() const { return rasterBox(getWidth(), getHeight()); }

BoundingBox<int> Image::rasterBox(int width, int height) {
  Vector<int> low(2);
  low[0] = 0;
  low[1] = 0;
  Vector<int> high(2);
  // Inclusive corners: 640 by 480 gives (0, 0) to (639, 479); an empty raster gives a high corner
  // of -1.
  high[0] = width - 1;
  high[1] = height - 1;
  return BoundingBox<int>(low, high);
}

int Image::bytesPerPixel() const { return isValidDepth(getDepth()) ? getDepth() / 8 : 0; }

// Wraps instead of overflowing for a header set by hand; init never lets it.
int Image::bytesPerLine() const { return wrapMul(getWidth(), bytesPerPixel()); }

// Widened to 64 bits so that height times bytes per line cannot overflow int.
std::int64_t Image::dataLength() const { return static_cast<std::int64_t>(getHeight()) * bytesPerLine(); }

// Needs both an 8-bit depth and a colormap; a colormap on a deeper image does not make it indexed.
bool Image::isIndexed() const { return getDepth() == 8 && header.hasColormap(); }

void Image::setColormap(const Colormap& map) { header.setColormap(map); }

std::array<unsigned char, 3> Image::paletteColor(unsigned int index) const {
  const Colormap* map = getColormap();
  // A missing map or an index past its end gives black: index 20 into the 16-entry flag map prints
  // as 0, 0, 0.
  if (!map || index >= static_cast<unsigned int>(map->getSize())) return {0, 0, 0};
  return {map->getRed()[index], map->getGreen()[index], map->getBlue()[index]};
}

void Image::paste(const Image& image, int x, int y) {
  const char* where = "void Image::paste(...)";
  // Checks run in order depth, colormap, bounds; a non-indexed target accepts any source of the
  // same depth, indexed or not.
  if (getDepth() != image.getDepth()) raise<DepthError>(where, "Incompatible image depths");
  if (isIndexed() && (!image.isIndexed() || *getColormap() != *image.getColormap()))
    raise<ColormapError>(where, "Incompatible image colormaps");
  // Sums are taken in 64 bits so that x plus the source width cannot overflow int before the
  // comparison.
  if (x < 0 || y < 0 || static_cast<std::int64_t>(getWidth()) < static_cast<std::int64_t>(image.getWidth()) + x ||
      static_cast<std::int64_t>(getHeight()) < static_cast<std::int64_t>(image.getHeight()) + y)
    raise<SizeError>(where, "Incompatible size and position");
  if (!image.pixels || image.bytesPerLine() == 0) return;
  // Byte offset of column x within a destination row.
  const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(x) * bytesPerPixel();
  for (int r = 0; r < image.getHeight(); ++r)
    std::memcpy(pixels[y + r] + offset, image.pixels[r], static_cast<std::size_t>(image.bytesPerLine()));
}

void Image::readFile(const std::string& filename, const std::string& dir) {
  ImageReader reader;
  // The directory is joined with no separator, so it must end in one; writeFile below inserts "/"
  // itself.
  reader.read(*this, dir + filename);
}

void Image::writeFile(const std::string& filename, const std::string& dir, bool overwrite) const {
  ImageWriter writer;
  writer.write(*this, dir.empty() ? filename : dir + "/" + filename, overwrite);
}

void Image::print(const std::string& title, bool hideData) const {
  // The report is assembled in a string stream and written to standard output in one go.
  std::ostringstream out;
  if (!title.empty()) out << title << '\n';
  out << "Rows:     " << getHeight() << '\n';
  out << "Cols:     " << getWidth() << '\n';
  out << "Depth:    " << getDepth() << '\n';
  out << "Colormap: ";
  if (isIndexed())
    out << getColormap()->getSize() << " cells\n";
  else
    out << " none\n";
  out << "Size:     " << dataLength() << " octets\n";
  out << "Format:   " << ImageHeader::formatName(header.getImageFormat()) << '\n';
  const PixelCalibration& calibration = header.getPixelCalibration();
  out << "Pixel width:  " << calibration.getPixelWidth() << '\n';
  out << "Pixel height: " << calibration.getPixelHeight() << '\n';
  out << "Length unit:  " << calibration.getLengthUnit().name() << '\n';
  if (!data) {
    out << "[No data allocated yet.]\n";
  } else if (hideData) {
    out << "Data: (not shown).\n";
  } else {
    char cell[32];
    const int depth = getDepth();
    const bool greyPalette = isIndexed() && getColormap()->isGrayscale();
    if (depth == 16) {
      out << '\n';
      PixelMatrix<int> values;
      // 16-bit samples are printed through a PixelMatrix<int> conversion rather than the byte loop
      // below.
      values.convertFromImage(*this);
      for (int r = 0; r < values.getSize1(); ++r) {
        for (int c = 0; c < values.getSize2(); ++c) out << (c ? " " : "") << values(r, c);
        out << '\n';
      }
    }
    // The condition keeps 16-bit and unknown depths out of the byte loop, so they print no further
    // rows.
    for (int r = 0; r < getHeight() && depth != 16 && isValidDepth(depth); ++r) {
      const unsigned char* row = pixels[r];
      for (int c = 0; c < getWidth(); ++c) {
        if (depth == 8 && !isIndexed()) {
          std::snprintf(cell, sizeof cell, "%4d", row[c]);
        } else if (depth == 8 && greyPalette) {
          std::snprintf(cell, sizeof cell, "%4d", paletteColor(row[c])[0]);
        } else if (depth == 8) {
          const auto rgb = paletteColor(row[c]);
          std::snprintf(cell, sizeof cell, "(%3d.%3d.%3d) ", rgb[0], rgb[1], rgb[2]);
        } else if (depth == 24) {
          const unsigned char* p = row + 3 * c;
          std::snprintf(cell, sizeof cell, "(%3d.%3d.%3d) ", p[0], p[1], p[2]);
        } else {
          const unsigned char* p = row + 4 * c;
          std::snprintf(cell, sizeof cell, "(%3d.%3d.%3d.%3d) ", p[0], p[1], p[2], p[3]);
        }
        out << cell;
      }
      out << '\n';
    }
  }
  std::cout << out.str() << std::flush;
}

// Colour analysis and conversions.

int Image::colorContent(unsigned char r, unsigned char g, unsigned char b) const {
  // Codes: 0 for grey (r = g = b), 1 red only, 2 green only, 3 blue only, 4 mixed. Examples: (5,
  // 0, 0) gives 1, (5, 5, 0) gives 4, (0, 0, 9) gives 3; blue only needs b non-zero, since (0, 0,
  // 0) is grey.
  if (r == g && g == b) return 0;
  if (r != 0) return g == 0 && b == 0 ? 1 : 4;
  if (g != 0) return b == 0 ? 2 : 4;
  return 3;
}

int Image::colorContent() const {
  if (isIndexed()) {
    const Colormap& map = *getColormap();
    // The predicates are tried in this order, so an empty map, for which all hold, reports 0.
    if (map.isGrayscale()) return 0;
    if (map.isRedOnly()) return 1;
    if (map.isGreenOnly()) return 2;
    if (map.isBlueOnly()) return 3;
    return 4;
  }
  const int depth = getDepth();
  // Non-indexed 8- and 16-bit images count as grey.
  if (depth != 24 && depth != 32) return 0;
  if (!data || dataLength() == 0) return 0;
  const int step = bytesPerPixel();
  const unsigned char* p = data;
  const unsigned char* end = data + dataLength();
  // The first pixel sets the candidate and any differing pixel gives 4: (255, 0, 0) next to black
  // (0, 0, 0) compares 1 against 0 and returns 4.
  const int candidate = colorContent(p[0], p[1], p[2]);
  for (p += step; p < end; p += step)
    if (colorContent(p[0], p[1], p[2]) != candidate) return 4;
  return candidate;
}

namespace {

// True when every pixel of a 24- or 32-bit raster passes test.
template <typename Test>
bool everyPixel(const unsigned char* data, std::int64_t length, int step, Test test) {
  if (!data) return true;
  // Stepping while a whole pixel remains reads only its first three bytes, so a 32-bit fourth byte
  // never affects the test.
  for (std::int64_t i = 0; i + step <= length; i += step)
    if (!test(data[i], data[i + 1], data[i + 2])) return false;
  return true;
}

}  // namespace

bool Image::isGrayscale() const {
  if (isIndexed()) return getColormap()->isGrayscale();
  // Plain 8- and 16-bit rasters count as grey and never as single-channel.
  if (getDepth() == 8 || getDepth() == 16) return true;
  return everyPixel(data, dataLength(), bytesPerPixel(),
                    [](unsigned char r, unsigned char g, unsigned char b) { return r == g && g == b; });
}

bool Image::isRedOnly() const {
  if (isIndexed()) return getColormap()->isRedOnly();
  if (getDepth() == 8 || getDepth() == 16) return false;
  return everyPixel(data, dataLength(), bytesPerPixel(),
                    [](unsigned char, unsigned char g, unsigned char b) { return g == 0 && b == 0; });
}

bool Image::isGreenOnly() const {
  if (isIndexed()) return getColormap()->isGreenOnly();
  if (getDepth() == 8 || getDepth() == 16) return false;
  return everyPixel(data, dataLength(), bytesPerPixel(),
                    [](unsigned char r, unsigned char, unsigned char b) { return r == 0 && b == 0; });
}

bool Image::isBlueOnly() const {
  if (isIndexed()) return getColormap()->isBlueOnly();
  if (getDepth() == 8 || getDepth() == 16) return false;
  return everyPixel(data, dataLength(), bytesPerPixel(),
                    [](unsigned char r, unsigned char g, unsigned char) { return r == 0 && g == 0; });
}

void Image::setGrayscale(int n) {
  // Only 8-bit images change; n below 1 drops the colormap, making the image non-indexed.
  if (getDepth() != 8) return;
  if (n < 1) {
    header.deleteColormap();
    return;
  }
  Colormap grey(n);
  grey.makeGrayscale();
  setColormap(grey);
}

void Image::adopt(Image& converted) {
  header.swap(converted.header);
  std::swap(data, converted.data);
  std::swap(pixels, converted.pixels);
}

void Image::make8bitsGrayscale() {
  const int depth = getDepth();
  if (depth == 8) {
    // An indexed image greys its palette and keeps its pixel indices; a plain 8-bit image is left
    // as it is.
    if (isIndexed()) getColormap()->convertToGrayscale();
    return;
  }
  if (depth != 16 && depth != 24 && depth != 32) return;
  Image grey(getWidth(), getHeight(), 8);
  const std::int64_t count = static_cast<std::int64_t>(getWidth()) * getHeight();
  unsigned char* out = grey.data;
  if (depth == 16) {
    unsigned int largest = 0;
    for (std::int64_t i = 0; i < count; ++i) largest = std::max<unsigned int>(largest, sample16(data + 2 * i));
    // Applied only when the largest sample is 256 or more, so a division by a zero maximum is
    // never used.
    const double scale = 255.0 / largest;
    for (std::int64_t i = 0; i < count; ++i) {
      const unsigned int v = sample16(data + 2 * i);
      // Below 256 the samples are kept as they are; otherwise they are stretched to 0..255 with
      // rounding: largest 1000 maps 1000 to 255 and 200 to 51.
      out[i] = static_cast<unsigned char>(largest < 256 ? v : static_cast<unsigned int>(std::floor(v * scale + 0.5)));
    }
  } else {
    const int step = bytesPerPixel();
    for (std::int64_t i = 0; i < count; ++i) {
      const unsigned char* p = data + i * step;
      // Truncated mean of the first three bytes; a 32-bit fourth byte is ignored.
      out[i] = static_cast<unsigned char>((p[0] + p[1] + p[2]) / 3);
    }
  }
  // The header swapped in is the one init built for the temporary.
  adopt(grey);
}

void Image::make24bits() {
  const int depth = getDepth();
  if (depth == 24) return;
  // 24-bit returns unchanged and 8-bit converts; 16- and 32-bit raise.
  if (depth != 8) raise<DepthError>("void Image::make24bits()", "Cannot convert non-8 bits images");
  Image colour(getWidth(), getHeight(), 24);
  const std::int64_t count = static_cast<std::int64_t>(getWidth()) * getHeight();
  const bool indexed = isIndexed();
  for (std::int64_t i = 0; i < count; ++i) {
    unsigned char* p = colour.data + 3 * i;
    if (indexed) {
      // Palette lookup, black beyond the table's end.
      const auto rgb = paletteColor(data[i]);
      p[0] = rgb[0];
      p[1] = rgb[1];
      p[2] = rgb[2];
    } else {
      // A plain grey value is copied into all three bytes.
      p[0] = p[1] = p[2] = data[i];
    }
  }
  adopt(colour);
}

void Image::make32bits() {
  // Only 24-bit images convert; every other depth is left unchanged without error.
  if (getDepth() != 24) return;
  Image colour(getWidth(), getHeight(), 32);
  const std::int64_t count = static_cast<std::int64_t>(getWidth()) * getHeight();
  // Three bytes are copied per pixel, so the fourth stays at the zero it was allocated with.
  for (std::int64_t i = 0; i < count; ++i) std::memcpy(colour.data + 4 * i, data + 3 * i, 3);
  adopt(colour);
}

void Image::checkChannel(ImageChannel c, const char* where) const {
  const int depth = getDepth();
  if (depth != 24 && depth != 32) return;
  // Applied only to 24- and 32-bit images, whose channel value is used as a byte offset: 24-bit
  // allows offsets below 3, 32-bit below 4.
  if (c < ChannelRed || c >= bytesPerPixel()) raise<SizeError>(where, "Channel not available for this depth");
}

Image Image::channel(ImageChannel c) const {
  checkChannel(c, "Image Image::channel(...) const");
  const int depth = getDepth();
  const bool colour = c >= ChannelRed && c <= ChannelBlue;
  // A plain 8-bit image asked for a colour channel returns a full copy of itself, header and all.
  if (depth == 8 && !isIndexed() && colour) {
    Image result;
    result = *this;
    return result;
  }
  Image result(getWidth(), getHeight(), 8);
  const std::int64_t count = static_cast<std::int64_t>(getWidth()) * getHeight();
  if (depth == 24 || depth == 32) {
    const int step = bytesPerPixel();
    // Byte c of every pixel, for example offset 2 of each 3-byte pixel in a 24-bit image.
    for (std::int64_t i = 0; i < count; ++i) result.data[i] = data[i * step + c];
  } else if (depth == 8 && isIndexed() && colour) {
    for (std::int64_t i = 0; i < count; ++i) result.data[i] = paletteColor(data[i])[c];
  }
  return result;
}

void Image::setChannel(ImageChannel c, const PixelMatrix<unsigned char>& m) {
  const char* where = "void Image::setChannel(...)";
  // The size is checked before the channel, so a size mismatch raises first.
  if (m.getSize1() != getHeight() || m.getSize2() != getWidth())
    raise<SizeError>(where, "This image and pixelMatrix have different sizes");
  checkChannel(c, where);
  // An image without a raster has nothing to write.
  if (!pixels) return;
  const int step = bytesPerPixel();
  // 8- and 16-bit pixels take the value in their first byte, whatever c says.
  const int offset = getDepth() == 24 || getDepth() == 32 ? c : 0;
  for (int i = 0; i < getHeight(); ++i)
    for (int j = 0; j < getWidth(); ++j) pixels[i][static_cast<std::ptrdiff_t>(j) * step + offset] = m(i, j);
}
