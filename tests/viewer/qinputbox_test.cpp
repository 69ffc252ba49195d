/*
 * Checks a captioned slider-and-spin-box input on the range -10 to 10. Setters called from code
 * clamp into the range without emitting valueChanged. A user edit in either child emits with the
 * box already holding the new value, and moves the other child along. The layout holds the caption
 * and suffix labels.
 */
#include "viewer/qinputbox.h"

#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>

#include "tests/guitesting.h"

namespace {

class QInputBoxTest : public GuiTest {
protected:
  // Caption "x ", range -10..10 and suffix " deg."; the helpers below take the first child of each
  // type.
  QInputBox box{"x ", nullptr, -10, 10, " deg."};
  QSlider* slider() { return box.findChild<QSlider*>(); }
  QSpinBox* spinBox() { return box.findChild<QSpinBox*>(); }
};

TEST_F(QInputBoxTest, SettersClampSilently) {
  QSignalSpy spy(&box, &QInputBox::valueChanged);
  struct Case {
    int given;
    int shown;
  };
  for (const Case c : {Case{5, 5}, Case{25, 10}, Case{-25, -10}}) {
    box.setValue(c.given);
    EXPECT_EQ(slider()->value(), c.shown);
    EXPECT_EQ(spinBox()->value(), c.shown);
    EXPECT_EQ(box.getValue(), c.shown);
  }
  box.setValue(8);
  // With the value at 8, lowering the maximum to 3 pulls the value down; raising the minimum to 4
  // then pushes it above the old maximum of 3.
  box.setMaximum(3);
  EXPECT_EQ(box.getValue(), 3);
  EXPECT_EQ(spinBox()->value(), 3);
  box.setMinimum(4);
  EXPECT_EQ(box.getValue(), 4);
  EXPECT_EQ(spinBox()->value(), 4);
  // Neither setValue nor the range clamps emitted anything.
  EXPECT_EQ(spy.count(), 0);
}

TEST_F(QInputBoxTest, UserChangesEmitOnceAndKeepTheChildrenTogether) {
  QSignalSpy spy(&box, &QInputBox::valueChanged);
  // Receivers read the box: it must already hold the new value.
  std::vector<int> seen;
  QObject::connect(&box, &QInputBox::valueChanged, [&] { seen.push_back(box.getValue()); });
  slider()->setValue(7);
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.takeFirst().at(0).toInt(), 7);
  EXPECT_EQ(spinBox()->value(), 7);

  spinBox()->selectAll();
  QTest::keyClicks(spinBox(), "-4");
  QTest::keyClick(spinBox(), Qt::Key_Return);
  EXPECT_EQ(slider()->value(), -4);
  // Typing may emit for intermediate text as well, so only the last emission is pinned.
  ASSERT_GE(spy.count(), 1);
  EXPECT_EQ(spy.last().at(0).toInt(), -4);
  EXPECT_EQ(seen.front(), 7);
  EXPECT_EQ(seen.back(), -4);
}

TEST_F(QInputBoxTest, LayoutShowsCaptionSliderSpinBoxSuffix) {
  const auto labels = box.findChildren<QLabel*>();
  QStringList texts;
  for (const QLabel* label : labels) texts << label->text();
  EXPECT_TRUE(texts.contains("x "));
  EXPECT_TRUE(texts.contains(" deg."));
  EXPECT_EQ(slider()->minimum(), -10);
  EXPECT_EQ(spinBox()->maximum(), 10);
  EXPECT_EQ(slider()->orientation(), Qt::Horizontal);
  EXPECT_EQ(box.getValue(), 0);
}

}  // namespace
