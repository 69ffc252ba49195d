/*
 * Converts the scale bar between the panel's boxes in file units and display coordinates.
 * valueChange forms the far corner as corner plus extents, then scales both corners per axis by
 * displayScaling before emitting. setBoundingBox divides the scene box by the same scaling to set
 * the boxes' ranges. The scaling starts at 1 on every axis, so until setScaling is called the two
 * kinds of units coincide.
 */
#include "viewer/viewerscalebarpanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "support/arithmetic.h"
#include "viewer/guiboundary.h"
#include "viewer/qinputbox.h"

ViewerScaleBarPanel::ViewerScaleBarPanel(QWidget* parent)
    : QFrame(parent),
      showScaleBar(nullptr),
      positionX(nullptr),
      positionY(nullptr),
      positionZ(nullptr),
      extentWidth(nullptr),
      extentHeight(nullptr),
      extentDepth(nullptr),
      displayScaling(3) {
  for (int i = 0; i < 3; ++i) displayScaling[i] = 1.0f;

  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox("Scale bar", this);
  layout->addWidget(group);
  auto* grid = new QGridLayout(group);
  showScaleBar = new QCheckBox("Show scale bar", group);
  positionX = new QInputBox("X", group, 0, 10, "");
  positionY = new QInputBox("Y", group, 0, 10, "");
  positionZ = new QInputBox("Z", group, 0, 10, "");
  extentWidth = new QInputBox("Width ", group, 0, 10, "");
  extentHeight = new QInputBox("Height", group, 0, 10, "");
  extentDepth = new QInputBox("Depth ", group, 0, 10, "");
  grid->addWidget(showScaleBar, 0, 0);
  QInputBox* const boxes[] = {positionX, positionY, positionZ, extentWidth, extentHeight, extentDepth};
  int row = 1;
  for (QInputBox* box : boxes) grid->addWidget(box, row++, 0);

  connect(showScaleBar, &QCheckBox::toggled, this, &ViewerScaleBarPanel::scaleBarToggled);
  for (QInputBox* box : boxes) connect(showScaleBar, &QCheckBox::toggled, box, &QWidget::setEnabled);
  for (QInputBox* box : boxes) connect(box, &QInputBox::valueChanged, this, &ViewerScaleBarPanel::valueChange);
  showScaleBar->setChecked(false);
}

ViewerScaleBarPanel::~ViewerScaleBarPanel() = default;

void ViewerScaleBarPanel::setScaling(const Vector<float>& s) { displayScaling = s; }

void ViewerScaleBarPanel::valueChange() {
  atGuiBoundary([this] {
    Vector<float> p(3);
    p[0] = static_cast<float>(positionX->getValue());
    p[1] = static_cast<float>(positionY->getValue());
    p[2] = static_cast<float>(positionZ->getValue());
    Vector<float> q(3);
    // For example, X 2 and width 3 with a scaling of 0.5 give a display x from 1 to 2.5.
    q[0] = p[0] + static_cast<float>(extentWidth->getValue());
    q[1] = p[1] + static_cast<float>(extentHeight->getValue());
    q[2] = p[2] + static_cast<float>(extentDepth->getValue());
    const BoundingBox<float> bar(p.pointwiseProduct(displayScaling), q.pointwiseProduct(displayScaling));
    emit scaleBarChanged(bar);
  });
}

void ViewerScaleBarPanel::setBoundingBox(const BoundingBox<float>& box) {
  atGuiBoundary([this, &box] {
    // An invalid box disables the whole panel and leaves the ranges as they were.
    if (!box.isValid()) {
      setEnabled(false);
      return;
    }
    // For example, a display x range of 0 to 8 with a scaling of 2 gives position limits of 0 to 4
    // and a width limit of 4.
    const BoundingBox<float> fileBox(box.getVertex1() / displayScaling, box.getVertex2() / displayScaling);
    QInputBox* const positions[] = {positionX, positionY, positionZ};
    QInputBox* const extents[] = {extentWidth, extentHeight, extentDepth};
    for (int axis = 0; axis < 3; ++axis) {
      positions[axis]->setMinimum(floatToInt(fileBox.min(axis)));
      positions[axis]->setMaximum(floatToInt(fileBox.max(axis)));
      // Only the extents' maximum follows the box; their minimum stays at the 0 set in the
      // constructor.
      extents[axis]->setMaximum(floatToInt(fileBox.width(axis)));
    }
    setEnabled(true);
  });
}
