// A motion that turns the scene by itself, one step per timer tick, from the
// rotation it was last given. The canvas, the pose panel and the other motion
// keep that rotation in step through setRotation, which never emits.
#ifndef CORVANE_VIEWER_VIEWERMOTION_H
#define CORVANE_VIEWER_VIEWERMOTION_H

#include <QObject>

#include "linalg/vremivector.h"

class Pose;
class QTimer;

class ViewerMotion : public QObject {
  Q_OBJECT

public:
  ViewerMotion();
  ~ViewerMotion() override;

  // On: starts the timer unless it already runs; off: stops it.
  void setActive(bool on);
  bool isActive() const;
  void toggle();

  void setAngle(int a) { angle = a; }
  int getAngle() const { return angle; }
  // A running timer takes a new interval at once.
  void setTimeout(int t);
  int getTimeout() const { return timeout; }

  const Vector<float>& getRotation() const { return rotation; }
  // The timer's id while it runs, -1 otherwise.
  int timerId() const;
  int timerInterval() const;

public slots:
  void setRotation(const Vector<float>& r);
  void setRotation(const Pose& pose);

signals:
  void rotationChanged(const Vector<float>& rotation);

protected slots:
  virtual void step() = 0;

protected:
  int angle;
  int timeout;
  QTimer* timer;
  Vector<float> rotation;
};

#endif
