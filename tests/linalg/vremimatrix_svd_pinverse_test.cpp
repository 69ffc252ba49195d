// Pseudo-inverse and least-squares solve.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "linalg/vremimatrix.h"
#include "linalg/vremisquarematrix.h"
#include "support/matherror.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "tests/linalg/vremimatrix_decomp_testing.h"
#include "tests/linalg/vremimatrix_testing.h"
#include "tests/testing.h"

using namespace matrixtesting;
using namespace decomptesting;

namespace {

using FloatingTypes = ::testing::Types<float, double, long double>;

template <typename T>
class PseudoInverse : public ::testing::Test {};
// Each typed test runs once for float, double and long double.
TYPED_TEST_SUITE(PseudoInverse, FloatingTypes);

TYPED_TEST(PseudoInverse, SingularOnesDropTheZeroValue) {
  using T = TypeParam;
  // Tolerances scale with the type's epsilon, so the same bound fits every precision.
  const double tol = 20 * double(Vector<T>::epsilon());
  // [[1,1],[1,1]] has singular values 2 and 0; dropping the 0 leaves the pseudo-inverse A / 4, all
  // 0.25.
  const Matrix<T> a = make<T>({{1, 1}, {1, 1}});
  const Matrix<T> x = a.pinverse();
  ASSERT_EQ(x.getSize1(), 2);
  ASSERT_EQ(x.getSize2(), 2);
  for (int i = 0; i < 2; i++)
    for (int j = 0; j < 2; j++) EXPECT_NEAR(double(x[i][j]), 0.25, tol);
  // solve returns the minimum-norm solution of x + y = 1, namely 0.5 and 0.5.
  const Vector<T> sol = a.solve(vec<T>({1, 1}));
  EXPECT_NEAR(double(sol[0]), 0.5, tol);
  EXPECT_NEAR(double(sol[1]), 0.5, tol);
}

TYPED_TEST(PseudoInverse, FullRankSquareAndTallMatrices) {
  using T = TypeParam;
  const double tol = 200 * double(Vector<T>::epsilon());
  const Matrix<T> a = make<T>({{4, 1, 0}, {1, 3, 1}, {0, 2, 5}});
  // The pseudo-inverse times A should be the identity for this full-rank square matrix.
  const Matrix<long double> ia = widened(a.pinverse()) * widened(a);
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) EXPECT_NEAR(double(ia[i][j]), i == j ? 1.0 : 0.0, tol);
  const Vector<T> b = vec<T>({1, 2, 3});
  const Vector<T> x = a.solve(b);
  const Vector<T> ax = a * x;
  // The residual is checked rather than x, so no reference solution is needed.
  for (int i = 0; i < 3; i++) EXPECT_NEAR(double(ax[i]), double(b[i]), tol);

  // Least squares: A = [[1, 0], [0, 1], [1, 1]], b = (1, 1, 0).
  const Matrix<T> tall = make<T>({{1, 0}, {0, 1}, {1, 1}});
  // The normal equations [[2,1],[1,2]] x = (1,1) give x = (1/3, 1/3).
  const Vector<T> ls = tall.solve(vec<T>({1, 1, 0}));
  ASSERT_EQ(ls.getSize(), 2);
  EXPECT_NEAR(double(ls[0]), 1.0 / 3, tol);
  EXPECT_NEAR(double(ls[1]), 1.0 / 3, tol);
  const Matrix<T> pt = tall.pinverse();
  ASSERT_EQ(pt.getSize1(), 2);
  ASSERT_EQ(pt.getSize2(), 3);
  // With independent columns the pseudo-inverse is a left inverse: the 2x3 result times A is the
  // 2x2 identity.
  const Matrix<long double> pa = widened(pt) * widened(tall);
  for (int i = 0; i < 2; i++)
    for (int j = 0; j < 2; j++) EXPECT_NEAR(double(pa[i][j]), i == j ? 1.0 : 0.0, tol);
}

TYPED_TEST(PseudoInverse, ZeroMatrixGivesZeros) {
  using T = TypeParam;
  const Matrix<T> a = make<T>({{0, 0}, {0, 0}, {0, 0}});
  // Every singular value is 0 and falls under the cut, so the pseudo-inverse is the 2x3 zero
  // matrix and solve returns zeros.
  EXPECT_EQ(values(a.pinverse()), (Rows<T>{{0, 0, 0}, {0, 0, 0}}));
  EXPECT_EQ(values(a.solve(vec<T>({1, 2, 3}))), (std::vector<T>{0, 0}));
}

TYPED_TEST(PseudoInverse, NoColumnsFailInTheMaximum) {
  using T = TypeParam;
  // The svd of a matrix without columns succeeds with no values; the cut-off
  // then has no largest value, and that error passes without an added call.
  for (const Matrix<T>& none : {Matrix<T>(3, 0), Matrix<T>()}) {
    // b has the matching length, so only the empty maximum can fail.
    const Vector<T> b(none.getSize1());
    for (const bool pinv : {true, false}) {
      expectError<SizeError>([&] { pinv ? (void)none.pinverse() : (void)none.solve(b); },
                             {"T Vector<T>::max() const", "This vector is empty.", std::nullopt,
                              "[0] T Vector<T>::max() const"});
    }
  }
}

