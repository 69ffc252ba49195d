#include "viewer/qinputbox.h"

#include <QSlider>
#include <QSpinBox>

#include "viewer/compoundinput.h"

QInputBox::QInputBox(const QString& label, QWidget* parent, int minimum, int maximum, const QString& suffix)
    : QWidget(parent), slider(nullptr), spinBox(nullptr) {
  slider = new QSlider(Qt::Horizontal, this);
  slider->setRange(minimum, maximum);
  slider->setPageStep(1);
  slider->setValue(0);
  slider->setMinimumWidth(100);
  spinBox = new QSpinBox(this);
  spinBox->setRange(minimum, maximum);
  spinBox->setSingleStep(1);
  spinBox->setValue(0);

  layOutCompoundInput(*this, label, slider, spinBox, suffix);

  // The other child follows (with its signals blocked) before the box
  // announces the change, so a receiver that reads getValue() sees the new
  // value whichever child the user moved; each change is announced once.
  connect(slider, &QSlider::valueChanged, this, &QInputBox::setValue);
  connect(spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &QInputBox::setValue);
  connect(slider, &QSlider::valueChanged, this, &QInputBox::valueChanged);
  connect(spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &QInputBox::valueChanged);
}

int QInputBox::getValue() const { return slider->value(); }

void QInputBox::setMinimum(int minimum) {
  setSilently([minimum](auto* w) { w->setMinimum(minimum); }, slider, spinBox);
}

void QInputBox::setMaximum(int maximum) {
  setSilently([maximum](auto* w) { w->setMaximum(maximum); }, slider, spinBox);
}

void QInputBox::setValue(int value) {
  setSilently([value](auto* w) { w->setValue(value); }, slider, spinBox);
}
