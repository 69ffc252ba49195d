/*
 * Exercises PixelCalibration: compute() fills in whichever of aspect ratio, pixel width and pixel
 * height were left unset, using ratio = height / width with 1 as the default, and reports whether
 * it changed anything. Other cases cover the diagonal, the size vector, equality, clear() and a
 * zero or NaN width.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "images/pixelcalibration.h"

// Which values are given decides what compute() derives; flags never change.
TEST(PixelCalibration, ComputeDerivesTheMissingValue) {
  struct Case {
    float ratio, width, height;  // NAN: not given
    bool changed;
    float expectRatio, expectWidth, expectHeight;
  };
  const float no = NAN;
  // Traced: width 2 and height 3 give ratio 3 / 2 = 1.5; ratio 2 with width 3 gives height 6;
  // ratio 2 with height 6 gives width 3; a lone ratio 2 keeps width 1 and sets height 2.
  const Case cases[] = {
      {no, no, no, false, 1, 1, 1},     {no, 2, no, true, 1, 2, 2},   {no, no, 3, true, 1, 3, 3},
      {no, 2, 3, true, 1.5f, 2, 3},     {2, 3, no, true, 2, 3, 6},    {2, no, no, true, 2, 1, 2},
      {2, no, 6, true, 2, 3, 6},        {2, 3, 4, false, 2, 3, 4},
  };
  for (const Case& c : cases) {
    PixelCalibration p;
    if (!std::isnan(c.ratio)) p.setAspectRatio(c.ratio);
    if (!std::isnan(c.width)) p.setPixelWidth(c.width);
    if (!std::isnan(c.height)) p.setPixelHeight(c.height);
    EXPECT_EQ(p.compute(), c.changed);
    EXPECT_FLOAT_EQ(p.getAspectRatio(), c.expectRatio);
    EXPECT_FLOAT_EQ(p.getPixelWidth(), c.expectWidth);
    EXPECT_FLOAT_EQ(p.getPixelHeight(), c.expectHeight);
    EXPECT_EQ(p.isAspectRatioUndefined(), std::isnan(c.ratio));
    EXPECT_EQ(p.isPixelWidthUndefined(), std::isnan(c.width));
    EXPECT_EQ(p.isPixelHeightUndefined(), std::isnan(c.height));
  }
}

TEST(PixelCalibration, SizesDiagonalAndEquality) {
  PixelCalibration p;
  p.setPixelWidth(3);
  p.setPixelHeight(4);
  EXPECT_FLOAT_EQ(p.pixelDiagonal(), 5);
  // Index 0 holds the height (4) and index 1 the width (3).
  EXPECT_EQ(p.getPixelSize()[0], 4);
  EXPECT_EQ(p.getPixelSize()[1], 3);

  // Units and flags take no part in comparisons.
  PixelCalibration q;
  q.setAspectRatio(1);
  LengthUnit micrometre;
  micrometre.setScale(-6);
  q.setLengthUnit(micrometre);
  // Ratio 1 with width and height 1 matches the defaults, so the micrometre unit does not break
  // equality.
  EXPECT_TRUE(q == PixelCalibration());
  EXPECT_TRUE(p != q);

  p.clear();
  EXPECT_TRUE(p.isPixelWidthUndefined());
  EXPECT_EQ(p.getLengthUnit().getScale(), 0);
  EXPECT_FLOAT_EQ(p.getPixelWidth(), 1);
}

// A derived value stays "not given", so it follows a later change.
TEST(PixelCalibration, DerivedValueIsDerivedAgain) {
  PixelCalibration p;
  p.setPixelWidth(2);
  ASSERT_TRUE(p.compute());
  p.setPixelWidth(5);
  // The height was derived, so it still counts as unset and compute() replaces 2 with 5.
  EXPECT_TRUE(p.compute());
  EXPECT_EQ(p.getPixelHeight(), 5.0f);
}

TEST(PixelCalibration, ZeroDivisorAndNaN) {
  PixelCalibration p;
  p.setPixelWidth(0);
  p.setPixelHeight(3);
  p.compute();
  // 3 / 0 yields infinity rather than an error.
  EXPECT_TRUE(std::isinf(p.getAspectRatio()));
  PixelCalibration n;
  n.setPixelWidth(std::numeric_limits<float>::quiet_NaN());
  // A NaN width fails the float comparison, so n is unequal to itself.
  EXPECT_FALSE(n == n);
  EXPECT_TRUE(n != n);
}
