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
#include <vector>

#include "shapes/concreteedgeiterator.h"
#include "shapes/vertices.h"

template <typename T>
class Edge;
template <typename T>
class CurveResampling;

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

  // Planar measures, in the plane whose first axis is coordinate i and whose
  // second is coordinate j; a counter-clockwise curve has a positive area.
  // The int instance refuses length, closestPoint and normals (TypeError).
  // Total length of the sides, over all coordinates.
  T length() const;
  // Twice the signed area; 0 for an open curve or fewer than 3 vertices.
  // Safe from several threads at once, raises nothing.
  T twiceArea(int i, int j) const;
  // 1, -1, or 0 within the dead zone of the type's epsilon. Safe from several
  // threads at once, raises nothing.
  int projectedAreaSign(int i, int j) const;
  bool isClockwise(int i, int j) const;
  // Reverses the vertex order when the sign disagrees; a sign of 0 changes
  // nothing.
  void setClockwise(bool clockwise, int i, int j);
  // The distance to the nearest point of the sides, which goes to closest;
  // -1 with closest untouched for a curve without sides.
  T closestPoint(const Vector<T>& point, Vector<T>& closest) const;
  // One 2-D unit normal per vertex, the tangent turned a quarter turn
  // counter-clockwise (inward on a counter-clockwise curve). One vertex gives
  // one zero normal.
  Vertices<T> normals(int i, int j) const;
  // The closed square with first corner (x, y), counter-clockwise for a
  // positive side.
  static Curve square(T x, T y, T side);

  // Crossings, cutting and containment in the plane (i, j). Two sides cross
  // when their projections meet, end points included; parallel sides never
  // do. The walks are exhaustive and allocate nothing per pair of sides.
  // Safe from several threads at once, raises nothing.
  bool intersects(const Curve& other, int i, int j) const;
  // Whether two sides that are neither the same nor adjacent cross.
  bool selfIntersects(int i, int j) const;
  // This curve's side numbers, ascending, once per crossing with other.
  std::vector<int> intersectionIndexes(const Curve& other, int i, int j) const;
  // Cuts at pairs of side numbers (a, b): piece p + 1 runs from the start of
  // side a to the end of side b, piece 0 keeps the rest with both cut
  // vertices. Every piece owns a copy of the server. A last unpaired entry is
  // ignored; a side number outside the curve raises UsageError.
  std::vector<Curve> split(const std::vector<int>& indexes) const;
  std::vector<Curve> split(const Curve& other, int i, int j) const;
  // One closed curve on a new server that runs through both, bridged twice
  // at their closest vertices.
  Curve join(const Curve& other) const;
  // Even-odd rule with a ray towards growing coordinate i. Every vertex of a
  // closed curve is inside; an open curve contains nothing.
  bool contains(const Vector<T>& point, int i, int j) const;
  // Every vertex of other inside and no sides crossing.
  bool contains(const Curve& other, int i, int j) const;

  // Resampling at equal arc-length steps into the target's own vertices,
  // which must not be this curve's. An open curve keeps both ends, a closed
  // one starts at its first vertex and divides the perimeter. A target or a
  // source without vertices raises UsageError before anything is written; a
  // source of one vertex or of no length gives copies of its vertex 0. The
  // int instance refuses (TypeError), an open curve after writing the ends.
  // Takes this curve's flag; the count is the target's.
  void resample(Curve& out) const;
  // A new curve on its own server of n vertices.
  Curve resample(int n) const;
  void resamplePolyline(Curve& out) const;
  void resamplePolygon(Curve& out) const;
  // Per vertex of this curve, its distance in the plane (i, j) to the line of
  // the matching side of resampled; errors[0] is 0. UsageError for a
  // resampled curve of fewer than two vertices.
  void resamplingError(const Curve& resampled, Vector<T>& errors, int i, int j) const;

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

private:
  friend class CurveResampling<T>;
  // r[0] = 0 and r[k] the length from vertex 0 to vertex k, summed side by
  // side in T; a closed curve gets the perimeter as one more entry.
  std::vector<T> arcLengths(bool closed) const;
  // out = a + (b - a)·(t - ra)/(rb - ra), coordinate by coordinate in this
  // order, with the factor computed once.
  static void interpolate(const Vector<T>& a, const Vector<T>& b, T ra, T rb, T t, Vector<T>& out);
  // The refusals shared by every resampler, before anything is written.
  static void requireVertices(int target, int source, const char* where);
  // Every vertex of out becomes a copy of v.
  static void fillWith(const Vector<T>& v, Curve& out);
};

#endif
