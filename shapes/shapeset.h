// ShapeSet<T>: a named, ordered list of shape pointers, each with a reference
// flag. Null entries and repeated pointers are allowed. The set never owns its
// shapes in the usual sense: only clear() deletes them, and destroying the
// set leaves them alive. Every shape holds one as its extension set.
#ifndef CORVANE_SHAPES_SHAPESET_H
#define CORVANE_SHAPES_SHAPESET_H

#include <string>
#include <vector>

#include "shapes/shape.h"

template <typename T>
class Matrix;
template <typename T>
class SquareMatrix;
template <typename T>
class VertexStack;
template <typename T>
class Vertices;

template <typename T>
class ShapeSet {
public:
  ShapeSet();
  ShapeSet(const ShapeSet&) = delete;
  ShapeSet& operator=(const ShapeSet&) = delete;
  ShapeSet(ShapeSet&& other) noexcept;
  ~ShapeSet();

  void setName(const std::string& n) { name = n; }
  const std::string& getName() const { return name; }
  int getSize() const { return static_cast<int>(shapes.size()); }
  int getNumShapes() const { return getSize(); }
  // Deletes every distinct member once (repeats and nulls are skipped), then
  // empties the list; the name stays.
  void clear();
  int numVertices() const;
  // Unchecked: i must name an entry.
  Shape<T>* operator[](int i) const { return shapes[static_cast<std::size_t>(i)]; }
  bool onlyShapeType(ShapeType type) const;
  bool isReference(int i) const { return referenceFlags[static_cast<std::size_t>(i)]; }
  bool onlyReference() const;
  void addShape(Shape<T>* shape, bool reference);
  // Removes the first entry holding this pointer; the shape is not deleted.
  void removeShape(Shape<T>* shape);
  // The flagged entries, same pointers, all flagged, with an empty name.
  ShapeSet referenceShapeSet() const;

  // Group operations. What they create belongs to the caller.
  // Same name and flags, each member a named copy, null entries kept.
  ShapeSet* clone() const;
  // A detached copy of entry 0 plus the others, divided by their count; null
  // for an empty set. A null entry or members of several kinds raise
  // UsageError before anything is made.
  Shape<T>* average() const;
  // Each non-null member to directory/<set name>-<member name> plus the kind's
  // extension; the directory is not created. All names are checked before the
  // first file (UsageError); a failing write leaves the earlier files.
  void save(const std::string& directory, bool overwrite) const;
  // Turns each closed quad-mesh member to match the quad mesh at the same
  // position of other; per entry the shift, 0 where nothing was turned
  // (also beyond the end of other). Errors of the matching propagate.
  Vector<int> matchSurfaces(const ShapeSet& other);
  // Per position of the first set, the mean of the quad meshes that the sets
  // hold there, named after the first and flagged as its set flags it; a
  // null entry flagged false where none holds one. Sets shorter than the
  // first hold nothing beyond their end. Named "mean".
  static ShapeSet computeMean(const std::vector<ShapeSet*>& sets);

  // Distances over pairs of sets: entry i pairs this set's shape i with
  // other's shape i, for every position of this set. An other set with fewer
  // shapes raises SizeError before anything is computed.
  // rmsDistances and squareDistances raise UsageError for a null at a pair.
  Vector<T> rmsDistances(const ShapeSet& other) const;
  std::vector<Vector<T>> squareDistances(const ShapeSet& other) const;
  // An empty list where either shape is null.
  std::vector<std::vector<Vector<unsigned int>>> nearestNeighbors(const ShapeSet& other) const;
  // For a pair of quad meshes, the curves × width matrix of squared
  // distances between corresponding vertices; otherwise an empty matrix.
  std::vector<Matrix<T>> sdistance(const ShapeSet& other) const;

  // The set as one vertex cloud. Joined stacks share the members' vertex
  // storage: nothing is copied, and they see the members' current coordinates.
  // Every member in order, then the members of its extension set (caps),
  // recursively; a member that is not a stack becomes one level.
  VertexStack<T> asVertexStack() const;
  // The principal axes transform of all members together, which must all be
  // stacks (std::bad_cast otherwise, before anything changes); null members
  // and extensions take no part. applyPAT moves every member by it.
  void computePAT(Vector<T>& t, SquareMatrix<T>& R) const;
  void applyPAT();
  // Registration of this set onto target, members paired by position and
  // vertices in order; R·p + t approximates the paired target vertex.
  void computeLSRegistration(const ShapeSet& target, Vector<T>& t, SquareMatrix<T>& R) const;
  // One iterative-closest-point step: each vertex is paired with its nearest
  // vertex in the target member at the same position; the target's centre is
  // that of all its members.
  void computeICPLSRegistration(const ShapeSet& target, Vector<T>& t, SquareMatrix<T>& R) const;
  // One vertex per member, its centre of gravity; empty for an empty set.
  Vertices<T> centroids() const;

private:
  // Refuses an other set with fewer shapes, and with nullsRefused a null at
  // any pair, before anything is computed.
  void checkPairs(const ShapeSet& other, const char* where, bool nullsRefused) const;
  // The non-null members appended whole, each of which must be a stack.
  VertexStack<T> joinedStacks() const;

  std::string name;
  std::vector<Shape<T>*> shapes;
  std::vector<bool> referenceFlags;
};

#endif
