// Curve<T>: an ordered vertex list with a flag that says how it closes. An
// open curve is the polyline from the first vertex to the last (kind 1), a
// closed one the polygon with one more side back to the first (kind 0); both
// live in ".cv" files. Edges and triangles derive from it, and curve stacks
// hold curves as levels. Its edge walk hands out the sides one by one as an
// Edge<T> on the curve's own server, so writing through an edge moves the
// curve's vertices.
#ifndef CORVANE_SHAPES_CURVE_H
#define CORVANE_SHAPES_CURVE_H

#include <iosfwd>
#include <string>

#include "shapes/concreteedgeiterator.h"
#include "shapes/vertices.h"

template <typename T>
class Edge;

template <typename T>
class Curve : public Vertices<T> {
public:
  // An empty closed curve without a server.
  Curve();
  Curve(int space, int size, int capacity, int growth, bool open);
  // Shares the list's server and copies its indexes.
  Curve(const Vertices<T>& vertices, bool open);
  Curve(const Curve& other);
  // Reads the file; the type code decides the flag. Errors propagate.
  explicit Curve(const std::string& path);
  ~Curve() override;

  // Shares the other curve's server, copies its indexes and its flag;
  // std::bad_cast when the other is not a curve, nothing changed.
  void assign(const VertexClient<T>& other) override;
  Curve& operator=(const Curve& other);
  using Vertices<T>::operator=;

  Shape<T>* clone() const override;
  ShapeType getShapeType() const override { return open ? ShapeType::OpenCurve : ShapeType::ClosedCurve; }
  // The vertices body; the curve is open exactly when the code is 1.
  int read(std::istream& in) override;
  // A new, rewound CurveEdgeIterator owned by the caller.
  ConcreteEdgeIterator<T>* edgeIterator() override;
  ConcreteEdgeIterator<T>* edgeIterator() const override;

  void setOpen(bool value) { open = value; }
  bool isOpen() const { return open; }
  bool isClosed() const { return !open; }

  // The walk over the sides. It owns the one edge it hands out: every step
  // rewrites that edge's two indexes, so a pointer from current() shows the
  // next side after a step and dies when the walk ends or the iterator goes.
  // The curve must outlive the iterator.
  class CurveEdgeIterator : public ConcreteEdgeIterator<T> {
  public:
    explicit CurveEdgeIterator(const Curve& curve);
    ~CurveEdgeIterator() override;

    void operator++(int) override;
    void rewind() override;

    // Same curve object and same position; std::bad_cast when other is not
    // a curve edge iterator.
    bool operator==(const ConcreteEdgeIterator<T>& other) const;
    bool operator!=(const ConcreteEdgeIterator<T>& other) const;
    // This side comes just before (after) the other's on the same curve; on
    // a closed curve the last side and the first follow each other.
    bool isPrevious(const CurveEdgeIterator& other) const;
    bool isNext(const CurveEdgeIterator& other) const;
    bool isAdjacent(const CurveEdgeIterator& other) const;

    int getPosition() const { return position; }

  private:
    void dropEdge();

    int position;
    const Curve* curve;
    bool closingPending;
  };

protected:
  bool open;
};

#endif
