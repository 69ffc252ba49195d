/*
 * Hands the bounding box, opacity and drawing to the owned proxy when it holds a shape. Otherwise
 * it answers as an empty, opaque painter that draws nothing.
 */
#include "viewer/shapeviewerpaintergl.h"

ShapeViewerPainterGL::ShapeViewerPainterGL() : selected(false), nameCounter(1), description(), proxy() {}

ShapeViewerPainterGL::~ShapeViewerPainterGL() = default;

BoundingBox<float> ShapeViewerPainterGL::boundingBox() const {
  if (!hasShape()) return BoundingBox<float>();
  // The proxy's box leaves out vertices that are not finite.
  return proxy->boundingBox();
}

bool ShapeViewerPainterGL::isOpaque() const { return hasShape() ? proxy->isOpaque() : true; }

void ShapeViewerPainterGL::glDraw() const {
  if (hasShape()) proxy->glDraw();
}

void ShapeViewerPainterGL::setProxy(ShapePainterGL<float>* painter) {
  // The identity check keeps reset() from deleting the painter just passed in.
  if (painter != proxy.get()) proxy.reset(painter);
}
