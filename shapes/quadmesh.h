// QuadMesh<T>: a curve stack whose curves all have the same number of
// vertices, read as a surface of quadrilaterals (height = curves, width =
// vertices per curve; kind 4 closed, 5 open; ".qm" files). It owns three
// optional attachments: an integer mesh of per-vertex colours (red, green,
// blue) and two caps, small meshes that close the first and the last curve
// of a closed mesh. The caps are also listed, not owned, in the extensions
// set, so that operator/= divides them with the curves. The viewer opens
// ".qm" files into it and draws it; shape sets match and average it.
#ifndef CORVANE_SHAPES_QUADMESH_H
#define CORVANE_SHAPES_QUADMESH_H

#include <iosfwd>
#include <string>
#include <vector>

#include "shapes/curvestack.h"

class Colormap;
template <typename T>
class Matrix;
template <typename T>
class TriMesh;

template <typename T>
class QuadMesh : public CurveStack<T> {
public:
  // Empty and closed; no colours, no caps.
  QuadMesh();
  // height curves of width vertices on one new server.
  QuadMesh(int space, int height, int width, int capacity, int growth, bool open);
  // Shares the stack's server; SizeError when its curves differ in size.
  explicit QuadMesh(const CurveStack<T>& stack);
  // Reads the file; errors propagate.
  explicit QuadMesh(const std::string& path);
  // Shares the curves' server; new caps and a new colour mesh.
  QuadMesh(const QuadMesh& other);
  ~QuadMesh() override;

  // The curves and copies of the other's caps; the colours stay this mesh's.
  QuadMesh& operator=(const QuadMesh& other);
  using CurveStack<T>::operator=;
  // The curves, then the caps and the colour mesh.
  void detach() override;
  Shape<T>* clone() const override;
  ShapeType getShapeType() const override {
    return this->open ? ShapeType::OpenQuadMesh : ShapeType::ClosedQuadMesh;
  }
  // Curve by curve and cap by cap, all or nothing: every pair is checked
  // before the first vertex changes. A cap without a counterpart in the
  // argument is dropped. std::bad_cast for an argument of another kind.
  void operator+=(const Shape<T>& shape) override;
  void operator-=(const Shape<T>& shape) override;
  // The stack body with equal-size levels; open exactly when the code is 5.
  // Caps and colours stay; a failed read leaves the mesh as it was.
  int read(std::istream& in) override;

  // Vertices of curve 0; 0 without curves.
  int getWidth() const;

  bool hasBeginCap() const { return beginCap != nullptr; }
  bool hasEndCap() const { return endCap != nullptr; }
  bool hasAnyCap() const { return hasBeginCap() || hasEndCap(); }
  bool hasAllCaps() const { return hasBeginCap() && hasEndCap(); }
  QuadMesh* getBeginCap() { return beginCap; }
  const QuadMesh* getBeginCap() const { return beginCap; }
  QuadMesh* getEndCap() { return endCap; }
  const QuadMesh* getEndCap() const { return endCap; }
  void destroyBeginCap();
  void destroyEndCap();
  void destroyCaps();

  // Adopts a colour mesh of this mesh's height and width (SizeError, nothing
  // changed, otherwise); null drops the colours.
  void setVertexColors(QuadMesh<int>* colors);
  QuadMesh<int>* getVertexColors() { return vertexColors; }
  const QuadMesh<int>* getVertexColors() const { return vertexColors; }
  bool hasVertexColors() const { return vertexColors != nullptr; }

  // Curve insertions that keep the width and drop the cap of the end they
  // change. They hide the stack insertions; through a CurveStack reference
  // those still add curves of any size and leave the caps alone.
  void prepend(const Curve<T>& curve);
  void append(const Curve<T>& curve);
  // Before the curve at index, 0 ... height (UsageError otherwise).
  void insert(int index, const Curve<T>& curve);

  // Caps of a closed mesh: 10 rings from the boundary curve shrinking to 1 %
  // about its centroid. An open mesh keeps what it has. On failure the old
  // cap stays.
  void buildCaps();
  void buildBeginCap();
  void buildEndCap();
  // Fills cap (of any height, curves of the curve's size) as the cap of
  // curve and lists it in this mesh's extensions.
  void buildCap(const Curve<T>& curve, QuadMesh& cap);
  // Turns the caps into curves of the mesh (tips first and last), then
  // destroys them. Closure mismatch: TypeError, nothing changed.
  void extendToCaps();

  // The cyclic shift of the vertex numbering of this closed mesh that best
  // matches other's (largest sum of dot products; the smallest on ties).
  unsigned int findMatch(const QuadMesh& other) const;
  // Applies that shift to the curves, the caps and the colours.
  unsigned int match(const QuadMesh& other);
  // Vertex-wise mean, caps included where every mesh has them, no colours.
  static QuadMesh mean(std::vector<const QuadMesh*>& meshes);
  // height × width mean squared distances of the list's vertices from mesh's.
  static Matrix<T> varianceMap(const QuadMesh& mesh, const std::vector<const QuadMesh*>& meshes);
  // For every vertex, (curve, vertex) of the nearest vertex of other.
  QuadMesh<int> closestPointMap(const QuadMesh& other) const;

  // Two triangles per quadrilateral, strip by strip, each strip's closing
  // pair last, on copies of the vertices; caps and colours stay behind and
  // the flag has no effect. Needs three-dimensional vertices.
  TriMesh<T> toTriMesh(const bool flag) const;
  // The colour mesh of a matrix of per-vertex values (row = curve) through
  // entries 0 ... 255 of colormap, the smallest value on 0, the largest on 255.
  static QuadMesh<int> buildVertexColors(const Matrix<T>& values, const Colormap& colormap);

private:
  void combine(const QuadMesh& other, bool subtract);
  // The checks of combine, in the order it would meet a failure.
  void checkCombination(const QuadMesh& other, bool subtract) const;
  void combineChecked(const QuadMesh& other, bool subtract);
  void checkCurveSize(const Curve<T>& curve, const char* where) const;
  // The new cap, complete, then stored in place of the old one.
  void replaceCap(QuadMesh*& field, const Curve<T>& boundary);
  void fillCap(const Curve<T>& curve, QuadMesh& cap) const;
  void setCap(QuadMesh*& field, QuadMesh* cap);
  void destroyCap(QuadMesh*& field);

  QuadMesh<int>* vertexColors;
  QuadMesh* beginCap;
  QuadMesh* endCap;
};

#endif
