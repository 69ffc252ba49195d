// Jacobi eigen-decomposition of symmetric matrices and the eigenvector sort.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "linalg/vremisquarematrix.h"
#include "support/matherror.h"
#include "support/typeerror.h"
#include "support/usageerror.h"
#include "tests/linalg/vremimatrix_decomp_testing.h"
#include "tests/linalg/vremimatrix_testing.h"

using namespace matrixtesting;
using namespace decomptesting;

namespace {

template <typename T>
class Eigen : public ::testing::Test {};
using FloatingTypes = ::testing::Types<float, double, long double>;
// Typed fixture over float, double and long double.
TYPED_TEST_SUITE(Eigen, FloatingTypes);

TYPED_TEST(Eigen, TwoByTwoTakesOneRotationAndIgnoresTheLowerTriangle) {
  using T = TypeParam;
  const double tol = 4 * double(Vector<T>::epsilon());
  // h is the component of the unit vectors (1, 1)/sqrt(2) and (-1, 1)/sqrt(2), which form the
  // columns of v.
  const double h = std::sqrt(0.5);
  for (bool sort : {false, true}) {
    // Equal diagonal entries give theta = 0 and t = -1: the larger value
    // comes first even unsorted.
    Vector<T> d;
    SquareMatrix<T> v;
    // The symmetric matrix {{2, 1}, {1, 2}} has eigenvalues 2 + 1 = 3 and 2 - 1 = 1.
    square<T>({{2, 1}, {1, 2}}).eigenJacobi(d, v, sort);
    EXPECT_NEAR(double(d[0]), 3.0, tol);
    EXPECT_NEAR(double(d[1]), 1.0, tol);
    expectNear(v, {{h, -h}, {h, h}}, tol);

    // Only the upper triangle is used, so this behaves as {{1, 2}, {2, 1}}: eigenvalues 1 + 2 = 3
    // and 1 - 2 = -1, with the same vectors as above.
    square<T>({{1, 2}, {0, 1}}).eigenJacobi(d, v, sort);
    EXPECT_NEAR(double(d[0]), 3.0, tol);
    EXPECT_NEAR(double(d[1]), -1.0, tol);
    expectNear(v, {{h, -h}, {h, h}}, tol);
  }
  // eigenValues(true) returns just the sorted values.
  const Vector<T> values = square<T>({{2, 1}, {1, 2}}).eigenValues(true);
  EXPECT_NEAR(double(values[0]), 3.0, tol);
  EXPECT_NEAR(double(values[1]), 1.0, tol);
}

TYPED_TEST(Eigen, DiagonalMatrixAndItsSort) {
  using T = TypeParam;
  const SquareMatrix<T> a = square<T>({{1, 0, 0}, {0, 3, 0}, {0, 0, 2}});
  Vector<T> d;
  SquareMatrix<T> v;
  // A diagonal input gives its diagonal as values in the original order, with v the identity.
  a.eigenJacobi(d, v, false);
  EXPECT_EQ(values(d), (std::vector<T>{1, 3, 2}));
  EXPECT_EQ(values(v), (Rows<T>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
  a.eigenJacobi(d, v, true);
  // Sorting to 3, 2, 1 moves the unit columns along with their values. This cyclic reordering
  // keeps v right-handed.
  EXPECT_EQ(values(d), (std::vector<T>{3, 2, 1}));
  EXPECT_EQ(values(v), (Rows<T>{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}));
  EXPECT_TRUE(v.isRHSystem());
}

TYPED_TEST(Eigen, BlockMatrixAndTrivialOrders) {
  using T = TypeParam;
  const double tol = 8 * double(Vector<T>::epsilon());
  Vector<T> d;
  SquareMatrix<T> v;
  // The {{4, 1}, {1, 4}} block gives 5 and 3, and the uncoupled 1 stays; here the unsorted order
  // is already decreasing.
  square<T>({{4, 1, 0}, {1, 4, 0}, {0, 0, 1}}).eigenJacobi(d, v, false);
  EXPECT_NEAR(double(d[0]), 5.0, tol);
  EXPECT_NEAR(double(d[1]), 3.0, tol);
  EXPECT_NEAR(double(d[2]), 1.0, tol);

  // A 1 x 1 matrix gives its element and v = [1]. A 0 x 0 matrix resizes d and v to empty.
  square<T>({{T(-2.5)}}).eigenJacobi(d, v, true);
  EXPECT_EQ(values(d), (std::vector<T>{T(-2.5)}));
  EXPECT_EQ(values(v), (Rows<T>{{1}}));
  SquareMatrix<T>().eigenJacobi(d, v, true);
  EXPECT_EQ(d.getSize(), 0);
  EXPECT_EQ(v.getSize(), 0);
}

TYPED_TEST(Eigen, TheMatrixItselfMayReceiveTheVectors) {
  using T = TypeParam;
  const SquareMatrix<T> a = square<T>({{4, 1, 2}, {1, 3, 0}, {2, 0, 5}});
  Vector<T> d1, d2;
  SquareMatrix<T> v1;
  a.eigenJacobi(d1, v1, true);
  SquareMatrix<T> self = a;
  // Passing the matrix itself as v must give results bit for bit equal to those from a separate
  // output matrix.
  self.eigenJacobi(d2, self, true);
  EXPECT_EQ(d1, d2);
  EXPECT_EQ(v1, self);
}

TYPED_TEST(Eigen, NonFiniteInputIsRefusedBeforeAnythingChanges) {
  using T = TypeParam;
  const T nan = std::numeric_limits<T>::quiet_NaN();
  const T inf = std::numeric_limits<T>::infinity();
  for (const auto& at : std::vector<std::pair<int, int>>{{0, 0}, {0, 2}, {1, 2}, {2, 2}})
    for (T bad : {nan, inf, -inf}) {
      // The bad value is placed on the diagonal and in the upper triangle. d and v are preset to 7
      // and 8 to detect any write.
      SquareMatrix<T> a = square<T>({{4, 1, 2}, {1, 3, 0}, {2, 0, 5}});
      a[at.first][at.second] = bad;
      Vector<T> d = vec<T>({7});
      SquareMatrix<T> v = square<T>({{8}});
      expectError<MathError>([&] { a.eigenJacobi(d, v, true); },
                             "SquareMatrix<T> SquareMatrix<T>::eigenJacobi(...) const",
                             "Cannot perform Jacobi eigen-decomposition of a matrix with non-finite elements");
      EXPECT_EQ(values(d), (std::vector<T>{7}));
      EXPECT_EQ(values(v), (Rows<T>{{8}}));
    }
  // Below the diagonal nothing is read.
  SquareMatrix<T> a = square<T>({{4, 1, 2}, {1, 3, 0}, {2, 0, 5}});
  Vector<T> d1, d2;
  SquareMatrix<T> v1, v2;
  // A reference result is taken from the clean matrix before the lower triangle is overwritten.
  a.eigenJacobi(d1, v1, true);
  a[2][0] = nan;
  a[1][0] = inf;
  a.eigenJacobi(d2, v2, true);
  EXPECT_EQ(d1, d2);
  EXPECT_EQ(v1, v2);
}

TYPED_TEST(Eigen, ShallowEigenvalueVectorOfAnotherSizeIsRefused) {
  using T = TypeParam;
  T buffer[2] = {T(7), T(7)};
  // d is a shallow vector over a two-element buffer, so it cannot be resized to the order 3 it
  // needs.
  Vector<T> d(2, buffer);
  SquareMatrix<T> v = square<T>({{8}});
  expectError<UsageError>([&] { square<T>({{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}).eigenJacobi(d, v, false); },
                          "void Vector<T>::setSize(const int,T*)",
                          "This is a shallow vector, cannot be resized without data");
  // The failure leaves v unchanged.
  EXPECT_EQ(values(v), (Rows<T>{{8}}));
}

// The properties that the shape library's principal axes rely on.
TYPED_TEST(Eigen, PropertiesOfRandomSymmetricMatrices) {
  using T = TypeParam;
  const double eps = double(Vector<T>::epsilon());
  std::mt19937 gen(31);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  // Orders 2 to 6 with 20 trials each. Odd trials scale the entries by 1e3, and both triangles are
  // written so the matrix is symmetric.
  for (int n = 2; n <= 6; n++)
    for (int trial = 0; trial < 20; trial++) {
      SCOPED_TRACE(testing::Message() << "order " << n << " trial " << trial);
      SquareMatrix<T> a(n);
      for (int i = 0; i < n; i++)
        for (int j = i; j < n; j++) a[i][j] = a[j][i] = static_cast<T>(dist(gen) * (trial % 2 ? 1e3 : 1.0));
      Vector<T> d;
      SquareMatrix<T> v;
      a.eigenJacobi(d, v, true);
      EXPECT_LT(double(orthogonalityError(v)), 20 * eps);
      SquareMatrix<long double> wide(widened(v));
      // The determinant of v, computed in long double, must be 1, not -1, so the vectors form a
      // rotation. At order 3 this is also checked as a right-handed system.
      EXPECT_NEAR(double(wide.det()), 1.0, 20 * eps);
      if (n == 3) {
        EXPECT_TRUE(v.isRHSystem());
      }
      // A V is computed in long double and compared column by column with d[k] times column k,
      // with the bound scaled by the largest element. The values must also be non-increasing.
      const Matrix<long double> av = widened(a) * widened(v);
      const double scale = double(maxAbs(a));
      for (int k = 0; k < n; k++) {
        if (k > 0) {
          EXPECT_GE(d[k - 1], d[k]);
        }
        for (int i = 0; i < n; i++)
          EXPECT_NEAR(double(av[i][k]), double(static_cast<long double>(d[k]) * v[i][k]), 50 * eps * scale);
      }
    }
}

// Equal diagonal entries with off-diagonal elements far below their
// precision: the increments vanish against the diagonal, and the elements
// would cycle at subnormal values for ever.
TEST(EigenStopping, NegligibleOffDiagonalElementsEndTheSweeps) {
  const SquareMatrix<double> a = square<double>({{1, 1e-17, 2e-17}, {1e-17, 1, 3e-17}, {2e-17, 3e-17, 1}});
  Vector<double> d;
  SquareMatrix<double> v;
  a.eigenJacobi(d, v, true);
  // Each value must come out exactly 1, and v must stay orthogonal and right-handed, so the sweeps
  // ended with a usable result.
  EXPECT_EQ(values(d), (std::vector<double>{1, 1, 1}));
  EXPECT_LT(double(orthogonalityError(v)), 20 * 1e-15);
  EXPECT_TRUE(v.isRHSystem());
}

TEST(EigenStopping, OverflowingSweepIsReported) {
  // The eigenvalues lie beyond the float range: the sums turn infinite.
  const SquareMatrix<float> a = square<float>({{0, 3e38f, 3e38f}, {3e38f, 0, 3e38f}, {3e38f, 3e38f, 0}});
  Vector<float> d;
  SquareMatrix<float> v;
  // Off-diagonal entries near the top of the float range make the sweep sums infinite. This is
  // reported as non-convergence rather than returned.
  expectError<MathError>([&] { a.eigenJacobi(d, v, false); },
                         "SquareMatrix<T> SquareMatrix<T>::eigenJacobi(...) const",
                         "Jacobi eigen-decomposition did not converge");
}

TEST(EigenTypes, IntIsRefusedBeforeAnythingChanges) {
  const SquareMatrix<int> a = square<int>({{2, 1}, {1, 2}});
  Vector<int> d = vec<int>({7});
  SquareMatrix<int> v = square<int>({{8}});
  // Both entry points report TypeError under eigenJacobi's name, and d and v keep their preset
  // values.
  expectError<TypeError>([&] { a.eigenJacobi(d, v, true); },
                         "SquareMatrix<int> SquareMatrix<int>::eigenJacobi(...) const",
                         "Method not available for type 'int'");
  expectError<TypeError>([&] { (void)a.eigenValues(false); },
                         "SquareMatrix<int> SquareMatrix<int>::eigenJacobi(...) const",
                         "Method not available for type 'int'");
  EXPECT_EQ(values(d), (std::vector<int>{7}));
  EXPECT_EQ(values(v), (Rows<int>{{8}}));
}

// ---------------------------------------------------------------- rotation step and sort

TEST(JacobiRotate, ReadsBothElementsFirst) {
  // (0, 1) and (1, 0) with s = 0.5, tau = 0.25:
  // g - s (h + g tau) = 2 - 0.5 (4 + 0.5) = -0.25; h + s (g - h tau) = 4 + 0.5 (2 - 1) = 4.5.
  SquareMatrix<double> m = square<double>({{0, 2}, {4, 0}});
  m.jacobiRotate(0, 1, 1, 0, 0.5, 0.25);
  EXPECT_EQ(values(m), (Rows<double>{{0, -0.25}, {4.5, 0}}));
  // int: g - 1 * (h + g * 0) stays in range; h + 1 * (g - h * 0) wraps.
  SquareMatrix<int> k = square<int>({{std::numeric_limits<int>::max(), 1}, {0, 0}});
  // With s = 1 and tau = 0, g = INT_MAX and h = 1: g - h = INT_MAX - 1, while h + g = INT_MAX + 1
  // wraps to INT_MIN.
  k.jacobiRotate(0, 0, 0, 1, 1, 0);
  EXPECT_EQ(k[0][0], std::numeric_limits<int>::max() - 1);
  EXPECT_EQ(k[0][1], std::numeric_limits<int>::min());
}

TEST(EigenSort, DecreasingWithPairedNegation) {
  Vector<double> d = vec<double>({2, 2, 5});
  SquareMatrix<double> v = square<double>({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  // Sorting {2, 2, 5} to {5, 2, 2} takes the columns in the order 2, 1, 0, a single swap. The
  // column that ends last is negated, so the determinant of v keeps its sign.
  SquareMatrix<double>::eigenSort(d, v);
  EXPECT_EQ(values(d), (std::vector<double>{5, 2, 2}));
  EXPECT_EQ(values(v), (Rows<double>{{3, 2, -1}, {6, 5, -4}, {9, 8, -7}}));

  Vector<double> equal = vec<double>({1, 1});
  SquareMatrix<double> w = square<double>({{1, 2}, {3, 4}});
  SquareMatrix<double>::eigenSort(equal, w);
  // Equal values keep their order, and nothing is negated.
  EXPECT_EQ(values(w), (Rows<double>{{1, 2}, {3, 4}}));

  const double nan = std::numeric_limits<double>::quiet_NaN();
  Vector<double> withNan = vec<double>({nan, 1, 3});
  v = square<double>({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  // NaN ends up last, and the columns follow the same single-swap reordering with one negated
  // column.
  SquareMatrix<double>::eigenSort(withNan, v);
  EXPECT_EQ(withNan[0], 3);
  EXPECT_EQ(withNan[1], 1);
  EXPECT_TRUE(std::isnan(withNan[2]));
  EXPECT_EQ(values(v), (Rows<double>{{3, 2, -1}, {6, 5, -4}, {9, 8, -7}}));

  Vector<int> ints = vec<int>({1, 3, 2});
  SquareMatrix<int> iv = square<int>({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  // The cyclic reordering 1, 2, 0 is an even permutation, so no column is negated.
  SquareMatrix<int>::eigenSort(ints, iv);
  EXPECT_EQ(values(ints), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(values(iv), (Rows<int>{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}));
}

}  // namespace
