// Edits an animation configuration; the spin boxes clamp what they are given
// to their ranges.
#ifndef CORVANE_VIEWER_VIEWERANIMATIONEDITOR_H
#define CORVANE_VIEWER_VIEWERANIMATIONEDITOR_H

#include <QFrame>

#include "viewer/vieweranimationconfig.h"

class QCheckBox;
class QSpinBox;

class ViewerAnimationEditor : public QFrame {
public:
  explicit ViewerAnimationEditor(QWidget* parent);
  ~ViewerAnimationEditor() override;

  void setConfig(const ViewerAnimationConfig& config);
  ViewerAnimationConfig getConfig() const;

private:
  QSpinBox* timeoutBox;
  QSpinBox* stepSizeBox;
  QCheckBox* autoRepeatBox;
  QCheckBox* circularBox;
};

#endif
