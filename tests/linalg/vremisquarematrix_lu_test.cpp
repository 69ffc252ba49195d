// LU decomposition, determinant and inverse.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "linalg/vremisquarematrix.h"
#include "support/matherror.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "tests/linalg/vremimatrix_testing.h"

using namespace matrixtesting;

namespace {

// Expected location text of the error luDecomp throws; det and inverse report this same location
// first and then add their own frame to the trace.
const char* const kLuWhere = "int SquareMatrix<T>::luDecomp(...)";
const char* const kSingular = "This matrix is singular";

// Empty typed fixture: every TYPED_TEST on it runs once for each of float, double and long double.
template <typename T>
class LuFloating : public ::testing::Test {};
using FloatingTypes = ::testing::Types<float, double, long double>;
TYPED_TEST_SUITE(LuFloating, FloatingTypes);

// luDecomp returns the parity of its row exchanges and stores in record the row chosen at each
// column. In "exchange", step 0 takes row 1 and step 1 keeps row 1, so one swap gives -1 and det
// is -1. In the tie, both candidates of column 0 are 1 and the later row wins, giving parity -1;
// the swapped U has pivots 1 and -1, so det = -1·1·(-1) = 1. The empty matrix gives an empty
// record and det 1, the empty product.
TYPED_TEST(LuFloating, RecordsAndParity) {
  using T = TypeParam;
  struct Case {
    const char* name;
    SquareMatrix<T> m;
    std::vector<int> record;
    int parity;
    T det;
  };
  const Case cases[] = {
      {"empty", SquareMatrix<T>(), {}, 1, T(1)},
      {"identity", square<T>({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), {0, 1, 2}, 1, T(1)},
      {"exchange", square<T>({{0, 1}, {1, 0}}), {1, 1}, -1, T(-1)},
      {"tie takes the later row", square<T>({{1, 0}, {1, 1}}), {1, 1}, -1, T(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // luDecomp overwrites its matrix with the factors, so a copy is decomposed and c.m stays
    // intact for the det check below.
    SquareMatrix<T> m = c.m;
    Vector<int> record;
    EXPECT_EQ(m.luDecomp(record, T(0)), c.parity);
    EXPECT_EQ(values(record), c.record);
    EXPECT_EQ(c.m.det(), c.det);
  }
}

// A pivot of 1e-6 is not rejected. det is exactly 1e-6·1, and the inverse's leading entry lies
// within a relative 1e-6 of 1e6, which allows for the rounding of 1e-6 in float.
TYPED_TEST(LuFloating, SmallButWellScaledPivotsAreAccepted) {
  using T = TypeParam;
  const SquareMatrix<T> d = square<T>({{T(1e-6), 0}, {0, 1}});
  EXPECT_EQ(d.det(), T(1e-6));
  const SquareMatrix<T> inv = d.inverse();
  EXPECT_NEAR(static_cast<double>(inv[0][0]), 1e6, 1e6 * 1e-6);
  EXPECT_EQ(inv[1][1], T(1));
  EXPECT_EQ(inv[0][1], T(0));
  EXPECT_EQ(square<T>({{T(2e-6)}}).det(), T(2e-6));
  EXPECT_EQ(square<T>({{T(-3)}}).inverse()[0][0], T(1) / T(-3));
  // det reports a singular 1 x 1 matrix as 0 rather than throwing.
  EXPECT_EQ(square<T>({{T(0)}}).det(), T(0));
}

// Factor once, then solve twice: luSolve replaces b with the solution and leaves the factors and
// record untouched, as the equality checks confirm. Check the first solve: 2+1+2 = 5, 4-6 = -2,
// -2+7+4 = 9. With b2 = e1 the result is the inverse's first column, and 2·0.75+0.5-1 = 1.
TYPED_TEST(LuFloating, SolvesWithOneFactorisation) {
  using T = TypeParam;
  SquareMatrix<T> a = square<T>({{2, 1, 1}, {4, -6, 0}, {-2, 7, 2}}, true);
  Vector<int> record;
  a.luDecomp(record, T(0));
  const SquareMatrix<T> factors = a;
  const Vector<int> recordBefore = record;
  Vector<T> b = vec<T>({5, -2, 9});
  a.luSolve(b, record);
  const std::vector<double> expected1{1, 1, 2};
  for (int i = 0; i < 3; i++) EXPECT_NEAR(static_cast<double>(b[i]), expected1[i], 1e-5);
  EXPECT_TRUE(a == factors);
  EXPECT_TRUE(record == recordBefore);
  Vector<T> b2 = vec<T>({1, 0, 0});
  a.luSolve(b2, record);
  const std::vector<double> expected2{0.75, 0.5, -1};
  for (int i = 0; i < 3; i++) EXPECT_NEAR(static_cast<double>(b2[i]), expected2[i], 1e-5);
  EXPECT_TRUE(viewsOneBlock(a));
}

// Expected det by cofactors along row 0: 4·(48+4) + 2·(24+8) + (3-12) = 208 + 64 - 9 = 263.
TYPED_TEST(LuFloating, InverseTimesMatrixIsTheIdentity) {
  using T = TypeParam;
  const SquareMatrix<T> a = square<T>({{4, -2, 1}, {3, 6, -4}, {2, 1, 8}});
  const Matrix<T> p = a * a.inverse();
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) EXPECT_NEAR(static_cast<double>(p[i][j]), i == j ? 1.0 : 0.0, 1e-5);
  EXPECT_NEAR(static_cast<double>(a.det()), 4 * (48 + 4) + 2 * (24 + 8) + (3 - 12), 1e-3);
  EXPECT_FALSE(a.inverse().isOwner());
  // Inverting the order-0 matrix returns an empty matrix instead of failing.
  EXPECT_EQ(SquareMatrix<T>().inverse().getSize(), 0);
}

TYPED_TEST(LuFloating, SingularMatrices) {
  using T = TypeParam;
  // A row of zeros fails in the scaling step: matrix unchanged, record resized.
  SquareMatrix<T> zeroRow = square<T>({{1, 2}, {0, 0}});
  const SquareMatrix<T> before = zeroRow;
  Vector<int> record;
  expectError<MathError>([&] { zeroRow.luDecomp(record, T(0)); }, kLuWhere, kSingular);
  EXPECT_TRUE(zeroRow == before);
  EXPECT_EQ(values(record), (std::vector<int>{0, 1}));

  // Rank one: singular at column 1.
  const SquareMatrix<T> rank1 = square<T>({{1, 2}, {2, 4}});
  // det turns the singular failure into 0, while inverse lets it propagate with a trace that lists
  // luDecomp and then inverse.
  EXPECT_EQ(rank1.det(), T(0));
  expectError<MathError>([&] { (void)rank1.inverse(); },
                         {kLuWhere, kSingular, std::nullopt,
                          std::string("[0] ") + kLuWhere + "\n[1] SquareMatrix<T> SquareMatrix<T>::inverse() const"});

  // Every candidate of column 0 NaN: no pivot, no exchange.
  const T nan = std::numeric_limits<T>::quiet_NaN();
  // NaN compares false with everything, so no row of column 0 qualifies as a pivot. The record
  // keeps the identity order and the rows stay in place.
  SquareMatrix<T> nanColumn = square<T>({{nan, 1}, {nan, 1}});
  expectError<MathError>([&] { nanColumn.luDecomp(record, T(0)); }, kLuWhere, kSingular);
  EXPECT_EQ(values(record), (std::vector<int>{0, 1}));
  EXPECT_EQ(nanColumn[0][1], T(1));
  EXPECT_EQ(square<T>({{nan, 1}, {nan, 1}}).det(), T(0));

  // Tolerance 0 refuses only exact zero pivots.
  SquareMatrix<T> tiny = square<T>({{T(1e-30), 0}, {0, T(1e-30)}});
  // 1e-30 is a nonzero normal value even in float, so a zero tolerance accepts it; no exchange is
  // needed, so the parity is 1.
  EXPECT_EQ(tiny.luDecomp(record, T(0)), 1);
}

// luSolve checks b's length, record's length and each record entry (2 is out of range for order 2)
// before writing anything. For the longer vector only the first two entries are solved:
// [[2,1],[1,3]]·(1,1) = (3,4), and the third entry stays 99.
TYPED_TEST(LuFloating, SolveRefusesShortVectorsAndBadRecords) {
  using T = TypeParam;
  SquareMatrix<T> a = square<T>({{2, 1}, {1, 3}});
  Vector<int> record;
  a.luDecomp(record, T(0));
  const char* where = "void SquareMatrix<T>::luSolve(...) const";
  const char* what = "Incompatible matrix and vector dimensions";
  Vector<T> shortB = vec<T>({1});
  expectError<SizeError>([&] { a.luSolve(shortB, record); }, where, what);
  EXPECT_EQ(shortB[0], T(1));
  Vector<T> b = vec<T>({1, 2});
  const Vector<int> shortRecord = vec<int>({0});
  expectError<SizeError>([&] { a.luSolve(b, shortRecord); }, where, what);
  const Vector<int> badRecord = vec<int>({0, 2});
  expectError<SizeError>([&] { a.luSolve(b, badRecord); }, where, what);
  EXPECT_EQ(values(b), (std::vector<T>{1, 2}));
  Vector<T> longer = vec<T>({3, 4, 99});
  a.luSolve(longer, record);
  EXPECT_EQ(longer[2], T(99));
  EXPECT_NEAR(static_cast<double>(longer[0]), 1.0, 1e-5);
}

// For int, every LU member throws TypeError before touching its arguments. det and inverse fail
// inside luDecomp, so their trace holds only that frame, and a is unchanged.
TEST(LuInt, EveryMemberRefuses) {
  SquareMatrix<int> a = square<int>({{2, 1}, {1, 3}});
  Vector<int> record = vec<int>({7});
  const char* what = "Method not available for type 'int'";
  expectError<TypeError>([&] { a.luDecomp(record, 0); }, "int SquareMatrix<int>::luDecomp(...)", what);
  EXPECT_EQ(values(record), (std::vector<int>{7}));
  Vector<int> b = vec<int>({1, 2});
  expectError<TypeError>([&] { a.luSolve(b, record); }, "void SquareMatrix<int>::luSolve(...) const", what);
  EXPECT_EQ(values(b), (std::vector<int>{1, 2}));
  const std::function<void()> det = [&] { (void)a.det(); };
  const std::function<void()> inverse = [&] { (void)a.inverse(); };
  for (const auto& call : {det, inverse})
    expectError<TypeError>(call, {"int SquareMatrix<int>::luDecomp(...)", what, std::nullopt,
                                  "[0] int SquareMatrix<int>::luDecomp(...)"});
  EXPECT_EQ(values(a), (Rows<int>{{2, 1}, {1, 3}}));
}

}  // namespace
