// Householder reflections and Givens rotations.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "linalg/vremimatrix.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "tests/linalg/vremimatrix_testing.h"

using namespace matrixtesting;

namespace {

// ---------------------------------------------------------------- givens

template <typename T>
class GivensFloating : public ::testing::Test {};
using FloatingTypes = ::testing::Types<float, double, long double>;
TYPED_TEST_SUITE(GivensFloating, FloatingTypes);

TYPED_TEST(GivensFloating, RotationTakesThePairToItsNormAndZero) {
  using T = TypeParam;
  // 1/sqrt(2), the magnitude of the cosine and sine in the tie.
  const T h = T(1) / std::sqrt(T(2));
  struct Case {
    // Expected cosine c, sine s, and the value r the rotated pair's first entry takes.
    T a, b, c, s, r;
  };
  // (1, 1) is a tie and takes the second branch: c = -1/sqrt(2).
  const std::vector<Case> cases = {
      {3, 4, T(-0.6), T(0.8), -5}, {4, 3, T(0.8), T(-0.6), 5},  {1, 1, -h, h, -std::sqrt(T(2))},
      {-3, 4, T(0.6), T(0.8), -5},  {5, 0, 1, 0, 5},             {0, 0, 1, 0, 0},
      {-2, 0, 1, 0, -2},           {0, 7, 0, 1, -7}};
  // For (3, 4), tau = -3/4, s = 1/sqrt(1 + 9/16) = 0.8 and c = s * tau = -0.6; the rotation gives
  // -0.6 * 3 - 0.8 * 4 = -5 and 0.8 * 3 - 0.6 * 4 = 0.
  const T tol = 4 * Vector<T>::epsilon();
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "givens(" << double(k.a) << ", " << double(k.b) << ")");
    // c and s start at 9, so a call that writes nothing cannot pass.
    T c = T(9), s = T(9);
    Matrix<T>::givens(c, s, k.a, k.b);
    EXPECT_NEAR(double(c), double(k.c), double(tol));
    EXPECT_NEAR(double(s), double(k.s), double(tol));
    // Applied as a left rotation to the column (a, b): (r, 0).
    Matrix<T> m = make<T>({{k.a}, {k.b}});
    m.leftGivensRotate(c, s, 0, 1);
    // Applying the rotation adds rounding of its own, so r and 0 get eight times the tolerance.
    EXPECT_NEAR(double(m[0][0]), double(k.r), double(tol * 8));
    EXPECT_NEAR(double(m[1][0]), 0.0, double(tol * 8));
  }
}

TEST(Givens, FloatTakesTheRootInDouble) {
  // 1 + tau^2, the root and the reciprocal are double and rounded once.
  const float a = 3.0f, b = 7.0f;
  // Here |b| > |a|, so tau = -a/b = -3/7; the expected sine is 1/sqrt(1 + tau^2) and the cosine is
  // that sine times tau.
  const float tau = -a / b;
  const float s = static_cast<float>(1.0 / std::sqrt(1.0 + static_cast<double>(tau * tau)));
  float gc = 0, gs = 0;
  Matrix<float>::givens(gc, gs, a, b);
  // Exact equality holds only if the result is rounded to float once, after the double reciprocal.
  EXPECT_EQ(gs, s);
  EXPECT_EQ(gc, s * tau);
}

TEST(Givens, CharTypesOnlyGiveUnitOrZeroPairs) {
  struct Case {
    int a, b, c, s;
  };
  // The expected pairs are (1, 0) when |a| > |b|, (0, 1) when |b| > |a|, and (0, 0) when the
  // magnitudes tie, as for -4 against 4.
  const std::vector<Case> charCases = {{5, 3, 1, 0}, {3, 5, 0, 1}, {4, 4, 0, 0}, {-4, 4, 0, 0},
                                       {7, 0, 1, 0}, {0, 3, 0, 1}, {-128, 127, 1, 0}};
  for (const Case& k : charCases) {
    char c = 9, s = 9;
    Matrix<char>::givens(c, s, static_cast<char>(k.a), static_cast<char>(k.b));
    EXPECT_EQ(int(c), k.c) << k.a << ", " << k.b;
    EXPECT_EQ(int(s), k.s) << k.a << ", " << k.b;
  }
  // unsigned char follows the same table, and (0, 0) gives (1, 0), as a zero b does in the
  // floating cases.
  const std::vector<Case> ucharCases = {{5, 3, 1, 0}, {3, 5, 0, 1}, {4, 4, 0, 0}, {255, 255, 0, 0}, {0, 0, 1, 0}};
  for (const Case& k : ucharCases) {
    unsigned char c = 9, s = 9;
    Matrix<unsigned char>::givens(c, s, static_cast<unsigned char>(k.a), static_cast<unsigned char>(k.b));
    EXPECT_EQ(int(c), k.c) << k.a << ", " << k.b;
    EXPECT_EQ(int(s), k.s) << k.a << ", " << k.b;
  }
}

