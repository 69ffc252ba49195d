/*
 * Rotates a view on a timer. Each tick of the owned QTimer, at the timeout interval, runs step()
 * inside atGuiBoundary. A motion is active exactly while its timer runs.
 */
#include "viewer/viewermotion.h"

#include <QTimer>

#include "viewer/guiboundary.h"
#include "viewer/pose.h"

ViewerMotion::ViewerMotion() : angle(1), timeout(50), timer(new QTimer(this)), rotation(3) {
  for (int i = 0; i < 3; ++i) rotation[i] = 0.0f;
  connect(timer, &QTimer::timeout, this, [this] { atGuiBoundary([this] { step(); }); });
}

ViewerMotion::~ViewerMotion() = default;

// Starting a motion that is already running leaves its timer as it is.
void ViewerMotion::setActive(bool on) {
  if (!on) {
    timer->stop();
  } else if (!timer->isActive()) {
    timer->start(timeout);
  }
}

bool ViewerMotion::isActive() const { return timer->isActive(); }

void ViewerMotion::toggle() { setActive(!isActive()); }

void ViewerMotion::setTimeout(int t) {
  if (t == timeout) return;
  timeout = t;
  // When stopped, the new timeout takes effect at the next start.
  if (timer->isActive()) timer->setInterval(t);
}

int ViewerMotion::timerId() const { return timer->timerId(); }

int ViewerMotion::timerInterval() const { return timer->interval(); }

void ViewerMotion::setRotation(const Vector<float>& r) {
  // Passing the motion's own rotation leaves it unchanged.
  if (&r == &rotation) return;
  atGuiBoundary([this, &r] { rotation = r; });
}

void ViewerMotion::setRotation(const Pose& pose) { setRotation(pose.getRotation()); }
