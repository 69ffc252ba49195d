#include "viewer/backgroundgl.h"

#include <gtest/gtest.h>

#include "support/sizeerror.h"
#include "tests/testing.h"
#include "viewer/projectiongl.h"

namespace {

TEST(BackgroundGL, SetColorPastesFromTheStart) {
  BackgroundGL background;
  EXPECT_EQ(values(background.getColor()), (std::vector<int>{85, 170, 255, 255}));
  EXPECT_TRUE(background.isGradientEnabled());

  background.setColor(make<int>({10, 20, 30}));
  EXPECT_EQ(values(background.getColor()), (std::vector<int>{10, 20, 30, 255}));
  background.setColor(make<int>({1, 2, 3, 4}));
  EXPECT_EQ(values(background.getColor()), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_THROW(background.setColor(make<int>({9, 9, 9, 9, 9})), SizeError);
  EXPECT_EQ(values(background.getColor()), (std::vector<int>{1, 2, 3, 4}));
}

TEST(ProjectionGL, TypeSwitchesKeepTheStrength) {
  ProjectionGL projection;
  EXPECT_TRUE(projection.isPerspective());
  EXPECT_EQ(projection.getPerspectiveStrength(), 1.0f);
  projection.setPerspectiveStrength(3.5f);
  projection.setOrthographic();
  EXPECT_TRUE(projection.isOrthographic());
  EXPECT_FALSE(projection.isPerspective());
  projection.setPerspective();
  EXPECT_TRUE(projection.isPerspective());
  EXPECT_EQ(projection.getPerspectiveStrength(), 3.5f);
}

}  // namespace
