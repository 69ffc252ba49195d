#include "painters/quadmeshpaintergl.h"

#include <cmath>

#include "painters/curvepaintergl.h"
#include "support/raise.h"
#include "support/sizeerror.h"
#include "support/typeerror.h"

namespace {

const char* const kSetShape = "void QuadMeshPainterGL<T>::setShape(...)";

// Whether every level of stack has exactly width vertices.
template <typename T>
bool levelsOfWidth(const VertexStack<T>& stack, int width) {
  for (int i = 0; i < stack.getHeight(); ++i)
    if (stack[i].getNumVertices() != width) return false;
  return true;
}

// The first three coordinates of v, missing ones 0.
template <typename T>
void point3(const Vector<T>& v, T (&p)[3]) {
  const int n = v.getSize();
  for (int k = 0; k < 3; ++k) p[k] = k < n ? v[k] : T(0);
}

// -unit((b - a) x (c - b)) into out, a zero cross product staying zero. The
// operations and their order are those of the triangle's normal and the
// vector's normalisation, so that the results are the same to the bit.
template <typename T>
void negatedUnitNormal(const Vector<T>& va, const Vector<T>& vb, const Vector<T>& vc, T* out) {
  T a[3], b[3], c[3];
  point3(va, a);
  point3(vb, b);
  point3(vc, c);
  const T d1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const T d2[3] = {c[0] - b[0], c[1] - b[1], c[2] - b[2]};
  T n[3] = {d1[1] * d2[2] - d1[2] * d2[1], d1[2] * d2[0] - d1[0] * d2[2], d1[0] * d2[1] - d1[1] * d2[0]};
  T sum = T(0);
  for (int k = 0; k < 3; ++k) sum = sum + n[k] * n[k];
  const T norm = std::sqrt(sum);
  if (norm > T(0))
    for (int k = 0; k < 3; ++k) n[k] = n[k] / norm;
  for (int k = 0; k < 3; ++k) out[k] = -n[k];
}

}  // namespace

template <typename T>
QuadMeshPainterGL<T>::NormalBuffer::NormalBuffer(int height, int width)
    : rowLength(std::size_t(2) * std::size_t(width) + 2),
      values(std::size_t(height + 1) * rowLength * 3, T(0)) {}

template <typename T>
QuadMeshPainterGL<T>::QuadMeshPainterGL() : normals(std::make_unique<QuadMesh<T>>()) {
  this->presetDisplayMode(DisplaySurface);
}

template <typename T>
QuadMeshPainterGL<T>::~QuadMeshPainterGL() = default;

template <typename T>
bool QuadMeshPainterGL<T>::isOpaque() const {
  return this->fullyOpaque();
}

template <typename T>
void QuadMeshPainterGL<T>::setShape(const Shape<T>& s) {
  const auto* typed = dynamic_cast<const QuadMesh<T>*>(&s);
  if (typed == nullptr) raise<TypeError>(kSetShape, "Non QuadMesh shape passed as function argument");
  const int h = typed->getHeight();
  const int w = typed->getWidth();
  // Strips and normals read w vertices of every level.
  if (!levelsOfWidth<T>(*typed, w)) raise<SizeError>(kSetShape, "Quad mesh levels differ in width");
  auto fresh = std::make_unique<QuadMesh<T>>(3, h, w, 0, 0, false);
  {
    NormalBuffer buffer(h, w);
    computeNormalBuffer(*typed, buffer);
    computeNormals(buffer, *fresh);
  }
  this->shape = typed;
  normals = std::move(fresh);
}

template <typename T>
void QuadMeshPainterGL<T>::computeNormalBuffer(const QuadMesh<T>& mesh, NormalBuffer& buffer) {
  const int h = mesh.getHeight();
  const int w = mesh.getWidth();
  const bool closed = !mesh.isOpen();
  for (int r = 0; r + 1 < h; ++r) {
    const Vertices<T>& L = mesh.VertexStack<T>::operator[](r);
    const Vertices<T>& U = mesh.VertexStack<T>::operator[](r + 1);
    for (int q = 1; q < w; ++q) {
      negatedUnitNormal(L[q - 1], L[q], U[q - 1], buffer.at(r, 2 * q));
      negatedUnitNormal(L[q], U[q], U[q - 1], buffer.at(r, 2 * q + 1));
    }
    // The wrap quad joins column w-1 back to column 0; it stands on both
    // sides. An open mesh keeps zeros there.
    if (closed && w >= 1) {
      negatedUnitNormal(L[w - 1], L[0], U[w - 1], buffer.at(r, 2 * w));
      negatedUnitNormal(L[0], U[0], U[w - 1], buffer.at(r, 2 * w + 1));
      for (int k = 0; k < 6; ++k) buffer.at(r, 0)[k] = buffer.at(r, 2 * w)[k];
    }
  }
  // Rows -1 and h-1 stay zero: no band lies below level 0 or above h-1.
}

