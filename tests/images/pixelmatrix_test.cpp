/*
 * Tests PixelMatrix on its own: copying and assignment together with the pixel calibration, bounds
 * checks through contains, histograms restricted by a mask, random fills across element types and
 * generators, and filling a border frame. Helpers build constant matrices and draw a matrix as
 * rows of '#' and '.' so that frames can be compared as pictures.
 */
#include "images/pixelmatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "support/randomgenerator.h"
#include "support/sizeerror.h"
#include "tests/testing.h"

namespace {

template <typename T>
PixelMatrix<T> filledWith(int rows, int columns, T value) {
  PixelMatrix<T> m(rows, columns);
  m.fill(value);
  return m;
}

// Rows as strings of '#' (value) and '.' (anything else), for frame pictures.
std::vector<std::string> picture(const PixelMatrix<int>& m, int value) {
  std::vector<std::string> out;
  for (int i = 0; i < m.getSize1(); ++i) {
    std::string row;
    for (int j = 0; j < m.getSize2(); ++j) row += m(i, j) == value ? '#' : '.';
    out.push_back(row);
  }
  return out;
}

TEST(PixelMatrix, ConstructionAssignmentAndCalibration) {
  PixelCalibration c;
  c.setPixelWidth(0.5f);
  PixelMatrix<float> a = filledWith(2, 3, 1.5f);
  a.setPixelCalibration(c);
  PixelMatrix<float> b;
  b = a;
  // The cast compares only the elements; the calibration is checked separately.
  EXPECT_EQ(static_cast<const Matrix<float>&>(b), static_cast<const Matrix<float>&>(a));
  EXPECT_EQ(b.getPixelCalibration().getPixelWidth(), 0.5f);
  EXPECT_FALSE(b.getPixelCalibration().isPixelWidthUndefined());
  b(0, 0) = 7;
  // Assignment copies the elements, so writing to b leaves a untouched.
  EXPECT_EQ(a(0, 0), 1.5f);

  PixelMatrix<float>& self = a;
  // Assigning a to itself keeps both its elements and its calibration.
  a = self;
  EXPECT_EQ(a(1, 2), 1.5f);
  EXPECT_EQ(a.getPixelCalibration().getPixelWidth(), 0.5f);

  const PixelMatrix<float> fromMatrix(static_cast<const Matrix<float>&>(a));
  EXPECT_EQ(fromMatrix(1, 2), 1.5f);
  // A plain Matrix carries no calibration, so the pixel width stays undefined.
  EXPECT_TRUE(fromMatrix.getPixelCalibration().isPixelWidthUndefined());
}

TEST(PixelMatrix, Contains) {
  const PixelMatrix<int> empty;
  // An empty matrix contains no index, not even (0, 0).
  EXPECT_FALSE(empty.contains(0, 0));
  const PixelMatrix<int> m(3, 5);
  EXPECT_TRUE(m.contains(2, 4));
  EXPECT_TRUE(m.contains(make<int>({0, 0})));
  for (const auto& p : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {3, 0}, {0, 5}})
    EXPECT_FALSE(m.contains(p.first, p.second));
  // An index vector of length other than two throws rather than returning false.
  expectError<SizeError>([&] { m.contains(make<int>({1})); },
                         "bool PixelMatrix<T>::contains(const Vector<int>&) const",
                         "Index vector does not contain two values as expected");
}

TEST(PixelMatrixHistogram, BinsAndMasks) {
  PixelMatrix<float> m(2, 3);
  const float v[] = {-3, 0, 9.99f, 10, 49, 1000};
  for (int k = 0; k < 6; ++k) m(k / 3, k % 3) = v[k];
  const PixelMatrix<float> ones = filledWith(2, 3, 1.0f);
  // Every one of the six values is counted, including those outside [0, 10), so the counts sum to
  // 6; a mask of zeros counts nothing.
  EXPECT_EQ(values(m.histogram(0, 10, 5, ones)), (std::vector<unsigned int>{3, 1, 0, 0, 2}));
  EXPECT_EQ(values(m.histogram(0, 10, 5, filledWith(2, 3, 0.0f))), (std::vector<unsigned int>(5, 0)));
  // NaN in the mask selects, -0 does not; NaN values go to the last bin.
  PixelMatrix<float> mask = filledWith(2, 3, -0.0f);
  mask(0, 0) = std::numeric_limits<float>::quiet_NaN();
  mask(1, 2) = 1;
  m(1, 2) = std::numeric_limits<float>::quiet_NaN();
  // Only (0, 0) with value -3 and (1, 2) with value NaN are selected: -3 falls in bin 0 and NaN in
  // bin 4.
  EXPECT_EQ(values(m.histogram(0, 10, 5, mask)), (std::vector<unsigned int>{1, 0, 0, 0, 1}));

  const PixelMatrix<unsigned char> bytes = filledWith<unsigned char>(2, 2, 250);
  // All four 250s lie past the range 0..100 and fall in the last of the 3 bins.
  EXPECT_EQ(values(bytes.histogram(0, 100, 3, filledWith<unsigned char>(2, 2, 1))),
            (std::vector<unsigned int>{0, 0, 4}));
}

