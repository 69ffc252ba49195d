#include "painters/trimeshpaintergl.h"

#include "support/arithmetic.h"

namespace {

// The undefined count reads as -1, so that defining it as 0 counts as a
// change.
int countOrNone(bool defined, int count) { return defined ? count : -1; }

}  // namespace

template <typename T>
TriMeshPainterGL<T>::TriMeshPainterGL() : edgeMeshList(0), surfaceList(0), rebuild(false), guard(nullptr) {
  ShapePainterAttributesGL preset(this->attributes);
  preset.setDisplayMode(DisplaySurface);
  TriMeshPainterGL<T>::setAttributes(preset);
  edgeMeshList = 0;
  surfaceList = 0;
  this->enableDisplayLists(true);
  rebuild = false;
}

template <typename T>
TriMeshPainterGL<T>::~TriMeshPainterGL() {
  if (edgeMeshList == 0 && surfaceList == 0) return;
  GLContextScope scope(guard);
  if (!scope.hasContext()) return;
  if (edgeMeshList != 0) glDeleteLists(edgeMeshList, 1);
  if (surfaceList != 0) glDeleteLists(surfaceList, 1);
}

template <typename T>
bool TriMeshPainterGL<T>::isOpaque() const {
  return !this->attributes.useTransparency() || this->attributes.getTransparency() == 255.0f;
}

template <typename T>
void TriMeshPainterGL<T>::setShape(const Shape<T>& s) {
  this->template attachAs<TriMesh<T>>(s, "void TriMeshPainterGL<T>::setShape(...)",
                                      "Non TriMesh shape passed as function argument");
  rebuild = true;
}

template <typename T>
void TriMeshPainterGL<T>::setAttributes(const ShapePainterAttributesGL& a) {
  const ShapePainterAttributesGL& old = this->attributes;
  const int oldV = countOrNone(old.useVerticesSmoothing(), old.getVerticesSmoothing());
  const int oldN = countOrNone(old.useNormalsSmoothing(), old.getNormalsSmoothing());
  const int newV = countOrNone(a.useVerticesSmoothing(), a.getVerticesSmoothing());
  const int newN = countOrNone(a.useNormalsSmoothing(), a.getNormalsSmoothing());
  ShapePainterGL<T>::setAttributes(a);
  rebuild = true;
  if (this->shape == nullptr) return;
  // The painter smooths the mesh it was given as const: by design it is the
  // application's own (non-const) mesh, and every user of it is meant to
  // see the change.
  TriMesh<T>& target = const_cast<TriMesh<T>&>(mesh());
  if (newV != oldV) {
    target.smoothNormals(newN);
  } else if (newN != oldN) {
    target.smoothNormals(newN);
  }
}

template <typename T>
void TriMeshPainterGL<T>::glDrawShape() const {
  if (this->shape == nullptr) return;
  switch (this->attributes.getDisplayMode()) {
    case DisplaySurface:
      drawThroughList(surfaceList, &TriMeshPainterGL::glDrawSurface);
      break;
    case DisplayMesh:
      drawThroughList(edgeMeshList, &TriMeshPainterGL::glDrawMesh);
      break;
    default:
      this->glDrawVertices(mesh());
      break;
  }
}

template <typename T>
void TriMeshPainterGL<T>::drawThroughList(GLuint& list, void (TriMeshPainterGL::*draw)() const) const {
  if (!this->isDisplayListEnabled()) {
    (this->*draw)();
    return;
  }
  if (rebuild) {
    glDeleteLists(list, 1);
    list = 0;
    rebuild = false;
  } else if (list != 0) {
    glCallList(list);
    return;
  }
  list = glGenLists(1);
  // No list name left: the mesh is still drawn, only not recorded.
  if (list == 0) {
    (this->*draw)();
    return;
  }
  glNewList(list, GL_COMPILE_AND_EXECUTE);
  (this->*draw)();
  glEndList();
}

// Both walks skip every slot whose vertex numbers are not those of live
// vertices of this mesh: removed triangles keep -1 there.

template <typename T>
void TriMeshPainterGL<T>::glDrawSurface() const {
  const TriMesh<T>& m = mesh();
  const int n = m.getNumVertices();
  const int numNormals = m.getNumNormals();
  const TriMesh<int>* colors = m.getVertexColors();
  // A colour mesh shorter than the mesh is not read at all.
  if (colors != nullptr && colors->getNumVertices() < n) colors = nullptr;
  const ShapePainterAttributesGL& a = this->attributes;
  // NaN counts as 0 and values beyond int saturate before the low byte.
  const GLubyte alpha = a.useTransparency() ? colorByte(floatToInt(a.getTransparency())) : GLubyte(255);
  const int triangles = m.getNumTriangles();
  glBegin(GL_TRIANGLES);
  for (int t = 0; t < triangles; ++t) {
    const Vector<int>& index = m.getTriangleIndexes(t);
    if (index.getSize() < 3) continue;
    const int corners[3] = {index[0], index[1], index[2]};
    if (corners[0] < 0 || corners[0] >= n || corners[1] < 0 || corners[1] >= n || corners[2] < 0 || corners[2] >= n)
      continue;
    for (int v : corners) {
      if (colors != nullptr) {
        const Vector<int>& c = (*colors)[v];
        const int size = c.getSize();
        glColor4ub(colorByte(size > 0 ? c[0] : 0), colorByte(size > 1 ? c[1] : 0), colorByte(size > 2 ? c[2] : 0),
                   alpha);
      }
      if (v < numNormals) {
        const PositionGL normal = positionGL(m.getNormal(v));
        glNormal3f(normal.x, normal.y, normal.z);
      }
      glVertexOf(m[v]);
    }
  }
  glEnd();
}

template <typename T>
void TriMeshPainterGL<T>::glDrawMesh() const {
  const TriMesh<T>& m = mesh();
  const int n = m.getNumVertices();
  const int triangles = m.getNumTriangles();
  glBegin(GL_LINES);
  for (int t = 0; t < triangles; ++t) {
    const Vector<int>& index = m.getTriangleIndexes(t);
    if (index.getSize() < 3) continue;
    const int i0 = index[0], i1 = index[1], i2 = index[2];
    if (i0 < 0 || i0 >= n || i1 < 0 || i1 >= n || i2 < 0 || i2 >= n) continue;
    glVertexOf(m[i0]);
    glVertexOf(m[i1]);
    glVertexOf(m[i1]);
    glVertexOf(m[i2]);
    glVertexOf(m[i0]);
    glVertexOf(m[i2]);
  }
  glEnd();
}

template class TriMeshPainterGL<float>;
template class TriMeshPainterGL<double>;
template class TriMeshPainterGL<long double>;