template <typename T>
void QuadMeshPainterGL<T>::computeNormals(const NormalBuffer& B, QuadMesh<T>& normals) {
  const int h = normals.getHeight();
  const int w = normals.getWidth();
  for (int i = 0; i < h; ++i) {
    Vertices<T>& level = normals.VertexStack<T>::operator[](i);
    for (int j = 0; j < w; ++j) {
      // The two triangles of each of the four quads around the vertex, in
      // this order: the sum's rounding depends on it.
      const T* terms[8] = {B.at(i - 1, 2 * j),     B.at(i, 2 * j + 3),     B.at(i - 1, 2 * j + 1),
                           B.at(i - 1, 2 * j + 2), B.at(i - 1, 2 * j + 3), B.at(i, 2 * j),
                           B.at(i, 2 * j + 1),     B.at(i, 2 * j + 2)};
      T n[3] = {terms[0][0], terms[0][1], terms[0][2]};
      for (int t = 1; t < 8; ++t)
        for (int k = 0; k < 3; ++k) n[k] = n[k] + terms[t][k];
      T sum = T(0);
      for (int k = 0; k < 3; ++k) sum = sum + n[k] * n[k];
      const T norm = std::sqrt(sum);
      Vector<T>& out = level[j];
      for (int k = 0; k < 3; ++k) out[k] = norm > T(0) ? n[k] / norm : n[k];
    }
  }
}

template <typename T>
void QuadMeshPainterGL<T>::glDrawShape() const {
  if (this->shape == nullptr) return;
  const QuadMesh<T>& m = mesh();
  switch (this->attributes.getDisplayMode()) {
    case DisplaySurface:
      glDrawSurface();
      break;
    case DisplayMesh:
      glDrawMesh(m);
      break;
    default:
      CurveStackPainterGL<T>::glDrawShape();
      break;
  }
  const ShapePainterAttributesGL& a = this->attributes;
  if (a.hasBeginCapFlag() && a.getBeginCapFlag()) glDrawCap(m.getBeginCap());
  if (a.hasEndCapFlag() && a.getEndCapFlag()) glDrawCap(m.getEndCap());
}

template <typename T>
void QuadMeshPainterGL<T>::glDrawCap(const QuadMesh<T>* cap) const {
  // A cap with ragged levels would make its painter refuse it: skipped.
  if (cap == nullptr || !levelsOfWidth<T>(*cap, cap->getWidth())) return;
  QuadMeshPainterGL<T> painter;
  painter.setAttributes(this->attributes);
  painter.setShape(*cap);
  painter.glDraw();
}

template <typename T>
void QuadMeshPainterGL<T>::glDrawSurface() const {
  const QuadMesh<T>& m = mesh();
  const int h = m.getHeight();
  const int w = m.getWidth();
  // The normals were computed for the mesh as it was attached; a mesh that
  // has since changed its levels is not drawn as a surface rather than read
  // past its ends.
  if (h != normals->getHeight() || w != normals->getWidth() || !levelsOfWidth<T>(m, w)) return;
  const QuadMesh<int>* colors = m.getVertexColors();
  if (colors != nullptr && (colors->getHeight() != h || !levelsOfWidth<int>(*colors, w))) colors = nullptr;
  const GLubyte alpha = this->alphaByte();
  const bool closed = !m.isOpen();
  auto emit = [&](int k, int j) {
    if (colors != nullptr) {
      const Vector<int>& c = colors->VertexStack<int>::operator[](k)[j];
      const int size = c.getSize();
      glColor4ub(colorByte(size > 0 ? c[0] : 0), colorByte(size > 1 ? c[1] : 0), colorByte(size > 2 ? c[2] : 0),
                 alpha);
    }
    const PositionGL n = positionGL(normals->VertexStack<T>::operator[](k)[j]);
    glNormal3f(n.x, n.y, n.z);
    glVertexOf(m.VertexStack<T>::operator[](k)[j]);
  };
  for (int i = 1; i < h; ++i) {
    glBegin(GL_TRIANGLE_STRIP);
    for (int j = 0; j < w; ++j) {
      emit(i - 1, j);
      emit(i, j);
    }
    if (closed && w >= 1) {
      emit(i - 1, 0);
      emit(i, 0);
    }
    glEnd();
  }
}

template <typename T>
void QuadMeshPainterGL<T>::glDrawMesh(const QuadMesh<T>& m) const {
  const int h = m.getHeight();
  CurvePainterGL<T> painter;
  painter.setAttributes(this->attributes);
  for (int i = 0; i < h; ++i) {
    painter.setShape(m[i]);
    painter.glDraw();
  }
  if (h == 0) return;
  // Each column is an open polyline through vertex j of every level, on the
  // mesh's own vertices.
  const int w = m.getWidth();
  Curve<T> column(m.VertexStack<T>::operator[](0), true);
  column.setSize(h, false);
  for (int j = 0; j < w; ++j) {
    bool complete = true;
    for (int i = 0; i < h && complete; ++i) {
      const Vertices<T>& level = m.VertexStack<T>::operator[](i);
      complete = j < level.getNumVertices();
      if (complete) column.setIndex(i, level.getIndex(j));
    }
    if (!complete) continue;
    painter.setShape(column);
    painter.glDraw();
  }
}

template class QuadMeshPainterGL<float>;
template class QuadMeshPainterGL<double>;
template class QuadMeshPainterGL<long double>;
