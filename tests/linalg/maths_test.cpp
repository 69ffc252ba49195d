/*
 * Tests the scalar helpers in Maths: power-of-two testing and rounding up, a saturating integer
 * factorial and a float log factorial, and the Poisson probability. It also covers degree/radian
 * conversion, per-type epsilon, and sqr computed in the argument's own type. The fround family is
 * tested as well: rounding to an integer with saturation and NaN giving 0, rounding to a step, and
 * element-wise rounding of vectors into new vectors.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "linalg/maths.h"
#include "linalg/vremivector.h"
#include "support/valueerror.h"
#include "tests/testing.h"

namespace {

TEST(MathsPowersOfTwo, TestAndNext) {
  EXPECT_TRUE(Maths::isPowerOfTwo(1));
  EXPECT_TRUE(Maths::isPowerOfTwo(1073741824));
  // Zero, negatives, non-powers and INT_MAX are all rejected.
  for (int n : {0, -8, 6, INT_MIN, INT_MAX}) EXPECT_FALSE(Maths::isPowerOfTwo(n)) << n;

  const struct {
    int n, expected;
  } cases[] = {{INT_MIN, 1}, {-5, 1},     {0, 1},       {1, 1},       {2, 2},
               {3, 4},       {513, 1024}, {1000, 1024}, {1024, 1024}, {1073741824, 1073741824}};
  // nextPowerOfTwo maps anything at or below 1 to 1 and returns exact powers unchanged. Otherwise
  // it rounds up, for example 513 becomes 1024.
  for (const auto& c : cases) EXPECT_EQ(Maths::nextPowerOfTwo(c.n), c.expected) << c.n;
}

TEST(MathsPowersOfTwo, NextRefusesWhatIntCannotHold) {
  // Past 2^30 the next power would be 2^31, which int cannot hold, so ValueError is raised
  // instead.
  for (int n : {1073741825, INT_MAX}) {
    SCOPED_TRACE(n);
    expectError<ValueError>([&] { Maths::nextPowerOfTwo(n); }, "int Maths::nextPowerOfTwo(int)",
                            "Value too large for an int power of two");
  }
}

TEST(MathsFactorials, ExactUpToTwelveThenSaturated) {
  const struct {
    int n, expected;
  } cases[] = {{INT_MIN, 1},   {-3, 1},       {0, 1},          {1, 1},         {5, 120}, {9, 362880},
               {10, 3628800}, {12, 479001600}, {13, INT_MAX}, {INT_MAX, INT_MAX}};
  for (const auto& c : cases) EXPECT_EQ(Maths::factorial(c.n), c.expected) << c.n;
}

// The result must equal, bit for bit, a float sum of log(i) taken in ascending order from 2.
// Changing the order or precision of the sum breaks the EXPECT_EQ, although the value stays within
// 1e-3 of lgamma(51).
TEST(MathsFactorials, LogFactorialIsSinglePrecisionAscendingSum) {
  EXPECT_EQ(Maths::logFactorial(-4), 0.0f);
  EXPECT_EQ(Maths::logFactorial(1), 0.0f);
  float sum = 0.0f;
  for (int i = 2; i <= 50; ++i) sum += std::log(static_cast<float>(i));
  EXPECT_EQ(Maths::logFactorial(50), sum);
  EXPECT_NEAR(Maths::logFactorial(50), std::lgamma(51.0), 1e-3);
}

TEST(MathsPoisson, Probabilities) {
  EXPECT_NEAR(Maths::pdfPoisson(2.0f, 0), std::exp(-2.0), 1e-6);
  EXPECT_NEAR(Maths::pdfPoisson(2.0f, 1), 2.0 * std::exp(-2.0), 1e-6);
  EXPECT_NEAR(Maths::pdfPoisson(2.0f, 2), 2.0 * std::exp(-2.0), 1e-6);
  EXPECT_NEAR(Maths::pdfPoisson(3.5f, 6), std::pow(3.5, 6) * std::exp(-3.5) / 720.0, 1e-6);
  // With a rate of zero, only a count of zero has probability 1; every other count gives 0.
  EXPECT_EQ(Maths::pdfPoisson(0.0f, 0), 1.0f);
  EXPECT_EQ(Maths::pdfPoisson(0.0f, 3), 0.0f);
  // Read as a signed int this count is negative: no factorial term.
  EXPECT_EQ(Maths::pdfPoisson(1.0f, 4294967295u), std::exp(-1.0f));
}

TEST(MathsAngles, ConversionInDoubleRoundedToFloat) {
  // The conversion is done in double and then rounded to float, which is why 180° matches
  // float(M_PI) exactly. A 90° round trip may drift by one ulp either way.
  EXPECT_EQ(Maths::toRadians(180.0f), static_cast<float>(M_PI));
  EXPECT_EQ(Maths::toRadians(0.0f), 0.0f);
  EXPECT_EQ(Maths::toDegrees(static_cast<float>(M_PI)), static_cast<float>(180.0 * static_cast<float>(M_PI) / M_PI));
  const float back = Maths::toDegrees(Maths::toRadians(90.0f));
  EXPECT_TRUE(back == 90.0f || back == std::nextafter(90.0f, 0.0f) || back == std::nextafter(90.0f, 100.0f)) << back;
}

TEST(MathsEpsilon, MachineEpsilons) {
  EXPECT_EQ(Maths::epsilon<int>(), 0);
  EXPECT_EQ(Maths::epsilon<float>(), 1.1920928955078125e-07f);
  EXPECT_EQ(Maths::epsilon<double>(), 2.220446049250313e-16);
  // 2^-63 is the epsilon of a 64-bit long double mantissa.
  EXPECT_EQ(Maths::epsilon<long double>(), std::ldexp(1.0L, -63));
}

TEST(MathsSqr, SquaresInTheElementType) {
  EXPECT_EQ(Maths::sqr(-7), 49);
  // Int results are the 32-bit wrapped squares. For example 46341² = 2147488281, which less 2^32
  // is -2147479015.
  EXPECT_EQ(Maths::sqr(65536), 0);   // 2^32 wraps to 0
  EXPECT_EQ(Maths::sqr(46341), -2147479015);
  EXPECT_EQ(Maths::sqr(1.5f), 2.25f);
  EXPECT_EQ(Maths::sqr(-3.0), 9.0);
  EXPECT_EQ(Maths::sqr(0.1L), 0.1L * 0.1L);
}

TEST(MathsRound, ToNearestIntegerHalvesUpwards) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    double x;
    int expected;
  } cases[] = {{2.5, 3},        {-2.5, -2},           {-0.5, 0},   {0.5, 1},        {1.4999, 1},
               {-1.5001, -2},   {1e10, INT_MAX},      {-1e10, INT_MIN}, {2147483647.4, INT_MAX},
               {-2147483648.4, INT_MIN}, {HUGE_VAL, INT_MAX}, {-HUGE_VAL, INT_MIN}, {nan, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(Maths::fround(c.x), c.expected) << c.x;
    EXPECT_EQ(Maths::fround(static_cast<long double>(c.x)), c.expected) << c.x;
    // The float overload is checked only where the value survives conversion to float: NaN, the
    // huge saturating values, and values float holds exactly. Elsewhere the float input would
    // differ from the double case.
    if (std::isnan(c.x) || std::fabs(c.x) > 1e9 || static_cast<double>(static_cast<float>(c.x)) == c.x) {
      EXPECT_EQ(Maths::fround(static_cast<float>(c.x)), c.expected) << c.x;
    }
  }
  // x + 0.5 is formed in double: it does not reach 1.
  EXPECT_EQ(Maths::fround(0.49999997f), 0);
  // Long double keeps its own precision.
  EXPECT_EQ(Maths::fround(0.5L - 0x1p-64L), 0);
}

TEST(MathsRound, ToNearestStep) {
  const struct {
    float x, step, expected;
  } cases[] = {{10.1f, 0.25f, 10.0f}, {10.125f, 0.25f, 10.25f}, {-0.125f, 0.25f, 0.0f},
               {0.125f, 0.25f, 0.25f}, {3.0f, 0.0f, 0.0f},      {-3.0f, 0.0f, 0.0f}, {7.0f, -2.0f, 6.0f}};
  for (const auto& c : cases) {
    EXPECT_EQ(Maths::fround(c.x, c.step), c.expected) << c.x << " " << c.step;
    EXPECT_EQ(Maths::fround(static_cast<double>(c.x), static_cast<double>(c.step)), c.expected);
    EXPECT_EQ(Maths::fround(static_cast<long double>(c.x), static_cast<long double>(c.step)), c.expected);
  }
  EXPECT_EQ(Maths::fround(0.0f, 0.0f), 0.0f);  // NaN quotient
  // A float value rounds to a double literal step in float.
  const float angle = 37.2f;
  EXPECT_EQ(Maths::fround(angle, 0.25), 37.25f);
}

TEST(MathsRound, VectorsElementByElement) {
  const Vector<double> v(std::vector<double>{2.5, -2.5, std::nan(""), 1e10, 10.125});
  // The integer version applies the same saturation and NaN rules per element and returns a
  // non-shallow vector.
  const Vector<int> r = Maths::fround(v);
  ASSERT_EQ(r.getSize(), 5);
  EXPECT_FALSE(r.isShallow());
  const int expected[] = {3, -2, 0, INT_MAX, 10};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r[i], expected[i]) << i;

  float storage[] = {10.1f, 10.125f, -0.125f};
  // A view over storage: rounding returns a new vector and leaves storage unchanged.
  const Vector<float> view(3, storage);
  const Vector<float> q = Maths::fround(view, 0.25f);
  ASSERT_EQ(q.getSize(), 3);
  EXPECT_FALSE(q.isShallow());
  EXPECT_EQ(q[0], 10.0f);
  EXPECT_EQ(q[1], 10.25f);
  EXPECT_EQ(q[2], 0.0f);
  EXPECT_EQ(storage[0], 10.1f);

  // An empty input gives an empty result whose data() is null, for both overloads.
  const Vector<long double> empty;
  EXPECT_EQ(Maths::fround(empty).getSize(), 0);
  EXPECT_EQ(Maths::fround(empty).data(), nullptr);
  EXPECT_EQ(Maths::fround(empty, 0.5L).getSize(), 0);
  EXPECT_EQ(Maths::fround(empty, 0.5L).data(), nullptr);
}

TEST(Maths, SqrOfDouble) {
  EXPECT_EQ(Maths::sqr<double>(3), 9.0);
}

}  // namespace
