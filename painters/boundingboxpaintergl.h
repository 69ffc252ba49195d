// BoundingBoxPainterGL<T>: the twelve edges of an axis-aligned box as unlit
// coloured lines. The canvas keeps two: the outline of the scene and the
// scale bar. It draws its own copy of the box.
#ifndef CORVANE_PAINTERS_BOUNDINGBOXPAINTERGL_H
#define CORVANE_PAINTERS_BOUNDINGBOXPAINTERGL_H

#include "painters/paintergl.h"

template <typename T>
class BoundingBoxPainterGL : public PainterGL<T> {
 public:
  // Both corners (0, 0, 0), white, line width 1, active.
  BoundingBoxPainterGL();
  ~BoundingBoxPainterGL() override;

  void setBoundingBox(const BoundingBox<T>& b) { box = b; }
  const BoundingBox<T>& getBoundingBox() const { return box; }
  BoundingBox<T> boundingBox() const override { return box; }
  void setColor(const Vector<int>& c) { color = c; }
  const Vector<int>& getColor() const { return color; }
  void setLineWidth(float w) { lineWidth = w; }
  float getLineWidth() const { return lineWidth; }
  void setActive(bool a) { active = a; }
  bool isActive() const { return active; }

  // Nothing when inactive, for a zero diagonal or for corners of fewer than
  // three coordinates; SizeError before any GL call when the corners differ
  // in size. Leaves lighting enabled, and the line width and colour as set.
  void glDraw() const override;

 private:
  BoundingBox<T> box;
  Vector<int> color;
  float lineWidth;
  bool active;
};

#endif
