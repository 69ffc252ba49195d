// The services of support/ and linalg/ that the shape library relies on, with
// the where and what texts that its callers pass on or test for.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "linalg/maths.h"
#include "linalg/vremimatrix.h"
#include "linalg/vremisquarematrix.h"
#include "linalg/vremivector.h"
#include "shapetesting.h"
#include "support/fileinfo.h"
#include "support/filewriteerror.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "support/usageerror.h"

using shapetesting::vec;

namespace {

// Default-built errors carry placeholder texts. baseName drops the directory and only the last
// suffix; suffixName looks only past the last separator, so the dot in d.x gives no suffix.
TEST(NeighbourServices, ErrorDefaultsAndFilePaths) {
  const TypeError type;
  EXPECT_EQ(type.getWhere(), "<unknown>");
  EXPECT_EQ(type.getWhat(), "Undocumented type error");
  const FileWriteError write;
  EXPECT_EQ(write.getWhere(), "<unknown>");
  EXPECT_EQ(write.getWhat(), "Undocumented file write error");
  EXPECT_EQ(write.getFilename(), "");
  EXPECT_EQ(FileInfo::baseName("dir/a.b.vx"), "a.b");
  EXPECT_EQ(FileInfo::baseName("dir/plain"), "plain");
  EXPECT_EQ(FileInfo::suffixName("dir/a.b.vx"), "vx");
  EXPECT_EQ(FileInfo::suffixName("d.x/plain"), "");
}

// Passes only when E is raised with exactly these texts. A call that returns records a failure,
// and an exception of any other type is not caught here.
template <typename E>
void expectError(const std::function<void()>& call, const std::string& where, const std::string& what) {
  try {
    call();
    ADD_FAILURE() << "nothing raised for " << where;
  } catch (const E& e) {
    EXPECT_EQ(e.getWhere(), where);
    EXPECT_EQ(e.getWhat(), what);
  }
}

TEST(NeighbourServices, VectorTexts) {
  const std::string sizes = "The two vectors have different sizes";
  const std::string empty = "This vector is empty.";
  const std::string noInt = "Method not available for type 'int'";
  Vector<double> two = vec<double>({1, 2});
  const Vector<double> three = vec<double>({1, 2, 3});
  const Vector<double> none;
  // The where texts are pinned verbatim; each names the raising method, and their form differs
  // from method to method.
  expectError<SizeError>([&] { two - three; }, "Vector<T> Vector<T>::operator-(const Vector&) const", sizes);
  expectError<SizeError>([&] { two + three; }, "Vector Vector<T>::operator+(const Vector&) const", sizes);
  expectError<SizeError>([&] { two += three; }, "void Vector<T>::operator+=(const Vector&)", sizes);
  expectError<SizeError>([&] { two -= three; }, "void Vector<T>::operator-=(const Vector&)", sizes);
  expectError<SizeError>([&] { two.scalarProduct(three); }, "T Vector<T>::scalarProduct(const Vector&) const", sizes);
  expectError<SizeError>([&] { two.sdistance(three); }, "T Vector<T>::sdistance(const Vector&) const", sizes);
  expectError<SizeError>([&] { none.min(); }, "T Vector<T>::min() const", empty);
  expectError<SizeError>([&] { none.max(); }, "T Vector<T>::max() const", empty);
  expectError<SizeError>([&] { none.maxPos(); }, "int Vector<T>::maxPos() const", empty);
  expectError<SizeError>([&] { none.mean(); }, "T Vector<T>::mean() const", empty);
  // view wraps two's storage without owning it, so growing it is refused.
  Vector<double> view(2, two.data());
  expectError<UsageError>([&] { view.setSize(3); }, "void Vector<T>::setSize(const int,T*)",
                          "This is a shallow vector, cannot be resized without data");

  Vector<int> ints = vec<int>({3, 4});
  // For int, the methods that need real arithmetic raise a TypeError naming the int instance.
  expectError<TypeError>([&] { ints.distance(ints); }, "int Vector<int>::distance(const Vector&) const", noInt);
  expectError<TypeError>([&] { ints.norm(); }, "int Vector<int>::norm() const", noInt);
  expectError<TypeError>([&] { ints.normalize(); }, "void Vector<int>::normalize()", noInt);
  expectError<TypeError>([&] { ints.mean(); }, "int Vector<int>::mean()", noInt);

  // Sums accumulate in T from the first element, and ties keep the first position.
  EXPECT_EQ(vec<float>({1e8f, 1, -1e8f}).scalarProduct(vec<float>({1, 1, 1})), 0.0f);
  // The maximum 3 sits at positions 1 and 2, and 1 is reported.
  EXPECT_EQ(vec<double>({1, 3, 3}).maxPos(), 1);
  EXPECT_EQ(Vector<float>::epsilon(), 1e-6f);
  EXPECT_EQ(Vector<int>::epsilon(), 0);
  EXPECT_EQ(Maths::sqr<double>(3), 9.0);
  Vector<double> zero = vec<double>({0, 0});
  // Normalizing a zero vector leaves zeros, not NaN.
  zero.normalize();
  EXPECT_EQ(zero[0], 0.0);
}

TEST(NeighbourServices, MatrixTexts) {
  Matrix<double> m(2, 3, false);
  m.setZeros();
  // m is 2 × 3, so a size-2 vector, m times itself and conversion to a square matrix are all
  // refused.
  expectError<SizeError>([&] { m* vec<double>({1, 2}); }, "Vector<T> Matrix<T>::operator*(const Vector<T>&)",
                         "Incompatible vector and matrix dimensions");
  expectError<SizeError>([&] { m* m; }, "Matrix<T> Matrix<T>::operator*(const Matrix&) const",
                         "The dimensions of the two matrices are not compatible");
  expectError<SizeError>([&] { SquareMatrix<double> s(m); }, "SquareMatrix<T>::SquareMatrix(const Matrix<T>&)",
                         "Undocumented size error");
  SquareMatrix<double> square;
  Matrix<double>& asMatrix = square;
  // Through a Matrix reference the call reaches the square override, as its where text shows.
  expectError<SizeError>([&] { asMatrix.setSize(2, 3, false); }, "void SquareMatrix<T>::setSize(const int, const int)",
                         "Arguments n and p have distinct values.");
  // The outer product of (1, 2) and (3, 4, 5) is 2 × 3 with entry (1, 2) = 2 · 5 = 10, which
  // appears at (2, 1) of the transpose.
  const Matrix<double> outer = vec<double>({1, 2}).outerProduct(vec<double>({3, 4, 5}));
  EXPECT_EQ(outer.getSize1(), 2);
  EXPECT_EQ(outer.getSize2(), 3);
  EXPECT_EQ(outer(1, 2), 10.0);
  EXPECT_EQ(outer.transpose()(2, 1), 10.0);
}

}  // namespace
