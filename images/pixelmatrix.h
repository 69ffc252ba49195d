// PixelMatrix<T>: a raster of rows (image height) by columns (image width)
// with the physical size of its pixels. It is the slice type of
// VoxelMatrix<T> and the bridge between numeric rasters and Image objects.
// Built for bool, char, unsigned char, short, unsigned short, int,
// unsigned int, float, double and long double.
#ifndef CORVANE_IMAGES_PIXELMATRIX_H
#define CORVANE_IMAGES_PIXELMATRIX_H

#include "images/pixelcalibration.h"
#include "linalg/vremimatrix.h"
#include "linalg/vremivector.h"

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
  PixelCalibration pixelCalibration;
};

#endif
