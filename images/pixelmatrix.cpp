#include "images/pixelmatrix.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "images/image.h"
#include "images/imagewriter.h"
#include "support/arithmetic.h"
#include "support/raise.h"
#include "support/randomgenerator.h"
#include "support/sizeerror.h"

template <typename T>
PixelMatrix<T>::PixelMatrix() : Matrix<T>(), pixelCalibration() {}

template <typename T>
PixelMatrix<T>::PixelMatrix(int rows, int columns) : Matrix<T>(rows, columns, false), pixelCalibration() {}

template <typename T>
PixelMatrix<T>::PixelMatrix(const Matrix<T>& m) : Matrix<T>(m), pixelCalibration() {}

template <typename T>
PixelMatrix<T>::PixelMatrix(const PixelMatrix<T>& other) : Matrix<T>(other), pixelCalibration(other.pixelCalibration) {}

template <typename T>
PixelMatrix<T>& PixelMatrix<T>::operator=(const PixelMatrix<T>& other) {
  if (this == &other) return *this;
  Matrix<T>::operator=(other);
  pixelCalibration = other.pixelCalibration;
  return *this;
}

template <typename T>
bool PixelMatrix<T>::contains(const Vector<int>& p) const {
  if (p.getSize() < 2)
    raise<SizeError>("bool PixelMatrix<T>::contains(const Vector<int>&) const",
                     "Index vector does not contain two values as expected");
  return contains(p[0], p[1]);
}

template <typename T>
Vector<unsigned int> PixelMatrix<T>::histogram(T origin, T width, unsigned int nbins,
                                               const PixelMatrix<T>& mask) const {
  const char* where = "Vectorui PixelMatrix<T>::histogram(...)";
  if (mask.size1 != this->size1 || mask.size2 != this->size2) raise<SizeError>(where, "Incompatible mask size");
  bool hasElements = false;
  for (int i = 0; i < this->size1 && !hasElements; ++i) {
    if (this->rows[i].getSize() != mask.rows[i].getSize()) raise<SizeError>(where, "Incompatible mask size");
    hasElements = this->rows[i].getSize() > 0;
  }
  if (nbins > static_cast<unsigned int>(INT_MAX) || (nbins == 0 && hasElements))
    raise<SizeError>(where, "Invalid number of bins");
  const int n = static_cast<int>(nbins);
  Vector<unsigned int> counts(n);
  counts.setZeros();
  if (!hasElements) return counts;
  // Straight into the bins: summing per-row histograms would cost rows x bins.
  unsigned int* count = counts.data();
  for (int i = 0; i < this->size1; ++i) {
    const T* row = this->rows[i].data();
    const T* selector = mask.rows[i].data();
    const int length = std::min(this->rows[i].getSize(), mask.rows[i].getSize());
    for (int j = 0; j < length; ++j)
      if (selector[j] != T(0)) ++count[Vector<T>::histogramBin(row[j], origin, width, n)];
  }
  return counts;
}

namespace {

// A drawn integer as an element: integers keep their low bits.
template <typename T>
T fromDraw(long draw) {
  if constexpr (std::is_same_v<T, bool>) {
    return draw != 0;
  } else if constexpr (std::is_integral_v<T>) {
    using U = std::make_unsigned_t<T>;
    return static_cast<T>(static_cast<U>(static_cast<unsigned long>(draw)));
  } else {
    return static_cast<T>(draw);
  }
}

}  // namespace

template <typename T>
void PixelMatrix<T>::randomise(int lowest, int highest, RandomGenerator& generator) {
  for (int i = 0; i < this->size1; ++i) {
    T* row = this->rows[i].data();
    const int length = this->rows[i].getSize();
    for (int j = 0; j < length; ++j) row[j] = fromDraw<T>(generator.uniformL(lowest, highest));
  }
}

template <typename T>
void PixelMatrix<T>::randomise(int lowest, int highest) {
  RandomGenerator generator;
  randomise(lowest, highest, generator);
}

