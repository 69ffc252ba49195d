// PixelMatrix<T>: a raster of rows (image height) by columns (image width)
// with the physical size of its pixels. It is the slice type of
// VoxelMatrix<T> and the bridge between numeric rasters and Image objects.
// Built for bool, char, unsigned char, short, unsigned short, int,
// unsigned int, float, double and long double.
#ifndef CORVANE_IMAGES_PIXELMATRIX_H
#define CORVANE_IMAGES_PIXELMATRIX_H

#include <string>

#include "images/imageheader.h"
#include "images/pixelcalibration.h"
#include "linalg/vremimatrix.h"
#include "linalg/vremivector.h"

class Image;
class RandomGenerator;

template <typename T>
class PixelMatrix : public Matrix<T> {
public:
  PixelMatrix();
  // One buffer per row, values not initialised.
  PixelMatrix(int rows, int columns);
  // Same sizes, storage mode and values; the default calibration.
  explicit PixelMatrix(const Matrix<T>& m);
  // Sizes, storage mode, values and calibration.
  PixelMatrix(const PixelMatrix& other);

  // From an image: rows are its height, columns its width, no flipping. 8-
  // and 16-bit samples are converted as integers (char keeps the low byte,
  // short reads 16 bits as signed, bool is true for non-zero); 24- and 32-bit
  // images give zeros. The image's calibration comes along.
  explicit PixelMatrix(const Image& image);
  void convertFromImage(const Image& image);
  // As convertFromImage, with 8- and 16-bit samples taken as two's-complement
  // signed integers (-128..127, -32768..32767), as a TIFF page of signed
  // samples stores them in the image's unsigned pixels.
  void convertFromSignedImage(const Image& image);
  // One channel: the palette's bytes for an indexed image (calibration not
  // copied; ChannelExtra and indices beyond the palette give 0), the channel's
  // bytes of a 24- or 32-bit image; any other image as the form above.
  // ChannelExtra of a 24-bit image raises SizeError, the matrix unchanged.
  void convertFromImage(const Image& image, ImageChannel channel);
  // Into an 8- or 16-bit image: the low 8 or 16 bits of each value, floating
  // values truncated toward zero first (NaN gives 0, values beyond the int
  // range saturate); long double at 8 bits saturates at 16 bits first.
  // Depths 24 and 32 give zero pixels; any other depth raises DepthError.
  void convertToImage(Image& image, int depth) const;
  // The matrix's range onto low..high, 8 bits; integer types scale in
  // double. SizeError for an empty matrix, the image untouched.
  void convertToImage(Image& image, unsigned char low, unsigned char high) const;
  // The window lower..upper onto low..high, 8 bits: values up to lower give
  // low, from upper on high; NaN gives low.
  void convertToImage(Image& image, T lower, T upper, unsigned char low, unsigned char high) const;
  // An 8-bit grey TIFF at exactly this path, with the calibration.
  void saveAsImage(const std::string& filename, bool overwrite) const;

  // Through the virtual setSize, then row by row, then the whole calibration.
  PixelMatrix& operator=(const PixelMatrix& other);

  void setPixelCalibration(const PixelCalibration& c) { pixelCalibration = c; }
  const PixelCalibration& getPixelCalibration() const { return pixelCalibration; }

  bool contains(int i, int j) const { return i >= 0 && i < this->size1 && j >= 0 && j < this->size2; }
  // SizeError for fewer than two elements.
  bool contains(const Vector<int>& p) const;

  // Counts of the elements whose mask element is not zero (NaN counts), binned
  // as Vector<T>::histogram bins. SizeError for a mask of other sizes, and for
  // 0 bins (with elements present) or more than INT_MAX bins.
  Vector<unsigned int> histogram(T origin, T width, unsigned int nbins, const PixelMatrix<T>& mask) const;

  // Every element becomes a uniform integer draw from lowest ... highest, row
  // by row; integer types keep its low bits, bool is true unless it is 0.
  void randomise(int lowest, int highest, RandomGenerator& generator);
  void randomise(int lowest, int highest);
  void randomise(int highest);
  void randomise();

  // A frame of width elements (1 for the first form) along the four borders;
  // a width beyond the matrix fills all of it.
  void fillBorder(T value);
  void fillBorder(int width, T value);

private:
  void convertSamples(const Image& image, bool signedSamples);

  PixelCalibration pixelCalibration;
};

#endif
