// The viewer's controller: it owns the motions, the recorder, the animation
// and the landmark picker, creates the viewer's actions, holds the motion and
// animation settings and wires the canvas, the pose panel, the scale-bar
// panel and its companions together, so that none of them knows the others.
#ifndef CORVANE_VIEWER_VIEWERMEDIATOR_H
#define CORVANE_VIEWER_VIEWERMEDIATOR_H

#include <QObject>
#include <QString>
#include <optional>

#include "linalg/vremivector.h"

class KroRenderingVideo;
class LandmarksDelegate;
class Pose;
class QAction;
class QMenu;
class QWidget;
class ViewerAnimation;
class ViewerCanvasGL;
class ViewerPosePanel;
class ViewerRandomMotion;
class ViewerScaleBarPanel;
class ViewerSpinningMotion;

class ViewerMediator : public QObject {
  Q_OBJECT

public:
  explicit ViewerMediator(QWidget* parent);
  ~ViewerMediator() override;

  void setCanvas(ViewerCanvasGL& c);
  ViewerCanvasGL* getCanvas() const { return canvas; }
  void setPosePanel(ViewerPosePanel& p) { posePanel = &p; }
  ViewerPosePanel* getPosePanel() const { return posePanel; }
  void setScaleBarPanel(ViewerScaleBarPanel& p) { scaleBarPanel = &p; }
  // The canvas and the pose panel must be set first.
  virtual void initialize();
  QWidget* parentWidget() const;

  void populateFileMenu(QMenu& m);
  void populatePoseMenu(QMenu& m);
  void setScaling(const Vector<float>& s);

  int getRandomMotionAngle() const;
  int getMotionTimeout() const;
  void setRandomMotionAngle(int a);
  void setMotionTimeout(int t);

  ViewerRandomMotion& getRandomMotion() { return *randomMotion; }
  ViewerSpinningMotion& getSpinningMotion() { return *spinningMotion; }
  KroRenderingVideo& getVideoRecorder() { return *videoRecorder; }
  ViewerAnimation& getAnimation() { return *animation; }
  LandmarksDelegate* getLandmarksDelegate() const { return landmarksDelegate; }

  bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
  void resetPose();
  void setPose(const Pose& p);
  void setStandardPose1();
  void setStandardPose2();
  void setStandardPose3();
  void setRevStandardPose1();
  void setRevStandardPose2();
  void setRevStandardPose3();
  void uncroppedSnapshot();
  void videoStart();
  void toggleRandomMotion();
  void toggleSpinningMotion();
  void runRandomMotionAngleDialog();
  void runRandomMotionTimeoutDialog();
  void toggleAnimation();

protected:
  void createActions();
  // The integer dialog of the motion settings; empty when cancelled.
  std::optional<int> askMotionValue(const QString& label, int value, int minimum, int maximum) const;

  ViewerCanvasGL* canvas;
  ViewerPosePanel* posePanel;
  ViewerRandomMotion* randomMotion;
  ViewerSpinningMotion* spinningMotion;
  KroRenderingVideo* videoRecorder;
  ViewerAnimation* animation;
  ViewerScaleBarPanel* scaleBarPanel;
  LandmarksDelegate* landmarksDelegate;
  QAction* snapshotAction;
  QAction* croppedSnapshotAction;
  QAction* recordAction;
  QAction* randomMotionAction;
  QAction* spinningMotionAction;
  QAction* motionAngleAction;
  QAction* motionTimeoutAction;
  QAction* animationAction;
  QAction* standardPoseActions[6];
  QAction* saveLandmarksAction;
  QAction* clearLandmarksAction;
};

#endif
