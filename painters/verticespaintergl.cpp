/*
 * Draws a vertex set either as one batch of GL points or as a solid symbol moved to each vertex,
 * chosen by the vertex symbol attribute alone. glDrawVertices is the shared path that derived
 * painters call with their own vertex set.
 */
#include "painters/verticespaintergl.h"

template <typename T>
VerticesPainterGL<T>::VerticesPainterGL() {
  this->presetDisplayMode(DisplaySymbol);
}

template <typename T>
VerticesPainterGL<T>::~VerticesPainterGL() = default;

template <typename T>
void VerticesPainterGL<T>::setShape(const Shape<T>& s) {
  this->template attachAs<Vertices<T>>(s, "void VerticesPainterGL<T>::setShape(...)",
                                       "Non Vertices shape passed as function argument");
}

template <typename T>
void VerticesPainterGL<T>::glDrawShape() const {
  const auto* vertices = dynamic_cast<const Vertices<T>*>(this->shape);
  if (vertices != nullptr) glDrawVertices(*vertices);
}

template <typename T>
void VerticesPainterGL<T>::glDrawVertices(const Vertices<T>& vertices) const {
  const ShapePainterAttributesGL& a = this->attributes;
  // An undefined symbol, a dot or none all fall back to points; a sphere symbol gives one sphere
  // per vertex.
  if (a.useVertexSymbol() && a.getVertexSymbol() != SymbolDot && a.getVertexSymbol() != SymbolNone)
    glDrawSymbols(vertices);
  else
    glDrawPoints(vertices);
}

template <typename T>
void VerticesPainterGL<T>::glDrawPoints(const Vertices<T>& vertices) const {
  const int n = vertices.getSize();
  glLineAndPointNormal();
  glBegin(GL_POINTS);
  for (int i = 0; i < n; ++i) glVertexOf(vertices[i]);
  glEnd();
}

template <typename T>
void VerticesPainterGL<T>::glDrawSymbols(const Vertices<T>& vertices) const {
  const int n = vertices.getSize();
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  for (int i = 0; i < n; ++i) {
    const PositionGL p = positionGL(vertices[i]);
    // Push and pop keep each translation local, so every symbol sits at its own vertex rather than
    // at the running sum of the positions before it.
    glPushMatrix();
    glTranslatef(p.x, p.y, p.z);
    this->glDrawSymbol();
    glPopMatrix();
  }
  glDisable(GL_CULL_FACE);
}

template class VerticesPainterGL<float>;
template class VerticesPainterGL<double>;
template class VerticesPainterGL<long double>;