TEST(PixelMatrixHistogram, SizesAndBinCounts) {
  const PixelMatrix<int> empty;
  // An empty matrix with an empty mask gives zeroed bins, and even 0 bins are accepted, whereas a
  // non-empty matrix with 0 bins throws.
  EXPECT_EQ(values(empty.histogram(0, 1, 4, empty)), (std::vector<unsigned int>(4, 0)));
  EXPECT_EQ(empty.histogram(0, 1, 0, empty).getSize(), 0);
  const char* where = "Vectorui PixelMatrix<T>::histogram(...)";
  const PixelMatrix<int> m = filledWith(2, 3, 1);
  expectError<SizeError>([&] { m.histogram(0, 1, 4, filledWith(3, 2, 1)); }, where, "Incompatible mask size");
  expectError<SizeError>([&] { m.histogram(0, 1, 0, m); }, where, "Invalid number of bins");
  // 2^31 bins is rejected, like 0.
  expectError<SizeError>([&] { m.histogram(0, 1, 1u << 31, m); }, where, "Invalid number of bins");
}

TEST(PixelMatrixRandomise, DrawsAndConversions) {
  PixelMatrix<int> m(3, 4);
  m.randomise(3, 3);
  // Equal bounds fill every element with that value.
  EXPECT_EQ(m.range()[0], 3);
  EXPECT_EQ(m.range()[1], 3);

  PixelMatrix<char> c(16, 16);
  RandomGenerator g;
  g.init(7);
  c.randomise(128, 255, g);
  EXPECT_LT(c.range()[1], 0);  // every draw reads negative

  PixelMatrix<bool> b(4, 4);
  // For bool, the range 0..0 gives only false and 1..5 only true.
  b.randomise(0, 0);
  EXPECT_FALSE(b.range()[1]);
  b.randomise(1, 5);
  EXPECT_TRUE(b.range()[0]);

  PixelMatrix<unsigned char> u(20, 20);
  u.randomise();
  // The default bounds cover the whole unsigned char span.
  EXPECT_GE(u.range()[1], 200);  // spread over 0..255, not cut short
}

TEST(PixelMatrixRandomise, GeneratorsSeededAlikeFillAlike) {
  RandomGenerator g1, g2;
  g1.init(42);
  g2.init(42);
  PixelMatrix<double> a(5, 5), b(5, 5), c(5, 5);
  a.randomise(0, 1000, g1);
  b.randomise(0, 1000, g2);
  EXPECT_EQ(static_cast<const Matrix<double>&>(a), static_cast<const Matrix<double>&>(b));
  c.randomise(0, 1000, g1);  // continues g1's sequence
  // g1 advanced while filling a, so c draws later numbers and differs from a; b's second fill from
  // g2 takes the same draws and equals c.
  EXPECT_NE(static_cast<const Matrix<double>&>(a), static_cast<const Matrix<double>&>(c));
  b.randomise(0, 1000, g2);
  EXPECT_EQ(static_cast<const Matrix<double>&>(b), static_cast<const Matrix<double>&>(c));
}

TEST(PixelMatrixBorder, Frames) {
  struct Case {
    int rows, columns, width;
    std::vector<std::string> expected;
  };
  // A width of 0 or less leaves the matrix unchanged, and a width past half the size covers it
  // wholly.
  const Case cases[] = {
      {1, 1, 1, {"#"}},
      {3, 3, 1, {"###", "#.#", "###"}},
      {1, 4, 1, {"####"}},
      {5, 5, 2, {"#####", "#####", "##.##", "#####", "#####"}},
      {3, 4, 0, {"....", "....", "...."}},
      {3, 4, -1, {"....", "....", "...."}},
      {3, 4, 9, {"####", "####", "####"}},
      {4, 6, 1, {"######", "#....#", "#....#", "######"}},
  };
  for (const Case& c : cases) {
    PixelMatrix<int> m = filledWith(c.rows, c.columns, 0);
    // Width 1 goes through the one-argument fillBorder.
    if (c.width == 1)
      m.fillBorder(7);
    else
      m.fillBorder(c.width, 7);
    EXPECT_EQ(picture(m, 7), c.expected) << c.rows << "x" << c.columns << " width " << c.width;
  }
  PixelMatrix<int> empty;
  // These calls have no checks after them; they must simply complete on matrices with no elements.
  empty.fillBorder(3, 7);  // nothing to frame
  PixelMatrix<int> noColumns(3, 0);
  noColumns.fillBorder(7);
}

}  // namespace
