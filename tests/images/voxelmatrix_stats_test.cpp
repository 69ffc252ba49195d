/*
 * Checks the reductions, conversions and element-wise operations of VoxelMatrix on small
 * hand-filled matrices. Integer results are expected to wrap in the element type, and a NaN met
 * after the first slice never replaces a running min or max. A matrix with an axis of size zero or
 * below is empty: range and the projections then raise SizeError, while histograms return zero
 * bins. Slices resized through operator[] are expected to be refused by cat and by *= with no
 * voxel changed.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "images/voxelmatrix.h"
#include "support/sizeerror.h"
#include "tests/images/voxeltesting.h"
#include "tests/testing.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// ---------------------------------------------------------------- range and histograms

TEST(VoxelMatrixRange, PerSliceExtremes) {
  VoxelMatrix<int> m(2, 3, 2);
  for (int j = 0; j < 6; ++j) {
    // Slice 0 holds 5 to 10, and slice 1 holds 1 in its first voxel and 20 elsewhere, so the range
    // 1, 20 draws on both slices.
    m(j / 3, j % 3, 0) = 5 + j;        // 5 ... 10
    m(j / 3, j % 3, 1) = j ? 20 : 1;   // 1 and 20
  }
  EXPECT_EQ(values(m.range()), (std::vector<int>{1, 20}));

  VoxelMatrix<char> c(1, 2, 1);
  c(0, 0, 0) = -5;
  c(0, 1, 0) = 3;
  EXPECT_EQ(c.range()[0], -5);
  EXPECT_EQ(c.min()(0, 0), -5);
  VoxelMatrix<unsigned char> u(1, 2, 1);
  // As unsigned char, -5 is 251, so comparisons follow the type's own order and 3 becomes the
  // minimum.
  u(0, 0, 0) = static_cast<unsigned char>(-5);
  u(0, 1, 0) = 3;
  EXPECT_EQ(u.range()[0], 3);
  EXPECT_EQ(u.min()(0, 1), 3);

  // A NaN extreme of a later slice never replaces an entry.
  VoxelMatrix<float> f = filled(1, 1, 2, 4.0f);
  f(0, 0, 1) = kNaN;
  EXPECT_EQ(values(f.range()), (std::vector<float>{4, 4}));
}

TEST(VoxelMatrixRange, EmptyMatricesAndHistograms) {
  // Each shape has a zero or negative axis; {2, 3, -1} and {-2, -3, 1} count as empty even though
  // two of their axes are nonzero.
  const int sizes[][3] = {{0, 0, 0}, {4, 4, 0}, {0, 4, 3}, {2, 3, -1}, {-2, -3, 1}};
  for (const auto& s : sizes) {
    const VoxelMatrix<float> m(s[0], s[1], s[2]);
    SCOPED_TRACE(testing::Message() << s[0] << " " << s[1] << " " << s[2]);
    expectError<SizeError>([&] { m.range(); }, "Vector<T> VoxelMatrix<T>::range() const", "This matrix is empty.");
    EXPECT_EQ(values(m.histogram(0, 1, 3)), (std::vector<unsigned int>(3, 0)));
    EXPECT_EQ(values(m.histogram(0, 1, 3, m)), (std::vector<unsigned int>(3, 0)));
    // Zero bins on an empty matrix give an empty vector, whereas a non-empty matrix refuses zero
    // bins further down.
    EXPECT_EQ(m.histogram(0, 1, 0).getSize(), 0);
    for (const char* op : {"sum", "min", "max"}) {
      const std::string where = std::string("PixelMatrix<T> VoxelMatrix<T>::") + op + "() const";
      expectError<SizeError>(
          [&] { op[1] == 'u' ? m.sum() : op[1] == 'i' ? m.min() : m.max(); }, where, "This matrix is empty");
    }
  }
}

TEST(VoxelMatrixHistogram, Bins) {
  VoxelMatrix<float> f(1, 3, 2);
  const float v[] = {-3.0f, 0.49f, 0.5f, 1.5f, 100.0f, kNaN};
  for (int n = 0; n < 6; ++n) f(0, n % 3, n / 3) = v[n];
  // The edges are 0, 0.5, 1, 1.5 and 2. -3 clamps into bin 0 alongside 0.49, 0.5 opens bin 1, and
  // 1.5, 100 and NaN all land in the last bin.
  EXPECT_EQ(values(f.histogram(0, 0.5f, 4)), (std::vector<unsigned int>{2, 1, 0, 3}));
  // A single bin takes all six values, NaN included.
  EXPECT_EQ(values(f.histogram(0, 0.5f, 1)), (std::vector<unsigned int>{6}));

  VoxelMatrix<unsigned char> u(16, 16, 2);
  for (int k = 0; k < 2; ++k)
    for (int b = 0; b < 256; ++b) u(b / 16, b % 16, k) = static_cast<unsigned char>(b);
  const Vector<unsigned int> counts = u.histogram(0, 1, 256);
  EXPECT_EQ(values(counts), (std::vector<unsigned int>(256, 2)));
  // Exact integer edges: the edge 200 + 100 is 300, not 44 wrapped to a byte.
  EXPECT_EQ(values(u.histogram(200, 100, 2)), (std::vector<unsigned int>{512, 0}));

  const char* where = "Vectorui VoxelMatrix<T>::histogram(...)";
  // Both a count of 0 and a count of 2^31 bins are refused.
  expectError<SizeError>([&] { u.histogram(0, 1, 0); }, where, "Invalid number of bins");
  expectError<SizeError>([&] { u.histogram(0, 1, 1u << 31); }, where, "Invalid number of bins");
}

TEST(VoxelMatrixHistogram, Masks) {
  const VoxelMatrix<int> m = numbered<int>(4, 3, 4);
  // A mask of zeros counts nothing, and a mask of ones matches the unmasked histogram.
  EXPECT_EQ(values(m.histogram(0, 100, 4, filled(4, 3, 4, 0))), (std::vector<unsigned int>(4, 0)));
  EXPECT_EQ(values(m.histogram(0, 100, 4, filled(4, 3, 4, 1))), values(m.histogram(0, 100, 4)));
  VoxelMatrix<int> mask = filled(4, 3, 4, 0);
  // Any nonzero mask value selects a voxel: -1 picks 332 for bin 3 and 5 picks 100 for bin 1, with
  // edges at multiples of 100.
  mask(3, 2, 3) = -1;
  mask(0, 0, 1) = 5;
  EXPECT_EQ(values(m.histogram(0, 100, 4, mask)), (std::vector<unsigned int>{0, 1, 0, 1}));
  // 4x4x3 has the same voxel count as 4x3x4 but a different shape, so it is refused.
  expectError<SizeError>([&] { m.histogram(0, 100, 4, filled(4, 4, 3, 1)); },
                         "Vectorui VoxelMatrix<T>::histogram(...)", "Incompatible mask size");
}

// ---------------------------------------------------------------- blocks and projections

TEST(VoxelMatrixCopy, Blocks) {
  VoxelMatrix<int> m = numbered<int>(3, 4, 5);
  PixelCalibration c;
  c.setPixelWidth(3);
  m[4].setPixelCalibration(c);
  m.setVoxelCalibration(calibration(-6, 1, 2, 3));
  // Bounds are inclusive on each axis; the voxel calibration is copied, but slice 4's own pixel
  // width is not.
  const VoxelMatrix<int> whole = m.copy(0, 2, 0, 3, 0, 4);
  EXPECT_TRUE(whole == m);
  EXPECT_EQ(whole.getVoxelCalibration().getVoxelDepth(), 3.0f);
  EXPECT_TRUE(whole[4].getPixelCalibration().isPixelWidthUndefined());

  // (2, 3, 4) holds 100 * 4 + 10 * 2 + 3 = 423.
  const VoxelMatrix<int> one = m.copy(2, 2, 3, 3, 4, 4);
  EXPECT_EQ(values(one.getSize()), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(one(0, 0, 0), 423);

  const VoxelMatrix<int> inner = m.copy(1, 2, 1, 2, 2, 3);
  // The flat order runs second index fastest, then first, then slice.
  EXPECT_EQ(values(inner.cat()), (std::vector<int>{211, 212, 221, 222, 311, 312, 321, 322}));

  // A slice range of 3 to 2 gives zero slices but still keeps the voxel calibration.
  const VoxelMatrix<int> noSlices = m.copy(0, 2, 0, 3, 3, 2);
  EXPECT_EQ(values(noSlices.getSize()), (std::vector<int>{3, 4, 0}));
  EXPECT_EQ(noSlices.getVoxelCalibration().getLengthUnit().getScale(), -6);
  // Empty axes are not checked against the matrix; far-off ones saturate.
  EXPECT_EQ(m.copy(0, 0, 50, 40, 0, 0).getSize2(), -9);
  // INT_MIN - INT_MAX + 1 overflows int and is expected to clamp to INT_MIN.
  EXPECT_EQ(m.copy(0, 0, 0, 0, INT_MAX, INT_MIN).getSize3(), INT_MIN);

  const char* where = "VoxelMatrix<T> VoxelMatrix<T>::copy(...) const";
  // Row end 5, start -1, column end 4 and slices 4 to 5 all leave the 3x4x5 matrix; the last case
  // shows that an empty slice range does not excuse a bad row range.
  const int bad[][6] = {{0, 5, 0, 0, 0, 0}, {-1, 0, 0, 0, 0, 0}, {0, 0, 0, 4, 0, 0}, {0, 0, 0, 0, 4, 5},
                        {0, 3, 0, 0, 2, 1}};
  for (const auto& b : bad)
    expectError<SizeError>([&] { m.copy(b[0], b[1], b[2], b[3], b[4], b[5]); }, where,
                           "Sub-block outside the matrix");
}

TEST(VoxelMatrixProjection, SumMinMax) {
  VoxelMatrix<unsigned char> u(1, 2, 2);
  u(0, 0, 0) = 200;
  u(0, 0, 1) = 100;
  u(0, 1, 0) = 1;
  u(0, 1, 1) = 2;
  // Sums keep the element type: 200 + 100 = 300 wraps to 44, and two chars of 100 give 200, read
  // as -56.
  EXPECT_EQ(u.sum()(0, 0), 44);
  EXPECT_EQ(u.sum()(0, 1), 3);
  VoxelMatrix<char> c = filled<char>(1, 1, 2, 100);
  EXPECT_EQ(c.sum()(0, 0), -56);

  VoxelMatrix<float> f = numbered<float>(2, 2, 3);
  f(0, 0, 0) = kNaN;
  f(1, 1, 2) = kNaN;
  f.setVoxelCalibration(calibration(-6, 2, 4, 9));
  const PixelMatrix<float> lo = f.min();
  const PixelMatrix<float> hi = f.max();
  EXPECT_TRUE(std::isnan(lo(0, 0)));  // a NaN in slice 0 stays
  EXPECT_EQ(lo(1, 1), 11.0f);         // later NaNs never replace
  EXPECT_EQ(hi(1, 1), 111.0f);
  EXPECT_EQ(hi(0, 1), 201.0f);
  // min and max carry the voxel height, width and unit scale into the pixel calibration, while the
  // sum's is expected to stay undefined.
  EXPECT_EQ(lo.getPixelCalibration().getPixelHeight(), 2.0f);
  EXPECT_EQ(hi.getPixelCalibration().getPixelWidth(), 4.0f);
  EXPECT_EQ(hi.getPixelCalibration().getLengthUnit().getScale(), -6);
  const PixelMatrix<float> total = f.sum();
  EXPECT_EQ(total(1, 0), 10.0f + 110 + 210);
  EXPECT_TRUE(total.getPixelCalibration().isPixelHeightUndefined());
}

TEST(VoxelMatrixToType, Conversions) {
  VoxelMatrix<float> f(1, 6, 1);
  const float fv[] = {2.9f, -0.9f, 255.0f, 256.0f, kNaN, 300.7f};
  for (int j = 0; j < 6; ++j) f(0, j, 0) = fv[j];
  f.setVoxelCalibration(calibration(-3, 1, 2, 3));
  const VoxelMatrix<unsigned char> u = f.toType<unsigned char>();
  // The bytes fit truncation toward zero followed by keeping the low byte: 2.9 gives 2, -0.9 gives
  // 0, 256 gives 0, 300.7 gives 300 and so 44, and NaN gives 0.
  EXPECT_EQ(values(u.cat()), (std::vector<unsigned char>{2, 0, 255, 0, 0, 44}));
  EXPECT_EQ(u.getVoxelCalibration().getLengthUnit().getScale(), -3);

  VoxelMatrix<int> i(1, 2, 1);
  i(0, 0, 0) = 300;
  i(0, 1, 0) = -1;
  // 300 wraps to 44 and -1 wraps to 255.
  EXPECT_EQ(values(i.toType<unsigned char>().cat()), (std::vector<unsigned char>{44, 255}));
  i(0, 0, 0) = (1 << 24) + 1;
  // 2^24 + 1 has no exact float, so it rounds to 2^24.
  EXPECT_EQ(i.toType<float>()(0, 0, 0), 16777216.0f);

  VoxelMatrix<double> d(1, 6, 1);
  const double dv[] = {2.9, -2.9, 1e10, -1e10, -1.5, 1e300};
  for (int j = 0; j < 6; ++j) d(0, j, 0) = dv[j];
  // Values truncate toward zero, and those beyond int saturate at INT_MAX or INT_MIN.
  EXPECT_EQ(values(d.toType<int>().cat()), (std::vector<int>{2, -2, INT_MAX, INT_MIN, -1, INT_MAX}));
  // These fit converting to int first and then keeping the low byte: -2.9 gives -2 and so 254,
  // 1e10 gives INT_MAX and so 255, and -1e10 gives INT_MIN and so 0.
  EXPECT_EQ(values(d.toType<unsigned char>().cat()), (std::vector<unsigned char>{2, 254, 255, 0, 255, 255}));
  const VoxelMatrix<float> narrowed = d.toType<float>();
  // 1e300 exceeds float's range and becomes infinity.
  EXPECT_TRUE(std::isinf(narrowed(0, 5, 0)));
  EXPECT_EQ(d.toType<long double>()(0, 0, 0), static_cast<long double>(2.9));

  const VoxelMatrix<unsigned char> empty(2, 0, 3);
  EXPECT_EQ(values(empty.toType<double>().getSize()), (std::vector<int>{2, 0, 3}));
}

// ---------------------------------------------------------------- paste and arithmetic

TEST(VoxelMatrixPaste, Placement) {
  VoxelMatrix<int> m = filled(5, 5, 1, 0);
  m.paste(3, 3, 0, filled(2, 2, 1, 7));
  // Four 7s land where rows and columns 3 and 4 cross, so the total is 28.
  EXPECT_EQ(m.sum().sum().sum(), 28);
  EXPECT_EQ(m(3, 3, 0), 7);
  EXPECT_EQ(m(4, 4, 0), 7);
  const VoxelMatrix<int> before = m;
  m.paste(9, -9, 9, VoxelMatrix<int>(2, 2, 0));  // no slices: nothing
  EXPECT_TRUE(m == before);
  // Each position either pushes the 2x2x1 block past the 5x5x1 matrix or starts below zero; the
  // error comes from Matrix<T>::paste and nothing changes.
  const int bad[][3] = {{4, 3, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {0, 4, 0}};
  for (const auto& at : bad) {
    expectError<SizeError>([&] { m.paste(at[0], at[1], at[2], filled(2, 2, 1, 9)); }, "void Matrix<T>::paste(...)",
                           "Cannot paste matrix at specified position");
    EXPECT_TRUE(m == before);
  }

  VoxelMatrix<int> deep = filled(2, 2, 3, 1);
  // The 2-slice block fills slices 1 and 2, leaving slice 0 at 1.
  deep.paste(0, 0, 1, filled(2, 2, 2, 5));
  EXPECT_EQ(values(deep.cat()), (std::vector<int>{1, 1, 1, 1, 5, 5, 5, 5, 5, 5, 5, 5}));
  // Pasting the matrix onto itself at the origin leaves its values as they were.
  deep.paste(0, 0, 0, deep);
  EXPECT_EQ(deep(0, 0, 0), 1);
}

TEST(VoxelMatrixArithmetic, SizesAndWrapping) {
  VoxelMatrix<int> a = numbered<int>(2, 3, 4);
  const VoxelMatrix<int> before = a;
  const VoxelMatrix<int> other = numbered<int>(3, 2, 4);
  // 3x2x4 has the same voxel count as 2x3x4 but a different shape; all three operators refuse it
  // and leave a as it was.
  expectError<SizeError>([&] { a += other; }, "void VoxelMatrix<T>::operator+=(const VoxelMatrix&)",
                         "This matrix and matrix argument differ in size");
  expectError<SizeError>([&] { a -= other; }, "void VoxelMatrix<T>::operator-=(const VoxelMatrix&)",
                         "This matrix and matrix argument differ in size");
  expectError<SizeError>([&] { a *= other; }, "void VoxelMatrix<T>::operator*=(const VoxelMatrix&)",
                         "This matrix and matrix argument differ in size");
  EXPECT_TRUE(a == before);

  VoxelMatrix<int> calibrated = numbered<int>(2, 3, 4);
  calibrated.setVoxelCalibration(calibration(-6, 9, 9, 9));
  // The sum at (1, 2, 3) is 312 + 312 = 624, and a keeps its own scale 0 rather than taking the
  // argument's.
  a += calibrated;
  EXPECT_EQ(a(1, 2, 3), 624);
  EXPECT_EQ(a.getVoxelCalibration().getLengthUnit().getScale(), 0);
  // Adding a matrix to itself doubles each voxel, giving 1248.
  a += a;
  EXPECT_EQ(a(1, 2, 3), 1248);
  a -= a;
  EXPECT_EQ(a.range()[1], 0);

  auto one = [](auto x) {
    VoxelMatrix<decltype(x)> m(1, 1, 1);
    m(0, 0, 0) = x;
    return m;
  };
  // Each helper builds two 1x1x1 matrices of x's type and returns the single voxel of the result.
  auto sum = [&](auto x, auto y) { VoxelMatrix<decltype(x)> m = one(x); m += one(y); return m(0, 0, 0); };
  auto diff = [&](auto x, auto y) { VoxelMatrix<decltype(x)> m = one(x); m -= one(y); return m(0, 0, 0); };
  auto prod = [&](auto x, auto y) { VoxelMatrix<decltype(x)> m = one(x); m *= one(y); return m(0, 0, 0); };
  using uchar = unsigned char;
  using ushort = unsigned short;
  EXPECT_EQ(sum(uchar(200), uchar(100)), 44);
  EXPECT_EQ(diff(uchar(1), uchar(2)), 255);
  // 20 * 13 = 260 wraps to 4, 65535 squared wraps to 1 in 16 bits, and INT_MAX * 2 wraps to -2.
  EXPECT_EQ(prod(uchar(20), uchar(13)), 4);
  EXPECT_EQ(sum(char(100), char(100)), -56);
  EXPECT_EQ(prod(ushort(65535), ushort(65535)), 1);
  EXPECT_EQ(prod(INT_MAX, 2), -2);

  VoxelMatrix<int> p(2, 2, 1), q(2, 2, 1);
  const int pv[] = {1, 2, 3, 4}, qv[] = {5, 6, 7, 8};
  for (int n = 0; n < 4; ++n) {
    p(n / 2, n % 2, 0) = pv[n];
    q(n / 2, n % 2, 0) = qv[n];
  }
  // The product is element-wise, not a matrix product: 1*5, 2*6, 3*7, 4*8.
  p *= q;
  EXPECT_EQ(values(p.cat()), (std::vector<int>{5, 12, 21, 32}));
  p *= p;
  // (1, 1) was 32, and squaring it gives 1024.
  EXPECT_EQ(p(1, 1, 0), 1024);

  // Zero-slice matrices of equal shape combine without error.
  VoxelMatrix<float> none(3, 3, 0);
  none += VoxelMatrix<float>(3, 3, 0);
  none *= VoxelMatrix<float>(3, 3, 0);
}

// ---------------------------------------------------------------- flattening

TEST(VoxelMatrixCat, FileOrder) {
  const VoxelMatrix<int> m = numbered<int>(2, 3, 2);
  const Vector<int> flat = m.cat();
  ASSERT_EQ(flat.getSize(), 12);
  // Second index fastest, then first, then slice, matching the order of the file body.
  EXPECT_EQ(flat[1], m(0, 1, 0));
  EXPECT_EQ(flat[3], m(1, 0, 0));
  EXPECT_EQ(flat[6], m(0, 0, 1));
  EXPECT_EQ(flat[11], m(1, 2, 1));
  EXPECT_EQ(values(filled(1, 1, 1, 9).cat()), (std::vector<int>{9}));

  VoxelMatrix<int> copy = m;
  // cat returns its own storage, so changing v or copy leaves the other as it was.
  Vector<int> v = copy.cat();
  v[0] = -1;
  copy(0, 1, 0) = -2;
  EXPECT_EQ(copy(0, 0, 0), 0);
  EXPECT_EQ(v[1], 1);

  // Any zero or negative axis flattens to nothing.
  for (const auto& s : std::vector<std::vector<int>>{{2, 3, 0}, {0, 3, 2}, {2, 0, 2}, {-2, -3, 1}})
    EXPECT_EQ(VoxelMatrix<short>(s[0], s[1], s[2]).cat().getSize(), 0);
  EXPECT_EQ(values(filled<unsigned char>(1, 2, 1, 255).cat()), (std::vector<unsigned char>{255, 255}));
  EXPECT_EQ(values(filled<char>(1, 1, 2, -1).cat()), (std::vector<char>{-1, -1}));
}

// Slices that lost the matrix's row or column count through operator[] are
// refused, not read past their rows' ends; the matrix is left as it is.
TEST(VoxelMatrixCat, SlicesOfOtherSizesAreRefused) {
  struct Case {
    const char* name;
    std::function<void(VoxelMatrix<int>&)> edit;
  };
  // Each edit resizes one row or one slice through operator[], while the matrix's own sizes stay
  // 2, 3, 2.
  const Case cases[] = {
      {"row of slice 1 shortened", [](VoxelMatrix<int>& m) { m[1][1].setSize(1); }},
      {"row of slice 0 lengthened", [](VoxelMatrix<int>& m) { m[0][0].setSize(5); }},
      {"slice 1 with fewer rows", [](VoxelMatrix<int>& m) { m[1].setSize(1, 3, false); }},
      {"slice 0 with more rows", [](VoxelMatrix<int>& m) { m[0].setSize(3, 3, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VoxelMatrix<int> m = numbered<int>(2, 3, 2);
    c.edit(m);
    // The refusal is reported from Vector<T>::paste rather than from cat.
    expectError<SizeError>([&] { m.cat(); }, "Vector Vector<T>::paste(...)",
                           "Vector to large to be pasted at specified position");
    EXPECT_EQ(values(m.getSize()), (std::vector<int>{2, 3, 2}));
  }
}

// The element-wise product walks rows by the matrix's sizes too: a row
// resized on either side is refused before any voxel changes.
TEST(VoxelMatrixProduct, SlicesOfOtherSizesAreRefused) {
  const std::function<void(VoxelMatrix<int>&)> edits[] = {
      [](VoxelMatrix<int>& m) { m[1][1].setSize(1); },
      [](VoxelMatrix<int>& m) { m[0].setSize(1, 3, false); },
  };
  for (bool onArgument : {false, true})
    for (const auto& edit : edits) {
      SCOPED_TRACE(onArgument ? "argument" : "this matrix");
      VoxelMatrix<int> a = numbered<int>(2, 3, 2);
      VoxelMatrix<int> b = numbered<int>(2, 3, 2);
      // The same resize is applied either to this matrix or to the argument.
      edit(onArgument ? b : a);
      const VoxelMatrix<int> before = a;
      expectError<SizeError>([&] { a *= b; }, "void VoxelMatrix<T>::operator*=(const VoxelMatrix&)",
                             "This matrix and matrix argument differ in size");
      // The first voxel of each slice must keep its value from before the failed product.
      for (int k = 0; k < 2; ++k) EXPECT_EQ(a[k][0][0], before[k][0][0]);
    }
}

}  // namespace
