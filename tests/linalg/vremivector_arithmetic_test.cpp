/*
 * Checks the element-wise arithmetic and comparison operators of Vector<T> by comparing each
 * result element by element with a literal std::vector. make and values convert between brace
 * lists, std::vector and Vector. expectError runs a lambda and checks that the thrown error
 * reports the expected where and what strings. The cases cover empty and mismatched sizes, exact
 * floating equality, bool arithmetic, integer wraparound, division by zero, IEEE infinities and
 * NaN, and in-place updates through views and through operands that alias the receiver.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "linalg/vremivector.h"
#include "support/matherror.h"
#include "support/sizeerror.h"

namespace {

// Builds a Vector from a brace list by way of a temporary std::vector, so any element type, bool
// included, can be written as a literal.
template <typename T>
Vector<T> make(std::initializer_list<T> values) {
  return Vector<T>(std::vector<T>(values));
}

template <typename T>
std::vector<T> values(const Vector<T>& v) {
  std::vector<T> out;
  // Reads v[i] for i in [0, getSize()) into a std::vector, which gtest can compare and print.
  for (int i = 0; i < v.getSize(); ++i) out.push_back(v[i]);
  return out;
}

template <typename E>
void expectError(const std::function<void()>& call, const std::string& where, const std::string& what) {
  // If call returns normally, the test is marked failed and carries on. An exception of a type
  // other than E is not caught here and leaves the test.
  try {
    call();
    ADD_FAILURE() << "no error for " << where;
  } catch (const E& e) {
    // Both strings must match exactly, so where has to spell the operator's signature just as the
    // library reports it.
    EXPECT_EQ(e.getWhere(), where);
    EXPECT_EQ(e.getWhat(), what);
  }
}

const char* const kDifferent = "The two vectors have different sizes";

TEST(VectorArithmetic, SizesAndEmptyVectors) {
  Vector<int> a, b;
  Vector<int> three = make<int>({1, 2, 3});
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  EXPECT_FALSE(a == three);
  EXPECT_TRUE(a != three);
  // Empty operands give an empty result with a null data pointer for every operator, the scalar
  // forms included.
  for (const Vector<int>& r : {a + b, a - b, a / b, a.pointwiseProduct(b), -a, a + 1, a / 2}) {
    EXPECT_EQ(r.getSize(), 0);
    EXPECT_EQ(r.data(), nullptr);
  }
  Vector<int> x = make<int>({1, 2});
  // The where strings are not uniform: operator+ reports "Vector Vector<T>::", operator- reports
  // "Vector<T> Vector<T>::", so each case names its own.
  const std::vector<std::pair<std::function<void()>, std::string>> cases = {
      {[&] { (void)(a + three); }, "Vector Vector<T>::operator+(const Vector&) const"},
      {[&] { (void)(a - three); }, "Vector<T> Vector<T>::operator-(const Vector&) const"},
      {[&] { (void)(a / three); }, "Vector<T> Vector<T>::operator/(const Vector&) const"},
      {[&] { (void)a.pointwiseProduct(three); }, "Vector pointwiseProduct(const Vector&) const"},
      {[&] { x += three; }, "void Vector<T>::operator+=(const Vector&)"},
      {[&] { x -= three; }, "void Vector<T>::operator-=(const Vector&)"},
      {[&] { x /= three; }, "void Vector<T>::operator/=(const Vector&)"},
  };
  for (const auto& [call, where] : cases) expectError<SizeError>(call, where, kDifferent);
  // Three in-place operations were refused and x still holds {1, 2}, so the size check runs before
  // any element is written.
  EXPECT_EQ(values(x), (std::vector<int>{1, 2}));
}

TEST(VectorArithmetic, FloatingEqualityIsExact) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Vector<float> n = make<float>({1, nan});
  // A NaN element makes n unequal to itself, and 0.0 equals -0.0, so == uses the element type's
  // own comparison with no tolerance. 1.0 + 4e-16 rounds to 1 plus two ulps, so it is a different
  // double and the vectors differ.
  EXPECT_FALSE(n == n);
  EXPECT_TRUE(n != n);
  EXPECT_TRUE(make<float>({0.0f}) == make<float>({-0.0f}));
  EXPECT_FALSE(make<double>({1.0}) == make<double>({1.0 + 1e-16 * 4}));
}

TEST(VectorArithmetic, Bool) {
  Vector<bool> x(std::vector<bool>{true, false});
  Vector<bool> y(std::vector<bool>{true, true});
  // The expected values are the int results converted back to bool: true + true is 2, giving true,
  // and false - true is -1, giving true.
  EXPECT_EQ(values(x + y), (std::vector<bool>{true, true}));
  EXPECT_EQ(values(x - y), (std::vector<bool>{false, true}));
  EXPECT_EQ(values(x.pointwiseProduct(y)), (std::vector<bool>{true, false}));
  EXPECT_EQ(values(-x), (std::vector<bool>{true, false}));
  EXPECT_EQ(values(x / y), (std::vector<bool>{true, false}));
  EXPECT_EQ(values(x * false), (std::vector<bool>{false, false}));
  // y / x divides by x[1], which is false, so the zero test applies to bool as well.
  expectError<MathError>([&] { (void)(y / x); }, "Vector<T> Vector<T>::operator/(const Vector&) const",
                         "Division by zero");
  expectError<MathError>([&] { x /= false; }, "void Vector<T>::operator/=(T)", "Division by zero");
}

TEST(VectorArithmetic, IntegersWrap) {
  // 250 + 10 is 260, and 260 mod 256 is 4.
  EXPECT_EQ(values(make<unsigned char>({250}) + make<unsigned char>({10})), (std::vector<unsigned char>{4}));
  EXPECT_EQ(values(make<unsigned char>({0}) - make<unsigned char>({1})), (std::vector<unsigned char>{255}));
  EXPECT_EQ(values(-make<unsigned char>({1, 0})), (std::vector<unsigned char>{255, 0}));
  EXPECT_EQ(values(make<char>({127}) + make<char>({1})), (std::vector<char>{-128}));
  // -128 / -1 is 128 in int, and 128 narrows back to -128 as char.
  EXPECT_EQ(values(make<char>({-128}) / make<char>({-1})), (std::vector<char>{-128}));
  EXPECT_EQ(values(-make<char>({-128})), (std::vector<char>{-128}));
  EXPECT_EQ(values(make<short>({-32768}) / make<short>({-1})), (std::vector<short>{-32768}));
  // INT_MIN / -1 is expected to give INT_MIN for both the vector divisor and the scalar divisor.
  EXPECT_EQ(values(make<int>({INT_MIN}) / make<int>({-1})), (std::vector<int>{INT_MIN}));
  EXPECT_EQ(values(make<int>({INT_MIN}) / -1), (std::vector<int>{INT_MIN}));
  // INT_MAX * 2 is 2^32 - 2, which wraps to -2.
  EXPECT_EQ(values(make<int>({INT_MAX}) * 2), (std::vector<int>{-2}));
  // 65535 * 65535 is 2^32 - 2^17 + 1, which is 1 modulo 2^16.
  EXPECT_EQ(values(make<unsigned short>({65535}).pointwiseProduct(make<unsigned short>({65535}))),
            (std::vector<unsigned short>{1}));
  // Division truncates toward zero, so -7 / 2 and 7 / -2 are both -3.
  EXPECT_EQ(values(make<int>({-7, 7}) / make<int>({2, -2})), (std::vector<int>{-3, -3}));
  EXPECT_EQ(values(make<unsigned int>({0}) - 1u), (std::vector<unsigned int>{UINT_MAX}));
}

TEST(VectorArithmetic, IntegerDivisionByZeroChangesNothing) {
  Vector<int> x = make<int>({6, 8});
  // Only x's second divisor is zero, yet x stays {6, 8}, so every divisor is checked before any
  // element is divided.
  expectError<MathError>([&] { x /= make<int>({1, 0}); }, "void Vector<T>::operator/=(const Vector&)",
                         "Division by zero");
  EXPECT_EQ(values(x), (std::vector<int>{6, 8}));
  expectError<MathError>([&] { x /= 0; }, "void Vector<T>::operator/=(T)", "Division by zero");
  // x / 0 reports operator/=(T), so the copying scalar division goes through the in-place one.
  expectError<MathError>([&] { (void)(x / 0); }, "void Vector<T>::operator/=(T)", "Division by zero");
  Vector<int> empty;
  // The empty vector still throws, so the zero test is on the scalar and not done per element.
  expectError<MathError>([&] { empty /= 0; }, "void Vector<T>::operator/=(T)", "Division by zero");
  EXPECT_EQ(values(x), (std::vector<int>{6, 8}));
  x /= x;
  EXPECT_EQ(values(x), (std::vector<int>{1, 1}));
}

TEST(VectorArithmetic, FloatingIeee) {
  // Float division by zero gives inf, -inf and NaN here instead of a MathError.
  Vector<float> q = make<float>({1, -1, 0}) / make<float>({0, 0, 0});
  EXPECT_EQ(q[0], std::numeric_limits<float>::infinity());
  EXPECT_EQ(q[1], -std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(q[2]));
  Vector<double> z = -make<double>({0.0});
  // -0.0 comes out with its sign bit set, which 0 - x would not give.
  EXPECT_TRUE(std::signbit(z[0]));
  EXPECT_EQ(values(make<double>({1, 2}) / 4.0), (std::vector<double>{0.25, 0.5}));
  EXPECT_EQ(values(make<double>({1, 2}) - 1.0), (std::vector<double>{0, 1}));
  EXPECT_EQ(values(make<double>({1, 2}) + 0.5), (std::vector<double>{1.5, 2.5}));
}

TEST(VectorArithmetic, InPlaceThroughViewsAndSelf) {
  float storage[2] = {1, 2};
  // Vector(2, storage) wraps the array, so in-place operators write into storage: 1 + 10 = 11,
  // then 11 - 1 = 10, 10 * 2 = 20, and 20 / 4 = 5.
  Vector<float> view(2, storage);
  view += make<float>({10, 20});
  EXPECT_TRUE(view.isShallow());
  EXPECT_EQ(view.data(), storage);
  EXPECT_EQ(storage[1], 22);
  view -= 1.0f;
  view *= 2.0f;
  view /= 4.0f;
  EXPECT_EQ(storage[0], 5);

  Vector<int> x = make<int>({3, -4});
  // Self-aliased operands work element by element: {3, -4} doubles to {6, -8}, then subtracting
  // itself zeroes it.
  x += x;
  EXPECT_EQ(values(x), (std::vector<int>{6, -8}));
  x -= x;
  EXPECT_EQ(values(x), (std::vector<int>{0, 0}));
  Vector<double> inf = make<double>({std::numeric_limits<double>::infinity(), 2});
  inf -= inf;
  // inf - inf is NaN, and 2 - 2 is 0.
  EXPECT_TRUE(std::isnan(inf[0]));
  EXPECT_EQ(inf[1], 0);

  // Results of views are owning copies; the operands stay as they were.
  Vector<float> sum = view + view;
  EXPECT_FALSE(sum.isShallow());
  EXPECT_EQ(storage[0], 5);
}

}  // namespace
