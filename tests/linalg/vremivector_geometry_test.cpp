// Products, norms, distances and angles.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "linalg/vremivector.h"
#include "support/matherror.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"
#include "tests/testing.h"

namespace {

// angle also reports this where string on a size mismatch, so it reaches the size check through
// scalarProduct.
const char* const kScalarWhere = "T Vector<T>::scalarProduct(const Vector&) const";
const char* const kDifferent = "The two vectors have different sizes";

TEST(VectorProducts, ScalarProduct) {
  // The product of two empty vectors is 0.
  EXPECT_EQ(Vector<int>().scalarProduct(Vector<int>()), 0);
  expectError<SizeError>([] { Vector<int>().scalarProduct(Vector<int>(1)); }, kScalarWhere, kDifferent);
  // Summed in float, in index order: the 1 is absorbed.
  EXPECT_EQ(make<float>({1e8f, 1, -1e8f}).scalarProduct(make<float>({1, 1, 1})), 0.0f);
  // Each term 16 * 16 = 256 wraps to 0 in unsigned char.
  EXPECT_EQ(make<unsigned char>({16, 16}).scalarProduct(make<unsigned char>({16, 16})), 0);
  // 65535 * 65535 wraps to 1, and 1 + 2 * 3 gives 7.
  EXPECT_EQ(make<unsigned short>({65535, 2}).scalarProduct(make<unsigned short>({65535, 3})), 7);
  // INT_MAX * 2 wraps to -2, and -2 + 1 is -1.
  EXPECT_EQ(make<int>({INT_MAX, 1}).scalarProduct(make<int>({2, 1})), -1);
  Vector<bool> tf(std::vector<bool>{true, false}), ft(std::vector<bool>{false, true}), tt(std::vector<bool>{true, true});
  // For bool each term is an and and the sum is an or: tf·ft has no common true component, so it
  // is false.
  EXPECT_FALSE(tf.scalarProduct(ft));
  EXPECT_TRUE(tt.scalarProduct(ft));
  EXPECT_EQ(make<double>({1, 2, 3}).scalarProduct(make<double>({4, -5, 6})), 12.0);
}

TEST(VectorProducts, VectorProduct) {
  Vector<int> x = make<int>({1, 0, 0}), y = make<int>({0, 1, 0});
  EXPECT_EQ(values(x.vectorProduct(y)), (std::vector<int>{0, 0, 1}));
  // Swapping the operands negates the cross product.
  EXPECT_EQ(values(y.vectorProduct(x)), (std::vector<int>{0, 0, -1}));
  Vector<double> v = make<double>({1.5, -2, 7});
  EXPECT_EQ(values(v.vectorProduct(v)), (std::vector<double>{0, 0, 0}));
  // (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) is (-3, 6, -3).
  EXPECT_EQ(values(make<double>({1, 2, 3}).vectorProduct(make<double>({4, 5, 6}))), (std::vector<double>{-3, 6, -3}));
  Vector<bool> a(std::vector<bool>{true, true, false}), b(std::vector<bool>{false, true, true});
  // Each component: exclusive or of two ands.
  EXPECT_EQ(values(a.vectorProduct(b)), (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(x.vectorProduct(y).isShallow());
  // Any size other than 3 in either operand is refused, including the equal sizes 2 and 4.
  for (auto [n, m] : std::vector<std::pair<int, int>>{{2, 3}, {3, 4}, {4, 4}, {2, 2}}) {
    Vector<int> p(n), q(m);
    p.setZeros();
    q.setZeros();
    expectError<SizeError>([&] { p.vectorProduct(q); }, "Vector vectorProduct(const Vector&) const",
                           "At least one vector have a size different from 3");
  }
}

TEST(VectorNorms, FloatingNorms) {
  Vector<float> v = make<float>({3, 4});
  EXPECT_EQ(v.snorm(), 25.0f);
  // snorm is the squared norm, 9 + 16 = 25, and norm is its root, 5. normalize divides each
  // element in place.
  EXPECT_EQ(v.norm(), 5.0f);
  v.normalize();
  EXPECT_EQ(v[0], 3.0f / 5.0f);
  EXPECT_EQ(v[1], 4.0f / 5.0f);

  // Bit-equal to a true division by the norm.
  Vector<double> d = make<double>({1, 1, 1});
  const double n = std::sqrt(3.0);
  d.normalize();
  EXPECT_EQ(d[0], 1.0 / n);

  // Empty and all-zero vectors are returned unchanged, with no division by a zero norm.
  for (Vector<double> unchanged : {Vector<double>(), make<double>({0, 0})}) {
    const std::vector<double> before = values(unchanged);
    unchanged.normalize();
    EXPECT_EQ(values(unchanged), before);
  }
  double storage[2] = {0, 2};
  Vector<double> view(2, storage);
  view.normalize();
  // Normalizing through a view writes into the array: 2 / 2 = 1.
  EXPECT_EQ(storage[1], 1.0);
}

TEST(VectorNorms, Distances) {
  Vector<float> a = make<float>({1, 2}), b = make<float>({4, 6});
  // The differences are 3 and 4, so the squared distance is 25, the distance 5 and the Manhattan
  // distance 7, in either order.
  EXPECT_EQ(a.sdistance(b), 25.0f);
  EXPECT_EQ(b.sdistance(a), 25.0f);
  EXPECT_EQ(a.distance(b), 5.0f);
  EXPECT_EQ(a.manhattanDistance(b), 7.0f);
  EXPECT_EQ(b.manhattanDistance(a), 7.0f);
  // distance returns T itself, float here, not a wider type.
  static_assert(std::is_same_v<decltype(a.distance(b)), float>);
  EXPECT_EQ(Vector<double>().distance(Vector<double>()), 0.0);
  EXPECT_EQ(make<long double>({0, 0}).distance(make<long double>({3, 4})), 5.0L);

  expectError<SizeError>([&] { a.sdistance(Vector<float>(3)); }, "T Vector<T>::sdistance(const Vector&) const",
                         kDifferent);
  // distance reports sdistance's where string, so it is computed from sdistance.
  expectError<SizeError>([&] { a.distance(Vector<float>(3)); }, "T Vector<T>::sdistance(const Vector&) const",
                         kDifferent);
  expectError<SizeError>([&] { a.manhattanDistance(Vector<float>()); },
                         "T Vector<T>::manhattanDistance(const Vector&) const", kDifferent);

  // Unsigned: the true magnitude both ways.
  EXPECT_EQ(make<unsigned char>({5}).manhattanDistance(make<unsigned char>({3})), 2);
  EXPECT_EQ(make<unsigned char>({3}).manhattanDistance(make<unsigned char>({5})), 2);
  // The true magnitudes are UINT_MAX and 6. Their sum wraps to 5.
  EXPECT_EQ(make<unsigned int>({0, 10}).manhattanDistance(make<unsigned int>({UINT_MAX, 4})), 5u);
  // Signed: the magnitude of the wrapped difference.
  EXPECT_EQ(make<char>({127}).manhattanDistance(make<char>({-128})), 1);
  // 0 - INT_MIN wraps to INT_MIN, and its magnitude wraps to INT_MIN again.
  EXPECT_EQ(make<int>({0}).manhattanDistance(make<int>({INT_MIN})), INT_MIN);
  EXPECT_EQ(make<short>({5, -5}).manhattanDistance(make<short>({-5, 5})), 20);

  EXPECT_EQ(make<int>({0}).sdistance(make<int>({3})), 9);
  EXPECT_EQ(make<char>({0, 0}).distance(make<char>({3, 4})), 5);
  // 12² wraps to -112 as char: no root, 0.
  EXPECT_EQ(make<char>({0}).distance(make<char>({12})), 0);
}

TEST(VectorNorms, Bool) {
  Vector<bool> tf(std::vector<bool>{true, false}), tt(std::vector<bool>{true, true}), ff(std::vector<bool>{false, false});
  EXPECT_TRUE(tf.sdistance(tt));
  EXPECT_FALSE(tt.sdistance(tt));
  EXPECT_TRUE(tf.distance(tt));
  EXPECT_TRUE(tf.manhattanDistance(tt));
  EXPECT_FALSE(tf.manhattanDistance(tf));
  EXPECT_TRUE(tf.norm());
  EXPECT_FALSE(ff.snorm());
  Vector<bool> copy(tf);
  // Normalizing a bool vector leaves it as it was.
  copy.normalize();
  EXPECT_EQ(values(copy), values(tf));
  // True exactly when no component is true in both.
  Vector<bool> ft(std::vector<bool>{false, true});
  EXPECT_TRUE(tf.angle(ft));
  EXPECT_FALSE(tf.angle(tt));
  // For bool, an all-false operand throws MathError, whereas float and double give NaN below.
  expectError<MathError>([&] { tf.angle(ff); }, "T Vector<T>::angle(const Vector&) const", "Division by zero");
  expectError<MathError>([&] { ff.angle(tf); }, "T Vector<T>::angle(const Vector&) const", "Division by zero");
}

TEST(VectorNorms, Angle) {
  EXPECT_FLOAT_EQ(make<float>({1, 0, 0}).angle(make<float>({0, 2, 0})), static_cast<float>(M_PI / 2));
  EXPECT_DOUBLE_EQ(make<double>({1, 0}).angle(make<double>({-3, 0})), M_PI);
  EXPECT_TRUE(std::isnan(make<double>({0, 0}).angle(make<double>({1, 0}))));
  EXPECT_TRUE(std::isnan(make<float>({1, 0}).angle(make<float>({0, 0}))));
  // angle returns T, long double here.
  static_assert(std::is_same_v<decltype(Vector<long double>().angle(Vector<long double>())), long double>);
  expectError<SizeError>([] { make<float>({1, 0}).angle(make<float>({1, 0, 0})); }, kScalarWhere, kDifferent);

  // Rounding can push c / (a b) past 1 in magnitude: clamped, that gives 0 or
  // pi instead of NaN. Quotients just inside 1 keep their tiny angle: for
  // {6, 5} the norm rounds up, a * a is 61.0000038 and the quotient is
  // 1 - 2^-24, so the angle is acos of that, not 0. For {1, 1} the norm
  // rounds down, the quotient is 1 + 2^-23 and the clamp gives 0.
  const Vector<float> up = make<float>({6, 5});
  EXPECT_EQ(up.angle(up), std::acos(1.0f - 0x1p-24f));
  const Vector<float> down = make<float>({1, 1});
  EXPECT_EQ(down.snorm() / (down.norm() * down.norm()), 1.0f + 0x1p-23f);
  EXPECT_EQ(down.angle(down), 0.0f);
  // The seed is fixed, so the 200 sampled vectors are the same on every run.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> uniform(-100.0f, 100.0f);
  int clamped = 0;
  for (int trial = 0; trial < 200; ++trial) {
    Vector<float> v(3);
    for (int i = 0; i < 3; ++i) v[i] = uniform(random);
    const float a = v.norm();
    // q is computed the same way as in the worked cases above. Above 1 it must be clamped;
    // otherwise the angle is acos(q) and stays tiny.
    const float q = v.snorm() / (a * a);
    const Vector<float> opposite = -v;
    if (q > 1.0f) {
      ++clamped;
      EXPECT_EQ(v.angle(v), 0.0f) << v;
      EXPECT_EQ(v.angle(opposite), std::acos(-1.0f)) << v;
    } else {
      EXPECT_EQ(v.angle(v), std::acos(q)) << v;
      EXPECT_LT(v.angle(v), 1e-3f) << v;
    }
  }
  // At least one sample must reach the clamping branch, so that branch is really tested.
  EXPECT_GT(clamped, 0);
}

TEST(VectorNorms, ClosestAxis) {
  // The index of the largest magnitude; |-2| and |2| tie, and the first of them, 1, wins.
  EXPECT_EQ(make<float>({0.5f, -2, 2}).closestAxis(), 1);
  EXPECT_EQ(make<float>({-3}).closestAxis(), 0);
  // An empty vector and an all-zero vector both give 0.
  EXPECT_EQ(Vector<double>().closestAxis(), 0);
  EXPECT_EQ(make<double>({0, 0, 0}).closestAxis(), 0);
  // A NaN at index 0 is never replaced, and a NaN at index 1 never wins, since comparisons with
  // NaN are false.
  EXPECT_EQ(make<double>({std::nan(""), 1, 2}).closestAxis(), 0);
  EXPECT_EQ(make<double>({1, std::nan(""), 2}).closestAxis(), 2);
  EXPECT_EQ(make<unsigned char>({3, 7, 7}).closestAxis(), 1);
  EXPECT_EQ(Vector<bool>(std::vector<bool>{false, false, true, true}).closestAxis(), 2);
  // INT_MIN is still taken as larger than 5, and -128 as larger than 127.
  EXPECT_EQ(make<int>({5, INT_MIN}).closestAxis(), 1);
  EXPECT_EQ(make<char>({127, -128}).closestAxis(), 1);
  // |-7| ties with |7|, and the earlier index, 0, is kept.
  EXPECT_EQ(make<short>({-7, 6, 7}).closestAxis(), 0);
}

TEST(VectorNorms, IntegerSquaresWrap) {
  EXPECT_EQ(make<unsigned char>({16}).snorm(), 0);
  // 12 * 12 = 144, which wraps to -112 as char.
  EXPECT_EQ(make<char>({0}).sdistance(make<char>({12})), -112);
  // 65535 squared wraps to 1 in unsigned short.
  EXPECT_EQ(make<unsigned short>({0}).sdistance(make<unsigned short>({65535})), 1);
}

}  // namespace
