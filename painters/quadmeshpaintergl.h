// QuadMeshPainterGL<T>: draws a quadrilateral mesh (a stack of h levels of w
// vertices, a tube when closed, a sheet when open) as a smooth lit surface of
// triangle strips, as a wire mesh of its levels and columns, or, in every
// other display mode, as the curve-stack painter draws its levels; then its
// begin and end caps when the attributes ask for them. The per-vertex
// normals are computed when the mesh is attached and kept in a normal mesh
// of the painter's own. The application makes one per loaded quad mesh.
#ifndef CORVANE_PAINTERS_QUADMESHPAINTERGL_H
#define CORVANE_PAINTERS_QUADMESHPAINTERGL_H

#include <memory>
#include <vector>

#include "painters/curvestackpaintergl.h"
#include "shapes/quadmesh.h"

template <typename T>
class QuadMeshPainterGL : public CurveStackPainterGL<T> {
 public:
  // The default attributes with the surface display mode; no shape, an
  // empty normal mesh.
  QuadMeshPainterGL();
  ~QuadMeshPainterGL() override;

  // True unless the transparency is defined and other than 255.
  bool isOpaque() const override;
  // Attaches a quad mesh and computes its vertex normals from the current
  // positions. TypeError for another kind of shape, SizeError for levels of
  // different sizes; either keeps the previous shape and normals.
  void setShape(const Shape<T>& s) override;
  // Surface, mesh or curve-stack drawing by the display mode (an undefined
  // mode draws as the curve stack), then the caps. Throws nothing.
  void glDrawShape() const override;
  // One triangle strip per pair of neighbouring levels.
  void glDrawSurface() const;

  // Vertex j of level i holds the normal of that vertex of the mesh.
  const QuadMesh<T>& getNormals() const { return *normals; }

 private:
  // The triangle normals around every quad, negated: rows -1 to h-1 of
  // entries 0 to 2w+1, three values each, in one block. It lives only while
  // setShape runs.
  class NormalBuffer {
   public:
    NormalBuffer(int height, int width);
    T* at(int row, int entry) { return &values[(std::size_t(row + 1) * rowLength + std::size_t(entry)) * 3]; }
    const T* at(int row, int entry) const {
      return &values[(std::size_t(row + 1) * rowLength + std::size_t(entry)) * 3];
    }

   private:
    std::size_t rowLength;
    std::vector<T> values;
  };

  static void computeNormalBuffer(const QuadMesh<T>& mesh, NormalBuffer& buffer);
  static void computeNormals(const NormalBuffer& buffer, QuadMesh<T>& normals);
  void glDrawMesh(const QuadMesh<T>& mesh) const;
  void glDrawCap(const QuadMesh<T>* cap) const;
  const QuadMesh<T>& mesh() const { return static_cast<const QuadMesh<T>&>(*this->shape); }

  std::unique_ptr<QuadMesh<T>> normals;
};

#endif
