// CurveStack<T>: a vertex stack whose levels are curves, all open or all
// closed as the stack's one flag says (kinds 3 and 2, ".cs" files): typically
// the contours of one object on successive image slices. Every way of adding
// a level, also through a VertexStack reference, checks that it is a curve of
// the stack's closure. Quad meshes derive from it.
#ifndef CORVANE_SHAPES_CURVESTACK_H
#define CORVANE_SHAPES_CURVESTACK_H

#include <iosfwd>
#include <string>

#include "shapes/curve.h"
#include "shapes/vertexstack.h"

template <typename T>
class QuadMesh;

template <typename T>
class CurveStack : public VertexStack<T> {
public:
  // No server, no level, closed.
  CurveStack();
  // One new server of height·size vertices and height curves of the given
  // closure, level k holding the indexes k·size ... k·size + size - 1.
  CurveStack(int space, int height, int size, int capacity, int growth, bool open);
  // Reads the file; the type code decides the closure. Errors propagate.
  explicit CurveStack(const std::string& path);
  // Curves over the stack's levels (sharing their servers and copying their
  // indexes), all of the given closure.
  CurveStack(const VertexStack<T>& stack, bool open);
  CurveStack(const CurveStack& other);
  ~CurveStack() override;

  // The stack assignment, with the other's closure; std::bad_cast when the
  // other is not a curve stack, nothing changed.
  void assign(const VertexClient<T>& other) override;
  CurveStack& operator=(const CurveStack& other);
  using VertexStack<T>::operator=;

  Shape<T>* clone() const override;
  ShapeType getShapeType() const override { return open ? ShapeType::OpenCurveStack : ShapeType::ClosedCurveStack; }
  // The stack body; the stack is open exactly when the code is 3.
  int read(std::istream& in) override;
  using VertexStack<T>::append;
  using VertexStack<T>::prepend;
  void append(const Vertices<T>& v) override;
  void prepend(const Vertices<T>& v) override;
  // A copy of the curve v (sharing its server) becomes level k: std::bad_cast
  // when v is not a curve, TypeError when its closure differs, UsageError when
  // k is above the height; nothing changes then.
  void insert(unsigned int k, const Vertices<T>& v) override;
  // A new empty curve of the stack's closure.
  Vertices<T>* newLevel() const override;

  bool isOpen() const { return open; }
  // The stack's flag, then every level's.
  void setOpen(bool value);

  // Level k as a curve; unchecked.
  using VertexStack<T>::operator[];
  Curve<T>& operator[](int k);
  const Curve<T>& operator[](int k) const;
  Curve<T>& level(int k) { return (*this)[k]; }
  const Curve<T>& level(int k) const { return (*this)[k]; }
  // UsageError on a stack without levels.
  Curve<T>& getFirstCurve();
  const Curve<T>& getFirstCurve() const;
  Curve<T>& getLastCurve();
  const Curve<T>& getLastCurve() const;

  // True when two consecutive levels start at the same height, the third
  // coordinate of their first vertices, compared exactly.
  bool isBranching() const;
  // The nearest-vertex map of the stacks as a closed curve stack.
  CurveStack<int> closestPointMap(const CurveStack& other) const;

  // Resampling into quad meshes. Heights are coordinate 2: level k lies in
  // the plane through its first vertex, levels in increasing order. The int
  // instance refuses (TypeError).
  // Every level resampled to the mesh's width, each turned to match the one
  // below, then every column resampled as a polyline to the mesh's height.
  // Only the mesh's coordinates and flag change.
  void resample(QuadMesh<T>& mesh) const;
  // Into a new mesh of rows curves of cols vertices, with this stack's flag.
  QuadMesh<T> resample(int rows, int cols) const;
  // The mesh cut at each level's height: one row per level, the mesh's
  // width, three coordinates. Where a level lies outside a column, the
  // column's nearer end. UsageError for a mesh of fewer than two rows.
  QuadMesh<T> interpolate(const QuadMesh<T>& mesh) const;
  // Per level, the largest distance from its vertices to the nearest vertex
  // of interpolate(mesh).
  Vector<T> resamplingError(const QuadMesh<T>& mesh) const;
  // Searches row and column counts whose resampling keeps every error within
  // tolerance (doubling, then bisecting the columns); returns that largest
  // error. A search that would need a mesh beyond kMaxResamplingVertices, or
  // a zero spacing, raises MathError with rows and cols left part way.
  T optimalResampling(T tolerance, unsigned int& rows, unsigned int& cols) const;

  // The largest mesh that one trial of optimalResampling may build.
  static constexpr long long kMaxResamplingVertices = 1LL << 20;

protected:
  bool open;
};

#endif
