// TriMeshPainterGL<T>: draws a triangle mesh as a lit surface with per-vertex
// normals and colours, as the wire mesh of its triangle edges, or, in the
// other display modes, as its vertices. The surface and the wire mesh are
// compiled into display lists once per change and replayed on every paint.
// It also applies the smoothing attributes to the mesh it paints, in place,
// so that every other user of the mesh (framing, ray picking, parametric
// maps) sees the smoothed mesh. The application makes one per loaded mesh.
#ifndef CORVANE_PAINTERS_TRIMESHPAINTERGL_H
#define CORVANE_PAINTERS_TRIMESHPAINTERGL_H

#include "painters/glcontextguard.h"
#include "painters/verticespaintergl.h"
#include "shapes/trimesh.h"

template <typename T>
class TriMeshPainterGL : public VerticesPainterGL<T> {
 public:
  // The default attributes with the surface display mode; display lists on.
  TriMeshPainterGL();
  // Deletes both lists (inside the guard); the mesh is not touched.
  ~TriMeshPainterGL() override;
  TriMeshPainterGL(const TriMeshPainterGL&) = delete;
  TriMeshPainterGL& operator=(const TriMeshPainterGL&) = delete;

  // The guard under which the destructor deletes the lists; null means the
  // caller makes the context current itself.
  void setContextGuard(GLContextGuard* g) { guard = g; }
  GLContextGuard* getContextGuard() const { return guard; }

  // True unless the transparency is defined and other than 255.
  bool isOpaque() const override;
  // TypeError for a shape that is not a triangle mesh, the previous one
  // kept; no smoothing is applied. Attaching the same mesh again rebuilds
  // the lists (after its colours changed, say).
  void setShape(const Shape<T>& s) override;
  // Installs the set, then smooths the attached mesh by the changed counts:
  // a new vertices-smoothing count smooths the positions by that many more
  // iterations and recomputes the normals; a new normals-smoothing count
  // alone recomputes the normals. Smoothing errors pass through with the set
  // already installed.
  void setAttributes(const ShapePainterAttributesGL& a) override;
  // Surface and mesh modes through their display lists; any other mode the
  // vertices.
  void glDrawShape() const override;
  // Triangles with per-vertex colour, normal and position.
  void glDrawSurface() const;
  // Every triangle's three edges as lines.
  void glDrawMesh() const;

  GLuint getSurfaceList() const { return surfaceList; }
  GLuint getEdgeMeshList() const { return edgeMeshList; }
  bool needsRebuild() const { return rebuild; }

 private:
  // Replays list, compiling it first when it is stale or missing.
  void drawThroughList(GLuint& list, void (TriMeshPainterGL::*draw)() const) const;
  const TriMesh<T>& mesh() const { return static_cast<const TriMesh<T>&>(*this->shape); }

  mutable GLuint edgeMeshList;
  mutable GLuint surfaceList;
  // One flag for both lists: every change of display mode passes through
  // setAttributes, which sets it again.
  mutable bool rebuild;
  GLContextGuard* guard;
};

#endif
