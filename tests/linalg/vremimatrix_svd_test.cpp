// Singular value decomposition, pseudo-inverse and least-squares solve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "linalg/vremimatrix.h"
#include "linalg/vremisquarematrix.h"
#include "support/matherror.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "tests/linalg/vremimatrix_decomp_testing.h"
#include "tests/linalg/vremimatrix_testing.h"

using namespace matrixtesting;
using namespace decomptesting;

namespace {

// Copies nested double rows into a Matrix<T>, casting each element to T. The column count is taken
// from the first row, and an empty list gives a 0 x 0 matrix.
template <typename T>
Matrix<T> fromRows(const Rows<double>& r) {
  Matrix<T> m(static_cast<int>(r.size()), r.empty() ? 0 : static_cast<int>(r[0].size()));
  for (int i = 0; i < m.getSize1(); i++)
    for (int j = 0; j < m.getSize2(); j++) m[i][j] = static_cast<T>(r[i][j]);
  return m;
}

// [diag(s); 0] of the size of a.
template <typename T>
Matrix<T> sigma(const Vector<T>& s, int n) {
  Matrix<T> m(n, s.getSize());
  // The fill comes first because only the diagonal is written afterwards. For example, s = {2, 0}
  // with n = 2 gives {{2, 0}, {0, 0}}.
  m.fill(T(0));
  for (int i = 0; i < s.getSize(); i++) m[i][i] = s[i];
  return m;
}

// Widens the values to double and sorts them in ascending order, so expected singular values can
// be compared without relying on the order svd returns them in.
template <typename T>
std::vector<double> sorted(const Vector<T>& s) {
  std::vector<double> v;
  for (int i = 0; i < s.getSize(); i++) v.push_back(double(s[i]));
  std::sort(v.begin(), v.end());
  return v;
}

// Typed fixture over the three floating types. Tolerances are written as multiples of
// Vector<T>::epsilon(), so they tighten as the type widens.
template <typename T>
class Svd : public ::testing::Test {};
using FloatingTypes = ::testing::Types<float, double, long double>;
TYPED_TEST_SUITE(Svd, FloatingTypes);

// The all-ones matrix has rank 1, so its singular values are 2 and 0, and the test expects exactly
// two iteration passes.
TYPED_TEST(Svd, OnesGiveTwoAndZeroInTwoPasses) {
  using T = TypeParam;
  const double eps = double(Vector<T>::epsilon());
  const Matrix<T> a = make<T>({{1, 1}, {1, 1}});
  SquareMatrix<T> u, v;
  const Vector<T> s = a.svd(&u, &v);
  // The pass count is a static of Matrix<T> set by the latest svd call, so it is read right after
  // the call it describes.
  EXPECT_EQ(Matrix<T>::lastSvdPassCount(), 2);
  ASSERT_EQ(s.getSize(), 2);
  EXPECT_NEAR(double(s[0]), 2.0, 4 * eps);
  EXPECT_NEAR(double(s[1]), 0.0, 4 * eps);
  EXPECT_LT(double(transformError(u, a, v, sigma(s, 2))), 10 * eps);
}

TYPED_TEST(Svd, DiagonalMatrixNeedsOnePass) {
  using T = TypeParam;
  const Matrix<T> a = make<T>({{3, 0, 0}, {0, -2, 0}, {0, 0, 5}});
  SquareMatrix<T> u, v;
  const Vector<T> s = a.svd(&u, &v);
  // The input is already diagonal, so one pass suffices. The values stay in diagonal order (3, 2,
  // 5) rather than being sorted, and -2 is reported by its magnitude.
  EXPECT_EQ(Matrix<T>::lastSvdPassCount(), 1);
  EXPECT_EQ(values(s), (std::vector<T>{3, 2, 5}));
  // The sign goes to the row of U, never to V.
  EXPECT_EQ(values(u), (Rows<T>{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}));
  EXPECT_EQ(values(v), (Rows<T>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
}

TYPED_TEST(Svd, ZeroAndNilpotentMatrices) {
  using T = TypeParam;
  SquareMatrix<T> u, v;
  // A 3 x 2 zero matrix yields two zero values, with U and V as identities of orders 3 and 2.
  const Vector<T> zero = Matrix<T>(make<T>({{0, 0}, {0, 0}, {0, 0}})).svd(&u, &v);
  EXPECT_EQ(Matrix<T>::lastSvdPassCount(), 1);
  EXPECT_EQ(values(zero), (std::vector<T>{0, 0}));
  EXPECT_EQ(values(u), (Rows<T>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
  EXPECT_EQ(values(v), (Rows<T>{{1, 0}, {0, 1}}));

  // The off-diagonal element is a single 1, giving the values 0 and 1 in that order. The same
  // absolute bound of 1e-6 is used for all three types.
  const Matrix<T> a = make<T>({{0, 1}, {0, 0}});
  const Vector<T> s = a.svd(&u, &v);
  EXPECT_EQ(values(s), (std::vector<T>{0, 1}));
  EXPECT_LT(double(transformError(u, a, v, sigma(s, 2))), 1e-6);
}

TYPED_TEST(Svd, FourByThreeAndSingleColumn) {
  using T = TypeParam;
  const double eps = double(Vector<T>::epsilon());
  const Matrix<T> a = make<T>({{1, 2, 3}, {4, 5, 6}, {7, 8, 10}, {1, 1, 1}});
  SquareMatrix<T> u, v;
  const Vector<T> s = a.svd(&u, &v);
  const std::vector<double> got = sorted(s);
  const std::vector<double> want = {0.206944, 0.916007, 17.496231};
  // The tolerance is 2e-6 times max(1, expected). The two small values therefore get an absolute
  // bound of 2e-6, while 17.496231 gets about 3.5e-5.
  for (int i = 0; i < 3; i++) EXPECT_NEAR(got[i], want[i], 2e-6 * std::max(1.0, want[i]));
  // U has the row count of A (4) and V has its column count (3).
  ASSERT_EQ(u.getSize(), 4);
  ASSERT_EQ(v.getSize(), 3);
  // Rows p .. n - 1 of U A V are zero: U is n x n, V p x p.
  EXPECT_LT(double(transformError(u, a, v, sigma(s, 4))), 100 * eps);

  // A single column has one singular value, its length: sqrt(9 + 16) = 5. The first row of U is
  // the column divided by 5, (0.6, 0.8), and V is [1].
  const Matrix<T> column = make<T>({{3}, {4}});
  const Vector<T> one = column.svd(&u, &v);
  EXPECT_NEAR(double(one[0]), 5.0, 4 * eps);
  EXPECT_NEAR(double(u[0][0]), 0.6, 4 * eps);
  EXPECT_NEAR(double(u[0][1]), 0.8, 4 * eps);
  EXPECT_EQ(values(v), (Rows<T>{{1}}));
}

TYPED_TEST(Svd, TransformsAreOptional) {
  using T = TypeParam;
  const Matrix<T> a = randomMatrix<T>(5, 4, 17);
  SquareMatrix<T> u, v;
  const Vector<T> both = a.svd(&u, &v);
  // EXPECT_EQ compares exactly, so leaving out U, V or both must not change a single bit of the
  // values.
  EXPECT_EQ(a.svd(&u, nullptr), both);
  EXPECT_EQ(a.svd(nullptr, &v), both);
  EXPECT_EQ(a.svd(nullptr, nullptr), both);
}

TYPED_TEST(Svd, RefusedInputLeavesTheTransformsAlone) {
  using T = TypeParam;
  const T nan = std::numeric_limits<T>::quiet_NaN();
  const T inf = std::numeric_limits<T>::infinity();
  // u and v are preset to 7 and 8 so that any write by a refused call shows up in the final
  // checks.
  SquareMatrix<T> u(1), v(1);
  u[0][0] = 7;
  v[0][0] = 8;
  expectError<SizeError>([&] { (void)make<T>({{1, 2, 3}, {4, 5, 6}}).svd(&u, &v); },
                         "Vector<T> Matrix<T>::svd(...) const", "Cannot perform svd of (n,p) matrix with p > n");
  // NaN, +inf and -inf placed at (1, 1) are each refused with MathError. A 3 x 2 shape is used so
  // the size check passes first.
  for (T bad : {nan, inf, -inf}) {
    const Matrix<T> a = make<T>({{1, 2}, {3, bad}, {5, 6}});
    expectError<MathError>([&] { (void)a.svd(&u, &v); }, "Vector<T> Matrix<T>::svd(...) const",
                           "Cannot perform svd of a matrix with non-finite elements");
  }
  EXPECT_EQ(values(u), (Rows<T>{{7}}));
  EXPECT_EQ(values(v), (Rows<T>{{8}}));
}

TYPED_TEST(Svd, NoColumns) {
  using T = TypeParam;
  SquareMatrix<T> u, v(2);
  // A 3 x 0 input gives no values, U becomes the 3 x 3 identity, and the preset V of order 2 is
  // resized to 0.
  const Vector<T> s = Matrix<T>(3, 0).svd(&u, &v);
  EXPECT_EQ(s.getSize(), 0);
  EXPECT_EQ(values(u), (Rows<T>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
  EXPECT_EQ(v.getSize(), 0);
  // The default 0 x 0 matrix also resizes U down to order 0.
  EXPECT_EQ(Matrix<T>().svd(&u, &v).getSize(), 0);
  EXPECT_EQ(u.getSize(), 0);
}

// Entries whose squares under- or overflow: the unscaled iteration never
// meets its tests on these.
TEST(SvdScaling, ExtremeMagnitudesConvergeQuickly) {
  // One input matrix with its expected singular values.
  struct Case {
    Rows<double> a;
    std::vector<double> values;  // sorted
  };
  const std::vector<Case> doubles = {
      {{{0, 1e-170}, {0, 0}}, {0, 1e-170}},
      {{{1e-170, 1e-170}, {1e-170, 2e-170}}, {3.819660e-171, 2.618034e-170}},
      {{{1e160, 1e160}, {3e160, 2e160}}, {2.587772e159, 3.864328e160}},
  };
  for (const Case& k : doubles) {
    const Vector<double> s = fromRows<double>(k.a).svd(nullptr, nullptr);
    EXPECT_LE(Matrix<double>::lastSvdPassCount(), 6);
    const std::vector<double> got = sorted(s);
    // Computed and expected values are both divided by the larger expected value. The 1e-6 bound
    // is therefore relative to each case's scale and stays meaningful at 1e-170.
    for (int i = 0; i < 2; i++) EXPECT_NEAR(got[i] / k.values[1], k.values[i] / k.values[1], 1e-6);
  }
  const std::vector<Case> floats = {
      {{{0, 1e-25}, {0, 0}}, {0, 1e-25}},
      {{{1e-22, 2e-22}, {3e-22, 1e-22}}, {1.381966e-22, 3.618034e-22}},
      {{{1e20, 2e20}, {3e20, 1e20}}, {1.381966e20, 3.618034e20}},
  };
  // The float cases use entries near 1e-22 and 1e20 and a looser relative bound of 1e-5. At most
  // six passes are still allowed.
  for (const Case& k : floats) {
    const Vector<float> s = fromRows<float>(k.a).svd(nullptr, nullptr);
    EXPECT_LE(Matrix<float>::lastSvdPassCount(), 6);
    const std::vector<double> got = sorted(s);
    for (int i = 0; i < 2; i++) EXPECT_NEAR(got[i] / k.values[1], k.values[i] / k.values[1], 1e-5);
  }
}

// The scaling is by a power of two: a matrix and its copy times 2^40 give
// the same transforms and values that differ by exactly 2^40.
TEST(SvdScaling, PowerOfTwoScalingChangesNoBit) {
  const Matrix<double> a = randomMatrix<double>(5, 4, 23);
  Matrix<double> big = a;
  for (int i = 0; i < 5; i++)
    for (int j = 0; j < 4; j++) big[i][j] = std::ldexp(big[i][j], 40);
  SquareMatrix<double> u1, v1, u2, v2;
  const Vector<double> s1 = a.svd(&u1, &v1);
  const Vector<double> s2 = big.svd(&u2, &v2);
  // U and V are compared bit for bit, and each scaled value must equal ldexp(s1[i], 40) exactly.
  EXPECT_EQ(u1, u2);
  EXPECT_EQ(v1, v2);
  for (int i = 0; i < 4; i++) EXPECT_EQ(std::ldexp(s1[i], 40), s2[i]);
}

// Runs 9 shapes x 7 kinds x 3 trials, which is 189 matrices. The seed is incremented on every run,
// and the trace reports it so a failing matrix can be rebuilt.
TYPED_TEST(Svd, PropertiesOverShapesAndKinds) {
  using T = TypeParam;
  const double eps = double(Vector<T>::epsilon());
  const int shapes[][2] = {{1, 1}, {2, 2}, {3, 2}, {3, 3}, {4, 4}, {5, 3}, {6, 6}, {6, 1}, {6, 5}};
  const Kind kinds[] = {Kind::Random, Kind::Zero,  Kind::RankDeficient, Kind::Graded,
                        Kind::Tiny,   Kind::Huge, Kind::NearIdentity};
  unsigned seed = 100;
  for (const auto& shape : shapes)
    for (Kind kind : kinds)
      for (int trial = 0; trial < 3; trial++) {
        const int n = shape[0], p = shape[1];
        SCOPED_TRACE(testing::Message() << n << " x " << p << " " << kindName(kind) << " seed " << seed);
        const Matrix<T> a = randomMatrix<T>(n, p, seed++, kind);
        SquareMatrix<T> u, v;
        const Vector<T> s = a.svd(&u, &v);
        const int passes = Matrix<T>::lastSvdPassCount();
        // The bound is 75 p^2; ordinary input needs a few passes per value.
        EXPECT_LE(passes, 3 * p * p + 2);
        ASSERT_EQ(s.getSize(), p);
        for (int i = 0; i < p; i++) EXPECT_GE(s[i], T(0));
        EXPECT_LT(double(orthogonalityError(u)), 50 * eps);
        EXPECT_LT(double(orthogonalityError(v)), 50 * eps);
        // The largest absolute element scales the reconstruction bound, so the Tiny and Huge kinds
        // are judged relative to their own size.
        const long double norm = maxAbs(a);
        EXPECT_LE(transformError(u, a, v, sigma(s, n)), 100 * eps * norm);
        // A second call without transforms must reproduce the values exactly.
        EXPECT_EQ(a.svd(nullptr, nullptr), s);
      }
}

// Builds the expected function name and message from the type's spelled name. For these types the
// name reads Matrix<name>, not the Vector<T> form used in the floating refusals.
template <typename T>
void expectSvdRefused(const std::string& name) {
  const std::string where = "Matrix<" + name + "> Matrix<" + name + ">::svd(...) const";
  const std::string what = "Method not available for type '" + name + "'";
  expectError<TypeError>([&] { (void)Matrix<T>(2, 2).svd(nullptr, nullptr); }, where, what);
  // Also when there is nothing to decompose, and before the size test.
  expectError<TypeError>([&] { (void)Matrix<T>().svd(nullptr, nullptr); }, where, what);
  // A 1 x 3 matrix has p > n, yet the error is TypeError rather than SizeError.
  expectError<TypeError>([&] { (void)Matrix<T>(1, 3).svd(nullptr, nullptr); }, where, what);
}

TEST(SvdTypes, RefusedForIntegersAndBool) {
  expectSvdRefused<bool>("bool");
  expectSvdRefused<char>("char");
  expectSvdRefused<unsigned char>("unsigned char");
  expectSvdRefused<short>("short");
  expectSvdRefused<unsigned short>("unsigned short");
  expectSvdRefused<int>("int");
  expectSvdRefused<unsigned int>("unsigned int");
  // u is preset to 3 to check that a refused call leaves a passed transform unchanged.
  SquareMatrix<int> u(1);
  u[0][0] = 3;
  EXPECT_THROW((void)Matrix<int>(2, 2).svd(&u, nullptr), TypeError);
  EXPECT_EQ(u[0][0], 3);
}

}  // namespace
