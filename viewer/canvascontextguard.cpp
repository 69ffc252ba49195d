/*
 * Makes a widget's GL context current for nested scopes and puts back the context that was current
 * before the outermost scope.
 */
#include "viewer/canvascontextguard.h"

#include <QOpenGLContext>
#include <QOpenGLWidget>

CanvasContextGuard::CanvasContextGuard(QOpenGLWidget& w)
    : widget(w), depth(0), previousContext(nullptr), previousSurface(nullptr) {}

bool CanvasContextGuard::makeCurrent() {
  QOpenGLContext* own = widget.context();
  // The depth counts every call, even without a context; only the outermost call records the
  // previous context and surface.
  if (depth++ == 0) {
    previousContext = QOpenGLContext::currentContext();
    previousSurface = previousContext != nullptr ? previousContext->surface() : nullptr;
    if (own != nullptr) widget.makeCurrent();
  }
  // True only when the widget's own valid context is now current.
  return own != nullptr && own->isValid() && QOpenGLContext::currentContext() == own;
}

void CanvasContextGuard::doneCurrent() {
  // An extra call at depth 0 does nothing; inner scopes only step the depth down.
  if (depth == 0 || --depth > 0) return;
  QOpenGLContext* own = widget.context();
  if (own == nullptr || previousContext == own) return;
  if (previousContext != nullptr)
    previousContext->makeCurrent(previousSurface);
  else
    widget.doneCurrent();
}
