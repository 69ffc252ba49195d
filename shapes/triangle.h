// Triangle<T>: one face of a triangle mesh, a closed three-vertex curve that
// owns no coordinates, only three indexes into a vertex server it usually
// shares with its mesh, so moving a mesh vertex moves every face using it.
// It answers the questions the meshes, the mesh queries and the quad-mesh
// painter ask of one face: normal, containment, segment crossing and
// closest point. Everything reads the coordinates afresh at each call.
#ifndef CORVANE_SHAPES_TRIANGLE_H
#define CORVANE_SHAPES_TRIANGLE_H

#include "linalg/vremivector.h"
#include "shapes/curve.h"
#include "shapes/edge.h"

template <typename T>
class Triangle : public Curve<T> {
public:
  // No server and no vertices: the caller sets both.
  Triangle();
  // Three vertices of dimension space on a new server of its own.
  explicit Triangle(int space);
  // Shares the server of vertices; the entries are the server indexes of its
  // vertex numbers i, j and k, which are not range-checked.
  Triangle(const Vertices<T>& vertices, int i, int j, int k);
  Triangle(const Triangle& other);
  ~Triangle() override;

  Shape<T>* clone() const override;

  // (V1 - V0) x (V2 - V1); its length is twice the area unless unit.
  Vector<T> normal(bool unit) const;
  // Where p lies against the triangle projected on the coordinates (i, j):
  // 1 strictly inside, 2 on an edge segment (or on a degenerate projection),
  // 0 outside.
  int projectionContains(const Vector<T>& p, int i, int j) const;
  // Whether p lies on the triangle, n being a normal of its plane; without n
  // the unnormalised normal is used, so the plane tolerance shrinks with the area.
  bool contains(const Vector<T>& p, const Vector<T>& n) const;
  bool contains(const Vector<T>& p) const;
  // 0 the segment misses, 1 it crosses strictly inside, 2 it meets an edge or
  // lies in the plane across an edge; out receives the crossing point.
  int intersects(const Edge<T>& edge, Vector<T>& out, const Vector<T>& n) const;
  int intersects(const Edge<T>& edge, Vector<T>& out) const;
  // The point of the triangle nearest to p into out; the distance returned.
  T closestPoint(const Vector<T>& p, Vector<T>& out) const;
  // The same region method with the edges e0 = V1 - V0 and e1 = V2 - V0 and
  // their products a = e0.e0, b = e0.e1, c = e1.e1, det = ac - bb given, as a
  // query that tabulated them passes them; only V0 is read from the server.
  T closestPoint(const Vector<T>& p, const Vector<T>& e0, const Vector<T>& e1, T a, T b, T c, T det,
                 Vector<T>& out) const;
  // The nearest point of the three edge segments, the first on ties: the
  // answer for a triangle without area.
  T edgeClosestPoint(const Vector<T>& p, Vector<T>& out) const;

  // Raw three-coordinate forms for loops over many faces, with the sums of
  // the vector forms in the same order, so the answers agree bit for bit.
  // The sign of the projected area of the closed curve (p, a, b) on (i, j),
  // as Curve<T>::projectedAreaSign gives it.
  static int areaSign(const T* p, const T* a, const T* b, int i, int j);
  // projectionContains for p against the face (v0, v1, v2).
  static int projectionContains(const T* p, const T* v0, const T* v1, const T* v2, int i, int j);
};

#endif
