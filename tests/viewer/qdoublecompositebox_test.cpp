/*
 * Tests QDoubleSlider, which maps real values onto integer QSlider positions counted in steps from
 * the minimum, and QDoubleCompositeBox, which pairs such a slider with a QDoubleSpinBox. The step
 * is held in float precision, so expected values are built from 0.1f. The box tests check how each
 * child follows the other and in what order valueChanged is emitted.
 */
#include "viewer/qdoublecompositebox.h"

#include <QDoubleSpinBox>
#include <QSignalSpy>
#include <cmath>

#include "tests/guitesting.h"
#include "viewer/qdoubleslider.h"

namespace {

class QDoubleSliderTest : public GuiTest {
protected:
  // Range 0 to 1 in steps of 0.1 gives QSlider positions 0 to 10.
  void SetUp() override {
    GuiTest::SetUp();
    slider.setMinimum(0);
    slider.setMaximum(1);
    slider.setSingleStep(0.1);
  }
  QDoubleSlider slider{nullptr};
};

TEST_F(QDoubleSliderTest, RealValuesMapToPositions) {
  EXPECT_EQ(slider.QSlider::maximum(), 10);
  struct Case {
    double value;
    int position;
  };
  // Values round to the nearest position, with 0.05 going up to 1, and anything outside the range
  // clamps to 0 or 10.
  const Case cases[] = {{0.04, 0}, {0.05, 1}, {0.96, 10}, {0.0, 0}, {-3.0, 0}, {1.0, 10}, {7.0, 10}, {0.3, 3}};
  for (const Case& c : cases) {
    slider.setValue(c.value);
    EXPECT_EQ(slider.sliderPosition(), c.position) << c.value;
  }
  slider.QSlider::setValue(3);
  // The value read back is the position times the float step: 3 gives 0.3f widened to double.
  EXPECT_EQ(slider.value(), static_cast<double>(0.3f));
}

TEST_F(QDoubleSliderTest, PositionChangesEmitTheRealValue) {
  QSignalSpy spy(&slider, &QDoubleSlider::valueChanged);
  slider.setValue(0.5);
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toDouble(), static_cast<double>(5 * 0.1f));
}

TEST_F(QDoubleSliderTest, NonPositiveStepsAreIgnored) {
  for (double step : {0.0, -0.5, std::nan("")}) {
    // A zero, negative or NaN step is ignored, leaving 0.1f and 10 positions.
    slider.setSingleStep(step);
    EXPECT_EQ(slider.singleStep(), static_cast<double>(0.1f));
    EXPECT_EQ(slider.QSlider::maximum(), 10);
  }
}

TEST_F(QDoubleSliderTest, MaximumBelowMinimumLeavesOnePosition) {
  // A minimum of 2 above the maximum of 1 collapses the slider to the single position 0.
  slider.setMinimum(2);
  EXPECT_EQ(slider.QSlider::minimum(), 0);
  EXPECT_EQ(slider.QSlider::maximum(), 0);
}

class QDoubleCompositeBoxTest : public GuiTest {
protected:
  QDoubleCompositeBox box{"c", "s", nullptr};
  QDoubleSlider* slider() { return box.findChild<QDoubleSlider*>(); }
  QDoubleSpinBox* spinBox() { return box.findChild<QDoubleSpinBox*>(); }
};

TEST_F(QDoubleCompositeBoxTest, SetValueSnapsTheValueButNotTheSpinBox) {
  QSignalSpy spy(&box, &QDoubleCompositeBox::valueChanged);
  // 0.57 snaps the slider to position 6 (6 × 0.1f), but the spin box keeps 0.57 and no signal is
  // sent.
  box.setValue(0.57);
  EXPECT_EQ(box.getValue(), static_cast<double>(6 * 0.1f));
  EXPECT_DOUBLE_EQ(spinBox()->value(), 0.57);
  EXPECT_EQ(spy.count(), 0);
}

TEST_F(QDoubleCompositeBoxTest, RangeAndStepSetBothChildren) {
  QSignalSpy spy(&box, &QDoubleCompositeBox::valueChanged);
  box.setMinimum(2);
  box.setMaximum(5);
  box.setSingleStep(0.5);
  // The range 2 to 5 in steps of 0.5 gives positions 0 to 6, each worth 2 + 0.5p.
  EXPECT_EQ(slider()->QSlider::maximum(), 6);
  for (int p = 0; p <= 6; ++p) {
    slider()->QSlider::setValue(p);
    EXPECT_DOUBLE_EQ(box.getValue(), 2 + 0.5 * p);
  }
  EXPECT_DOUBLE_EQ(spinBox()->minimum(), 2);
  EXPECT_DOUBLE_EQ(spinBox()->maximum(), 5);
  EXPECT_DOUBLE_EQ(spinBox()->singleStep(), 0.5);
  // A zero step is ignored by both children.
  box.setSingleStep(0);
  EXPECT_DOUBLE_EQ(spinBox()->singleStep(), 0.5);
  EXPECT_EQ(slider()->QSlider::maximum(), 6);
}

TEST_F(QDoubleCompositeBoxTest, EmissionOrder) {
  std::vector<double> sent;
  QObject::connect(&box, &QDoubleCompositeBox::valueChanged, [&](double v) { sent.push_back(v); });

  // A slider drag: the spin box's rounded value s', then the slider's s.
  slider()->setMaximum(10);
  // With a step of 1/3, position 1 emits the spin box's rounded 0.33 first, then the slider's
  // exact value.
  slider()->setSingleStep(1.0 / 3.0);
  slider()->QSlider::setValue(1);
  const double s = slider()->value();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_DOUBLE_EQ(sent[0], 0.33);
  EXPECT_EQ(sent[1], s);

  // A typed value off the grid: s, s, then v.
  sent.clear();
  box.setMinimum(0);
  box.setMaximum(1);
  box.setSingleStep(0.1);
  // 0.44 is off the 0.1 grid: the box emits 0.4 from the snapped spin box, then 4 × 0.1f from the
  // slider, then 0.44, and the spin box ends at 0.4.
  spinBox()->setValue(0.44);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_DOUBLE_EQ(sent[0], 0.4);
  EXPECT_EQ(sent[1], static_cast<double>(4 * 0.1f));
  EXPECT_DOUBLE_EQ(sent[2], 0.44);
  EXPECT_DOUBLE_EQ(spinBox()->value(), 0.4);
}

TEST_F(QDoubleCompositeBoxTest, WithoutTrackingADragEmitsOnRelease) {
  // Turning tracking off also turns off the spin box's keyboard tracking.
  box.setTracking(false);
  EXPECT_FALSE(spinBox()->keyboardTracking());
  QSignalSpy spy(&box, &QDoubleCompositeBox::valueChanged);
  slider()->setSliderDown(true);
  slider()->setSliderPosition(4);
  slider()->setSliderPosition(7);
  EXPECT_EQ(spy.count(), 0);
  // Positions set while the slider is held emit nothing; release emits 7 × 0.1f and moves the spin
  // box to 0.7.
  slider()->setSliderDown(false);
  ASSERT_GE(spy.count(), 1);
  EXPECT_DOUBLE_EQ(spy.last().at(0).toDouble(), static_cast<double>(7 * 0.1f));
  EXPECT_DOUBLE_EQ(spinBox()->value(), 0.7);
}

}  // namespace
