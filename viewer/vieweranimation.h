// Plays a list of painters as a sequence: each tick shows a window of
// stepSize consecutive loaded shapes, hides the others and moves the window
// on, wrapping or turning back at the ends. Painters that are not loaded
// shapes keep their visibility but count for the positions.
#ifndef CORVANE_VIEWER_VIEWERANIMATION_H
#define CORVANE_VIEWER_VIEWERANIMATION_H

#include <QObject>
#include <vector>

#include "painters/paintergl.h"
#include "viewer/vieweranimationconfig.h"

class QTimer;

class ViewerAnimation : public QObject {
  Q_OBJECT

public:
  ViewerAnimation();
  ~ViewerAnimation() override;

  // A new timeout reaches a running timer at once.
  void setConfig(const ViewerAnimationConfig& c);
  const ViewerAnimationConfig& getConfig() const { return config; }
  bool isRunning() const;
  void setPainters(const std::vector<PainterGL<float>*>& list);
  const std::vector<PainterGL<float>*>& getPainters() const { return painters; }
  int getCurrentIndex() const { return currentIndex; }
  int timerInterval() const;
  // Running: stops. Otherwise starts forward from position 0.
  void toggle();

public slots:
  // Drops every entry of a painter that is going away.
  void removePainter(PainterGL<float>& painter);

signals:
  void currentIndexChanged(int index);

private slots:
  void makeOneStep();
  void setCurrentIndex(int i);

private:
  std::vector<PainterGL<float>*> painters;
  int currentIndex;
  ViewerAnimationConfig config;
  QTimer* timer;
  bool forward;
};

#endif
