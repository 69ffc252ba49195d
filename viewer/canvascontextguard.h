// The canvas's GL context guard: the context-owning painters make the canvas's
// context current through it outside painting. Scopes nest: the outermost one
// remembers which context was current before and puts it back at its end, so
// an inner scope never releases a context that an outer one still needs.
#ifndef CORVANE_VIEWER_CANVASCONTEXTGUARD_H
#define CORVANE_VIEWER_CANVASCONTEXTGUARD_H

#include "painters/glcontextguard.h"

class QOpenGLContext;
class QOpenGLWidget;
class QSurface;

class CanvasContextGuard : public GLContextGuard {
public:
  explicit CanvasContextGuard(QOpenGLWidget& widget);

  bool makeCurrent() override;
  void doneCurrent() override;

private:
  QOpenGLWidget& widget;
  int depth;
  QOpenGLContext* previousContext;
  QSurface* previousSurface;
};

#endif
