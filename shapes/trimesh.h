// TriMesh<T>: the triangle surface mesh of the ".tm" files, kind 8. Its
// vertices are the Vertices<T> part; on top of them it keeps one slot per
// triangle ever added (never compacted, so triangle numbers stay stable; a
// removed triangle leaves a null slot with the vertex numbers -1), the
// triangles around each vertex (stars), one normal per vertex on a server of
// its own, and optional owned per-vertex colours. The file reader, the
// painter, the mesh queries and the quad-mesh conversion build on it.
//
// Slots live in blocks that never move, each holding its triangles' vertex
// numbers and the index vectors that view them: a million-triangle mesh makes
// no heap object per triangle. The Triangle<T> object of a slot is made only
// when triangle(i) asks for it, from the server and server indexes the slot
// had when it was added, so it is the triangle an eager mesh would have held;
// the mesh's own loops read those coordinates directly. Stars are one packed
// array while the triangle set is built whole (a file, setTriangles) and turn
// into one list per vertex at the first edit of a single triangle.
#ifndef CORVANE_SHAPES_TRIMESH_H
#define CORVANE_SHAPES_TRIMESH_H

#include <atomic>
#include <cassert>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <utility>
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
  // Made on the first call for the slot, then kept at the same address;
  // safe to call from several threads, beside any other const member, while
  // nothing changes the mesh.
  Triangle<T>* triangle(int i) { return const_cast<Triangle<T>*>(std::as_const(*this).triangle(i)); }
  const Triangle<T>* triangle(int i) const;
  const Vector<int>& getTriangleIndexes(int i) const {
    assert(i >= 0 && i < slotCount);
    return block(i).view(i & (kBlockSize - 1));
  }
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

  // Per vertex, true when a coordinate is not finite: a lost point, which
  // normals and smoothing leave where it is and out of every sum.
  void findLostVertices(std::vector<unsigned char>& lost) const;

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
  // volume() and centerOfGravity() over the live triangles whose corners
  // are all finite, about the mean of the finite vertices: what smoothing
  // keeps of a mesh with lost points. On a mesh whose vertices are all
  // finite they are volume() and centerOfGravity(), to the bit.
  T finiteVolume() const;
  Vector<T> finiteCenterOfGravity() const;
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
  static constexpr int kBlockBits = 10;
  static constexpr int kBlockSize = 1 << kBlockBits;
  using TriangleTable = std::atomic<Triangle<T>*>;

  // kBlockSize slots. Slot k has the vertex numbers corners[3k .. 3k + 2]
  // (corners[3k] is -1 exactly when it holds no triangle) and index vector
  // view(k), which views them unless more than three vertex numbers were
  // given. Only the first `used` views are constructed.
  struct Block {
    Block();
    ~Block();
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    Vector<int>& view(int k) { return std::launder(reinterpret_cast<Vector<int>*>(room))[k]; }
    const Vector<int>& view(int k) const { return std::launder(reinterpret_cast<const Vector<int>*>(room))[k]; }

    int corners[3 * kBlockSize];
    alignas(Vector<int>) unsigned char room[kBlockSize * sizeof(Vector<int>)];
    int used;
    // The server indexes of the corners when each slot was added; null while
    // they were the vertex numbers themselves (the mesh's index list then
    // being the identity there), as after reading a file.
    std::unique_ptr<int[]> serverCorners;
    // The triangles made so far, by slot; null until the first one.
    std::atomic<TriangleTable*> triangles;
  };
  using Blocks = std::vector<std::unique_ptr<Block>>;

  // The slots from first on were added on server (null for a mesh without
  // one); the epoch holds one reference on it for each of them that is live
  // and has no triangle object yet, which holds its own. held changes under
  // the lock of triangle(i), which const callers may run on several threads:
  // no other const member reads it.
  struct Epoch {
    int first;
    VertexServer<T>* server;
    mutable int held;
  };

  Block& block(int i) { return *blocks[static_cast<std::size_t>(i >> kBlockBits)]; }
  const Block& block(int i) const { return *blocks[static_cast<std::size_t>(i >> kBlockBits)]; }
  const int* corners(int i) const { return block(i).corners + 3 * (i & (kBlockSize - 1)); }
  bool live(int i) const { return corners(i)[0] >= 0; }
  // The server indexes slot i was added with.
  const int* serverCorners(int i) const {
    const Block& b = block(i);
    const int* p = b.serverCorners != nullptr ? b.serverCorners.get() : b.corners;
    return p + 3 * (i & (kBlockSize - 1));
  }
  std::size_t epochOf(int i) const;
  // The triangle of slot i when made already, else null.
  const Triangle<T>* madeTriangle(int i) const {
    const TriangleTable* table = block(i).triangles.load(std::memory_order_acquire);
    return table == nullptr ? nullptr : table[i & (kBlockSize - 1)].load(std::memory_order_acquire);
  }
  // Vertex k of the triangle in live slot i, made or not.
  const Vector<T>& cornerVertex(int i, int k) const {
    const Triangle<T>* made = madeTriangle(i);
    if (made != nullptr) return made->vertex(k);
    const VertexServer<T>* server = epochs[epochs.size() == 1 ? 0 : epochOf(i)].server;
    assert(server != nullptr);
    return (*server)[serverCorners(i)[k]];
  }
  // The triangle of live slot i, made or not: a made one, else scratch
  // pointed at the slot's server and server indexes.
  const Triangle<T>& face(int i, Triangle<T>& scratch) const;
  // Shape<T>::cog(), or the mean of the finite vertices only.
  Vector<T> meanVertex(bool finiteOnly) const;
  T volumeOf(bool finiteOnly) const;
  Vector<T> centerOfGravityOf(bool finiteOnly) const;

  // A fresh slot at the end holding (a, b, c), with index vector t (null: a
  // view of the corners); stars untouched. Nothing changes if it throws.
  void newSlot(const Vector<int>* t, int a, int b, int c);
  void addChecked(const Vector<int>& t);
  void dropTriangles();
  // The stars of every vertex from the slots, packed, for n vertices.
  void buildStars(int n);
  // Turns packed stars into one list per vertex, before a single edit.
  void listStars();
  int starCount() const;
  void resizeStars(int n);
  // The star of v as a range.
  const int* starBegin(int v) const;
  const int* starEnd(int v) const;
  void checkTriangle(const Vector<int>& t) const;

  Blocks blocks;
  int slotCount = 0;
  std::vector<Epoch> epochs;
  Vertices<T> normals;
  // Packed stars (listed false): those of v are starItems[starFirst[v]] ...
  // starItems[starFirst[v + 1] - 1]; no entry at all while starFirst is empty.
  bool listed = false;
  std::vector<int> starFirst;
  std::unique_ptr<int[]> starItems;
  std::vector<std::vector<int>> stars;
  std::unique_ptr<TriMesh<int>> vertexColors;
  // Serialises the making of triangle objects by const callers.
  mutable std::mutex making;
};

#endif
