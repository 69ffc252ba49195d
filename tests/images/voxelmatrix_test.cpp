/*
 * Exercises VoxelMatrix through its public interface with GoogleTest, indexing voxels as (row,
 * column, slice). Matrices come from the helpers numbered, filled and calibration, and results are
 * compared through values() and cat(), which flattens the voxels. The tests cover sizing
 * (including zero and negative sizes), bounds checks, element and slice access, apply, reverse,
 * equality, printing and scalar arithmetic with integer wrapping. They also check whether setSize,
 * copying, assignment and swap keep or replace buffers and calibrations. Errors go through
 * expectError, which checks the exception type, its origin and its message.
 */
#include "images/voxelmatrix.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>

#include "support/matherror.h"
#include "support/sizeerror.h"
#include "support/valueerror.h"
#include "tests/images/voxeltesting.h"
#include "tests/testing.h"

namespace {

// What print() writes to standard output.
template <typename T>
std::string printed(const VoxelMatrix<T>& m, const std::string& title) {
  std::ostringstream captured;
  // Swaps std::cout's buffer for the string stream during print and puts the old one back, so
  // later output reaches the console again.
  std::streambuf* old = std::cout.rdbuf(captured.rdbuf());
  m.print(title);
  std::cout.rdbuf(old);
  return captured.str();
}

float doubled(float x) { return 2 * x; }

int calls = 0;
int countCall(int x) {
  ++calls;
  return x + calls;  // order-dependent: shows one call per voxel in storage order
}

TEST(VoxelMatrix, DefaultMatrixIsEmptyAndInert) {
  VoxelMatrix<float> m;
  EXPECT_EQ(values(m.getSize()), (std::vector<int>{0, 0, 0}));
  EXPECT_FALSE(m.contains(0, 0, 0));
  // A 0 x 0 x 0 matrix has no voxels to touch, so every mutator, even division by zero, must not
  // throw and must change nothing. An empty title prints nothing; a non-empty title prints only
  // its own line.
  m.setZeros();
  m.fill(3);
  m += 1.0f;
  m /= 0.0f;
  m.apply(doubled);
  m.reverse();
  EXPECT_EQ(printed(m, ""), "");
  EXPECT_EQ(printed(m, "x"), "x\n");
  EXPECT_TRUE(m == VoxelMatrix<float>());
}

TEST(VoxelMatrix, SizesByDimension) {
  const VoxelMatrix<int> m(2, 3, 4);
  EXPECT_EQ(m.getSize(1), 2u);
  EXPECT_EQ(m.getSize(2), 3u);
  EXPECT_EQ(m.getSize(3), 4u);
  // Dimensions are numbered 1 to 3, so 0, 4 and -1 all raise ValueError.
  for (int bad : {0, 4, -1})
    expectError<ValueError>([&] { m.getSize(bad); }, "unsigned int VoxelMatrix<T>::getSize(...) const",
                            "Invalid argument value (neither 1, 2 or 3)");
  EXPECT_TRUE(m.sameSizeAs(VoxelMatrix<int>(2, 3, 4)));
  EXPECT_FALSE(m.sameSizeAs(VoxelMatrix<int>(3, 2, 4)));
}

TEST(VoxelMatrix, ContainsAndAccess) {
  VoxelMatrix<int> m = numbered<int>(2, 3, 4);
  struct Case {
    int i, j, k;
    bool inside;
  };
  // Each coordinate is tried at -1 and one past its upper bound; (1, 2, 3) is the last voxel of a
  // 2 x 3 x 4 matrix.
  const Case cases[] = {{1, 2, 3, true},   {0, 0, 0, true},   {-1, 0, 0, false}, {2, 0, 0, false},
                        {0, 3, 0, false},  {0, 0, 4, false},  {0, -1, 0, false}, {0, 0, -1, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(m.contains(c.i, c.j, c.k), c.inside) << c.i << c.j << c.k;
    // A four-value index vector is accepted and only its first three values are used, so the 99
    // has no effect; a two-value vector raises SizeError.
    EXPECT_EQ(m.contains(make<int>({c.i, c.j, c.k, 99})), c.inside);
  }
  expectError<SizeError>([&] { m.contains(make<int>({0, 0})); },
                         "bool VoxelMatrix<T>::contains(const Vector<int>&) const",
                         "Index vector does not contain three values as expected");
  expectError<SizeError>([&] { m(make<int>({0, 0})); }, "T& VoxelMatrix<T>::operator()(const Vector<int>&)",
                         "Index vector does not contain three values as expected");
  // numbered stores 100*k + 10*i + j, so (1, 2, 3) holds 312.
  EXPECT_EQ(m(1, 2, 3), 312);
  EXPECT_EQ(m(make<int>({1, 2, 3})), 312);
  // m[k] is slice k, indexed either as (row, column) or as [row][column]; a write through it shows
  // in m(i, j, k).
  m[3](1, 2) = -5;
  EXPECT_EQ(m(1, 2, 3), -5);
  m(0, 1, 2) = -6;
  EXPECT_EQ(m[2][0][1], -6);
}

TEST(VoxelMatrix, ApplyVisitsEveryVoxelOnceInStorageOrder) {
  VoxelMatrix<int> m = filled(2, 2, 2, 0);
  calls = 0;
  m.apply(countCall);
  EXPECT_EQ(calls, 8);
  // Every voxel starts at 0, so the n-th call returns n. The sequence 1..8 therefore shows a
  // single pass in the same order that cat() lists the voxels.
  EXPECT_EQ(values(m.cat()), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(VoxelMatrix, ReverseSwapsSlicesButNotTheirCalibrations) {
  for (int slices : {2, 3}) {
    VoxelMatrix<int> m = numbered<int>(2, 2, slices);
    PixelCalibration c;
    c.setPixelWidth(9);
    m[0].setPixelCalibration(c);
    const VoxelMatrix<int> original = m;
    m.reverse();
    for (int k = 0; k < slices; ++k) EXPECT_EQ(m(1, 1, k), original(1, 1, slices - 1 - k));
    // Both an even and an odd slice count are tried. Slice data moves but the calibration set on
    // slice 0 stays on slice 0, and a second reverse restores the original.
    EXPECT_EQ(m[0].getPixelCalibration().getPixelWidth(), 9.0f);
    m.reverse();
    EXPECT_TRUE(m == original);
  }
}

TEST(VoxelMatrix, EqualityIgnoresCalibrations) {
  VoxelMatrix<float> a = filled(2, 3, 4, 0.0f);
  VoxelMatrix<float> b = a;
  // Voxel calibration is not compared, and -0.0f equals 0.0f as floats do.
  b.setVoxelCalibration(calibration(-6, 2, 2, 2));
  EXPECT_TRUE(a == b);
  b(0, 0, 0) = -0.0f;
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(filled(2, 3, 4, 0.0f) != filled(3, 2, 4, 0.0f));
  // NaN never equals NaN, so the copy compares unequal, yet the test expects a matrix to compare
  // equal to itself.
  a(1, 1, 1) = std::numeric_limits<float>::quiet_NaN();
  const VoxelMatrix<float> copy = a;
  EXPECT_TRUE(a == a);
  EXPECT_FALSE(a == copy);
}

TEST(VoxelMatrix, Print) {
  VoxelMatrix<float> m = filled(2, 3, 1, 1.5f);
  // Each plane prints under a "-- Plane k" line, one row per line with values separated by spaces.
  // char voxels print as characters (65 as A), and a plane with no rows prints an empty line.
  EXPECT_EQ(printed(m, "m"), "m\n-- Plane 0\n1.5 1.5 1.5\n1.5 1.5 1.5\n");
  EXPECT_EQ(printed(filled<char>(1, 3, 2, 65), ""), "-- Plane 0\nA A A\n-- Plane 1\nA A A\n");
  EXPECT_EQ(printed(VoxelMatrix<int>(0, 3, 2), ""), "-- Plane 0\n\n-- Plane 1\n\n");
}

TEST(VoxelMatrixScalar, WrappingAndDivision) {
  VoxelMatrix<int> i = filled(2, 2, 2, -7);
  // Integer division truncates toward zero: -7 / 2 gives -3.
  i /= 2;
  EXPECT_EQ(i(1, 1, 1), -3);
  VoxelMatrix<unsigned char> u = filled<unsigned char>(1, 2, 2, 255);
  u /= 2;
  EXPECT_EQ(u(0, 1, 1), 127);
  // unsigned char wraps modulo 256: 127 + 200 = 327 becomes 71, then 71 - 72 wraps to 255.
  u += 200;
  EXPECT_EQ(u(0, 0, 0), 71);
  u -= 72;
  EXPECT_EQ(u(0, 0, 0), 255);
  VoxelMatrix<char> c = filled<char>(1, 1, 1, 100);
  c += 100;
  EXPECT_EQ(c(0, 0, 0), -56);
  c = filled<char>(1, 1, 1, -128);
  // The most negative char and int are expected to stay unchanged when divided by -1, and INT_MIN
  // * 2 is expected to wrap to 0.
  c /= -1;
  EXPECT_EQ(c(0, 0, 0), -128);
  VoxelMatrix<int> minimum = filled(1, 1, 2, INT_MIN);
  minimum /= -1;
  EXPECT_EQ(minimum(0, 0, 1), INT_MIN);
  minimum *= 2;
  EXPECT_EQ(minimum(0, 0, 0), 0);

  VoxelMatrix<int> zero = filled(2, 2, 2, 5);
  // Integer division by zero raises MathError before any voxel changes, while floating-point
  // division by zero yields infinity.
  expectError<MathError>([&] { zero /= 0; }, "void VoxelMatrix<T>::operator/=(const T&)", "Division by zero");
  EXPECT_TRUE(zero == filled(2, 2, 2, 5));
  VoxelMatrix<double> d = filled(1, 1, 1, 1.0);
  d /= 0.0;
  EXPECT_TRUE(std::isinf(d(0, 0, 0)));
}

TEST(VoxelMatrixScalar, ValueIsReadAtEverySliceStart) {
  VoxelMatrix<float> m = filled(2, 2, 3, 2.0f);
  // The scalar is read once at the start of each slice. Slice 0 divides all its voxels by 2, then
  // slice 1 reads m(0, 0, 0) as 1 and stays unchanged.
  m /= m(0, 0, 0);
  EXPECT_EQ(m(1, 1, 0), 1.0f);
  EXPECT_EQ(m(0, 0, 1), 2.0f);
  EXPECT_EQ(m(1, 1, 2), 2.0f);
  VoxelMatrix<int> n = filled(1, 2, 2, 3);
  n += n(0, 1, 0);  // 6 after slice 0: slice 1 adds 6
  EXPECT_EQ(values(n.cat()), (std::vector<int>{6, 6, 9, 9}));
}

// ---------------------------------------------------------------- storage

TEST(VoxelMatrixStorage, ZeroAndNegativeSizes) {
  struct Case {
    int s1, s2, s3;
    int slices, rows, columns;
  };
  const Case cases[] = {{0, 0, 0, 0, 0, 0}, {4, 5, 0, 0, 0, 0},  {0, 5, 3, 3, 0, 5},
                        {4, 0, 3, 3, 4, 0}, {2, -3, -4, 0, 0, 0}, {-1, 2, 2, 2, -1, 2}};
  // Sizes are reported exactly as given. A negative third size makes no slices, a negative first
  // size makes slices with -1 rows, and cat() is empty unless all three sizes are positive.
  for (const Case& c : cases) {
    const VoxelMatrix<short> m(c.s1, c.s2, c.s3);
    EXPECT_EQ(values(m.getSize()), (std::vector<int>{c.s1, c.s2, c.s3}));
    for (int k = 0; k < c.slices; ++k) {
      EXPECT_EQ(m[k].getSize1(), c.rows);
      EXPECT_EQ(m[k].getSize2(), c.columns);
      for (int i = 0; i < c.rows; ++i) EXPECT_EQ(m[k][i].getSize(), c.columns);
    }
    EXPECT_EQ(m.cat().getSize(), 0 + (c.s1 > 0 && c.s2 > 0 && c.s3 > 0) * c.s1 * c.s2 * c.s3);
  }
}

TEST(VoxelMatrixStorage, SetSize) {
  VoxelMatrix<int> m = numbered<int>(2, 3, 5);
  PixelCalibration c;
  c.setPixelHeight(4);
  m[1].setPixelCalibration(c);
  m.setVoxelCalibration(calibration(-3, 1, 2, 3));
  // Setting the current size again keeps the row buffers, contents and slice calibrations. A new
  // size resets slice calibrations but keeps the voxel calibration.
  const int* row = m[1][1].data();
  m.setSize(2, 3, 5);
  EXPECT_EQ(m[1][1].data(), row);
  EXPECT_EQ(m(1, 2, 4), 412);
  EXPECT_EQ(m[1].getPixelCalibration().getPixelHeight(), 4.0f);
  m.setSize(make<int>({2, 3, 4}));
  EXPECT_EQ(m.getSize3(), 4);
  EXPECT_TRUE(m[1].getPixelCalibration().isPixelHeightUndefined());
  EXPECT_EQ(m.getVoxelCalibration().getLengthUnit().getScale(), -3);
  // A two-value size vector raises SizeError and leaves the depth at 4.
  expectError<SizeError>([&] { m.setSize(make<int>({2, 3})); }, "void VoxelMatrix<T>::setSize(const Vector<int>&)",
                         "Size vector does not contain three values as expected");
  EXPECT_EQ(m.getSize3(), 4);
}

TEST(VoxelMatrixStorage, CopiesAreDeepAndAssignmentReusesBuffers) {
  VoxelMatrix<double> a = numbered<double>(2, 3, 2);
  PixelCalibration c;
  c.setAspectRatio(3);
  a[1].setPixelCalibration(c);
  a.setVoxelCalibration(calibration(-6, 0.5f, 0.5f, 2));
  // A copy carries slice and voxel calibrations but owns separate storage.
  VoxelMatrix<double> copy(a);
  EXPECT_TRUE(copy == a);
  EXPECT_EQ(copy[1].getPixelCalibration().getAspectRatio(), 3.0f);
  EXPECT_EQ(copy.getVoxelCalibration().getVoxelDepth(), 2.0f);
  copy(0, 0, 0) = -1;
  EXPECT_EQ(a(0, 0, 0), 0);

  VoxelMatrix<double> b = filled(2, 3, 2, 9.0);
  // Assigning a same-sized matrix reuses b's row buffers. Assigning into a different size (4 x 1 x
  // 1), and self-assignment, must still leave equal contents.
  const double* row = b[1][1].data();
  b = a;
  EXPECT_EQ(b[1][1].data(), row);
  EXPECT_TRUE(b == a);
  EXPECT_EQ(b.getVoxelCalibration().getLengthUnit().getScale(), -6);
  EXPECT_EQ(b[1].getPixelCalibration().getAspectRatio(), 3.0f);

  VoxelMatrix<double> other = filled(4, 1, 1, 9.0);
  other = a;
  EXPECT_TRUE(other == a);
  VoxelMatrix<double>& self = a;
  a = self;
  EXPECT_EQ(a(1, 2, 1), 112);
}

TEST(VoxelMatrixStorage, SwapExchangesEverything) {
  VoxelMatrix<float> a = numbered<float>(2, 2, 2);
  a.setVoxelCalibration(calibration(0, 0.5f, 0.5f, 2));
  VoxelMatrix<float> b;
  const float* row = a[1][0].data();
  // Swap moves the buffers themselves. A default matrix reports size 0 x 0 x 0 and voxel size 1,
  // 1, 1, and swapping a matrix with itself changes nothing.
  a.swap(b);
  EXPECT_EQ(values(a.getSize()), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(values(a.getVoxelCalibration().getVoxelSize()), (std::vector<float>{1, 1, 1}));
  EXPECT_EQ(values(b.getSize()), (std::vector<int>{2, 2, 2}));
  EXPECT_EQ(b[1][0].data(), row);
  EXPECT_EQ(b(1, 1, 1), 111.0f);
  EXPECT_EQ(values(b.getVoxelCalibration().getVoxelSize()), (std::vector<float>{0.5f, 0.5f, 2}));
  b.swap(a);
  b.swap(b);
  EXPECT_EQ(a(1, 0, 1), 110.0f);
  EXPECT_EQ(a.getVoxelCalibration().getVoxelDepth(), 2.0f);
  EXPECT_EQ(b.getSize3(), 0);
}

TEST(VoxelMatrixStorage, SetVoxelCalibrationLeavesSlicesAlone) {
  VoxelMatrix<int> m(1, 1, 2);
  PixelCalibration c;
  c.setPixelWidth(7);
  m[1].setPixelCalibration(c);
  m.setVoxelCalibration(calibration(-6, 1, 2, 3));
  // Setting the voxel calibration, even from its own getter, leaves the per-slice calibrations
  // untouched.
  m.setVoxelCalibration(m.getVoxelCalibration());
  EXPECT_EQ(m[1].getPixelCalibration().getPixelWidth(), 7.0f);
  EXPECT_TRUE(m[0].getPixelCalibration().isPixelWidthUndefined());
  EXPECT_EQ(values(m.getVoxelCalibration().getVoxelSize()), (std::vector<float>{1, 2, 3}));
}

}  // namespace