template <typename T>
void expectGivensRefused(const std::string& name) {
  // c and s must keep their starting value of 1 when the type is refused.
  T c = T(1), s = T(1);
  expectError<TypeError>([&] { Matrix<T>::givens(c, s, T(1), T(1)); }, "void Matrix<" + name + ">::givens(...)",
                         "Method not available for type '" + name + "'");
  EXPECT_EQ(c, T(1));
  EXPECT_EQ(s, T(1));
}

// char and unsigned char are accepted above, but bool and the wider integral types raise
// TypeError.
TEST(Givens, RefusedForWideIntegersAndBool) {
  expectGivensRefused<bool>("bool");
  expectGivensRefused<short>("short");
  expectGivensRefused<unsigned short>("unsigned short");
  expectGivensRefused<int>("int");
  expectGivensRefused<unsigned int>("unsigned int");
}

// ---------------------------------------------------------------- rotations

TEST(GivensRotate, QuarterTurnOnRowsAndColumns) {
  Matrix<int> m = make<int>({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  // c = 0 and s = 1 on rows 0 and 2: c * x0 - s * x2 makes row 0 equal to -row 2, and s * x0 + c *
  // x2 makes row 2 the old row 0.
  m.leftGivensRotate(0, 1, 0, 2);
  EXPECT_EQ(values(m), (Rows<int>{{-7, -8, -9}, {4, 5, 6}, {1, 2, 3}}));
  Matrix<double> d = make<double>({{1, 2, 3}, {4, 5, 6}});
  // On columns 2 and 0, the same rotation makes column 2 the negated old column 0 and column 0 the
  // old column 2.
  d.rightGivensRotate(0, 1, 2, 0);
  EXPECT_EQ(values(d), (Rows<double>{{3, 2, -1}, {6, 5, -4}}));
}

TEST(GivensRotate, CosineAndSineAreReadAnewForEveryElement) {
  // c is element [0][0] of the matrix itself, so it holds 2 for the first
  // write and 3 from then on: a cached c would give {{3, 1}, {4, 3}}.
  Matrix<double> m = make<double>({{2, 1}, {1, 1}});
  const double s = 1;
  // Column 0: 2 * 2 - 1 * 1 = 3 goes into [0][0], then 1 * 2 + 3 * 1 = 5 uses the saved old x0 of
  // 2 but the new c of 3; column 1: 3 * 1 - 1 * 1 = 2 and 1 * 1 + 3 * 1 = 4.
  m.leftGivensRotate(m[0][0], s, 0, 1);
  EXPECT_EQ(values(m), (Rows<double>{{3, 2}, {5, 4}}));
}

TEST(GivensRotate, BoolIsExclusiveOrAndOr) {
  for (int bits = 0; bits < 16; bits++) {
    const bool c = bits & 1, s = bits & 2, x = bits & 4, y = bits & 8;
    Matrix<bool> rowsM = make<bool>({{x}, {y}});
    rowsM.leftGivensRotate(c, s, 0, 1);
    // For bool, the first rotated entry is (c AND x) XOR (s AND y) and the second is (s AND x) OR
    // (c AND y).
    EXPECT_EQ(rowsM[0][0], (c && x) != (s && y)) << bits;
    EXPECT_EQ(rowsM[1][0], (s && x) || (c && y)) << bits;
    Matrix<bool> cols = make<bool>({{x, y}});
    cols.rightGivensRotate(c, s, 0, 1);
    // The right rotation of a row must match the left rotation of the same values held as a
    // column.
    EXPECT_EQ(cols[0][0], rowsM[0][0]) << bits;
    EXPECT_EQ(cols[0][1], rowsM[1][0]) << bits;
  }
}

// ---------------------------------------------------------------- block reflections

TEST(HouseholderBlock, ReflectsOnlyTheBlock) {
  // v = (1, -2), beta = 0.4 is the reflection that maps (3, 4) onto (5, 0).
  for (bool contiguous : {false, true}) {
    Matrix<double> m = make<double>({{9, 9, 9}, {9, 3, 1}, {9, 4, 2}}, contiguous);
    // The block is rows 1 to 2 and columns 1 to 2. Column (1, 2): v·x = 1 - 4 = -3, times beta
    // gives -1.2, so x + 1.2v = (2.2, -0.4).
    m.leftHouseholderTransform(vec<double>({1, -2}), 0.4, 1, 2, 1, 2);
    // Everything outside the block stays 9.
    EXPECT_EQ(m[0][0], 9);
    EXPECT_EQ(m[0][1], 9);
    EXPECT_EQ(m[1][0], 9);
    EXPECT_EQ(m[2][0], 9);
    EXPECT_NEAR(m[1][1], 5, 1e-14);
    EXPECT_NEAR(m[2][1], 0, 1e-14);
    EXPECT_NEAR(m[1][2], 2.2, 1e-14);
    EXPECT_NEAR(m[2][2], -0.4, 1e-14);

    Matrix<double> r = make<double>({{9, 9, 9}, {3, 4, 9}}, contiguous);
    // The arguments are v, beta, first row, last row, first column and last column, so the block
    // is row 1, columns 0 to 1, holding (3, 4).
    r.rightHouseholderTransform(vec<double>({1, -2}), 0.4, 1, 1, 0, 1);
    EXPECT_EQ(values(r)[0], (std::vector<double>{9, 9, 9}));
    EXPECT_NEAR(r[1][0], 5, 1e-14);
    EXPECT_NEAR(r[1][1], 0, 1e-14);
    EXPECT_EQ(r[1][2], 9);
  }
}

TEST(HouseholderBlock, NegationZeroBetaAndEmptyBlocks) {
  const Matrix<float> start = make<float>({{1, 2, 3}, {4, 5, 6}});
  Matrix<float> m = start;
  // v = (1) and beta = 2 on row 1, columns 1 to 2: x - 1 * 2 * x = -x.
  m.leftHouseholderTransform(vec<float>({1}), 2, 1, 1, 1, 2);
  EXPECT_EQ(values(m), (Rows<float>{{1, 2, 3}, {4, -5, -6}}));

  m = start;
  // beta = 0 leaves the block unchanged.
  m.leftHouseholderTransform(vec<float>({1, 7}), 0, 0, 1, 0, 2);
  m.rightHouseholderTransform(vec<float>({1, 7, 2}), 0, 0, 1, 0, 2);
  m.leftHouseholderTransform(vec<float>({1, 7}), 2, 0, 1, 2, 1);   // j1 > j2
  m.rightHouseholderTransform(vec<float>({1, 7}), 2, 1, 0, 0, 1);  // i1 > i2
  // A zero beta and reversed bounds must all leave m as start.
  EXPECT_EQ(m, start);
}

TEST(HouseholderBlock, MismatchedVectorChangesNothing) {
  const Matrix<double> start = make<double>({{1, 2, 3}, {4, 5, 6}});
  Matrix<double> m = start;
  // The block form reports a 3-vector on a 2-row block as "Undocumented size error", while the
  // right form has its own message for a 2-vector on three columns.
  expectError<SizeError>([&] { m.leftHouseholderTransform(vec<double>({1, 1, 1}), 1, 0, 1, 0, 2); },
                         "Matrix<T> Matrix<T>::leftHouseholderTransform(...)", "Undocumented size error");
  expectError<SizeError>([&] { m.rightHouseholderTransform(vec<double>({1, 1}), 1, 0, 1, 0, 2); },
                         "Matrix<T> Matrix<T>::rightHouseholderTransform(...)",
                         "Incompatible block and Householder vector dimensions");
  EXPECT_EQ(m, start);
}

// ---------------------------------------------------------------- whole-matrix reflections

template <typename T>
Matrix<T> randomMatrix(int n, int p, unsigned seed, T scale = T(1)) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  Matrix<T> m(n, p);
  for (int i = 0; i < n; i++)
    for (int j = 0; j < p; j++) m[i][j] = static_cast<T>(dist(gen)) * scale;
  return m;
}

template <typename T>
double maxAbsDifference(const Matrix<T>& a, const Matrix<T>& b) {
  double worst = 0;
  for (int i = 0; i < a.getSize1(); i++)
    for (int j = 0; j < a.getSize2(); j++) worst = std::max(worst, std::fabs(double(a[i][j]) - double(b[i][j])));
  return worst;
}

TYPED_TEST(GivensFloating, WholeMatrixReflectionsReduceTheFirstColumnAndRow) {
  using T = TypeParam;
  const double tol = 50 * double(Vector<T>::epsilon());
  const Matrix<T> a = randomMatrix<T>(5, 4, 3);

  Matrix<T> left = a;
  // The norm of column 0 is the value the reflection must leave on top.
  Vector<T> v = a.getColumn(0);
  const double columnNorm = double(v.norm());
  T beta;
  // v is replaced by the Householder vector, and beta is set.
  v.householderVector(beta);
  left.leftHouseholderTransform(v, beta);
  EXPECT_NEAR(double(left[0][0]), columnNorm, tol);
  for (int i = 1; i < 5; i++) EXPECT_NEAR(double(left[i][0]), 0.0, tol);
  // The same reflection on the block that is the whole matrix.
  Matrix<T> block = a;
  // The block form with bounds 0 to 4 and 0 to 3 must agree with the whole-matrix form.
  block.leftHouseholderTransform(v, beta, 0, 4, 0, 3);
  EXPECT_LT(maxAbsDifference(left, block), tol);
  // A reflection is its own inverse.
  left.leftHouseholderTransform(v, beta);
  EXPECT_LT(maxAbsDifference(left, a), tol);

  Matrix<T> right = a;
  Vector<T> w = a.getRow(0);
  const double rowNorm = double(w.norm());
  w.householderVector(beta);
  right.rightHouseholderTransform(w, beta);
  EXPECT_NEAR(double(right[0][0]), rowNorm, tol);
  for (int j = 1; j < 4; j++) EXPECT_NEAR(double(right[0][j]), 0.0, tol);
  block = a;
  block.rightHouseholderTransform(w, beta, 0, 4, 0, 3);
  EXPECT_LT(maxAbsDifference(right, block), tol);
}

TEST(HouseholderWhole, MismatchedVectorUsesTheSideWhereTextAndChangesNothing) {
  const Matrix<double> start = make<double>({{1, 2, 3}, {4, 5, 6}});
  Matrix<double> m = start;
  // Unlike the block forms, both whole-matrix forms report "Undocumented size error".
  expectError<SizeError>([&] { m.leftHouseholderTransform(vec<double>({1, 1, 1}), 1); },
                         "Matrix<T> Matrix<T>::leftHouseholderTransform(...)", "Undocumented size error");
  expectError<SizeError>([&] { m.rightHouseholderTransform(vec<double>({1, 1}), 1); },
                         "Matrix<T> Matrix<T>::rightHouseholderTransform(...)", "Undocumented size error");
  EXPECT_EQ(m, start);
}

TEST(HouseholderWhole, IntegerAndBoolComposeTheirOperations) {
  // P = I - 1 * (1, 1)(1, 1)^T: left, A <- A - v (A^T v)^T.
  Matrix<int> m = make<int>({{1, 2}, {3, INT_MAX}});
  // Row 0 becomes (1 - 4, 2 - (INT_MIN + 1)), which wraps to (-3, INT_MIN + 1); row 1 becomes (3 -
  // 4, INT_MAX - INT_MIN - 1), which wraps to (-1, -2).
  m.leftHouseholderTransform(vec<int>({1, 1}), 1);
  // A^T v = (4, 2 + INT_MAX), the second wrapping to INT_MIN + 1.
  EXPECT_EQ(values(m), (Rows<int>{{-3, INT_MIN + 1}, {-1, -2}}));
  Matrix<bool> b = make<bool>({{true, false}, {true, true}});
  // Both rows OR to 1, so an element flips where v_j is true: (1, 0) becomes (0, 1) and (1, 1)
  // becomes (0, 0).
  b.rightHouseholderTransform(vec<bool>({true, true}), true);
  // w = row OR-sums = (1, 1); A XOR (w_i AND v_j).
  EXPECT_EQ(values(b), (Rows<bool>{{false, true}, {false, false}}));
}

// Integer reflections wrap in the width of T; the reference works modulo 2^64
// and narrows at every stored step, as the library must.
template <typename T>
T narrow(std::uint64_t x) {
  // Keeps the low bits of x that fit in T, which matches arithmetic modulo 2 to the power of T's
  // width.
  return static_cast<T>(x);
}

template <typename T>
class HouseholderIntegers : public ::testing::Test {};
using IntegerTypes = ::testing::Types<char, unsigned char, short, unsigned short, int, unsigned int>;
TYPED_TEST_SUITE(HouseholderIntegers, IntegerTypes);

TYPED_TEST(HouseholderIntegers, BlockReflectionsWrap) {
  using T = TypeParam;
  using U = std::uint64_t;
  std::mt19937 gen(11);
  // Elements, vectors, beta and the rotation coefficients all span the full range of T, so
  // overflow is common.
  std::uniform_int_distribution<long long> dist(std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
  const int n = 4, p = 3;
  for (int trial = 0; trial < 20; trial++) {
    Matrix<T> m(n, p);
    for (int i = 0; i < n; i++)
      for (int j = 0; j < p; j++) m[i][j] = static_cast<T>(dist(gen));
    Vector<T> vl(n), vr(p);
    for (int k = 0; k < n; k++) vl[k] = static_cast<T>(dist(gen));
    for (int k = 0; k < p; k++) vr[k] = static_cast<T>(dist(gen));
    const T beta = static_cast<T>(dist(gen));

    Matrix<T> expected = m;
    // Reference left reflection, one column at a time: s = sum of v_k a_kj, sb = s * beta, then
    // a_kj -= v_k * sb, each stored value narrowed to T.
    for (int j = 0; j < p; j++) {
      T s = 0;
      for (int k = 0; k < n; k++) s = narrow<T>(U(s) + U(expected[k][j]) * U(vl[k]));
      const T sb = narrow<T>(U(s) * U(beta));
      for (int k = 0; k < n; k++) expected[k][j] = narrow<T>(U(expected[k][j]) - U(vl[k]) * U(sb));
    }
    // Reference right reflection, one row at a time, applied to the result of the left one.
    for (int r = 0; r < n; r++) {
      T s = 0;
      for (int k = 0; k < p; k++) s = narrow<T>(U(s) + U(expected[r][k]) * U(vr[k]));
      const T sb = narrow<T>(U(s) * U(beta));
      for (int k = 0; k < p; k++) expected[r][k] = narrow<T>(U(expected[r][k]) - U(vr[k]) * U(sb));
    }
    // The full bounds make the block forms cover every element, and left runs before right, as in
    // the reference.
    m.leftHouseholderTransform(vl, beta, 0, n - 1, 0, p - 1);
    m.rightHouseholderTransform(vr, beta, 0, n - 1, 0, p - 1);
    EXPECT_EQ(values(m), values(expected));

    const T c = static_cast<T>(dist(gen)), s = static_cast<T>(dist(gen));
    Matrix<T> rot = m;
    // Rotating rows 0 and 3 must give c * x0 - s * x3 and s * x0 + c * x3 under the same
    // wrap-around.
    rot.leftGivensRotate(c, s, 0, 3);
    for (int j = 0; j < p; j++) {
      EXPECT_EQ(rot[0][j], narrow<T>(U(c) * U(m[0][j]) - U(s) * U(m[3][j])));
      EXPECT_EQ(rot[3][j], narrow<T>(U(s) * U(m[0][j]) + U(c) * U(m[3][j])));
    }
  }
}

TEST(HouseholderBlock, IntOverflowWraps) {
  Matrix<int> m = make<int>({{INT_MAX}, {1}});
  // One column, rows 0 to 1, with v = (1, 1) and beta = 1.
  m.leftHouseholderTransform(vec<int>({1, 1}), 1, 0, 1, 0, 0);
  // s = INT_MAX + 1 wraps to INT_MIN; each element loses INT_MIN.
  EXPECT_EQ(m[0][0], -1);
  EXPECT_EQ(m[1][0], INT_MIN + 1);
}

TEST(HouseholderBlock, BoolSumIsOrAndUpdateIsExclusiveOr) {
  for (int bits = 0; bits < 32; bits++) {
    // All 32 combinations of the two elements, the two entries of v, and beta.
    const bool a0 = bits & 1, a1 = bits & 2, v0 = bits & 4, v1 = bits & 8, beta = bits & 16;
    Matrix<bool> m = make<bool>({{a0}, {a1}});
    m.leftHouseholderTransform(vec<bool>({v0, v1}), beta, 0, 1, 0, 0);
    // The bool dot product is an OR of ANDs, and each element then flips by exclusive or where
    // v_k, s and beta all hold.
    const bool s = (a0 && v0) || (a1 && v1);
    EXPECT_EQ(m[0][0], a0 != (v0 && s && beta)) << bits;
    EXPECT_EQ(m[1][0], a1 != (v1 && s && beta)) << bits;
  }
}

}  // namespace
