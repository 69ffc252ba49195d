// The scale bar: a measuring box placed in the scene by its corner and its
// extents, entered in the units of the shape files. The canvas draws in
// display coordinates (file coordinates times the display scaling of each
// axis); the panel converts both ways.
#ifndef CORVANE_VIEWER_VIEWERSCALEBARPANEL_H
#define CORVANE_VIEWER_VIEWERSCALEBARPANEL_H

#include <QFrame>

#include "linalg/vremivector.h"
#include "shapes/boundingbox.h"

class QCheckBox;
class QInputBox;

class ViewerScaleBarPanel : public QFrame {
  Q_OBJECT

public:
  explicit ViewerScaleBarPanel(QWidget* parent);
  ~ViewerScaleBarPanel() override;

  // Used by the next box change; emits nothing.
  void setScaling(const Vector<float>& s);

public slots:
  // The scene box in display coordinates: the boxes' ranges follow it (in
  // file units) without announcing anything; an empty box disables the panel.
  void setBoundingBox(const BoundingBox<float>& box);

signals:
  void scaleBarToggled(const bool on);
  void scaleBarChanged(const BoundingBox<float>& bar);

private slots:
  void valueChange();

private:
  QCheckBox* showScaleBar;
  QInputBox* positionX;
  QInputBox* positionY;
  QInputBox* positionZ;
  QInputBox* extentWidth;
  QInputBox* extentHeight;
  QInputBox* extentDepth;
  Vector<float> displayScaling;
};

#endif
