// The canvas background: a colour (red, green, blue, alpha, 0..255) shown as a
// vertical gradient or uniformly, and the GL commands that paint it first in
// every frame. A plain value exchanged by the canvas and the pose panel.
#ifndef CORVANE_VIEWER_BACKGROUNDGL_H
#define CORVANE_VIEWER_BACKGROUNDGL_H

#include "linalg/vremivector.h"

class BackgroundGL {
public:
  BackgroundGL();

  const Vector<int>& getColor() const { return color; }
  // Pastes from index 0: three elements keep alpha; more than four raise
  // SizeError and change nothing.
  void setColor(const Vector<int>& c) { color.paste(0, c); }
  void setGradientEnabled(bool on) { gradientEnabled = on; }
  bool isGradientEnabled() const { return gradientEnabled; }

  // Into the current context. Leaves GL_PROJECTION as the matrix mode and the
  // model-view matrix at identity: the canvas sets both afterwards.
  void glDraw() const;

private:
  Vector<int> color;
  bool gradientEnabled;
};

#endif
