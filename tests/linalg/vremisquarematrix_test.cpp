// Square matrices: the size rule, constructors, structured fills, diagonals,
// symmetry and handedness tests and the trace.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "linalg/vremisquarematrix.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "tests/linalg/vremimatrix_testing.h"

using namespace matrixtesting;

namespace {

// Every square-size refusal names this setSize overload, whichever public call triggered it.
const char* const kSetSizeWhere = "void SquareMatrix<T>::setSize(const int, const int)";
const char* const kDistinct = "Arguments n and p have distinct values.";

// ------------------------------------------------------------ the size rule

TEST(SquareMatrixSize, RefusesUnequalSizesEverywhere) {
  // The unchanged lambda checks both the values and the one-block layout, so each refusal must
  // come before any reallocation or write.
  SquareMatrix<float> s = square<float>({{1, 2}, {3, 4}}, true);
  const Rows<float> before = values(s);
  auto unchanged = [&] {
    EXPECT_EQ(values(s), before);
    EXPECT_TRUE(viewsOneBlock(s));
  };
  // Unequal sizes fail the same setSize check whichever route they take: the two-int form, the
  // size vector, assignment from a 2 x 3 Matrix, or setZeros(n, p).
  expectError<SizeError>([&] { s.setSize(3, 4, false); }, kSetSizeWhere, kDistinct);
  unchanged();
  expectError<SizeError>([&] { s.setSize(vec<int>({2, 3})); }, kSetSizeWhere, kDistinct);
  unchanged();
  expectError<SizeError>([&] { s = make<float>({{1, 2, 3}, {4, 5, 6}}); }, kSetSizeWhere, kDistinct);
  unchanged();
  expectError<SizeError>([&] { s.setZeros(2, 3); }, kSetSizeWhere, kDistinct);
  unchanged();
  Matrix<float>& asMatrix = s;  // the override applies through the base too
  expectError<SizeError>([&] { asMatrix.setSize(1, 2, true); }, kSetSizeWhere, kDistinct);
  unchanged();
}

// A 3 x 3 times 3 x 2 product would be 3 x 2, so *= is refused and s keeps its values and its
// order of 3.
TEST(SquareMatrixSize, InPlaceProductKeepsTheSquareShape) {
  SquareMatrix<float> s = square<float>({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  const Rows<float> before = values(s);
  expectError<SizeError>([&] { s *= make<float>({{1, 0}, {0, 1}, {1, 1}}); }, kSetSizeWhere, kDistinct);
  EXPECT_EQ(values(s), before);
  EXPECT_EQ(s.getSize(), 3);

  // Right-multiplying by this permutation swaps columns 0 and 1; row 0 becomes 1·0+2·1+3·0 = 2,
  // then 1, then 3.
  s *= square<float>({{0, 1, 0}, {1, 0, 0}, {0, 0, 1}});
  EXPECT_EQ(values(s), (Rows<float>{{2, 1, 3}, {5, 4, 6}, {8, 7, 9}}));
}

// getSize() gives the order, getSize(2) the second dimension, and getSize(n, p) fills both; equal
// sizes pass every path.
TEST(SquareMatrixSize, AcceptsEqualSizes) {
  SquareMatrix<int> s;
  s.setSize(3, false);
  EXPECT_EQ(s.getSize(), 3);
  EXPECT_EQ(s.getSize(2), 3);
  int n = 0, p = 0;
  s.getSize(n, p);
  EXPECT_EQ(p, 3);
  s = make<int>({{1, 2}, {3, 4}});
  EXPECT_EQ(values(s), (Rows<int>{{1, 2}, {3, 4}}));
  s.setSize(vec<int>({4, 4}));
  EXPECT_EQ(s.getSize(), 4);
}

// Only a square Matrix converts, so the constructor refuses a 2 x 3 one. The copy constructor
// gives new storage (a different first-element address) with equal contents and the same one-block
// layout.
TEST(SquareMatrixConstruct, FromMatrixCopyAndOrder) {
  expectError<SizeError>([] { SquareMatrix<double> s(make<double>({{1, 2, 3}, {4, 5, 6}})); },
                         "SquareMatrix<T>::SquareMatrix(const Matrix<T>&)", "Undocumented size error");
  const SquareMatrix<double> c = square<double>({{1, 2}, {3, 4}}, true);
  EXPECT_TRUE(viewsOneBlock(c));
  const SquareMatrix<double> copy(c);
  EXPECT_TRUE(viewsOneBlock(copy));
  EXPECT_NE(&copy[0][0], &c[0][0]);
  EXPECT_TRUE(copy == c);
  // Construction from an empty Matrix and construction from an order alone both yield isOwner()
  // false.
  const SquareMatrix<double> fromEmpty{Matrix<double>(0, 0, true)};
  EXPECT_FALSE(fromEmpty.isOwner());

  const SquareMatrix<int> byOrder(3);
  EXPECT_EQ(byOrder.getSize1(), 3);
  EXPECT_EQ(byOrder.getSize2(), 3);
  EXPECT_FALSE(byOrder.isOwner());
}

// Products and transposes of a SquareMatrix are plain Matrix objects, so reshaping them to
// non-square sizes is allowed.
TEST(SquareMatrixConstruct, ProductsAndCopiesArePlainMatrices) {
  const SquareMatrix<int> a = square<int>({{1, 2}, {3, 4}});
  Matrix<int> p = a * a;
  p.setSize(1, 3, false);  // a plain matrix: no square rule
  Matrix<int> t = a.transpose();
  t.setSize(2, 5, false);
  EXPECT_EQ(t.getSize2(), 5);
}

// ------------------------------------------------------------ quaternions

TEST(SquareMatrixQuaternion, RotationsAndScaling) {
  // With false the quaternion constructor yields a 3 x 3 matrix; with true it yields a 4 x 4 one
  // whose extra row and column match the identity. The quaternion is not normalised: w = 2 puts w²
  // = 4 on the diagonal.
  EXPECT_EQ(values(SquareMatrix<float>(Quaternion<float>{1, 0, 0, 0}, false)),
            (Rows<float>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
  EXPECT_EQ(values(SquareMatrix<float>(Quaternion<float>{1, 0, 0, 0}, true)),
            (Rows<float>{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}));
  EXPECT_EQ(values(SquareMatrix<int>(Quaternion<int>{2, 0, 0, 0}, false)),
            (Rows<int>{{4, 0, 0}, {0, 4, 0}, {0, 0, 4}}));

  // w = z = √0.5 gives a quarter turn about the third axis, mapping the first axis onto the
  // second, as column 0 of the expected matrix shows.
  const float h = std::sqrt(0.5f);
  const SquareMatrix<float> quarter(Quaternion<float>{h, 0, 0, h}, false);
  const Rows<float> expected{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) EXPECT_NEAR(quarter[i][j], expected[i][j], 1e-6f) << i << "," << j;
  EXPECT_FALSE(quarter.isOwner());

  // Each entry is formed in T: the int diagonal wraps instead of overflowing.
  const SquareMatrix<int> big(Quaternion<int>{65536, 0, 0, 0}, false);
  // 65536·65536 = 2^32, whose low 32 bits are all zero.
  EXPECT_EQ(big[0][0], 0);
}

// ------------------------------------------------------------ fills

TEST(SquareMatrixFill, ResizingFillsKeepAMatchingMatrix) {
  // setIdentity at the current order reuses the block (same address, still owner). setOnes(3)
  // changes the order and isOwner() turns false. setZeros(0) empties the matrix, and setZeros(2,
  // 2) passes the equal-size rule.
  SquareMatrix<double> s = square<double>({{5, 5}, {5, 5}}, true);
  const double* block = &s[0][0];
  s.setIdentity(2);
  EXPECT_TRUE(s.isOwner());
  EXPECT_EQ(&s[0][0], block);
  EXPECT_EQ(values(s), (Rows<double>{{1, 0}, {0, 1}}));
  s.setOnes(3);
  EXPECT_FALSE(s.isOwner());
  EXPECT_EQ(values(s), (Rows<double>{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}));
  s.setZeros(0);
  EXPECT_EQ(s.getSize(), 0);
  s.setZeros(2, 2);
  EXPECT_EQ(values(s), (Rows<double>{{0, 0}, {0, 0}}));
}

// Entry (i, j) is 1/(i+j+1), computed in double and then converted, so each float entry equals
// float(1.0/k).
TEST(SquareMatrixFill, Hilbert) {
  SquareMatrix<float> f;
  f.setHilbert(3);
  EXPECT_EQ(values(f), (Rows<float>{{1.0f, float(1.0 / 2), float(1.0 / 3)},
                                    {float(1.0 / 2), float(1.0 / 3), float(1.0 / 4)},
                                    {float(1.0 / 3), float(1.0 / 4), float(1.0 / 5)}}));
  SquareMatrix<long double> l(2);
  // setHilbert(0) keeps the current order of 2, since l[1][1] is then read as 1/3.
  l.setHilbert(0);
  EXPECT_EQ(l[1][1], static_cast<long double>(1.0 / 3));  // double precision, widened

  // For int, setHilbert refuses before changing anything.
  SquareMatrix<int> i = square<int>({{7}});
  expectError<TypeError>([&] { i.setHilbert(3); }, "void SquareMatrix<int>::setHilbert(const int)",
                         "Method not available for type 'int'");
  EXPECT_EQ(values(i), (Rows<int>{{7}}));
}

// setDiagonal with a scalar or a vector clears everything off the diagonal. The bidiagonal fills
// take d of length n and e of length n − 1, placing e above or below the diagonal. An e of length
// n or a d of length n − 1 is refused, and s stays as it was.
TEST(SquareMatrixFill, DiagonalAndBidiagonal) {
  SquareMatrix<int> s = square<int>({{9, 9, 9}, {9, 9, 9}, {9, 9, 9}});
  s.setDiagonal(2);
  EXPECT_EQ(values(s), (Rows<int>{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}));
  s.setDiagonal(vec<int>({1, 2, 3}));
  EXPECT_EQ(values(s), (Rows<int>{{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}));

  const Vector<int> d = vec<int>({1, 2, 3}), e = vec<int>({4, 5});
  s.setUpperBidiagonal(d, e);
  EXPECT_EQ(values(s), (Rows<int>{{1, 4, 0}, {0, 2, 5}, {0, 0, 3}}));
  s.setLowerBidiagonal(d, e);
  EXPECT_EQ(values(s), (Rows<int>{{1, 0, 0}, {4, 2, 0}, {0, 5, 3}}));

  const Vector<int> e3 = vec<int>({4, 5, 6});
  expectError<SizeError>([&] { s.setUpperBidiagonal(d, e3); },
                         "void SquareMatrix<T>::setUpperBidiagonal(const Vector<T>&, const Vector<T>&)",
                         "Undocumented size error");
  expectError<SizeError>([&] { s.setLowerBidiagonal(d, e3); },
                         "void SquareMatrix<T>::setLowerBidiagonal(const Vector<T>&, const Vector<T>&)",
                         "Undocumented size error");
  expectError<SizeError>([&] { s.setDiagonal(e); }, "void SquareMatrix<T>::setDiagonal(const Vector<T>&)",
                         "Undocumented size error");
  EXPECT_EQ(values(s), (Rows<int>{{1, 0, 0}, {4, 2, 0}, {0, 5, 3}}));

  SquareMatrix<int> empty;
  // At order 0 the expected off-diagonal length is n − 1 = −1, so an empty d with Vector(-1) is
  // accepted.
  empty.setUpperBidiagonal(Vector<int>(), Vector<int>(-1));
  EXPECT_EQ(empty.getSize(), 0);
}

// ------------------------------------------------------------ diagonals

TEST(SquareMatrixDiagonal, PastesWriteOnlyTheirDiagonal) {
  // Each case calls one paste through a member-function pointer on a 3 x 3 zero matrix. A paste
  // writes only its own diagonal, of length n, n − 1 or n − 2. A 4-element vector is refused, and
  // the matrix stays as it was after the paste.
  struct Case {
    const char* name;
    void (SquareMatrix<int>::*paste)(const Vector<int>&);
    Vector<int> v;
    Rows<int> expected;
    const char* where;
  };
  const Case cases[] = {
      {"main", &SquareMatrix<int>::pasteDiagonal, vec<int>({1, 2, 3}), {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}},
       "void SquareMatrix<T>::pasteDiagonal(...)"},
      {"upper", &SquareMatrix<int>::pasteUpperDiagonal, vec<int>({1, 2}), {{0, 1, 0}, {0, 0, 2}, {0, 0, 0}},
       "void SquareMatrix<T>::pasteUpperDiagonal(...)"},
      {"upper2", &SquareMatrix<int>::pasteUpperDiagonal2, vec<int>({7}), {{0, 0, 7}, {0, 0, 0}, {0, 0, 0}},
       "void SquareMatrix<T>::pasteUpperDiagonal2(...)"},
      {"lower", &SquareMatrix<int>::pasteLowerDiagonal, vec<int>({1, 2}), {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}},
       "void SquareMatrix<T>::pasteLowerDiagonal(...)"},
      {"lower2", &SquareMatrix<int>::pasteLowerDiagonal2, vec<int>({7}), {{0, 0, 0}, {0, 0, 0}, {7, 0, 0}},
       "void SquareMatrix<T>::pasteLowerDiagonal2(...)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SquareMatrix<int> s;
    s.setZeros(3);
    (s.*c.paste)(c.v);
    EXPECT_EQ(values(s), c.expected);
    const Vector<int> wrong = vec<int>({1, 2, 3, 4});
    expectError<SizeError>([&] { (s.*c.paste)(wrong); }, c.where, "Incompatible matrix and vector dimensions");
    EXPECT_EQ(values(s), c.expected);
  }
  // At order 2 the second superdiagonal has length 0: an empty vector is accepted and changes
  // nothing, while a 1-element vector is refused.
  SquareMatrix<int> two;
  two.setZeros(2);
  two.pasteUpperDiagonal2(Vector<int>());
  EXPECT_EQ(values(two), (Rows<int>{{0, 0}, {0, 0}}));
  expectError<SizeError>([&] { two.pasteUpperDiagonal2(vec<int>({7})); },
                         "void SquareMatrix<T>::pasteUpperDiagonal2(...)", "Incompatible matrix and vector dimensions");
}

// The readers return length n for the main diagonal and n − 1 for the others, with no clamping.
// Order 1 gives 0; order 0 gives −1 for the upper and no storage for the lower.
TEST(SquareMatrixDiagonal, Reads) {
  const SquareMatrix<int> s = square<int>({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  EXPECT_EQ(values(s.diagonal()), (std::vector<int>{1, 5, 9}));
  EXPECT_EQ(values(s.upperDiagonal()), (std::vector<int>{2, 6}));
  EXPECT_EQ(values(s.lowerDiagonal()), (std::vector<int>{4, 8}));
  const SquareMatrix<int> one = square<int>({{1}});
  EXPECT_EQ(one.upperDiagonal().getSize(), 0);
  const SquareMatrix<int> empty;
  EXPECT_EQ(empty.diagonal().getSize(), 0);
  EXPECT_EQ(empty.upperDiagonal().getSize(), -1);
  EXPECT_EQ(empty.lowerDiagonal().data(), nullptr);
}

// ------------------------------------------------------------ tests and measures

TEST(SquareMatrixTests, Symmetry) {
  // Both tests examine only off-diagonal pairs, so 5 and 7 do not block antisymmetry and NaN on
  // the diagonal does not block symmetry. Since −0.0 == 0.0, signed zeros pass both tests. NaN off
  // the diagonal never compares equal, so it fails both. Orders 0 and 1 have no pairs and pass
  // both.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    SquareMatrix<double> m;
    bool symmetric, antisymmetric;
  };
  const Case cases[] = {
      {"antisymmetric, diagonal not examined", square<double>({{5, 1}, {-1, 7}}), false, true},
      {"symmetric", square<double>({{1, 2}, {2, 3}}), true, false},
      {"signed zeros", square<double>({{0, 0.0}, {-0.0, 0}}), true, true},
      {"NaN off the diagonal", square<double>({{0, nan}, {nan, 0}}), false, false},
      {"NaN on the diagonal", square<double>({{nan, 1}, {1, nan}}), true, false},
      {"order 1", square<double>({{4}}), true, true},
      {"order 0", SquareMatrix<double>(), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.m.isSymmetrical(), c.symmetric);
    EXPECT_EQ(c.m.isAntiSymmetrical(), c.antisymmetric);
  }
  // The int negation wraps: the minimum is its own negation.
  const int lowest = std::numeric_limits<int>::min();
  EXPECT_TRUE(square<int>({{0, lowest}, {lowest, 0}}).isAntiSymmetrical());
}

// Swapping the first two rows of the identity reverses orientation and gives false. A zero row is
// still reported as right-handed, while a NaN entry gives false. Any order other than 3 fails
// inside vectorProduct with that method's SizeError.
TEST(SquareMatrixTests, Handedness) {
  EXPECT_TRUE(square<float>({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}).isRHSystem());
  EXPECT_FALSE(square<float>({{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}).isRHSystem());
  EXPECT_TRUE(square<float>({{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}).isRHSystem());
  EXPECT_FALSE(square<float>({{std::nanf(""), 0, 0}, {0, 1, 0}, {0, 0, 1}}).isRHSystem());
  EXPECT_TRUE(square<int>({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}).isRHSystem());
  for (int n : {0, 1, 2, 4}) {
    SCOPED_TRACE(n);
    SquareMatrix<double> s;
    s.setIdentity(n);
    expectError<SizeError>([&] { (void)s.isRHSystem(); }, "Vector vectorProduct(const Vector&) const",
                           "At least one vector have a size different from 3");
  }
}

// The empty trace is 0. int sums wrap, so 2147483647 + 1 gives the minimum, and 1.5 + 2.25 is
// exact in double.
TEST(SquareMatrixTests, Trace) {
  EXPECT_EQ(SquareMatrix<int>().trace(), 0);
  EXPECT_EQ(square<int>({{2147483647, 0}, {0, 1}}).trace(), std::numeric_limits<int>::min());
  EXPECT_EQ(square<double>({{1.5, 9}, {9, 2.25}}).trace(), 3.75);
}

// The same refusals again: construction from a zeroed 2 x 3 Matrix, and setSize through a Matrix
// reference.
TEST(SquareMatrixTexts, NonSquareRefusals) {
  Matrix<double> m(2, 3, false);
  m.setZeros();
  expectError<SizeError>([&] { SquareMatrix<double> s(m); }, "SquareMatrix<T>::SquareMatrix(const Matrix<T>&)",
                         "Undocumented size error");
  SquareMatrix<double> square;
  Matrix<double>& asMatrix = square;
  expectError<SizeError>([&] { asMatrix.setSize(2, 3, false); }, "void SquareMatrix<T>::setSize(const int, const int)",
                         "Arguments n and p have distinct values.");
}

}  // namespace
