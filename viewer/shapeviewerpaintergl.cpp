#include "viewer/shapeviewerpaintergl.h"

ShapeViewerPainterGL::ShapeViewerPainterGL() : selected(false), nameCounter(1), description(), proxy() {}

ShapeViewerPainterGL::~ShapeViewerPainterGL() = default;

BoundingBox<float> ShapeViewerPainterGL::boundingBox() const {
  if (!hasShape()) return BoundingBox<float>();
  return proxy->getShape().boundingBox();
}

bool ShapeViewerPainterGL::isOpaque() const { return hasShape() ? proxy->isOpaque() : true; }

void ShapeViewerPainterGL::glDraw() const {
  if (hasShape()) proxy->glDraw();
}

void ShapeViewerPainterGL::setProxy(ShapePainterGL<float>* painter) {
  if (painter != proxy.get()) proxy.reset(painter);
}