TEST(PseudoInverseCut, AValueEqualToTheCutTakesPart) {
  // cut = 1e-15 * (max * n) with max = 1 and n = 2.
  const double cut = 1e-15 * (1.0 * 2.0);
  const Matrix<double> kept = make<double>({{1, 0}, {0, cut}});
  // A value exactly at the cut is inverted, so the comparison includes the cut itself.
  EXPECT_EQ(kept.pinverse()[1][1], 1 / cut);
  const Matrix<double> dropped = make<double>({{1, 0}, {0, std::nextafter(cut, 0.0)}});
  // One step below the cut the value is dropped, in both the pseudo-inverse and solve.
  EXPECT_EQ(dropped.pinverse()[1][1], 0.0);
  EXPECT_EQ(dropped.solve(vec<double>({1, 1}))[1], 0.0);
}

TEST(PseudoInverseErrors, DecompositionFailuresCarryTheMembersCall) {
  const Matrix<double> wide = make<double>({{1, 2, 3}, {4, 5, 6}});
  // A 2x3 matrix has more columns than rows, which the svd refuses; a NaN element makes it refuse
  // with a math error.
  const Matrix<double> bad = make<double>({{1, std::nan("")}, {3, 4}});
  struct Case {
    std::string name;
    std::function<void()> run;
    std::string call;
  };
  const std::vector<Case> sizeCases = {
      {"pinverse", [&] { (void)wide.pinverse(); }, "Matrix<T> Matrix<T>::pinverse() const"},
      {"solve", [&] { (void)wide.solve(vec<double>({1, 2})); }, "Vector<T> Matrix<T>::solve(...) const"},
  };
  const std::string svd = "Vector<T> Matrix<T>::svd(...) const";
  for (const Case& k : sizeCases) {
    SCOPED_TRACE(k.name);
    // The stack lists the svd first and then the member that called it.
    expectError<SizeError>(k.run, {svd, "Cannot perform svd of (n,p) matrix with p > n", std::nullopt,
                                   "[0] " + svd + "\n[1] " + k.call});
  }
  const std::vector<Case> mathCases = {
      {"pinverse", [&] { (void)bad.pinverse(); }, "Matrix<T> Matrix<T>::pinverse() const"},
      {"solve", [&] { (void)bad.solve(vec<double>({1, 2})); }, "Vector<T> Matrix<T>::solve(...) const"},
  };
  for (const Case& k : mathCases) {
    SCOPED_TRACE(k.name);
    expectError<MathError>(k.run, {svd, "Cannot perform svd of a matrix with non-finite elements", std::nullopt,
                                   "[0] " + svd + "\n[1] " + k.call});
  }
}

TEST(PseudoInverseErrors, WrongRightHandSideFailsInTheScalarProduct) {
  const std::string scalarProduct = "T Vector<T>::scalarProduct(const Vector&) const";
  // The 3-vector passes the decomposition and fails only in the scalar product, with a one-frame
  // stack.
  expectError<SizeError>([] { (void)make<double>({{1, 0}, {0, 1}}).solve(vec<double>({1, 2, 3})); },
                         {scalarProduct, "The two vectors have different sizes", std::nullopt, "[0] " + scalarProduct});
}

template <typename T>
void expectPseudoInverseRefused(const std::string& name, bool ownPinverseError) {
  const std::string what = "Method not available for type '" + name + "'";
  const std::string svdWhere = "Matrix<" + name + "> Matrix<" + name + ">::svd(...) const";
  const Matrix<T> a(2, 2);
  SCOPED_TRACE(name);
  const std::string solveStack = "[0] " + svdWhere + "\n[1] Vector<T> Matrix<T>::solve(...) const";
  const std::string pinverseWhere = "Matrix<" + name + "> Matrix<" + name + ">::pinverse() const";
  // pinverse either refuses the type itself, with a one-frame stack, or reports the svd's refusal
  // with pinverse as the second frame; solve always reports the svd's.
  const std::string pinverseStack = ownPinverseError
                                        ? "[0] " + pinverseWhere
                                        : "[0] " + svdWhere + "\n[1] Matrix<T> Matrix<T>::pinverse() const";
  expectError<TypeError>([&] { (void)a.pinverse(); },
                         {ownPinverseError ? pinverseWhere : svdWhere, what, std::nullopt, pinverseStack});
  expectError<TypeError>([&] { (void)a.solve(Vector<T>(2)); },
                         {svdWhere, what, std::nullopt, solveStack});
}

TEST(PseudoInverseTypes, OwnOrDecompositionRefusal) {
  // bool and the short and int types are refused by pinverse itself; char and unsigned char reach
  // the svd first.
  expectPseudoInverseRefused<bool>("bool", true);
  expectPseudoInverseRefused<char>("char", false);
  expectPseudoInverseRefused<unsigned char>("unsigned char", false);
  expectPseudoInverseRefused<short>("short", true);
  expectPseudoInverseRefused<unsigned short>("unsigned short", true);
  expectPseudoInverseRefused<int>("int", true);
  expectPseudoInverseRefused<unsigned int>("unsigned int", true);
}

}  // namespace
