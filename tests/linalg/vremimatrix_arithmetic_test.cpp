// Element-wise arithmetic of two matrices, scalar arithmetic and negation.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "linalg/vremisquarematrix.h"
#include "support/matherror.h"
#include "support/sizeerror.h"
#include "tests/linalg/vremimatrix_testing.h"

using namespace matrixtesting;

namespace {

// ------------------------------------------------------------ two matrices

TEST(MatrixElementwise, DimensionsAreTestedFirstWithEachWhereText) {
  // Both operands hold six elements, in swapped 2 x 3 and 3 x 2 shapes, so equal element counts
  // are not enough to pass.
  const Matrix<int> a = make<int>({{1, 2, 3}, {4, 5, 6}});
  const Matrix<int> b = make<int>({{1, 2}, {3, 4}, {5, 6}});
  const char* what = "The dimensions of the two matrices differ";
  // Each of the five operations must raise SizeError with its own signature as the where text and
  // the shared message as the what text.
  expectError<SizeError>([&] { (void)(a + b); }, "Matrix<T> Matrix<T>::operator+(const Matrix&) const", what);
  expectError<SizeError>([&] { (void)(a - b); }, "Matrix<T> Matrix<T>::operator-(const Matrix&) const", what);
  expectError<SizeError>([&] { (void)a.pointwiseProduct(b); },
                         "Matrix<T> Matrix<T>::pointwiseProduct(const Matrix&) const", what);
  Matrix<int> target = a;
  expectError<SizeError>([&] { target += b; }, "void Matrix<T>::operator+=(const Matrix&)", what);
  expectError<SizeError>([&] { target -= b; }, "void Matrix<T>::operator-=(const Matrix&)", what);
  // The failed in-place calls must leave target equal to a, so the dimension test comes before any
  // element is written.
  EXPECT_TRUE(target == a);
}

// One row per element type family: the operands, then a + b, a - b, a .* b.
template <typename T>
struct ElementCase {
  // Expected results for one pair of operands. The bool, unsigned and signed rows use them to pin
  // down wrap-around and the logical meanings.
  T a, b, sum, difference, product;
};

template <typename T>
void checkElementwise(const std::vector<ElementCase<T>>& cases) {
  for (const auto& c : cases) {
    // Unary plus promotes char and bool to int, so the trace prints numbers rather than
    // characters.
    SCOPED_TRACE(::testing::Message() << +c.a << " and " << +c.b);
    // 1 x 1 matrices keep the element operation apart from any shape handling.
    const Matrix<T> a = make<T>({{c.a}}), b = make<T>({{c.b}});
    EXPECT_EQ((a + b)(0, 0), c.sum);
    EXPECT_EQ((a - b)(0, 0), c.difference);
    EXPECT_EQ(a.pointwiseProduct(b)(0, 0), c.product);
    Matrix<T> x = a;
    x += b;
    EXPECT_EQ(x(0, 0), c.sum);
    // x is reset from a, so the in-place difference is checked against a and not against a + b.
    x = a;
    x -= b;
    EXPECT_EQ(x(0, 0), c.difference);
  }
}

TEST(MatrixElementwise, ArithmeticOfEachElementType) {
  // For bool, + acts as OR, - as exclusive or and the pointwise product as AND: true - true gives
  // false and false - true gives true.
  checkElementwise<bool>({{true, true, true, false, true},
                          {false, true, true, true, false},
                          {true, false, true, true, false}});
  // Unsigned char wraps modulo 256: 200 + 100 = 300 - 256 = 44, 200 * 100 = 20000 - 78 * 256 = 32,
  // and 0 - 1 gives 255.
  checkElementwise<unsigned char>({{200, 100, 44, 100, 32}, {0, 1, 1, 255, 0}, {16, 16, 32, 0, 0}});
  // The char rows expect signed wrap-around: 100 + 100 gives -56, 100 * 100 = 10000 gives 16, and
  // -128 - 1 gives 127.
  checkElementwise<char>({{100, 100, -56, 0, 16}, {-128, 1, -127, 127, -128}});
  // 65535 + 65535 = 131070 leaves 65534, and 65535 * 65535 leaves 1, modulo 65536.
  checkElementwise<unsigned short>({{65535, 65535, 65534, 0, 1}});
  checkElementwise<short>({{32767, 1, -32768, 32766, 32767}});
  checkElementwise<int>({{2147483647, 1, -2147483647 - 1, 2147483646, 2147483647}});
  // 65536 * 65536 is exactly 2^32, so the product wraps to 0.
  checkElementwise<unsigned int>({{0, 1, 1, 4294967295u, 0}, {65536, 65536, 131072, 0, 0}});
  checkElementwise<double>({{1.5, 0.25, 1.75, 1.25, 0.375}});
  const float inf = std::numeric_limits<float>::infinity();
  // The float sum of opposite infinities is NaN, which EXPECT_EQ cannot match, so std::isnan is
  // used.
  const Matrix<float> s = make<float>({{inf}}) + make<float>({{-inf}});
  EXPECT_TRUE(std::isnan(s(0, 0)));
}

// Each in-place call passes the matrix as its own right operand, so every element is read and
// written through the same storage.
TEST(MatrixElementwise, AliasedOperands) {
  const float inf = std::numeric_limits<float>::infinity();
  // The second argument of make selects contiguous storage, and the final viewsOneBlock check
  // expects it to survive the in-place updates.
  Matrix<float> f = make<float>({{1, -2}, {inf, 0.5f}}, true);
  f += f;
  EXPECT_EQ(values(f), (Rows<float>{{2, -4}, {inf, 1}}));
  // Subtracting f from itself turns the finite elements into 0, but inf - inf gives NaN.
  f -= f;
  EXPECT_EQ(f(0, 0), 0);
  EXPECT_EQ(f(0, 1), 0);
  EXPECT_TRUE(std::isnan(f(1, 0)));
  EXPECT_TRUE(viewsOneBlock(f));

  Matrix<bool> b = make<bool>({{true, false}});
  // The bool self-sum is OR, so b is unchanged, while the self-difference is exclusive or, so
  // every element becomes false.
  b += b;
  EXPECT_EQ(values(b), (Rows<bool>{{true, false}}));
  b -= b;
  EXPECT_EQ(values(b), (Rows<bool>{{false, false}}));

  const Matrix<int> i = make<int>({{3, 4}});
  EXPECT_EQ(values(i.pointwiseProduct(i)), (Rows<int>{{9, 16}}));
}

TEST(MatrixElementwise, StorageModeAndEmptyShapes) {
  for (bool contiguous : {true, false}) {
    const Matrix<int> a = make<int>({{1, 2}}, contiguous);
    const Matrix<int> b = make<int>({{10, 20}}, !contiguous);
    // Every binary result takes the storage mode of the left operand, whatever the right one uses.
    for (const Matrix<int>& r : {a + b, a - b, a.pointwiseProduct(b)}) EXPECT_EQ(r.isOwner(), contiguous);
    EXPECT_EQ(values(a + b), (Rows<int>{{11, 22}}));
  }
  // Shapes with zero columns, zero rows, or both.
  for (auto sizes : {std::pair<int, int>{0, 0}, std::pair<int, int>{3, 0}, std::pair<int, int>{0, 4}}) {
    const Matrix<int> a(sizes.first, sizes.second, true);
    const Matrix<int> b(sizes.first, sizes.second, false);
    for (const Matrix<int>& r : {a + b, a - b, a.pointwiseProduct(b)}) {
      EXPECT_EQ(r.getSize1(), sizes.first);
      EXPECT_EQ(r.getSize2(), sizes.second);
      // Empty results must own their storage even though b is per-row.
      EXPECT_TRUE(r.isOwner());
    }
    // In-place updates on empty matrices only need to finish without raising.
    Matrix<int> t = a;
    t += b;
    t -= b;
  }
}

TEST(MatrixElementwise, SquareOperandsGiveAPlainMatrix) {
  // A SquareMatrix on the left still yields a plain Matrix, which setSize may then reshape to 1 x
  // 5.
  SquareMatrix<int> s(make<int>({{1, 2}, {3, 4}}));
  Matrix<int> sum = s + s;
  sum.setSize(1, 5, false);  // no square rule on the result
  // A SquareMatrix accepts a plain Matrix of equal dimensions as the right operand of +=.
  s += make<int>({{1, 1}, {1, 1}});
  EXPECT_EQ(values(s), (Rows<int>{{2, 3}, {4, 5}}));
}

TEST(MatrixElementwise, RowOfOtherLength) {
  const Matrix<int> good = make<int>({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  Matrix<int> odd = make<int>({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  // Row 1 grows to four elements while the matrix keeps its 3 x 3 dimensions, so only a check of
  // each row can see the mismatch.
  odd[1].setSize(4, nullptr);
  for (int j = 0; j < 4; j++) odd[1][j] = 40 + j;

  Matrix<int> target = odd;
  // The error comes from Vector::operator+= on row 1, after row 0 has already become (2, 3, 4);
  // row 2 is never reached and keeps 7, 8, 9.
  expectError<SizeError>([&] { target += good; }, "void Vector<T>::operator+=(const Vector&)",
                         "The two vectors have different sizes");
  EXPECT_EQ(values(target), (Rows<int>{{2, 3, 4}, {40, 41, 42, 43}, {7, 8, 9}}));

  expectError<SizeError>([&] { (void)(odd + good); }, "Vector Vector<T>::operator+(const Vector&) const",
                         "The two vectors have different sizes");
  // Both pointwise operands are checked, so nothing is read past a short row.
  for (bool oddOnLeft : {true, false}) {
    // Unlike addition, pointwiseProduct raises its own matrix-level SizeError, whichever side
    // holds the long row.
    expectError<SizeError>([&] { (void)(oddOnLeft ? odd.pointwiseProduct(good) : good.pointwiseProduct(odd)); },
                           "Matrix<T> Matrix<T>::pointwiseProduct(const Matrix&) const",
                           "The dimensions of the two matrices differ");
  }
  Matrix<int> shortRow = good;
  // A row shorter than the others is rejected too, here on the right operand.
  shortRow[2].setSize(1, nullptr);
  expectError<SizeError>([&] { (void)good.pointwiseProduct(shortRow); },
                         "Matrix<T> Matrix<T>::pointwiseProduct(const Matrix&) const",
                         "The dimensions of the two matrices differ");
}

// ------------------------------------------------------------ one scalar

// Element e, scalar v, then e + v, e - v, e * v, e / v and -e.
template <typename T>
struct ScalarCase {
  // Negation ignores v and depends only on e.
  T e, v, sum, difference, product, quotient, negation;
};

template <typename T>
void checkScalar(const std::vector<ScalarCase<T>>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << +c.e << " and " << +c.v);
    for (bool contiguous : {true, false}) {
      // A 1 x 2 matrix in each storage mode, so every result can be checked for keeping the
      // operand's mode.
      const Matrix<T> m = make<T>({{c.e, c.e}}, contiguous);
      const std::vector<std::pair<Matrix<T>, T>> results = {
          {m + c.v, c.sum}, {m - c.v, c.difference}, {m * c.v, c.product}, {m / c.v, c.quotient}, {-m, c.negation}};
      for (const auto& r : results) {
        EXPECT_EQ(r.first.isOwner(), contiguous);
        EXPECT_EQ(values(r.first), (Rows<T>{{r.second, r.second}}));
      }
      EXPECT_EQ(values(m), (Rows<T>{{c.e, c.e}}));  // the operand never changes
      // The in-place forms are wrapped in std::function, so one loop can run each of them on a
      // fresh copy of m.
      const std::vector<std::pair<std::function<void(Matrix<T>&)>, T>> inPlace = {
          {[&](Matrix<T>& x) { x += c.v; }, c.sum},
          {[&](Matrix<T>& x) { x -= c.v; }, c.difference},
          {[&](Matrix<T>& x) { x *= c.v; }, c.product},
          {[&](Matrix<T>& x) { x /= c.v; }, c.quotient}};
      for (const auto& op : inPlace) {
        // The copy keeps m's storage mode, which each in-place operation must then preserve.
        Matrix<T> x = m;
        op.first(x);
        EXPECT_EQ(values(x), (Rows<T>{{op.second, op.second}}));
        EXPECT_EQ(x.isOwner(), contiguous);
      }
    }
  }
}

TEST(MatrixScalar, ArithmeticOfEachElementType) {
  // Negating a bool returns it unchanged, and dividing by true returns the element itself.
  checkScalar<bool>({{true, true, true, false, true, true, true}, {false, true, true, true, false, false, false}});
  // Negation wraps as well: -3 gives 253 and -200 gives 56, while 200 / 100 gives 2.
  checkScalar<unsigned char>({{3, 1, 4, 2, 3, 3, 253}, {0, 1, 1, 255, 0, 0, 0}, {200, 100, 44, 100, 32, 2, 56}});
  // -128 plus -1 wraps to 127, and -128 times -1 and -(-128) both come back as -128.
  checkScalar<char>({{100, 100, -56, 0, 16, 1, -100}, {-128, -1, 127, -127, -128, -128, -128}});
  checkScalar<short>({{32767, 1, -32768, 32766, 32767, 32767, -32767}, {-32768, -1, 32767, -32767, -32768, -32768, -32768}});
  checkScalar<unsigned short>({{65535, 65535, 65534, 0, 1, 1, 1}});
  const int lowest = std::numeric_limits<int>::min();
  // Division truncates toward zero: -7 / 2 and 7 / -2 both give -3.
  checkScalar<int>({{-7, 2, -5, -9, -14, -3, 7}, {7, -2, 5, 9, -14, -3, -7}, {lowest, -1, 2147483647, lowest + 1, lowest, lowest, lowest}});
  // 1 - 2 and -1 both wrap to 4294967295, while 1 / 2 gives 0.
  checkScalar<unsigned int>({{1, 2, 3, 4294967295u, 2, 0, 4294967295u}});
  checkScalar<double>({{1.5, 0.5, 2.0, 1.0, 0.75, 3.0, -1.5}});
}

TEST(MatrixScalar, FloatingDivisionByZeroAndSignedZero) {
  const Matrix<float> m = make<float>({{1, 0}});
  // Float division by zero raises nothing: 1 / 0 gives infinity and 0 / 0 gives NaN.
  const Matrix<float> q = m / 0.0f;
  EXPECT_EQ(q(0, 0), std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(q(0, 1)));
  const Matrix<float> n = -m;
  // Negating 0 gives -0, which shows only through its sign bit, since -0 == 0.
  EXPECT_TRUE(std::signbit(n(0, 1)));
  EXPECT_EQ(n(0, 0), -1.0f);
}

// Division of an integral or bool matrix by zero must raise MathError, for a filled matrix and for
// an empty one alike.
template <typename T>
void checkZeroDivisor() {
  for (bool empty : {false, true}) {
    // The empty 0 x 3 case shows that the divisor is tested before any element is looked at.
    Matrix<T> m = empty ? Matrix<T>(0, 3) : make<T>({{T(1), T(0)}});
    const Matrix<T> before = m;
    expectError<MathError>([&] { m /= T(0); }, "void Matrix<T>::operator/=(T)", "Division by zero");
    // The binary quotient reports operator/= as its where text, so it goes through the in-place
    // form.
    expectError<MathError>([&] { (void)(m / T(0)); }, "void Matrix<T>::operator/=(T)", "Division by zero");
    EXPECT_TRUE(m == before);
  }
}

TEST(MatrixScalar, IntegerAndBoolZeroDivisorRaises) {
  checkZeroDivisor<bool>();
  checkZeroDivisor<char>();
  checkZeroDivisor<unsigned char>();
  checkZeroDivisor<short>();
  checkZeroDivisor<unsigned short>();
  checkZeroDivisor<int>();
  checkZeroDivisor<unsigned int>();
}

TEST(MatrixScalar, EmptyShapesStayEmpty) {
  for (auto sizes : {std::pair<int, int>{0, 0}, std::pair<int, int>{3, 0}, std::pair<int, int>{0, 4}}) {
    Matrix<int> m(sizes.first, sizes.second, true);
    // m /= 2 on an empty matrix also shows that a nonzero divisor passes when there are no
    // elements.
    m += 1;
    m /= 2;
    for (const Matrix<int>& r : {m + 1, m - 1, m * 2, m / 2}) {
      EXPECT_EQ(r.getSize1(), sizes.first);
      EXPECT_EQ(r.getSize2(), sizes.second);
      // A copy of a 0 x 0 matrix is per-row, like every 0 x 0 copy.
      EXPECT_EQ(r.isOwner(), sizes.first != 0 || sizes.second != 0);
    }
    // Negating an empty matrix gives an owning result even for 0 x 0, unlike the scalar operations
    // above.
    const Matrix<int> n = -m;
    EXPECT_EQ(n.getSize1(), sizes.first);
    EXPECT_EQ(n.getSize2(), sizes.second);
    EXPECT_TRUE(n.isOwner());
  }
}

TEST(MatrixScalar, ResultIsIndependentOfTheOperand) {
  const Matrix<int> m = make<int>({{1, 2}}, true);
  // Writing into r and n must not reach m, so both results hold storage of their own.
  Matrix<int> r = m * 3;
  r(0, 0) = 100;
  Matrix<int> n = -m;
  n(0, 1) = 100;
  EXPECT_EQ(values(m), (Rows<int>{{1, 2}}));
}

}  // namespace
