/*
 * Tests how ParameterData turns a value into a colour through its named colormap over its minimum
 * and maximum, how its bounds widen, and that copies keep their own state. Most tests build their
 * parameters through ranged, which sets the name, both bounds and the map before any colour is
 * asked for, so each valueToColor call sees a complete parameter.
 */
#include "app/parameterdata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/testing.h"

namespace {

// A fresh ParameterData has no bounds, so the first updateMinimum and updateMaximum calls set them
// outright; the test at the end shows that later calls only widen them.
ParameterData ranged(float low, float high, const std::string& map = "Grey") {
  ParameterData p;
  p.setName("T");
  p.updateMinimum(low);
  p.updateMaximum(high);
  p.setColormapName(map);
  return p;
}

}  // namespace

TEST(ParameterData, GreyMapOverARange) {
  const ParameterData p = ranged(0, 10);
  const struct {
    float x;
    int grey;
  } cases[] = {{0, 0}, {5, 128}, {10, 255}, {-1, 0}, {11, 255}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(values(p.valueToColor(c.x)), (std::vector<int>{c.grey, c.grey, c.grey}));
  }
}

TEST(ParameterData, EmptyRangeSplitsAtItsValue) {
  // A zero-width range splits at its single value: any value at or above 3 is white and any value
  // below it is black, while a NaN value or a NaN bound gives black.
  const ParameterData p = ranged(3, 3);
  EXPECT_EQ(values(p.valueToColor(3)), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(values(p.valueToColor(7)), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(values(p.valueToColor(2.9f)), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(values(p.valueToColor(std::numeric_limits<float>::quiet_NaN())), (std::vector<int>{0, 0, 0}));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const ParameterData& q : {ranged(nan, 10), ranged(0, nan)})
    EXPECT_EQ(values(q.valueToColor(5)), (std::vector<int>{0, 0, 0}));
}

TEST(ParameterData, ColormapsByName) {
  Colormap grey(256);
  grey.makeGrayscale();
  const struct {
    const char* name;
    Colormap expected;
  } cases[] = {{"Temperature", Colormap::cold2Hot(256)},
               {"Fire", Colormap::fire()},
               {"Thermal", Colormap::thermal()},
               {"Grey", grey},
               {"", grey},
               {"fire", grey}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ParameterData p = ranged(0, 255, c.name);
    // Over 0 to 255, value i lands on colormap index i, so each colour can be compared directly
    // with getColor(i).
    for (int i : {0, 77, 200, 255}) EXPECT_EQ(values(p.valueToColor(static_cast<float>(i))), values(c.expected.getColor(i)));
  }
  // Changing the map name after the bounds are set changes the colours that follow.
  ParameterData p = ranged(0, 255);
  p.setColormapName("Fire");
  EXPECT_EQ(values(p.valueToColor(100)), values(Colormap::fire().getColor(100)));
  EXPECT_NE(values(p.valueToColor(100)), values(grey.getColor(100)));
}

TEST(ParameterData, BoundsWidenAndCopiesAreIndependent) {
  ParameterData p;
  EXPECT_FALSE(p.hasMinimum());
  EXPECT_EQ(p.getColormapName(), "Grey");
  p.updateMinimum(2);
  p.updateMinimum(5);
  // updateMinimum keeps the smaller value and updateMaximum the larger: 2 then 5 leaves 2, and 4
  // then 1 leaves 4.
  p.updateMaximum(4);
  p.updateMaximum(1);
  EXPECT_EQ(p.getMinimum(), 2);
  EXPECT_EQ(p.getMaximum(), 4);
  ParameterData copy(p);
  copy.updateMinimum(-7);
  ParameterData assigned;
  assigned = p;
  assigned.updateMaximum(9);
  EXPECT_EQ(p.getMinimum(), 2);
  EXPECT_EQ(p.getMaximum(), 4);
  EXPECT_EQ(copy.getMinimum(), -7);
  EXPECT_EQ(assigned.getMaximum(), 9);
  // Asking an unbounded parameter for its maximum throws Exception instead of returning a value.
  EXPECT_THROW(ParameterData().getMaximum(), Exception);
}
