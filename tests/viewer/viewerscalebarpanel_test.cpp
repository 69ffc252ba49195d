/*
 * Tests ViewerScaleBarPanel through its six input boxes: X, Y, Z, width, height and depth.
 * setBoundingBox derives every spin range from the scene box and never emits scaleBarChanged, even
 * when a shown value gets clamped. setScaling divides the ranges, the emitted bar is multiplied
 * back by the current scaling, and a new scaling alone emits nothing. The tests also cover an
 * empty scene box, infinite or NaN bounds, and the enabling check box.
 */
#include "viewer/viewerscalebarpanel.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QSpinBox>

#include "tests/guitesting.h"
#include "tests/testing.h"
#include "viewer/qinputbox.h"

namespace {

class ScaleBarPanelTest : public GuiTest {
protected:
  // An ASSERT here stops the test before its body when the panel does not have exactly six boxes.
  void SetUp() override {
    GuiTest::SetUp();
    boxes = panel.findChildren<QInputBox*>();
    ASSERT_EQ(boxes.size(), 6);
  }
  QSpinBox& spin(int i) { return *boxes[i]->findChild<QSpinBox*>(); }
  // What the user types into box i.
  void type(int i, int value) { spin(i).setValue(value); }
  std::pair<int, int> range(int i) { return {spin(i).minimum(), spin(i).maximum()}; }
  static BoundingBox<float> box(std::initializer_list<float> a, std::initializer_list<float> b) {
    return BoundingBox<float>(make<float>(a), make<float>(b));
  }

  ViewerScaleBarPanel panel{nullptr};
  QList<QInputBox*> boxes;  // X, Y, Z, width, height, depth
};

TEST_F(ScaleBarPanelTest, RangesFollowTheSceneBoxInFileUnitsWithoutAnnouncing) {
  QSignalSpy changed(&panel, &ViewerScaleBarPanel::scaleBarChanged);
  // A shown X of 7 lets the later smaller box clamp it; clearing drops the emission this typing
  // caused.
  type(0, 7);
  changed.clear();
  panel.setBoundingBox(box({-3.7f, 0, 2}, {12.9f, 5.5f, 7}));
  // Bounds are cut toward zero: -3.7 gives -3 and 12.9 gives 12. The width is 12.9 - (-3.7) =
  // 16.6, which gives 16.
  const std::vector<std::pair<int, int>> expected = {{-3, 12}, {0, 5}, {2, 7}, {0, 16}, {0, 5}, {0, 5}};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(range(i), expected[static_cast<std::size_t>(i)]) << "box " << i;
  EXPECT_EQ(changed.count(), 0);

  // A box that clamps a shown value changes it silently too.
  panel.setBoundingBox(box({0, 0, 0}, {3, 1, 1}));
  // The new X maximum is 3, so the 7 shown before drops to 3.
  EXPECT_EQ(boxes[0]->getValue(), 3);
  EXPECT_EQ(changed.count(), 0);
}

TEST_F(ScaleBarPanelTest, ValuesAreScaledToDisplayCoordinates) {
  panel.setScaling(make<float>({10, 10, 10}));
  panel.setBoundingBox(box({0, 0, 0}, {100, 50, 20}));
  // A scaling of 10 divides the 100-wide box into the range 0..10.
  EXPECT_EQ(range(0), std::make_pair(0, 10));
  EXPECT_EQ(range(3), std::make_pair(0, 10));
  QSignalSpy changed(&panel, &ViewerScaleBarPanel::scaleBarChanged);
  type(3, 3);
  type(4, 1);
  type(5, 1);
  type(0, 2);
  ASSERT_EQ(changed.count(), 4);
  const auto bar = changed.last()[0].value<BoundingBox<float>>();
  // Vertex 1 is (X, Y, Z) times the scaling: (2, 0, 0) * 10. Vertex 2 adds width, height and
  // depth: (2+3, 0+1, 0+1) * 10.
  EXPECT_EQ(values(bar.getVertex1()), std::vector<float>({20, 0, 0}));
  EXPECT_EQ(values(bar.getVertex2()), std::vector<float>({50, 10, 10}));

  // A new scaling alone says nothing; the next change uses it.
  panel.setScaling(make<float>({1, 2, 3}));
  EXPECT_EQ(changed.count(), 4);
  type(1, 1);
  const auto scaled = changed.last()[0].value<BoundingBox<float>>();
  // With scaling (1, 2, 3) and Y now 1: vertex 1 is (2*1, 1*2, 0*3) and vertex 2 is ((2+3)*1,
  // (1+1)*2, (0+1)*3).
  EXPECT_EQ(values(scaled.getVertex1()), std::vector<float>({2, 2, 0}));
  EXPECT_EQ(values(scaled.getVertex2()), std::vector<float>({5, 4, 3}));
}

TEST_F(ScaleBarPanelTest, AnEmptySceneDisablesThePanelUntilTheNextValidBox) {
  panel.setBoundingBox(BoundingBox<float>());
  EXPECT_FALSE(panel.isEnabled());
  panel.setBoundingBox(box({0, 0, 0}, {1, 1, 1}));
  EXPECT_TRUE(panel.isEnabled());
}

TEST_F(ScaleBarPanelTest, InfiniteOrUndefinedBoundsAreSafe) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  panel.setBoundingBox(box({-inf, nan, 0}, {inf, 1, 1}));
  // Infinite bounds map to the int limits instead of an undefined conversion.
  EXPECT_EQ(range(0).first, std::numeric_limits<int>::min());
  EXPECT_EQ(range(0).second, std::numeric_limits<int>::max());
}

TEST_F(ScaleBarPanelTest, TogglingAnnouncesOnlyTheStateAndSwitchesTheBoxes) {
  auto* check = panel.findChild<QCheckBox*>();
  ASSERT_NE(check, nullptr);
  EXPECT_FALSE(check->isChecked());
  for (QInputBox* b : boxes) EXPECT_TRUE(b->isEnabled());
  QSignalSpy toggled(&panel, &ViewerScaleBarPanel::scaleBarToggled);
  QSignalSpy changed(&panel, &ViewerScaleBarPanel::scaleBarChanged);
  // The panel starts unchecked; two clicks send true and then false, and it ends unchecked with
  // every box disabled.
  check->click();
  check->click();
  ASSERT_EQ(toggled.count(), 2);
  EXPECT_TRUE(toggled[0][0].toBool());
  EXPECT_FALSE(toggled[1][0].toBool());
  EXPECT_EQ(changed.count(), 0);
  for (QInputBox* b : boxes) EXPECT_FALSE(b->isEnabled());
}

}  // namespace
