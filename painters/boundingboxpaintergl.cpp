/*
 * Draws an axis-aligned box as unlit lines from the box, colour, line width and active flag that
 * the setters store. glDraw uses the first three coordinates of each corner, outlines the two
 * faces at z1 and z2, then joins their matching corners with four edges, twelve edges in all.
 */
#include "painters/boundingboxpaintergl.h"

namespace {

// A zero vector of three coordinates, used for both corners of the default box.
template <typename T>
Vector<T> origin() {
  Vector<T> v(3);
  v.setZeros();
  return v;
}

}  // namespace

template <typename T>
BoundingBoxPainterGL<T>::BoundingBoxPainterGL()
    : box(origin<T>(), origin<T>()), color(std::vector<int>{255, 255, 255}), lineWidth(1.0f), active(true) {}

template <typename T>
BoundingBoxPainterGL<T>::~BoundingBoxPainterGL() = default;

template <typename T>
void BoundingBoxPainterGL<T>::glDraw() const {
  if (!active) return;
  // Raises for corners of different sizes; a NaN diagonal is drawn.
  if (box.diagonal() == T(0)) return;
  const Vector<T>& v1 = box.getVertex1();
  const Vector<T>& v2 = box.getVertex2();
  // diagonal() has already raised for corners of different sizes, so here v2 has as many
  // coordinates as v1.
  if (v1.getSize() < 3) return;
  const GLfloat x1 = static_cast<GLfloat>(v1[0]), y1 = static_cast<GLfloat>(v1[1]), z1 = static_cast<GLfloat>(v1[2]);
  const GLfloat x2 = static_cast<GLfloat>(v2[0]), y2 = static_cast<GLfloat>(v2[1]), z2 = static_cast<GLfloat>(v2[2]);
  // A colour of fewer than three components draws white, and alpha is always opaque.
  const bool rgb = color.getSize() >= 3;

  glLineWidth(lineWidth);
  glDisable(GL_LIGHTING);
  glColor4ub(rgb ? colorByte(color[0]) : 255, rgb ? colorByte(color[1]) : 255, rgb ? colorByte(color[2]) : 255, 255);
  // The face at z1, then the face at z2.
  for (const GLfloat z : {z1, z2}) {
    glBegin(GL_LINE_LOOP);
    glVertex3f(x1, y1, z);
    glVertex3f(x2, y1, z);
    glVertex3f(x2, y2, z);
    glVertex3f(x1, y2, z);
    glEnd();
  }
  // The four edges along z, given as vertex pairs from the face at z1 to the face at z2.
  glBegin(GL_LINES);
  glVertex3f(x1, y1, z1);
  glVertex3f(x1, y1, z2);
  glVertex3f(x2, y1, z1);
  glVertex3f(x2, y1, z2);
  glVertex3f(x2, y2, z1);
  glVertex3f(x2, y2, z2);
  glVertex3f(x1, y2, z1);
  glVertex3f(x1, y2, z2);
  glEnd();
  glEnable(GL_LIGHTING);
}

template class BoundingBoxPainterGL<float>;
template class BoundingBoxPainterGL<double>;
template class BoundingBoxPainterGL<long double>;
