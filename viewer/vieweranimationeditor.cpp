/*
 * Shows an animation config in two spin boxes and two check boxes, and builds a new config from
 * their current values when asked. Only the widgets hold state, so getConfig returns exactly what
 * is on screen, including the user's edits.
 */
#include "viewer/vieweranimationeditor.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

ViewerAnimationEditor::ViewerAnimationEditor(QWidget* parent)
    : QFrame(parent),
      timeoutBox(new QSpinBox(this)),
      stepSizeBox(new QSpinBox(this)),
      autoRepeatBox(new QCheckBox("Automatically repeat", this)),
      circularBox(new QCheckBox("Circular animation", this)) {
  // setConfig clamps values outside these ranges, so a timeout of 5 reads back as 10 and a step of
  // 0 as 1.
  timeoutBox->setRange(10, 5000);
  stepSizeBox->setRange(1, 100);
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel("Timeout (ms)", this), 0, 0);
  grid->addWidget(timeoutBox, 0, 1);
  grid->addWidget(new QLabel("Step size", this), 1, 0);
  grid->addWidget(stepSizeBox, 1, 1);
  grid->addWidget(autoRepeatBox, 2, 0, 1, 2);
  grid->addWidget(circularBox, 3, 0, 1, 2);
}

ViewerAnimationEditor::~ViewerAnimationEditor() = default;

void ViewerAnimationEditor::setConfig(const ViewerAnimationConfig& config) {
  timeoutBox->setValue(config.getTimeout());
  stepSizeBox->setValue(config.getStepSize());
  autoRepeatBox->setChecked(config.isAutoRepeat());
  circularBox->setChecked(config.isCircular());
}

ViewerAnimationConfig ViewerAnimationEditor::getConfig() const {
  ViewerAnimationConfig config;
  config.setTimeout(timeoutBox->value());
  config.setStepSize(stepSizeBox->value());
  config.setAutoRepeat(autoRepeatBox->isChecked());
  config.setCircular(circularBox->isChecked());
  return config;
}
