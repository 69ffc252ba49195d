// PainterGL<T>: the one drawable the viewer canvas knows. It reports its
// bounding box, whether it is opaque, and draws itself with fixed-function
// GL into the current context. Every painter derives from it.
#ifndef CORVANE_PAINTERS_PAINTERGL_H
#define CORVANE_PAINTERS_PAINTERGL_H

#include <GL/gl.h>

#include "shapes/boundingbox.h"

template <typename T>
class PainterGL {
 public:
  virtual ~PainterGL();
  // The empty box (two corners of size 0).
  virtual BoundingBox<T> boundingBox() const;
  virtual bool isOpaque() const;
  // Draws nothing.
  virtual void glDraw() const;
};

// The byte GL receives for a colour element: its low eight bits, taken
// through the unsigned type so that negative and large values wrap cleanly.
inline GLubyte colorByte(int value) { return static_cast<GLubyte>(static_cast<unsigned int>(value) & 0xFFu); }

// A vertex's position as GL takes it, in single precision for every T;
// coordinates a vertex does not have count as 0.
struct PositionGL {
  GLfloat x, y, z;
};

template <typename T>
PositionGL positionGL(const Vector<T>& v) {
  const int n = v.getSize();
  return PositionGL{n > 0 ? static_cast<GLfloat>(v[0]) : 0.0f, n > 1 ? static_cast<GLfloat>(v[1]) : 0.0f,
                    n > 2 ? static_cast<GLfloat>(v[2]) : 0.0f};
}

template <typename T>
void glVertexOf(const Vector<T>& v) {
  const PositionGL p = positionGL(v);
  glVertex3f(p.x, p.y, p.z);
}

// Lines and points are lit but carry no normal of their own, and GL keeps
// the last normal sent, by whichever painter drew before. Sent before each
// batch of them, GL's initial normal makes their colour their own: the
// colour a lone line or point shape has always had.
inline void glLineAndPointNormal() { glNormal3f(0.0f, 0.0f, 1.0f); }

#endif
