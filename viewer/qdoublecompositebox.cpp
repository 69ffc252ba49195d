#include "viewer/qdoublecompositebox.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>

#include "viewer/qdoubleslider.h"
#include "viewer/silently.h"

QDoubleCompositeBox::QDoubleCompositeBox(const QString& label, const QString& suffix, QWidget* parent)
    : QWidget(parent), slider(nullptr), spinBox(nullptr) {
  auto* caption = new QLabel(label, this);
  auto* suffixLabel = new QLabel(suffix, this);
  spinBox = new QDoubleSpinBox(this);
  slider = new QDoubleSlider(this);
  slider->setOrientation(Qt::Horizontal);
  slider->setMinimumWidth(100);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(caption);
  layout->addWidget(slider);
  layout->addWidget(spinBox);
  layout->addWidget(suffixLabel);

  // The order of these connections fixes the order of the box's emissions.
  connect(slider, &QDoubleSlider::valueChanged, spinBox, &QDoubleSpinBox::setValue);
  connect(spinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), slider, &QDoubleSlider::setValue);
  connect(slider, &QDoubleSlider::valueChanged, this, &QDoubleCompositeBox::valueChanged);
  connect(spinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &QDoubleCompositeBox::valueChanged);

  setMinimum(0);
  setMaximum(1);
  setSingleStep(0.1);
}

void QDoubleCompositeBox::setValue(double x) {
  setSilently([x](auto* w) { w->setValue(x); }, slider, spinBox);
}

void QDoubleCompositeBox::setMinimum(double x) {
  setSilently([x](auto* w) { w->setMinimum(x); }, slider, spinBox);
}

void QDoubleCompositeBox::setMaximum(double x) {
  setSilently([x](auto* w) { w->setMaximum(x); }, slider, spinBox);
}

void QDoubleCompositeBox::setSingleStep(double x) {
  // Ignored as a whole when the slider cannot take it.
  if (!(static_cast<float>(x) > 0.0f)) return;
  setSilently([x](auto* w) { w->setSingleStep(x); }, slider, spinBox);
}

void QDoubleCompositeBox::setDecimals(int decimals) { spinBox->setDecimals(decimals); }

void QDoubleCompositeBox::setTracking(bool on) {
  slider->setTracking(on);
  spinBox->setKeyboardTracking(on);
}

double QDoubleCompositeBox::getValue() const { return slider->value(); }
