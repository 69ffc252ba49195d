// Tridiagonal matrices and their solvers.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "linalg/vremisquarematrix.h"
#include "support/exception.h"
#include "support/matherror.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "tests/linalg/vremimatrix_testing.h"

using namespace matrixtesting;

namespace {

const char* const kSolveWhere = "void SquareMatrix<T>::tridiagSolve(...)";
const char* const kInverseWhere = "void SquareMatrix<T>::tridiagInverse(...)";
const char* const kCyclicWhere = "void SquareMatrix<T>::cyclicTridiagSolve(...)";
const char* const kNullPivot = "Null pivoting element found.";
const char* const kDimensions = "Incompatible matrix and vector dimensions";

// Compares a solution with double expectations; the size is asserted first so the loop never
// indexes past either container.
template <typename T>
void expectNear(const Vector<T>& v, const std::vector<double>& expected, double tolerance) {
  ASSERT_EQ(v.getSize(), static_cast<int>(expected.size()));
  for (int i = 0; i < v.getSize(); i++) EXPECT_NEAR(static_cast<double>(v[i]), expected[i], tolerance) << i;
}

template <typename T>
class Tridiagonal : public ::testing::Test {};
using FloatingTypes = ::testing::Types<float, double, long double>;
TYPED_TEST_SUITE(Tridiagonal, FloatingTypes);

// The third argument is the superdiagonal and the fourth the subdiagonal. Case 1: 2x+y = 3 and
// 3x+4y = 7 give (1, 1). Case 2: 2x+3y = 3 and x+4y = 7 give y = 11/5 = 2.2 and x = 7 − 8.8 =
// −1.8.
TYPED_TEST(Tridiagonal, SolveFixesTheOrderOfTheOffDiagonals) {
  using T = TypeParam;
  const Vector<T> d = vec<T>({2, 4}), one = vec<T>({1}), three = vec<T>({3});
  Vector<T> x = vec<T>({3, 7});
  SquareMatrix<T>::tridiagSolve(x, d, one, three);  // [[2, 1], [3, 4]]
  expectNear(x, {1, 1}, 1e-6);
  x = vec<T>({3, 7});
  SquareMatrix<T>::tridiagSolve(x, d, three, one);  // [[2, 3], [1, 4]]
  expectNear(x, {-1.8, 2.2}, 1e-5);

  Vector<T> single = vec<T>({6});
  // Order 1 takes empty off-diagonals and divides once: 6/4.
  SquareMatrix<T>::tridiagSolve(single, vec<T>({4}), Vector<T>(), Vector<T>());
  EXPECT_EQ(single[0], T(6) / T(4));

  Vector<T> longer = vec<T>({3, 7, 99});  // only the first n elements are used
  SquareMatrix<T>::tridiagSolve(longer, d, one, three);
  EXPECT_EQ(longer[2], T(99));
}

// With d = (2, 2) and both off-diagonals equal to 2, the second pivot is 2 − 2·2/2 = 0. When that
// pivot fails, forward elimination has already divided x[0] by the first pivot (4/2), and x[1] is
// still untouched.
TYPED_TEST(Tridiagonal, NullPivotLeavesTheSpecifiedState) {
  using T = TypeParam;
  const Vector<T> two = vec<T>({2, 2}), off = vec<T>({2});
  Vector<T> x = vec<T>({4, 5});
  expectError<MathError>([&] { SquareMatrix<T>::tridiagSolve(x, two, off, off); }, kSolveWhere, kNullPivot);
  EXPECT_EQ(x[0], T(2));  // divided by the first pivot
  EXPECT_EQ(x[1], T(5));

  SquareMatrix<T> target;
  // The MathError handler comes first, so a MathError lands there and fails the test;
  // tridiagInverse must throw a base Exception.
  try {
    SquareMatrix<T>::tridiagInverse(target, two, off, off);
    ADD_FAILURE() << "no exception";
  } catch (const MathError&) {
    ADD_FAILURE() << "a plain Exception was expected";
  } catch (const Exception& e) {
    EXPECT_EQ(e.getWhere(), kInverseWhere);
    EXPECT_EQ(e.getWhat(), "Null pivoting element found. Try another inversion method.");
  }
  EXPECT_EQ(target.getSize(), 2);  // resized before the pivots are tested
}

// With d = (0, 1) the first pivot fails; with d = (2, 2) the second does. Either way a same-sized
// target keeps its 9s.
TYPED_TEST(Tridiagonal, InverseWritesNothingBeforeEveryPivotPassed) {
  using T = TypeParam;
  const Vector<T> off = vec<T>({2});
  for (const Vector<T>& diagonal : {vec<T>({0, 1}), vec<T>({2, 2})}) {  // first or second pivot null
    SquareMatrix<T> target(make<T>({{9, 9}, {9, 9}}));
    EXPECT_THROW(SquareMatrix<T>::tridiagInverse(target, diagonal, off, off), Exception);
    EXPECT_EQ(values(target), (Rows<T>{{9, 9}, {9, 9}}));
  }
}

// The pivot threshold is a fixed magnitude for each type. 1e-7 is below float's threshold and
// above double's, so double solves x = 1/1e-7 = 1e7 while float refuses and leaves x unchanged.
TEST(TridiagonalTolerance, IsAbsoluteAndPerType) {
  Vector<float> xf = vec<float>({1});
  expectError<MathError>(
      [&] { SquareMatrix<float>::tridiagSolve(xf, vec<float>({1e-7f}), Vector<float>(), Vector<float>()); },
      kSolveWhere, kNullPivot);
  EXPECT_EQ(xf[0], 1.0f);
  Vector<double> xd = vec<double>({1});
  SquareMatrix<double>::tridiagSolve(xd, vec<double>({1e-7}), Vector<double>(), Vector<double>());
  EXPECT_NEAR(xd[0], 1e7, 1e-3);
}

// The inverse of [[2,1],[1,2]] is [[2,−1],[−1,2]]/3. The 3 x 3 target is resized to order 2, and
// afterwards isOwner() is false.
TYPED_TEST(Tridiagonal, Inverse) {
  using T = TypeParam;
  SquareMatrix<T> inv(make<T>({{9, 9, 9}, {9, 9, 9}, {9, 9, 9}}, true));
  SquareMatrix<T>::tridiagInverse(inv, vec<T>({2, 2}), vec<T>({1}), vec<T>({1}));
  ASSERT_EQ(inv.getSize(), 2);
  EXPECT_FALSE(inv.isOwner());
  const Rows<double> expected{{2.0 / 3, -1.0 / 3}, {-1.0 / 3, 2.0 / 3}};
  for (int i = 0; i < 2; i++)
    for (int j = 0; j < 2; j++) EXPECT_NEAR(static_cast<double>(inv[i][j]), expected[i][j], 1e-6);

  SquareMatrix<T>::tridiagInverse(inv, vec<T>({4}), Vector<T>(), Vector<T>());
  EXPECT_EQ(values(inv), (Rows<T>{{T(1) / T(4)}}));

  // A non-symmetric 4 x 4 system: M times the inverse is the identity.
  const Vector<T> d = vec<T>({4, 5, 6, 7}), u = vec<T>({1, 2, 3}), l = vec<T>({-1, 1, 2});
  SquareMatrix<T> m(4);
  // setTridiagonal takes diagonal, upper and lower in the same order as tridiagInverse, so m is
  // the very matrix being inverted.
  m.setTridiagonal(d, u, l);
  SquareMatrix<T>::tridiagInverse(inv, d, u, l);
  const Matrix<T> p = m * inv;
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) EXPECT_NEAR(static_cast<double>(p[i][j]), i == j ? 1 : 0, 1e-5);
}

