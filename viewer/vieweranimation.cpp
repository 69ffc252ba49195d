/*
 * Drives the animation from a QTimer whose timeout calls makeOneStep. That moves the position
 * forward or back by the step size and hands it to setCurrentIndex. setCurrentIndex resolves a
 * position past either end by stopping, wrapping or turning back, as the config says. It then
 * shows the shape painters inside the window that starts at the current index, hides the rest, and
 * emits the index. Painters are held by raw pointer, so a painter that goes away must go through
 * removePainter before the next tick.
 */
#include "viewer/vieweranimation.h"

#include <QTimer>
#include <algorithm>

#include "support/arithmetic.h"
#include "viewer/guiboundary.h"
#include "viewer/shapeviewerpaintergl.h"

ViewerAnimation::ViewerAnimation() : currentIndex(0), timer(new QTimer(this)), forward(true) {
  connect(timer, &QTimer::timeout, this, &ViewerAnimation::makeOneStep);
}

ViewerAnimation::~ViewerAnimation() = default;

void ViewerAnimation::setConfig(const ViewerAnimationConfig& c) {
  // A stopped timer gets the new timeout when toggle starts it.
  if (c.getTimeout() != config.getTimeout() && timer->isActive()) timer->setInterval(c.getTimeout());
  config = c;
}

bool ViewerAnimation::isRunning() const { return timer->isActive(); }

void ViewerAnimation::setPainters(const std::vector<PainterGL<float>*>& list) { painters = list; }

int ViewerAnimation::timerInterval() const { return timer->interval(); }

void ViewerAnimation::toggle() {
  if (timer->isActive()) {
    timer->stop();
    return;
  }
  setCurrentIndex(0);
  forward = true;
  timer->start(config.getTimeout());
}

void ViewerAnimation::removePainter(PainterGL<float>& painter) {
  painters.erase(std::remove(painters.begin(), painters.end(), &painter), painters.end());
}

void ViewerAnimation::makeOneStep() {
  const int step = config.getStepSize();
  setCurrentIndex(forward ? wrapAdd(currentIndex, step) : wrapSub(currentIndex, step));
}

void ViewerAnimation::setCurrentIndex(int i) {
  atGuiBoundary([this, i] {
    const int n = static_cast<int>(painters.size());
    // Past the end without auto-repeat, the timer stops, visibilities stay as they are, and no
    // index is emitted.
    if (i >= n) {
      if (!config.isAutoRepeat()) {
        timer->stop();
        return;
      }
      if (config.isCircular()) {
        currentIndex = 0;
      } else {
        forward = false;
        // Turning back starts one before the last; with 5 painters and step 1, position 5 becomes
        // 3, so painter 4 is not shown twice in a row.
        currentIndex = n >= 2 ? n - 2 : 0;
      }
    } else {
      currentIndex = i;
      if (i < 0) {
        if (config.isCircular()) {
          // Wrapping below zero lands on the last painter: with 5 painters, position -1 becomes 4.
          currentIndex = n >= 1 ? n - 1 : 0;
        } else {
          forward = true;
          currentIndex = 0;
        }
      }
    }
    // The window spans currentIndex up to, but not including, this end, so stepSize painters are
    // visible at once.
    const int end = wrapAdd(currentIndex, config.getStepSize());
    for (int k = 0; k < n; ++k) {
      auto* shape = dynamic_cast<ShapeViewerPainterGL*>(painters[static_cast<std::size_t>(k)]);
      if (shape == nullptr || shape->getProxy() == nullptr) continue;
      ShapePainterGL<float>& proxy = *shape->getProxy();
      const bool visible = currentIndex <= k && k < end;
      // Only a change of visibility goes back to the proxy, so that display
      // lists are not rebuilt on every tick.
      if (proxy.getAttributes().useVisibility() && proxy.getAttributes().getVisibility() == visible) continue;
      // The attributes are copied, changed and set back whole, because the proxy only takes a
      // complete attribute set.
      ShapePainterAttributesGL attributes = proxy.getAttributes();
      attributes.setVisibility(visible);
      proxy.setAttributes(attributes);
    }
    emit currentIndexChanged(currentIndex);
  });
}