template <typename T>
void PixelMatrix<T>::randomise(int highest) {
  randomise(0, highest);
}

template <typename T>
void PixelMatrix<T>::randomise() {
  randomise(255);
}

template <typename T>
void PixelMatrix<T>::fillBorder(T value) {
  fillBorder(1, value);
}

template <typename T>
void PixelMatrix<T>::fillBorder(int width, T value) {
  const int rowCount = this->size1;
  const int columnCount = this->size2;
  if (width <= 0 || rowCount <= 0 || columnCount <= 0) return;
  // Clamped to the matrix: a frame wider than it fills it all.
  const int across = std::min(width, columnCount);
  const int down = std::min(width, rowCount);
  for (int i = 0; i < rowCount; ++i) {
    T* row = this->rows[i].data();
    for (int k = 0; k < across; ++k) {
      row[k] = value;
      row[columnCount - 1 - k] = value;
    }
  }
  for (int k = 0; k < down; ++k) {
    this->rows[k].fill(value);
    this->rows[rowCount - 1 - k].fill(value);
  }
}

// ---------------------------------------------------------------- images

namespace {

const char* const kChannelWhere = "void PixelMatrix<T>::convertFromImage(const Image&, ImageChannel)";

// An 8- or 16-bit sample as an element: integer conversion, so char keeps the
// low byte, short reads 16 bits as signed and bool is true for non-zero.
template <typename T, typename Sample>
inline T fromSample(Sample s) {
  return static_cast<T>(s);
}

// The value of a two's-complement sample of the given width, without relying
// on how narrowing to a signed type wraps.
template <int bits>
inline int signedSample(unsigned int raw) {
  const unsigned int sign = 1u << (bits - 1);
  return static_cast<int>(raw & (sign - 1)) - static_cast<int>(raw & sign);
}

// The integer an element becomes before its low bits are taken: floating
// values through the one float-to-int conversion; long double at 8 bits
// saturates at 16 bits.
template <typename T, bool eightBits>
inline int pixelInteger(T v) {
  if constexpr (std::is_same_v<T, long double> && eightBits)
    return floatToInteger<short>(v);
  else if constexpr (std::is_floating_point_v<T>)
    return floatToInt(v);
  else
    return static_cast<int>(v);
}

template <typename T>
inline std::uint8_t toPixel8(T v) {
  if constexpr (std::is_floating_point_v<T>)
    return static_cast<std::uint8_t>(static_cast<unsigned int>(pixelInteger<T, true>(v)));
  else
    return static_cast<std::uint8_t>(v);
}

template <typename T>
inline std::uint16_t toPixel16(T v) {
  if constexpr (std::is_floating_point_v<T>)
    return static_cast<std::uint16_t>(static_cast<unsigned int>(pixelInteger<T, false>(v)));
  else
    return static_cast<std::uint16_t>(v);
}

// (low + p) modulo 256.
inline std::uint8_t offsetPixel(unsigned char low, int p) {
  return static_cast<std::uint8_t>(static_cast<unsigned int>(low) + static_cast<unsigned int>(p));
}

// The linear map of the two rescaling forms: p = (v - from) x scale, brought
// to an integer. Floating types work in T; integer types and bool in double,
// so that a scale below 1 is not lost to integer division.
template <typename T>
class Rescale {
public:
  // Only for to > from; callers map the other values themselves.
  Rescale(T from, T to, unsigned char low, unsigned char high) : from(from), low(low), scale(0) {
    if (!(to > from)) return;
    if constexpr (std::is_floating_point_v<T>) {
      const T levels = static_cast<T>(static_cast<int>(high) - static_cast<int>(low));
      // A span beyond the type's range (-3e38 to 3e38 in float) would give
      // every value grey low: values and bounds are then taken at half size.
      // Otherwise the factor is 1, which changes no value: every other span
      // maps as it always has.
      if (std::isinf(to - from)) {
        shrink = T(0.5);
        this->from = from * shrink;
        scale = levels / (to * shrink - from * shrink);
      } else {
        scale = levels / (to - from);
      }
    } else {
      scale = (static_cast<double>(high) - static_cast<double>(low)) /
              (static_cast<double>(to) - static_cast<double>(from));
    }
  }