// The fifth argument goes to the bottom-left corner and the sixth to the top-right. Check with (1,
// 2, 3, 4): row 0 is 4·1+1·2+2·4 = 14, and row 3 is 3·1+1·3+4·4 = 22.
TYPED_TEST(Tridiagonal, Cyclic) {
  using T = TypeParam;
  Vector<T> x = vec<T>({6, 6, 6});
  SquareMatrix<T>::cyclicTridiagSolve(x, vec<T>({4, 4, 4}), vec<T>({1, 1}), vec<T>({1, 1}), T(1), T(1));
  expectNear(x, {1, 1, 1}, 1e-5);

  x = vec<T>({14, 12, 18, 22});
  const Vector<T> d4 = vec<T>({4, 4, 4, 4}), ones = vec<T>({1, 1, 1});
  SquareMatrix<T>::cyclicTridiagSolve(x, d4, ones, ones, T(3), T(2));
  expectNear(x, {1, 2, 3, 4}, 1e-5);

  // With both corners zero, the cyclic solver agrees with the plain one.
  Vector<T> plain = vec<T>({1, 2, 3, 4}), cyclic = plain;
  SquareMatrix<T>::tridiagSolve(plain, d4, ones, vec<T>({2, 2, 2}));
  SquareMatrix<T>::cyclicTridiagSolve(cyclic, d4, ones, vec<T>({2, 2, 2}), T(0), T(0));
  for (int i = 0; i < 4; i++) EXPECT_NEAR(static_cast<double>(cyclic[i]), static_cast<double>(plain[i]), 1e-5);

  Vector<T> untouched = vec<T>({1, 2, 3});
  // A zero first pivot is reported with tridiagSolve's location and message, and x keeps its
  // values.
  expectError<MathError>(
      [&] {
        SquareMatrix<T>::cyclicTridiagSolve(untouched, vec<T>({0, 4, 4}), vec<T>({1, 1}), vec<T>({1, 1}), T(1), T(1));
      },
      kSolveWhere, kNullPivot);
  EXPECT_EQ(values(untouched), (std::vector<T>{1, 2, 3}));
}

