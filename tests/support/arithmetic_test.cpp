/*
 * Checks the support arithmetic helpers against fixed expectations. wrapAdd, wrapSub, wrapMul and
 * wrapNeg wrap modulo the type's width, and bool operands act as logical operators. checkedDiv and
 * checkedMod raise MathError for a zero integer divisor. floatToInt and convertNumber saturate
 * floating values into the int range and map NaN to 0.
 */
#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "support/arithmetic.h"
#include "tests/testing.h"

namespace {

TEST(Arithmetic, WrapsWithoutUndefinedBehaviour) {
  EXPECT_EQ(wrapAdd<char>(127, 1), -128);
  EXPECT_EQ(wrapSub<unsigned char>(0, 1), 255);
  // 65535 * 65535 is 4294836225, or 0xFFFE0001; its low 16 bits are 0x0001.
  EXPECT_EQ(wrapMul<unsigned short>(65535, 65535), 1);
  // +32768 does not fit in short, so the product wraps back to -32768.
  EXPECT_EQ(wrapMul<short>(-32768, -1), -32768);
  EXPECT_EQ(wrapAdd<int>(INT_MAX, 1), INT_MIN);
  EXPECT_EQ(wrapSub<int>(INT_MIN, 1), INT_MAX);
  // 2 * INT_MAX is 2^32 - 2; its low 32 bits, 0xFFFFFFFE, read as int give -2.
  EXPECT_EQ(wrapMul<int>(INT_MAX, 2), -2);
  EXPECT_EQ(wrapNeg<int>(INT_MIN), INT_MIN);
  EXPECT_EQ(wrapNeg<unsigned int>(1u), UINT_MAX);
  // UINT_MAX + 2 is 2^32 + 1, which leaves 1 after the wrap.
  EXPECT_EQ(wrapAdd<unsigned int>(UINT_MAX, 2u), 1u);
}

TEST(Arithmetic, BoolIsLogical) {
  for (bool a : {false, true})
    for (bool b : {false, true}) {
      // For bool, addition is OR, so true + true stays true rather than wrapping to false.
      EXPECT_EQ(wrapAdd(a, b), a || b);
      // Subtraction is XOR, so true - true is false and false - true is true.
      EXPECT_EQ(wrapSub(a, b), a != b);
      EXPECT_EQ(wrapMul(a, b), a && b);
    }
  EXPECT_EQ(wrapNeg(true), true);
  EXPECT_EQ(wrapNeg(false), false);
}

TEST(Arithmetic, CheckedDivision) {
  EXPECT_EQ(checkedDiv<int>(INT_MIN, -1, "w"), INT_MIN);
  EXPECT_EQ(checkedDiv<char>(-128, -1, "w"), -128);
  // Division truncates toward zero, so -3.5 becomes -3, not -4.
  EXPECT_EQ(checkedDiv<int>(-7, 2, "w"), -3);
  EXPECT_EQ(checkedDiv<bool>(true, true, "w"), true);
  EXPECT_EQ(checkedMod<int>(INT_MIN, -1, "w"), 0);
  // The unary plus turns each captureless lambda into a plain function pointer, so the braced list
  // has one element type.
  for (auto divide : {+[] { checkedDiv<int>(1, 0, "int f()"); }, +[] { checkedDiv<bool>(true, false, "int f()"); },
                      +[] { checkedDiv<unsigned char>(1, 0, "int f()"); }, +[] { checkedMod<short>(1, 0, "int f()"); }})
    expectError<MathError>(divide, "int f()", "Division by zero");
  // Floating division by zero raises nothing and yields infinity.
  EXPECT_TRUE(std::isinf(checkedDiv(1.0f, 0.0f, "w")));
}

TEST(Arithmetic, FloatToInt) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double in;
    int out;
  } cases[] = {{std::nan(""), 0}, {inf, INT_MAX}, {-inf, INT_MIN}, {1e10, INT_MAX}, {-1e10, INT_MIN},
               {2.9, 2},          {-2.9, -2},     {2147483647.9, INT_MAX}, {-2147483648.9, INT_MIN}};
  // 2147483647.9 truncates to INT_MAX and -2147483648.9 truncates to INT_MIN, so both stay in
  // range after truncation.
  for (const auto& c : cases) EXPECT_EQ(floatToInt(c.in), c.out) << c.in;
  EXPECT_EQ(floatToInt(3e9f), INT_MAX);
  // -2147483648 is exactly representable as a float and equals INT_MIN, so no saturation is
  // involved.
  EXPECT_EQ(floatToInt(-2147483648.0f), INT_MIN);
  EXPECT_EQ(floatToInt(1e30L), INT_MAX);
  EXPECT_EQ(floatToInt(-1e30L), INT_MIN);
  EXPECT_EQ(floatToInt(std::nanf("")), 0);
}

TEST(Arithmetic, ConvertNumber) {
  const double inf = std::numeric_limits<double>::infinity();
  // Floating to int and to long saturates; to unsigned char it keeps the low
  // bits of the int result.
  const struct {
    double in;
    int toInt;
    long toLong;
    unsigned char toByte;
  } floats[] = {{std::nan(""), 0, 0, 0},
                {-2.9, -2, -2, 254},
                {300.7, 300, 300, 44},
                {1e10, INT_MAX, 10000000000L, 255},
                {-inf, INT_MIN, LONG_MIN, 0},
                {inf, INT_MAX, LONG_MAX, 255}};
  for (const auto& c : floats) {
    SCOPED_TRACE(c.in);
    // Worked bytes: -2.9 gives int -2, whose low byte 0xFE is 254. 300.7 gives 300, and 300 - 256
    // is 44. 1e10 saturates to INT_MAX, low byte 255, and -inf saturates to INT_MIN, low byte 0.
    EXPECT_EQ(convertNumber<int>(c.in), c.toInt);
    EXPECT_EQ(convertNumber<int>(static_cast<long double>(c.in)), c.toInt);
    EXPECT_EQ(convertNumber<long>(c.in), c.toLong);
    EXPECT_EQ(convertNumber<unsigned char>(static_cast<float>(c.in)), c.toByte);
  }
  // A long beyond the int range saturates.
  EXPECT_EQ(convertNumber<int>(LONG_MAX), INT_MAX);
  EXPECT_EQ(convertNumber<int>(LONG_MIN), INT_MIN);
  EXPECT_EQ(convertNumber<int>(-5L), -5);
  // UINT_MAX keeps its bit pattern and reads as -1.
  EXPECT_EQ(convertNumber<int>(UINT_MAX), -1);
  EXPECT_EQ(convertNumber<unsigned char>(-1), 255);
  EXPECT_EQ(convertNumber<unsigned char>(0x1234u), 0x34);
  // 16777217 is 2^24 + 1, which float cannot hold, so it rounds to 16777216.
  EXPECT_EQ(convertNumber<float>(16777217), 16777216.0f);
  EXPECT_EQ(convertNumber<double>(0.1f), static_cast<double>(0.1f));
  EXPECT_TRUE(std::isnan(convertNumber<float>(std::nanl(""))));
}

}  // namespace
