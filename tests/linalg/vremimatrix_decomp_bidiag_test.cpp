// Householder bidiagonalisation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "linalg/vremimatrix.h"
#include "linalg/vremisquarematrix.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "tests/linalg/vremimatrix_decomp_testing.h"
#include "tests/linalg/vremimatrix_testing.h"

using namespace matrixtesting;
using namespace decomptesting;

namespace {

// Typed fixture that runs each test for float, double and long double.
template <typename T>
class Bidiag : public ::testing::Test {};
using FloatingTypes = ::testing::Types<float, double, long double>;
TYPED_TEST_SUITE(Bidiag, FloatingTypes);

TYPED_TEST(Bidiag, WorkedExamples) {
  using T = TypeParam;
  // A tolerance of 20 epsilons of T, compared in double.
  const double tol = 20 * double(Vector<T>::epsilon());
  struct Case {
    Rows<double> a, b, u, v;
  };
  // Each case gives A, the expected bidiagonal B, and U and V. In the first, row 0 of U dotted
  // with (3, 4) is 0.6 * 3 + 0.8 * 4 = 5, and row 1 gives 0.8 * 3 - 0.6 * 4 = 0.
  const std::vector<Case> cases = {
      {{{3}, {4}}, {{5}, {0}}, {{0.6, 0.8}, {0.8, -0.6}}, {{1}}},
      // A negative one-element piece is negated together with its row of U.
      {{{-2}}, {{2}}, {{-1}}, {{1}}},
      // Two columns receive no right reflection.
      {{{3, 1}, {4, 2}}, {{5, 2.2}, {0, 0.4}}, {{0.6, 0.8}, {-0.8, 0.6}}, {{1, 0}, {0, 1}}},
  };
  for (const Case& k : cases) {
    // The double table is converted into T one element at a time.
    Matrix<T> a(static_cast<int>(k.a.size()), static_cast<int>(k.a[0].size()));
    for (int i = 0; i < a.getSize1(); i++)
      for (int j = 0; j < a.getSize2(); j++) a[i][j] = static_cast<T>(k.a[i][j]);
    SquareMatrix<T> u, v;
    // The call overwrites a with B and fills u and v.
    a.householderBidiag(&u, &v);
    expectNear(a, k.b, tol);
    expectNear(u, k.u, tol);
    expectNear(v, k.v, tol);
  }
}

TYPED_TEST(Bidiag, FourByThree) {
  using T = TypeParam;
  // The first diagonal element of B is the norm of the first column: sqrt(1 + 16 + 49 + 1) =
  // sqrt(67), about 8.185353.
  const Matrix<T> a0 = make<T>({{1, 2, 3}, {4, 5, 6}, {7, 8, 10}, {1, 1, 1}});
  Matrix<T> b = a0;
  SquareMatrix<T> u, v;
  b.householderBidiag(&u, &v);
  // Elements outside the bidiagonal are exact zeros, not residues.
  EXPECT_EQ(b[0][2], T(0));
  for (int j = 0; j < 3; j++) EXPECT_EQ(b[3][j], T(0));
  // The last superdiagonal element may be negative, as -0.313754 is here.
  expectNear(b, {{8.185353, 15.378314, 0}, {0, 1.833074, -0.313754}, {0, 0, 0.221044}, {0, 0, 0}}, 5e-6);
  // V leaves the first coordinate alone, so its first row and column match the identity.
  expectNear(v, {{1, 0, 0}, {0, 0.627597, 0.778538}, {0, 0.778538, -0.627597}}, 5e-6);
  const double eps = double(Vector<T>::epsilon());
  EXPECT_LT(double(transformError(u, a0, v, b)), 50 * eps);
}

TYPED_TEST(Bidiag, NullTransformsGiveTheSameResult) {
  using T = TypeParam;
  const Matrix<T> a0 = randomMatrix<T>(6, 4, 5);
  Matrix<T> withBoth = a0, withNone = a0;
  SquareMatrix<T> u, v;
  withBoth.householderBidiag(&u, &v);
  withNone.householderBidiag(nullptr, nullptr);
  // Passing null for U and V must not change the reduction: the two results are equal element for
  // element.
  EXPECT_EQ(withBoth, withNone);
}

TYPED_TEST(Bidiag, MoreColumnsThanRowsChangesNothing) {
  using T = TypeParam;
  const Matrix<T> start = make<T>({{1, 2, 3}, {4, 5, 6}});
  Matrix<T> a = start;
  // Prefilled 1 x 1 transforms reveal any write made before the refusal.
  SquareMatrix<T> u(1), v(1);
  u[0][0] = 7;
  v[0][0] = 8;
  // A 2 x 3 input has more columns than rows, so the call raises SizeError.
  expectError<SizeError>([&] { a.householderBidiag(&u, &v); }, "Matrix<T> Matrix<T>::householderBidiag(...) const",
                         "Cannot perform bidiagonalization of (n,p) matrix with p > n");
  EXPECT_EQ(a, start);
  EXPECT_EQ(values(u), (Rows<T>{{7}}));
  EXPECT_EQ(values(v), (Rows<T>{{8}}));
}

TYPED_TEST(Bidiag, EmptyMatrixEmptiesTheTransforms) {
  using T = TypeParam;
  // A default Matrix has no elements, and transforms sized 2 and 3 beforehand are emptied to
  // match.
  Matrix<T> a;
  SquareMatrix<T> u(2), v(3);
  a.householderBidiag(&u, &v);
  EXPECT_EQ(a.getSize1(), 0);
  EXPECT_EQ(u.getSize(), 0);
  EXPECT_EQ(v.getSize(), 0);
}

// Orthogonal transforms, reconstruction and the promised exact structure on
// the inputs that trouble reductions.
TYPED_TEST(Bidiag, PropertiesOverShapesAndKinds) {
  using T = TypeParam;
  const double eps = double(Vector<T>::epsilon());
  // Tall, square and single-column shapes; none has more columns than rows.
  const int shapes[][2] = {{1, 1}, {2, 1}, {2, 2}, {3, 3}, {5, 3}, {6, 6}, {7, 2}, {4, 4}};
  const Kind kinds[] = {Kind::Random, Kind::Zero, Kind::RankDeficient, Kind::Graded, Kind::NearIdentity};
  // The seed grows with every case, so each shape, kind and storage mode gets different data.
  unsigned seed = 1;
  for (const auto& shape : shapes)
    for (Kind kind : kinds)
      for (bool contiguous : {false, true}) {
        const int n = shape[0], p = shape[1];
        SCOPED_TRACE(testing::Message() << n << " x " << p << " " << kindName(kind));
        const Matrix<T> random = randomMatrix<T>(n, p, seed++, kind);
        Matrix<T> stored(n, p, contiguous);
        // The rows are copied into a matrix whose storage mode is set by contiguous.
        for (int i = 0; i < n; i++) stored[i] = random[i];
        const Matrix<T> a0 = stored;
        Matrix<T> b = a0;
        SquareMatrix<T> u, v;
        b.householderBidiag(&u, &v);
        // The reduction keeps the matrix's storage mode.
        EXPECT_EQ(b.isOwner(), contiguous);
        ASSERT_EQ(u.getSize(), n);
        ASSERT_EQ(v.getSize(), p);
        EXPECT_LT(double(orthogonalityError(u)), 20 * eps);
        EXPECT_LT(double(orthogonalityError(v)), 20 * eps);
        // The reconstruction tolerance grows with the largest magnitude in a0 but never drops
        // below 50 epsilons.
        const double scale = std::max(1.0, double(maxAbs(a0)));
        EXPECT_LT(double(transformError(u, a0, v, b)), 50 * eps * scale);
        // Every element off the diagonal and the first superdiagonal must be exactly zero.
        for (int i = 0; i < n; i++)
          for (int j = 0; j < p; j++)
            if (j != i && j != i + 1) {
              EXPECT_EQ(b[i][j], T(0)) << i << ", " << j;
            }
        for (int j = 0; j < p; j++) EXPECT_GE(b[j][j], T(0));
        // Every superdiagonal element but the last, b[p-2][p-1], must be nonnegative.
        for (int j = 0; j + 2 < p; j++) EXPECT_GE(b[j][j + 1], T(0));
      }
}

template <typename T>
void expectBidiagRefused(const std::string& name) {
  // A 2 x 2 matrix of ones. Integral and bool types must raise TypeError naming the type and leave
  // the matrix unchanged.
  Matrix<T> a(2, 2);
  a.fill(T(1));
  SquareMatrix<T>* none = nullptr;
  expectError<TypeError>([&] { a.householderBidiag(none, none); },
                         "Matrix<" + name + "> Matrix<" + name + ">::householderBidiag(...) const",
                         "Method not available for type '" + name + "'");
  EXPECT_EQ(a[1][1], T(1));
}

TEST(BidiagTypes, RefusedForIntegersAndBool) {
  expectBidiagRefused<bool>("bool");
  expectBidiagRefused<char>("char");
  expectBidiagRefused<unsigned char>("unsigned char");
  expectBidiagRefused<short>("short");
  expectBidiagRefused<unsigned short>("unsigned short");
  expectBidiagRefused<int>("int");
  expectBidiagRefused<unsigned int>("unsigned int");
  // The integer square matrix exists in full: its transforms stay untouched.
  Matrix<int> a(2, 2);
  SquareMatrix<int> u(1);
  u[0][0] = 5;
  // A non-null u is neither resized nor written when the type is refused.
  EXPECT_THROW(a.householderBidiag(&u, nullptr), TypeError);
  EXPECT_EQ(u.getSize(), 1);
  EXPECT_EQ(u[0][0], 5);
}

}  // namespace
