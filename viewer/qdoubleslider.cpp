/*
 * Keeps the real range and steps as floats and maps them onto QSlider's integer positions. Every
 * setter recomputes the integer range and page step, and every integer change is emitted again as
 * its real value.
 */
#include "viewer/qdoubleslider.h"

#include <cmath>

#include "linalg/maths.h"

QDoubleSlider::QDoubleSlider(QWidget* parent)
    : QSlider(parent), minimumValue(0.0f), maximumValue(1.0f), pageStepValue(0.1f), singleStepValue(0.05f) {
  // Position 0 always stands for the minimum, and one integer step for one single step; only the
  // upper end moves.
  QSlider::setMinimum(0);
  QSlider::setSingleStep(1);
  connect(this, QOverload<int>::of(&QSlider::valueChanged), this, &QDoubleSlider::sliderChange);
}

void QDoubleSlider::setMinimum(double x) {
  minimumValue = static_cast<float>(x);
  updateProperties();
}

void QDoubleSlider::setMaximum(double x) {
  maximumValue = static_cast<float>(x);
  updateProperties();
}

void QDoubleSlider::setSingleStep(double x) {
  const auto step = static_cast<float>(x);
  if (!(step > 0.0f)) return;
  singleStepValue = step;
  updateProperties();
}

void QDoubleSlider::setPageStep(double x) {
  pageStepValue = static_cast<float>(x);
  updateProperties();
}

double QDoubleSlider::value() const {
  // For example, with minimum 0.5 and step 0.25, position 3 gives 3 * 0.25 + 0.5 = 1.25.
  return static_cast<float>(QSlider::value()) * singleStepValue + minimumValue;
}

void QDoubleSlider::setValue(double x) {
  // Values at or beyond either end are pinned to that end without any division. A value inside
  // takes the nearest position: with the settings above, 1.3 gives (1.3 - 0.5) / 0.25 = 3.2,
  // position 3, which reads back as 1.25.
  if (x <= minimumValue)
    QSlider::setValue(0);
  else if (x >= maximumValue)
    QSlider::setValue(QSlider::maximum());
  else
    QSlider::setValue(convertValue(static_cast<float>(x)));
}

void QDoubleSlider::sliderChange() { emit valueChanged(value()); }

int QDoubleSlider::convertValue(float x) const { return Maths::fround<float>((x - minimumValue) / singleStepValue); }

void QDoubleSlider::updateProperties() {
  // The page step is counted in positions: with the defaults, 0.1 / 0.05 gives 2.
  QSlider::setPageStep(Maths::fround<float>(pageStepValue / singleStepValue));
  // An upper end below 0 (maximum set below minimum for a moment) leaves the
  // single position 0: QSlider keeps the range ordered.
  QSlider::setRange(0, convertValue(maximumValue));
}
