/*
 * Drives ParameterPanel as a user would, by picking entries in its combo boxes, and checks both
 * the widgets and every parameterDataChanged emission. The fixture records each emitted
 * ParameterData. It finds the parameter and colormap combos and the two range boxes by child
 * order. load fills the panel and then drops the emissions caused by filling, so each test counts
 * only what its own picks announce. The tests cover name order, steps and decimals derived from
 * the range, the colormap reset on a change of parameter, and when a slider drag is announced.
 */
#include "app/parameterpanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <cmath>

#include "tests/guitesting.h"
#include "viewer/qdoublecompositebox.h"
#include "viewer/qdoubleslider.h"

namespace {

ParameterData entry(const std::string& name, float low, float high) {
  ParameterData p;
  p.setName(name);
  p.updateMinimum(low);
  p.updateMaximum(high);
  return p;
}

class ParameterPanelTest : public GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    QObject::connect(&panel, &ParameterPanel::parameterDataChanged,
                     [this](const ParameterData& p) { emitted.push_back(p); });
    // The accessors below rely on this child order: the first combo is the parameter box and the
    // second the colormap box; the first range box holds the minimum and the second the maximum.
    boxes = panel.findChildren<QComboBox*>();
    composites = panel.findChildren<QDoubleCompositeBox*>();
  }
  QComboBox* parameterBox() const { return boxes.at(0); }
  QComboBox* colormapBox() const { return boxes.at(1); }
  QDoubleSpinBox* spin(int i) const { return composites.at(i)->findChild<QDoubleSpinBox*>(); }
  QDoubleSlider* slider(int i) const { return composites.at(i)->findChild<QDoubleSlider*>(); }
  // What the user does: a pick in the combo, announced by activation.
  void pick(QComboBox* box, const QString& text) {
    box->setCurrentText(text);
    // setCurrentText does not emit activated, so the signal is emitted by hand to stand for the
    // user's choice.
    emit box->activated(box->currentIndex());
  }
  void load(std::map<std::string, ParameterData> map) {
    panel.updateParameters(map);
    // updateParameters itself emits a change for the empty selection; clearing here keeps that
    // emission out of the counts.
    emitted.clear();
  }

  ParameterPanel panel{nullptr};
  std::vector<ParameterData> emitted;
  QList<QComboBox*> boxes;
  QList<QDoubleCompositeBox*> composites;
};

}  // namespace

TEST_F(ParameterPanelTest, StartsEmptyWithGreyAndTheFourMaps) {
  ASSERT_EQ(boxes.size(), 2);
  ASSERT_EQ(composites.size(), 2);
  QStringList maps;
  for (int i = 0; i < colormapBox()->count(); ++i) maps << colormapBox()->itemText(i);
  EXPECT_EQ(maps, (QStringList{"Grey", "Fire", "Thermal", "Temperature"}));
  EXPECT_EQ(colormapBox()->currentText(), "Grey");
  EXPECT_EQ(parameterBox()->count(), 0);
  const auto* tracking = panel.findChild<QCheckBox*>();
  EXPECT_EQ(tracking->text(), "Continuously update display");
  EXPECT_FALSE(tracking->isChecked());
  EXPECT_EQ(spin(0)->suffix(), "");
}

TEST_F(ParameterPanelTest, RefillingSortsNamesAndRemovesTheMaps) {
  panel.updateParameters({{"zeta", entry("zeta", 0, 1)}, {"Éclat", entry("Éclat", 0, 1)}, {"alpha", entry("alpha", 0, 1)}});
  QStringList names;
  for (int i = 0; i < parameterBox()->count(); ++i) names << parameterBox()->itemText(i);
  // An empty first entry stands for no parameter. The other names are ordered by code point, not
  // by locale, which puts "Éclat" after "zeta".
  EXPECT_EQ(names, (QStringList{"", "alpha", "zeta", QString::fromUtf8("Éclat")}));
  EXPECT_EQ(parameterBox()->currentText(), "");
  ASSERT_FALSE(emitted.empty());
  EXPECT_EQ(emitted.back().getName(), "");
  // With no parameter chosen, the colormap box and the range boxes are disabled.
  EXPECT_FALSE(colormapBox()->isEnabled());
  EXPECT_FALSE(composites.at(0)->isEnabled());
}

