// Per-row and whole-matrix statistics.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "linalg/vremimatrix.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "tests/linalg/vremimatrix_testing.h"

using namespace matrixtesting;

namespace {

TEST(MatrixStats, FloatMatrix) {
  const Matrix<float> m = make<float>({{1, 2}, {3, 4}}, true);
  // The whole-matrix variance divides by the count: deviations of 1.5, 0.5, 0.5, 1.5 square and
  // sum to 5, and 5 / 4 = 1.25.
  EXPECT_EQ(m.mean2(), 2.5f);
  EXPECT_EQ(m.var2(), 1.25f);
  EXPECT_EQ(m.std2(), std::sqrt(1.25f));
  // snorm is the sum of squares, 1 + 4 + 9 + 16 = 30.
  EXPECT_EQ(m.snorm(), 30.0f);
  EXPECT_EQ(values(m.mean()), (std::vector<float>{1.5f, 3.5f}));
  EXPECT_EQ(values(m.var()), (std::vector<float>{0.25f, 0.25f}));
  EXPECT_EQ(values(m.std()), (std::vector<float>{0.5f, 0.5f}));
  EXPECT_EQ(values(m.min()), (std::vector<float>{1, 3}));
  EXPECT_EQ(values(m.max()), (std::vector<float>{2, 4}));
  EXPECT_EQ(values(m.sum()), (std::vector<float>{3, 7}));
  EXPECT_EQ(values(m.prod()), (std::vector<float>{2, 12}));
  // range returns the smallest and largest element of the whole matrix, not one value per row.
  EXPECT_EQ(values(m.range()), (std::vector<float>{1, 4}));
}

TEST(MatrixStats, RangeMergesRowsInEitherOrder) {
  EXPECT_EQ(values(make<int>({{5, 6}, {1, 10}}).range()), (std::vector<int>{1, 10}));
  EXPECT_EQ(values(make<int>({{1, 10}, {5, 6}}).range()), (std::vector<int>{1, 10}));
  EXPECT_EQ(values(make<int>({{7, 8}, {1, 2}, {9, 3}}).range()), (std::vector<int>{1, 9}));
  const double nan = std::nan("");
  // A row of NaN values does not disturb the merged range.
  EXPECT_EQ(values(make<double>({{2, 3}, {nan, nan}, {1, 4}}).range()), (std::vector<double>{1, 4}));
  EXPECT_EQ(values(make<bool>({{true}, {false}}).range()), (std::vector<bool>{false, true}));
  // Both no rows and rows without columns count as an empty matrix here.
  for (const Matrix<int>& empty : {Matrix<int>(0, 2), Matrix<int>(3, 0)})
    expectError<SizeError>([&] { (void)empty.range(); }, "Vector<T> Matrix<T>::range() const", "This matrix is empty.");
}

TEST(MatrixStats, WithoutRows) {
  const Matrix<float> f(0, 3);
  for (const Vector<float>& v : {f.min(), f.max(), f.sum(), f.mean(), f.var(), f.std(), f.prod()})
    EXPECT_EQ(v.getSize(), 0);
  // With no elements the float whole-matrix statistics give 0 instead of throwing.
  EXPECT_EQ(f.mean2(), 0.0f);
  EXPECT_EQ(f.var2(), 0.0f);
  EXPECT_EQ(f.std2(), 0.0f);
  EXPECT_EQ(f.snorm(), 0.0f);
  const Matrix<int> i(0, 3);
  EXPECT_EQ(i.mean().getSize(), 0);  // no row reaches the vector's refusal
  // The int refusal of mean2 comes even when there is nothing to average.
  expectError<TypeError>([&] { (void)i.mean2(); }, "int Matrix<int>::mean2() const",
                         "Method not available for type 'int'");
  EXPECT_EQ(i.snorm(), 0);
}

TEST(MatrixStats, RowsWithoutElementsPassTheVectorErrors) {
  const Matrix<float> f(3, 0);
  // Three empty rows make each per-row statistic call the vector version, whose empty-vector error
  // passes through.
  expectError<SizeError>([&] { (void)f.min(); }, "T Vector<T>::min() const", "This vector is empty.");
  expectError<SizeError>([&] { (void)f.sum(); }, "T Vector<T>::sum() const", "This vector is empty.");
  // std reports the error of Vector::var, so the deviation is taken from the variance.
  expectError<SizeError>([&] { (void)f.std(); }, "T Vector<T>::var() const", "This vector is empty.");
  // The whole-matrix mean and snorm give 0 for these rows rather than the vector error.
  EXPECT_EQ(f.mean2(), 0.0f);
  EXPECT_EQ(f.snorm(), 0.0f);
  const Matrix<int> i(3, 0);
  // For int the vector's type refusal comes before its emptiness check.
  expectError<TypeError>([&] { (void)i.mean(); }, "int Vector<int>::mean()", "Method not available for type 'int'");
  expectError<SizeError>([&] { (void)i.min(); }, "T Vector<T>::min() const", "This vector is empty.");
}

// mean2, var2 and std2 are refused for these types even on a 0x0 matrix; char and unsigned char
// are not refused and are tested below.
TEST(MatrixStats, OwnTypeRefusals) {
  const char* what = "Method not available for type '";
  auto check = [&](auto m, const std::string& type) {
    SCOPED_TRACE(type);
    const std::string prefix = type + " Matrix<" + type + ">::";
    expectError<TypeError>([&] { (void)m.mean2(); }, prefix + "mean2() const", what + type + "'");
    expectError<TypeError>([&] { (void)m.var2(); }, prefix + "var2() const", what + type + "'");
    expectError<TypeError>([&] { (void)m.std2(); }, prefix + "std2() const", what + type + "'");
  };
  check(Matrix<bool>(2, 2), "bool");
  check(Matrix<short>(0, 0), "short");
  check(Matrix<unsigned short>(1, 1), "unsigned short");
  check(Matrix<int>(2, 2), "int");
  check(Matrix<unsigned int>(2, 2), "unsigned int");
}

TEST(MatrixStats, ByteTypesAccumulateWide) {
  Matrix<unsigned char> m(2, 2);
  m.fill(200);
  // Four values of 200 sum to 800, beyond unsigned char, yet the mean is 200, so the sum is kept
  // in a wider type.
  EXPECT_EQ(m.mean2(), 200);
  EXPECT_EQ(m.var2(), 0);
  EXPECT_EQ(m.std2(), 0);
  Matrix<unsigned char> sevens(16, 16);
  sevens.fill(7);
  EXPECT_EQ(sevens.mean2(), 7);  // 256 elements: the count must not wrap to 0
  const Matrix<unsigned char> extremes = make<unsigned char>({{0, 255}, {0, 255}});
  // 0 + 255 + 0 + 255 = 510, and 510 / 4 truncates to 127.
  EXPECT_EQ(extremes.mean2(), 127);
  EXPECT_EQ(extremes.var2(), 255);  // 16256 saturates
  // The root is taken before saturation: sqrt(16256) is about 127.5, giving 127, where sqrt(255)
  // would give 15.
  EXPECT_EQ(extremes.std2(), 127);
  const Matrix<char> c = make<char>({{-128, 127}, {-128, 127}});
  EXPECT_EQ(c.mean2(), 0);  // -1 / 4 truncates toward zero
  // Deviations near 128 square to about 16256, which saturates to 127, the largest char.
  EXPECT_EQ(c.var2(), 127);
  EXPECT_EQ(c.std2(), 127);
  // -15 / 2 = -7.5 truncates toward zero to -7.
  EXPECT_EQ(make<char>({{-7, -8}}).mean2(), -7);
  EXPECT_EQ(Matrix<char>(0, 4).std2(), 0);
  // The per-row statistics still wrap in T, as the vector's do.
  EXPECT_EQ(values(m.sum()), (std::vector<unsigned char>{144, 144}));
}

TEST(MatrixStats, SnormPerType) {
  EXPECT_EQ(make<int>({{1, 2}, {3, 4}}).snorm(), 30);
  EXPECT_EQ(make<unsigned char>({{16, 0}, {1, 0}}).snorm(), 1);  // 256 + 1 wraps
  EXPECT_FALSE(make<bool>({{false, false}, {false, false}}).snorm());
  // For bool the sum of squares is true as soon as any element is true.
  EXPECT_TRUE(make<bool>({{false, false}, {false, true}}).snorm());
}

TEST(MatrixHistogram, CountsEveryElementOnce) {
  const Matrix<float> m = make<float>({{-1, 0, 0.5f}, {2, 7, 1}}, true);
  // The expected counts match bins [0,1), [1,2), [2,3) with outside values put in the end bins:
  // -1, 0, 0.5 in the first, 1 in the second, 2 and 7 in the last.
  EXPECT_EQ(values(m.histogram(0, 1, 3)), (std::vector<unsigned int>{3, 1, 2}));
  Matrix<float> swapped = m;
  swapped.swapRows(0, 1);
  // Swapping rows only reorders elements, so the counts do not change.
  EXPECT_EQ(values(swapped.histogram(0, 1, 3)), (std::vector<unsigned int>{3, 1, 2}));
  // A NaN element is counted in the last bin.
  EXPECT_EQ(values(make<float>({{std::nanf("")}}).histogram(0, 1, 2)), (std::vector<unsigned int>{0, 1}));
  // Here 0 and 127 count in the first bin, and 128 and 255 in the second.
  EXPECT_EQ(values(make<unsigned char>({{0, 255}, {128, 127}}).histogram(0, 128, 2)),
            (std::vector<unsigned int>{2, 2}));
}

TEST(MatrixHistogram, BinCounts) {
  const Matrix<int> m = make<int>({{1, 2}});
  const char* where = "Vectorui Matrix<T>::histogram(...) const";
  expectError<SizeError>([&] { (void)m.histogram(0, 1, 0); }, where, "Invalid number of bins");
  // 2147483648, one past the int maximum, is refused like 0.
  expectError<SizeError>([&] { (void)m.histogram(0, 1, 2147483648u); }, where, "Invalid number of bins");
  // A matrix without rows returns an empty result for 0 bins instead of the bin-count error.
  const Vector<unsigned int> none = Matrix<int>(0, 3).histogram(0, 1, 0);
  EXPECT_EQ(none.getSize(), 0);
  EXPECT_EQ(values(Matrix<int>(0, 3).histogram(0, 1, 5)), (std::vector<unsigned int>(5, 0)));
  // Without elements every one of the requested bins is 0.
  EXPECT_EQ(values(Matrix<int>(2, 0).histogram(0, 1, 3)), (std::vector<unsigned int>(3, 0)));
}

}  // namespace
