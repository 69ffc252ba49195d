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

private:
  std::string name;
  std::vector<Shape<T>*> shapes;
  std::vector<bool> referenceFlags;
};

#endif