  // For a value strictly between the two bounds of a floating map: the
  // product lies between 0 and about high - low, so a plain truncation is
  // defined and equals the saturating one, without its library call.
  std::uint8_t inside(T v) const {
    static_assert(std::is_floating_point_v<T>, "for floating maps");
    return offsetPixel(low, static_cast<int>((v * shrink - from) * scale));
  }

  std::uint8_t operator()(T v) const {
    if constexpr (std::is_floating_point_v<T>)
      return offsetPixel(low, pixelInteger<T, true>((v * shrink - from) * scale));
    else
      return offsetPixel(low, floatToInt((static_cast<double>(v) - static_cast<double>(from)) * scale));
  }

private:
  T from;
  unsigned char low;
  std::conditional_t<std::is_floating_point_v<T>, T, double> scale;
  std::conditional_t<std::is_floating_point_v<T>, T, double> shrink = 1;
};

}  // namespace

template <typename T>
PixelMatrix<T>::PixelMatrix(const Image& image) : Matrix<T>(), pixelCalibration() {
  convertFromImage(image);
}

template <typename T>
void PixelMatrix<T>::convertFromImage(const Image& image) {
  convertSamples(image, false);
}

template <typename T>
void PixelMatrix<T>::convertFromSignedImage(const Image& image) {
  convertSamples(image, true);
}

template <typename T>
void PixelMatrix<T>::convertSamples(const Image& image, bool signedSamples) {
  const int height = image.getHeight();
  const int width = image.getWidth();
  this->setSize(height, width, false);
  const unsigned char* data = image.getData();
  const std::size_t line = static_cast<std::size_t>(image.bytesPerLine());
  for (int i = 0; i < height; ++i) {
    T* row = this->rows[i].data();
    const unsigned char* bytes = data + i * line;
    if (image.getDepth() == 8) {
      if (signedSamples)
        for (int j = 0; j < width; ++j) row[j] = fromSample<T>(signedSample<8>(bytes[j]));
      else
        for (int j = 0; j < width; ++j) row[j] = fromSample<T>(bytes[j]);
    } else if (image.getDepth() == 16) {
      for (int j = 0; j < width; ++j) {
        std::uint16_t sample;
        std::memcpy(&sample, bytes + 2 * j, sizeof sample);
        if (signedSamples)
          row[j] = fromSample<T>(signedSample<16>(sample));
        else
          row[j] = fromSample<T>(sample);
      }
    } else {
      // 24- and 32-bit pixels have no single value: zeros, never leftovers.
      std::fill(row, row + width, T(0));
    }
  }
  pixelCalibration = image.getHeader().getPixelCalibration();
}

template <typename T>
void PixelMatrix<T>::convertFromImage(const Image& image, ImageChannel channel) {
  const int depth = image.getDepth();
  const int c = static_cast<int>(channel);
  // Nothing is read past a pixel: a 24-bit pixel has no fourth byte.
  if (c < 0 || c > 3 || (depth == 24 && c == 3))
    raise<SizeError>(kChannelWhere, "Channel not available for this depth");
  if (!(image.isIndexed() || depth == 24 || depth == 32)) {
    convertFromImage(image);
    return;
  }
  const int height = image.getHeight();
  const int width = image.getWidth();
  this->setSize(height, width, false);
  const unsigned char* data = image.getData();
  const std::size_t line = static_cast<std::size_t>(image.bytesPerLine());
  if (image.isIndexed()) {
    // The image's own palette look-up: an index beyond the palette is black.
    for (int i = 0; i < height; ++i) {
      T* row = this->rows[i].data();
      const unsigned char* bytes = data + i * line;
      if (c == ChannelExtra)
        std::fill(row, row + width, T(0));
      else
        for (int j = 0; j < width; ++j) row[j] = fromSample<T>(image.paletteColor(bytes[j])[c]);
    }
    return;
  }
  const int stride = depth / 8;
  for (int i = 0; i < height; ++i) {
    T* row = this->rows[i].data();
    const unsigned char* bytes = data + i * line + c;
    for (int j = 0; j < width; ++j) row[j] = fromSample<T>(bytes[j * stride]);
  }
  pixelCalibration = image.getHeader().getPixelCalibration();
}

