// Edge<T>: a straight segment, an open curve of exactly two index entries, a
// (entry 0) and b (entry 1), on a server it may share. Curve edge walks hand
// them out, and the planar curve geometry, plane cuts and ray picking work
// edge by edge. The parameter t names the point a + t (b - a). All queries
// compare exactly, without tolerance, and read the ends anew each time.
#ifndef CORVANE_SHAPES_EDGE_H
#define CORVANE_SHAPES_EDGE_H

#include "shapes/curve.h"

template <typename T>
class Edge : public Curve<T> {
public:
  // An empty open curve: no server, no index.
  Edge();
  // A new server of two vertices (capacity and growth 2), indexes {0, 1};
  // the caller writes both ends.
  explicit Edge(int space);
  // On the list's server, from the list's vertex at position i to the one
  // at position j; the positions are not checked.
  Edge(const Vertices<T>& list, int i, int j);
  Edge(const Edge& other);
  ~Edge() override;

  Edge& operator=(const Edge& other);
  using Curve<T>::operator=;

  Shape<T>* clone() const override;

  // The point of the segment nearest to p goes to out; returns the
  // parameter of p's projection on the line, not clamped. An edge whose ends
  // coincide gives t = 0 and out = a.
  T closestPoint(const Vector<T>& p, Vector<T>& out) const;
  // Cut with the plane n.x = d: 0 no point, 1 one point (to out), 2 the
  // whole edge lies in the plane (out = a). out is untouched for 0. The int
  // instance raises TypeError.
  int intersects(const Vector<T>& n, T d, Vector<T>& out) const;
  // Whether this segment and the other, projected on coordinates i and j,
  // meet, end points included; a null out asks only for the answer, a given
  // one receives the meeting point as a 2-vector. Parallel segments never
  // meet.
  bool projectionIntersects(const Edge& other, int i, int j, Vector<T>* out) const;
  // The same with the whole line through the other edge.
  bool projectionIntersectsLine(const Edge& other, int i, int j, Vector<T>* out) const;

private:
  bool projectionCrossing(const Edge& other, int i, int j, Vector<T>* out, bool segment) const;
};

#endif
