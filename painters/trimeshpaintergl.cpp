#include "painters/trimeshpaintergl.h"

#include <cstddef>
#include <memory>
#include <new>

#include "shapes/trimeshsmoothing.h"

namespace {

// The undefined count reads as -1, so that defining it as 0 counts as a
// change.
int countOrNone(bool defined, int count) { return defined ? count : -1; }

// The three vertex numbers of a triangle slot; false unless all of them name
// vertices of a mesh of n (a removed slot holds -1).
bool liveCorners(const Vector<int>& index, int n, int (&corners)[3]) {
  if (index.getSize() < 3) return false;
  for (int k = 0; k < 3; ++k) {
    corners[k] = index[k];
    if (corners[k] < 0 || corners[k] >= n) return false;
  }
  return true;
}

// What a vertex sends with each of its corners.
struct VertexGL {
  PositionGL position;
  PositionGL normal;
  GLubyte color[3];
};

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
  return this->fullyOpaque();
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
    // Cumulative: newV further passes on the positions as they are now.
    TriMeshSmoothing<T> smoothing;
    smoothing.setNumIterations(newV);
    smoothing.smooth(target);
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
  // Recorded, then replayed: the same first frame as compiling and
  // executing at once, which Mesa makes half as fast again.
  glNewList(list, GL_COMPILE);
  (this->*draw)();
  glEndList();
  glCallList(list);
}

template <typename T>
void TriMeshPainterGL<T>::glDrawSurface() const {
  const TriMesh<T>& m = mesh();
  const int n = m.getNumVertices();
  const int numNormals = m.getNumNormals();
  const TriMesh<int>* colors = m.getVertexColors();
  // A colour mesh shorter than the mesh is not read at all.
  if (colors != nullptr && colors->getNumVertices() < n) colors = nullptr;
  const GLubyte alpha = this->alphaByte();
  const auto gather = [&](int v) {
    VertexGL g{};
    g.position = positionGL(m[v]);
    if (v < numNormals) g.normal = positionGL(m.getNormal(v));
    if (colors != nullptr) {
      const Vector<int>& c = (*colors)[v];
      const int size = c.getSize();
      g.color[0] = colorByte(size > 0 ? c[0] : 0);
      g.color[1] = colorByte(size > 1 ? c[1] : 0);
      g.color[2] = colorByte(size > 2 ? c[2] : 0);
    }
    return g;
  };
  const auto send = [&](int v, const VertexGL& g) {
    if (colors != nullptr) glColor4ub(g.color[0], g.color[1], g.color[2], alpha);
    if (v < numNormals) glNormal3f(g.normal.x, g.normal.y, g.normal.z);
    glVertex3f(g.position.x, g.position.y, g.position.z);
  };
  // A closed mesh names each vertex in about six triangles, and every read
  // of a vertex, its normal or its colour goes through an index list and a
  // vertex server: each vertex is read once into one block, and the corners
  // are sent from there. Without the block, straight from the mesh.
  const std::unique_ptr<VertexGL[]> block(new (std::nothrow) VertexGL[static_cast<std::size_t>(n)]);
  if (block != nullptr)
    for (int v = 0; v < n; ++v) block[static_cast<std::size_t>(v)] = gather(v);
  const int triangles = m.getNumTriangles();
  glBegin(GL_TRIANGLES);
  for (int t = 0; t < triangles; ++t) {
    int corners[3];
    if (!liveCorners(m.getTriangleIndexes(t), n, corners)) continue;
    for (int v : corners) send(v, block != nullptr ? block[static_cast<std::size_t>(v)] : gather(v));
  }
  glEnd();
}

template <typename T>
void TriMeshPainterGL<T>::glDrawMesh() const {
  const TriMesh<T>& m = mesh();
  const int n = m.getNumVertices();
  const int triangles = m.getNumTriangles();
  glLineAndPointNormal();
  glBegin(GL_LINES);
  for (int t = 0; t < triangles; ++t) {
    int c[3];
    if (!liveCorners(m.getTriangleIndexes(t), n, c)) continue;
    glVertexOf(m[c[0]]);
    glVertexOf(m[c[1]]);
    glVertexOf(m[c[1]]);
    glVertexOf(m[c[2]]);
    glVertexOf(m[c[0]]);
    glVertexOf(m[c[2]]);
  }
  glEnd();
}

template class TriMeshPainterGL<float>;
template class TriMeshPainterGL<double>;
template class TriMeshPainterGL<long double>;
