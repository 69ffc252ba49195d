// TriMesh<T>: the triangle surface mesh of the ".tm" files, kind 8. Its
// vertices are the Vertices<T> part; on top of them it keeps one slot per
// triangle ever added (never compacted, so triangle numbers stay stable; a
// removed triangle leaves a null slot with the vertex numbers -1), the
// triangles around each vertex (stars), one normal per vertex on a server of
// its own, and optional owned per-vertex colours. The file reader, the
// painter, the mesh queries and the quad-mesh conversion build on it.
//
// Slots live in blocks that never move, each holding a triangle's vertex
// numbers and the triangle itself, built in place: a million-triangle mesh
// makes no heap object per triangle beyond the triangle's own index list.
#ifndef CORVANE_SHAPES_TRIMESH_H
#define CORVANE_SHAPES_TRIMESH_H

#include <cassert>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "linalg/vremivector.h"
#include "shapes/triangle.h"
#include "shapes/vertices.h"

template <typename T>
class TriMesh : public Vertices<T> {
public:
  TriMesh();
  TriMesh(int space, int numVertices, int capacity, int growth);
  // Shares the vertices' server and copies their index list.
  explicit TriMesh(const Vertices<T>& vertices);
  // Reads a ".tm" file; errors propagate.
  explicit TriMesh(const std::string& path);
  // Shares the vertex server and, until either recomputes, the normals;
  // colours are not copied.
  TriMesh(const TriMesh& other);
  ~TriMesh() override;

  TriMesh& operator=(const TriMesh& other);
  // The mesh part only: nothing when other is this mesh.
  void assign(const TriMesh& other);
  // Through the shape interfaces only the vertex part is assigned.
  using Vertices<T>::assign;
  using Vertices<T>::operator=;

  Shape<T>* clone() const override;
  ShapeType getShapeType() const override { return ShapeType::TriMesh; }
  int read(std::istream& in) override;
  void write(std::ostream& out) const override;
  void export2AsciiSTL(std::ostream& out) const;

  // Drops triangles, stars (no entry left), normal entries and colours;
  // the vertices stay.
  void clear();
  // Vertex count n, new vertices numbered on; one star per vertex.
  // SizeError, and nothing changes, for n below 0 or below a vertex number
  // that a live triangle names.
  void setSize(int n);
  void append(const Vertices<T>& vertices) override;
  void append(const Vector<T>& vertex);
  // SizeError, and nothing changes, for fewer than three entries or a
  // vertex number that names no vertex.
  void addTriangle(const Vector<int>& t);
  void addTriangle(int a, int b, int c);
  // The whole list is checked before the current triangles go.
  void setTriangles(const std::vector<Vector<int>>& list);
  // An empty slot stays as it is; SizeError for no such slot.
  void removeTriangle(int i);
  // Removes vertex v and its triangles; every vertex number above v, in
  // triangles, stars, normals and colours, moves down by one.
  void remove(int v);

  // Hot accessors: unchecked.
  int getNumTriangles() const { return slotCount; }
  Triangle<T>* triangle(int i) { return slot(i).triangle(); }
  const Triangle<T>* triangle(int i) const { return slot(i).triangle(); }
  const Vector<int>& getTriangleIndexes(int i) const { return slot(i).indexes; }
  std::vector<int> star(int v) const;
  // Every vertex sharing a live triangle with v, once, ascending.
  std::vector<int> neighbours(int v) const;
  // neighbours(v) of every vertex, packed for passes over the whole mesh:
  // those of v are around[first[v]] ... around[first[v + 1] - 1].
  void neighbourLists(std::vector<int>& first, std::vector<int>& around) const;
  const Vector<T>& getNormal(int v) const { return normals[v]; }
  // Fewer than the vertices after setSize or append, until recomputed.
  int getNumNormals() const { return normals.getNumVertices(); }
  // Writes storage shared with every mesh that shares the normals.
  void setNormal(int v, const Vector<T>& n) { normals[v] = n; }

  // Angle-weighted vertex normals, on a server of their own.
  void computeNormals();
  // computeNormals(), then k passes of neighbour averaging.
  void smoothNormals(int k);

  // Measures of a closed three-dimensional mesh over its live triangles.
  // The int mesh refuses area (once it has a triangle), contains,
  // closestPoint and cube with TypeError; its volume, radius and centre are
  // truncated.
  T area() const;
  // |sum of det(P0 - c, P1 - c, P2 - c)| / 6 about the mean vertex c: the
  // winding only has to be consistent. SizeError without vertices or below
  // three dimensions.
  T volume() const;
  // The radius of the sphere of the same volume; SizeError unless 3-D.
  T equivalentRadius() const;
  // The centroid of the enclosed solid: the tetrahedra (P0, P1, P2, c)
  // weighted by their signed volumes. Without volume the real types give
  // NaN or infinite components, int raises MathError.
  Vector<T> centerOfGravity() const;
  // Inside or on a triangle, by the parity of the crossings of segments from
  // outside the bounding box; a segment meeting an outline is retried from
  // another outside point, at most 10000 times.
  bool contains(const Vector<T>& point) const;
  // The distance to the nearest point of the mesh (vertex 0 or a live
  // triangle; the earlier one on ties), which goes to closest.
  T closestPoint(const Vector<T>& point, Vector<T>& closest) const;
  // A new unit cube [0, 1]^3 of twelve outward triangles, with normals; its
  // area goes to standard error.
  static TriMesh* cube();

  // Adopts colors (one per vertex) after dropping the current ones; null
  // drops them. On a count mismatch SizeError, and everything stays.
  void setVertexColors(TriMesh<int>* colors);
  TriMesh<int>* getVertexColors() { return vertexColors.get(); }
  const TriMesh<int>* getVertexColors() const { return vertexColors.get(); }
  bool hasVertexColors() const { return vertexColors != nullptr; }

private:
  // One triangle slot. indexes views corners unless more than three vertex
  // numbers were given; corners[0] is -1 exactly when the slot holds no
  // triangle, which then lives in room.
  struct Slot {
    Slot();
    ~Slot();
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    Triangle<T>* triangle();
    const Triangle<T>* triangle() const;
    bool live() const { return corners[0] >= 0; }
    void destroy();

    Vector<int> indexes;
    int corners[3];
    alignas(Triangle<T>) unsigned char room[sizeof(Triangle<T>)];
  };
  static constexpr int kBlockBits = 8;
  static constexpr int kBlockSize = 1 << kBlockBits;

  // Any slot of the allocated blocks, in use or not.
  Slot& storage(int i) { return blocks[static_cast<std::size_t>(i >> kBlockBits)][i & (kBlockSize - 1)]; }
  Slot& slot(int i) {
    assert(i >= 0 && i < slotCount);
    return storage(i);
  }
  const Slot& slot(int i) const {
    assert(i >= 0 && i < slotCount);
    return blocks[static_cast<std::size_t>(i >> kBlockBits)][i & (kBlockSize - 1)];
  }
  // A fresh slot at the end holding the triangle (a, b, c) with the vertex
  // numbers t; stars untouched.
  Slot& newSlot(const Vector<int>* t, int a, int b, int c);
  void addChecked(const Vector<int>& t);
  void dropTriangles();
  // One empty star per entry of degree, with room for that many triangles.
  void resetStars(const std::vector<std::size_t>& degree);
  void checkTriangle(const Vector<int>& t) const;

  std::vector<std::unique_ptr<Slot[]>> blocks;
  int slotCount;
  Vertices<T> normals;
  std::vector<std::vector<int>> stars;
  std::unique_ptr<TriMesh<int>> vertexColors;
};

#endif
