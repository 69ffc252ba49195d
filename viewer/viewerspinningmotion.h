// Spins the scene steadily about the vertical axis of the view: each step
// puts a turn about y before the current rotation.
#ifndef CORVANE_VIEWER_VIEWERSPINNINGMOTION_H
#define CORVANE_VIEWER_VIEWERSPINNINGMOTION_H

#include "viewer/viewermotion.h"

class ViewerSpinningMotion : public ViewerMotion {
  Q_OBJECT

public:
  ViewerSpinningMotion();
  ~ViewerSpinningMotion() override;

protected slots:
  void step() override;
};

#endif
