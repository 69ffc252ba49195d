/*
 * Builds the slider and spin box, lays them out between caption and suffix, and links them so each
 * follows the other. The setters apply every change to both children through setSilently.
 */
#include "viewer/qdoublecompositebox.h"

#include <QDoubleSpinBox>

#include "viewer/qdoubleslider.h"
#include "viewer/compoundinput.h"

QDoubleCompositeBox::QDoubleCompositeBox(const QString& label, const QString& suffix, QWidget* parent)
    : QWidget(parent), slider(nullptr), spinBox(nullptr) {
  spinBox = new QDoubleSpinBox(this);
  slider = new QDoubleSlider(this);
  slider->setOrientation(Qt::Horizontal);
  slider->setMinimumWidth(100);

  layOutCompoundInput(*this, label, slider, spinBox, suffix);

  // The order of these connections fixes the order of the box's emissions.
  connect(slider, &QDoubleSlider::valueChanged, spinBox, &QDoubleSpinBox::setValue);
  connect(spinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), slider, &QDoubleSlider::setValue);
  // A slider move first sets the spin box, whose own change reaches the slider (already at that
  // value) and this box; the slider's emission to the box comes after.
  connect(slider, &QDoubleSlider::valueChanged, this, &QDoubleCompositeBox::valueChanged);
  connect(spinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &QDoubleCompositeBox::valueChanged);

  // The first range is 0 to 1 in steps of 0.1, which gives the slider positions 0 to 10.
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

// Only the spin box shows decimals.
void QDoubleCompositeBox::setDecimals(int decimals) { spinBox->setDecimals(decimals); }

void QDoubleCompositeBox::setTracking(bool on) {
  // With tracking off, the slider reports only on release, and the spin box only once editing
  // ends.
  slider->setTracking(on);
  spinBox->setKeyboardTracking(on);
}

double QDoubleCompositeBox::getValue() const { return slider->value(); }