// Every size fault is raised before x, shortX or target change: an empty diagonal, an x shorter
// than d, an off-diagonal not of length n − 1, or a cyclic order of 1.
TYPED_TEST(Tridiagonal, SizesAreTestedBeforeAnythingChanges) {
  using T = TypeParam;
  const Vector<T> d = vec<T>({2, 2, 2}), two = vec<T>({1, 1}), one = vec<T>({1});
  Vector<T> x = vec<T>({1, 2, 3});
  Vector<T> shortX = vec<T>({1, 2});
  SquareMatrix<T> target(make<T>({{5}}));
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* where;
  };
  const Case cases[] = {
      {"empty diagonal", [&] { SquareMatrix<T>::tridiagSolve(x, Vector<T>(), Vector<T>(), Vector<T>()); },
       kSolveWhere},
      {"short x", [&] { SquareMatrix<T>::tridiagSolve(shortX, d, two, two); }, kSolveWhere},
      {"short upper", [&] { SquareMatrix<T>::tridiagSolve(x, d, one, two); }, kSolveWhere},
      {"short lower", [&] { SquareMatrix<T>::tridiagSolve(x, d, two, one); }, kSolveWhere},
      {"inverse, empty", [&] { SquareMatrix<T>::tridiagInverse(target, Vector<T>(), Vector<T>(), Vector<T>()); },
       kInverseWhere},
      {"inverse, short lower", [&] { SquareMatrix<T>::tridiagInverse(target, d, two, one); }, kInverseWhere},
      {"cyclic, n = 1", [&] { SquareMatrix<T>::cyclicTridiagSolve(x, vec<T>({2}), Vector<T>(), Vector<T>(), 1, 1); },
       kCyclicWhere},
      {"cyclic, short x", [&] { SquareMatrix<T>::cyclicTridiagSolve(shortX, d, two, two, 1, 1); }, kCyclicWhere},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectError<SizeError>(c.call, c.where, kDimensions);
    EXPECT_EQ(values(x), (std::vector<T>{1, 2, 3}));
    EXPECT_EQ(values(shortX), (std::vector<T>{1, 2}));
    EXPECT_EQ(values(target), (Rows<T>{{5}}));
  }
}

// upper goes above the diagonal and lower below it. An upper of length n is refused, and m is left
// unchanged.
TEST(TridiagonalFill, SetTridiagonal) {
  SquareMatrix<int> m(make<int>({{9, 9, 9}, {9, 9, 9}, {9, 9, 9}}));
  m.setTridiagonal(vec<int>({1, 2, 3}), vec<int>({4, 5}), vec<int>({6, 7}));
  EXPECT_EQ(values(m), (Rows<int>{{1, 4, 0}, {6, 2, 5}, {0, 7, 3}}));
  expectError<SizeError>([&] { m.setTridiagonal(vec<int>({1, 2, 3}), vec<int>({4, 5, 6}), vec<int>({6, 7})); },
                         "void SquareMatrix<T>::setTridiagonal(...)", "Undocumented size error");
  EXPECT_EQ(values(m), (Rows<int>{{1, 4, 0}, {6, 2, 5}, {0, 7, 3}}));

  // The diagonals read from an empty matrix (sizes 0 and −1 for the main and upper) are refused
  // here, whereas setUpperBidiagonal accepted those sizes.
  SquareMatrix<double> empty;
  const SquareMatrix<double> source;
  expectError<SizeError>(
      [&] { empty.setTridiagonal(source.diagonal(), source.upperDiagonal(), source.lowerDiagonal()); },
      "void SquareMatrix<T>::setTridiagonal(...)", "Undocumented size error");
}

// For int, each solver throws TypeError even when the sizes are also wrong, and x and target stay
// as they were.
TEST(TridiagonalInt, SolversRefuse) {
  Vector<int> x = vec<int>({1, 2});
  const Vector<int> d = vec<int>({2, 2}), o = vec<int>({1});
  SquareMatrix<int> target;
  const char* what = "Method not available for type 'int'";
  expectError<TypeError>([&] { SquareMatrix<int>::tridiagSolve(x, d, o, o); },
                         "void SquareMatrix<int>::tridiagSolve(...)", what);
  expectError<TypeError>([&] { SquareMatrix<int>::tridiagInverse(target, d, o, o); },
                         "void SquareMatrix<int>::tridiagInverse(...)", what);
  expectError<TypeError>([&] { SquareMatrix<int>::cyclicTridiagSolve(x, d, o, o, 1, 1); },
                         "void SquareMatrix<int>::cyclicTridiagSolve(...)", what);
  // The type refusal comes before the size test.
  expectError<TypeError>([&] { SquareMatrix<int>::tridiagSolve(x, Vector<int>(), o, o); },
                         "void SquareMatrix<int>::tridiagSolve(...)", what);
  EXPECT_EQ(values(x), (std::vector<int>{1, 2}));
  EXPECT_EQ(target.getSize(), 0);
}

}  // namespace
