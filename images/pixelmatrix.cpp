#include "images/pixelmatrix.h"

#include <algorithm>
#include <climits>
#include <type_traits>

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
