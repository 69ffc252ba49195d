#include "images/pixelcalibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/testing.h"

namespace {

// Which values are given before compute(); 0 marks "not given".
struct ComputeCase {
  float width, height, ratio;
  bool changed;
  float expectWidth, expectHeight, expectRatio;
};

TEST(PixelCalibration, ComputeFollowsTheGivenValues) {
  const ComputeCase cases[] = {
      {0, 0, 0, false, 1, 1, 1},    // nothing given
      {2, 0, 0, true, 2, 2, 1},     // width only: square pixels
      {0, 3, 0, true, 3, 3, 1},     // height only
      {2, 3, 0, true, 2, 3, 1.5f},  // both: the ratio
      {3, 0, 2, true, 3, 6, 2},     // ratio and width
      {0, 0, 2, true, 1, 2, 2},     // ratio alone: from the stored width 1
      {0, 6, 2, true, 3, 6, 2},     // ratio and height
      {2, 3, 4, false, 2, 3, 4},    // all given
  };
  for (const ComputeCase& c : cases) {
    PixelCalibration p;
    if (c.width != 0) p.setPixelWidth(c.width);
    if (c.height != 0) p.setPixelHeight(c.height);
    if (c.ratio != 0) p.setAspectRatio(c.ratio);
    SCOPED_TRACE(testing::Message() << c.width << " " << c.height << " " << c.ratio);
    EXPECT_EQ(p.compute(), c.changed);
    EXPECT_EQ(p.getPixelWidth(), c.expectWidth);
    EXPECT_EQ(p.getPixelHeight(), c.expectHeight);
    EXPECT_EQ(p.getAspectRatio(), c.expectRatio);
    // compute() never changes a flag.
    EXPECT_EQ(p.isPixelWidthUndefined(), c.width == 0);
    EXPECT_EQ(p.isPixelHeightUndefined(), c.height == 0);
    EXPECT_EQ(p.isAspectRatioUndefined(), c.ratio == 0);
  }
}

TEST(PixelCalibration, DerivedValueIsDerivedAgain) {
  PixelCalibration p;
  p.setPixelWidth(2);
  ASSERT_TRUE(p.compute());
  p.setPixelWidth(5);
  EXPECT_TRUE(p.compute());
  EXPECT_EQ(p.getPixelHeight(), 5.0f);
}

TEST(PixelCalibration, ZeroDivisorGivesIeeeResults) {
  PixelCalibration p;
  p.setPixelWidth(0);
  p.setPixelHeight(3);
  p.compute();
  EXPECT_TRUE(std::isinf(p.getAspectRatio()));
}

TEST(PixelCalibration, SizeDiagonalAndClear) {
  PixelCalibration p;
  p.setPixelWidth(3);
  p.setPixelHeight(4);
  LengthUnit micro;
  micro.setScale(-6);
  p.setLengthUnit(micro);
  EXPECT_EQ(values(p.getPixelSize()), (std::vector<float>{4, 3}));
  EXPECT_EQ(p.pixelDiagonal(), 5.0f);
  p.clear();
  EXPECT_EQ(p.getPixelWidth(), 1.0f);
  EXPECT_TRUE(p.isPixelWidthUndefined());
  EXPECT_EQ(p.getLengthUnit().getScale(), 0);
}

TEST(PixelCalibration, EqualityComparesTheThreeValuesOnly) {
  PixelCalibration a, b;
  LengthUnit milli;
  milli.setScale(-3);
  b.setLengthUnit(milli);
  b.setPixelWidth(1);  // same value, other flag
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  b.setAspectRatio(2);
  EXPECT_TRUE(a != b);
  PixelCalibration n;
  n.setPixelWidth(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FALSE(n == n);
  EXPECT_TRUE(n != n);
}

}  // namespace