TEST_F(ParameterPanelTest, ChoosingAParameterSetsStepsAndRange) {
  const struct {
    float low, high;
    int decimals;
    double step;
  } cases[] = {{0, 5, 2, 0.01}, {0, 100, 1, 1}, {0, 2500, 1, 10}, {2, 2, 2, 0.01}, {0, 0.1f, 4, 0.0001}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.high);
    load({{"T", entry("T", c.low, c.high)}});
    pick(parameterBox(), "T");
    for (int i : {0, 1}) {
      EXPECT_EQ(spin(i)->decimals(), c.decimals);
      // The expected step goes through float before it is widened to double, so the test assumes
      // the panel computes the step in float.
      EXPECT_DOUBLE_EQ(spin(i)->singleStep(), static_cast<double>(static_cast<float>(c.step)));
      EXPECT_FLOAT_EQ(spin(i)->minimum(), c.low);
      EXPECT_FLOAT_EQ(spin(i)->maximum(), c.high);
    }
    EXPECT_FLOAT_EQ(spin(0)->value(), c.low);
    EXPECT_FLOAT_EQ(spin(1)->value(), c.high);
    // Each pick of a parameter announces exactly once, with the full range and the Grey map.
    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_EQ(emitted[0].getName(), "T");
    EXPECT_EQ(emitted[0].getColormapName(), "Grey");
    EXPECT_EQ(emitted[0].getMinimum(), c.low);
    EXPECT_EQ(emitted[0].getMaximum(), c.high);
    EXPECT_TRUE(colormapBox()->isEnabled());
  }
}

TEST_F(ParameterPanelTest, ColormapFollowsThePickAndResetsWithTheParameter) {
  load({{"T", entry("T", 0, 5)}, {"U", entry("U", 1, 2)}});
  pick(parameterBox(), "T");
  emitted.clear();
  // Changing the map announces once and keeps the range of the chosen parameter.
  pick(colormapBox(), "Fire");
  ASSERT_EQ(emitted.size(), 1u);
  EXPECT_EQ(emitted[0].getColormapName(), "Fire");
  EXPECT_EQ(emitted[0].getMinimum(), 0);
  EXPECT_EQ(emitted[0].getMaximum(), 5);
  emitted.clear();
  pick(parameterBox(), "U");
  pick(parameterBox(), "T");
  // Choosing another parameter and then coming back resets the map to Grey instead of remembering
  // Fire.
  EXPECT_EQ(colormapBox()->currentText(), "Grey");
  EXPECT_EQ(emitted.back().getColormapName(), "Grey");

  pick(parameterBox(), "");
  EXPECT_EQ(emitted.back().getName(), "");
  // Picking the empty entry announces an unnamed parameter and disables the maximum box.
  EXPECT_FALSE(composites.at(1)->isEnabled());
}

TEST_F(ParameterPanelTest, TrackingDecidesWhenASliderDragIsAnnounced) {
  load({{"T", entry("T", 0, 100)}});
  pick(parameterBox(), "T");
  // The range box reports a change through its slider and its spin box;
  // what counts is which values reach the maps.
  auto drag = [this] {
    emitted.clear();
    QDoubleSlider* s = slider(1);
    s->setSliderDown(true);
    s->setSliderPosition(s->sliderPosition() - 10);
    s->setSliderPosition(s->sliderPosition() - 10);
    s->setSliderDown(false);
    std::vector<float> maxima;
    for (const ParameterData& p : emitted)
      if (maxima.empty() || maxima.back() != p.getMaximum()) maxima.push_back(p.getMaximum());
    return maxima;
  };
  // Without tracking, only the value at release, 80, is announced. After the tracking box is
  // clicked, the second drag announces each step from 80, giving 70 and then 60, and any repeat of
  // 60 at release is folded away.
  EXPECT_EQ(drag(), (std::vector<float>{80}));
  panel.findChild<QCheckBox*>()->click();
  EXPECT_EQ(drag(), (std::vector<float>{70, 60}));
}

TEST(ParameterPanelStep, RuleOfTheDecimalLogarithm) {
  const struct {
    float low, high;
    int p;
  } cases[] = {{0, 5, -2}, {0, 100, 0}, {0, 2500, 1}, {0, 0.01f, -5}, {-1, 1, -2}, {3, 3, -2}, {5, 3, -2}, {0, 1e-30f, -30}, {-3e38f, 3e38f, -2}};
  // stepExponent is static and takes the bounds only. Empty, inverted and overflowing widths (such
  // as 3e38 minus −3e38) fall back to −2, the same as 0 to 5.
  for (const auto& c : cases) EXPECT_EQ(ParameterPanel::stepExponent(c.low, c.high), c.p) << c.high;
}