template <typename T>
void PixelMatrix<T>::convertToImage(Image& image, int depth) const {
  const int height = this->size1;
  const int width = this->size2;
  image.init(width, height, depth);
  ImageHeader header = image.getHeader();
  header.setPixelCalibration(pixelCalibration);
  image.setHeader(header);
  unsigned char* data = image.getData();
  const std::size_t line = static_cast<std::size_t>(image.bytesPerLine());
  if (depth != 8 && depth != 16) {
    image.clear();
    return;
  }
  for (int i = 0; i < height; ++i) {
    const T* row = this->rows[i].data();
    unsigned char* bytes = data + i * line;
    if (depth == 8) {
      for (int j = 0; j < width; ++j) bytes[j] = toPixel8(row[j]);
    } else {
      for (int j = 0; j < width; ++j) {
        const std::uint16_t sample = toPixel16(row[j]);
        std::memcpy(bytes + 2 * j, &sample, sizeof sample);
      }
    }
  }
}

template <typename T>
void PixelMatrix<T>::convertToImage(Image& image, unsigned char low, unsigned char high) const {
  const Vector<T> r = this->range();  // raises for an empty matrix, before the image changes
  const int height = this->size1;
  const int width = this->size2;
  image.init(width, height, 8);
  unsigned char* data = image.getData();
  const std::size_t line = static_cast<std::size_t>(image.bytesPerLine());
  const bool constant = !(r[1] > r[0]) && !(r[1] < r[0]);
  if (constant) {
    std::fill(data, data + line * static_cast<std::size_t>(height), low);
    return;
  }
  const Rescale<T> map(r[0], r[1], low, high);
  for (int i = 0; i < height; ++i) {
    const T* row = this->rows[i].data();
    unsigned char* bytes = data + i * line;
    for (int j = 0; j < width; ++j) bytes[j] = map(row[j]);
  }
}

template <typename T>
void PixelMatrix<T>::convertToImage(Image& image, T lower, T upper, unsigned char low, unsigned char high) const {
  const int height = this->size1;
  const int width = this->size2;
  image.init(width, height, 8);
  unsigned char* data = image.getData();
  const std::size_t line = static_cast<std::size_t>(image.bytesPerLine());
  // With lower = upper no scale is formed: every value is then at most lower
  // or at least upper.
  const Rescale<T> map(lower, upper, low, high);
  for (int i = 0; i < height; ++i) {
    const T* row = this->rows[i].data();
    unsigned char* bytes = data + i * line;
    for (int j = 0; j < width; ++j) {
      const T v = row[j];
      if (v <= lower)
        bytes[j] = low;
      else if (v >= upper)
        bytes[j] = high;
      else if constexpr (std::is_floating_point_v<T>)
        bytes[j] = v == v ? map.inside(v) : low;
      else
        bytes[j] = map(v);
    }
  }
}

template <typename T>
void PixelMatrix<T>::saveAsImage(const std::string& filename, bool overwrite) const {
  Image image;
  convertToImage(image, 8);
  ImageWriter writer;
  writer.write(image, filename, overwrite);
}

template class PixelMatrix<bool>;
template class PixelMatrix<char>;
template class PixelMatrix<unsigned char>;
template class PixelMatrix<short>;
template class PixelMatrix<unsigned short>;
template class PixelMatrix<int>;
template class PixelMatrix<unsigned int>;
template class PixelMatrix<float>;
template class PixelMatrix<double>;
template class PixelMatrix<long double>;
