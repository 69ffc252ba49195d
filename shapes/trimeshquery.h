// TriMeshQuery<T>: geometric questions about one triangle mesh it does not
// own. The viewer's landmark picking binds one query to every mesh it shows
// and casts its pick segment through each (computeIntersections, one OpenMP
// loop over the triangles); the mesh library also answers closest points
// through a tree of bounding spheres and point containment with it.
//
// Binding snapshots per-triangle tables (boxes, normals, edges) that the
// closest-point and containment queries read; the segment intersection reads
// the mesh's current coordinates. Every loop reads a slot's vertex numbers
// and the mesh's vertex records directly: the query never has the mesh make
// the Triangle<T> objects of its slots, and holds no heap object per
// triangle itself. The mesh must outlive the query and keep its triangle
// list while bound: whoever owns the mesh unbinds or deletes the query before
// deleting or re-triangulating it. Removed triangle slots keep their table
// entries, zero, and every loop skips them, so slot numbers stay aligned.
#ifndef CORVANE_SHAPES_TRIMESHQUERY_H
#define CORVANE_SHAPES_TRIMESHQUERY_H

#include <atomic>
#include <mutex>
#include <vector>

#include "linalg/vremimatrix.h"
#include "linalg/vremivector.h"
#include "shapes/boundingbox.h"
#include "shapes/edge.h"
#include "shapes/triangle.h"
#include "shapes/trimesh.h"
#include "shapes/vertices.h"

// A node of the bounding-sphere tree. The query owns every node; a node
// does not own its children.
template <typename T>
struct SphereNode {
  Vector<T> center;
  T radius = T(0);
  // The triangle slot of a leaf, -1 for every other node.
  int triangleIndex = -1;
  bool paired = false;
  // Both null for a leaf; right null for a node carried up alone.
  SphereNode* left = nullptr;
  SphereNode* right = nullptr;
};

template <typename T>
class TriMeshQuery {
public:
  TriMeshQuery();
  ~TriMeshQuery();
  TriMeshQuery(const TriMeshQuery&) = delete;
  TriMeshQuery& operator=(const TriMeshQuery&) = delete;

  // Binds the mesh and snapshots its tables; the tree goes. A mesh with
  // vertices that is not three-dimensional raises SizeError and leaves the
  // previous binding as it was.
  void setTriMesh(const TriMesh<T>& mesh);
  // Fills the tables for mesh; setTriMesh's work, all or nothing.
  void initialize(const TriMesh<T>& mesh);
  // ProgramError when unbound.
  const TriMesh<T>& getTriMesh() const;

  // Every point where the segment (vertex 0 to vertex 1) meets a triangle,
  // on a three-dimensional list of its own, in no fixed order. Empty when
  // unbound, without triangles or for a segment without two ends; SizeError
  // for ends that are not three-dimensional.
  Vertices<T> computeIntersections(const Edge<T>& segment) const;

  // Closest points through the bounding-sphere tree, built on the first call
  // after binding; safe from several threads at once, the others waiting for
  // the one that builds. The build costs O(n^2) in the number of triangles,
  // the limit of this query on large meshes. Unbound: ProgramError; no live
  // triangle: SizeError.
  T closestPoint(const Vector<T>& point, Vector<T>& closest, int& triangle) const;
  T closestPoint(const Vector<T>& point, Vector<T>& closest) const;
  // The search itself, on a built tree.
  T boundingSphereBasedClosestPoint(const Vector<T>& point, Vector<T>& closest, int& triangle) const;
  // The leaves under node whose spheres may hold a point nearer to point
  // than bound, depth first, left before right; bound tightens on the way.
  std::vector<const SphereNode<T>*> candidateNodes(const SphereNode<T>& node, const Vector<T>& point, T& bound) const;
  // The region method for triangle i on the tables; a triangle without area
  // answers with the nearest point of its edges.
  T triangleClosestPoint(int i, const Vector<T>& point, Vector<T>& closest) const;
  // The tree's build and release themselves, unguarded: their caller keeps
  // other threads away, as closestPoint does.
  void initializeBoundingSpheres() const;
  void destroyBoundingSpheres();

  // Inside the bound closed mesh or on it, by the parity of crossings of
  // segments from below its box. mesh must be the bound mesh (UsageError);
  // unbound: ProgramError.
  bool contains(const TriMesh<T>& mesh, const Vector<T>& point) const;
  bool contains(const Vector<T>& point) const;
  // Woo's ray and box test with the type's epsilon: whether the ray from
  // origin along direction (inverse holding 1 / direction) meets the box.
  // With trace, each step is written to standard error.
  bool segmentIntersectsBoundingBox(const Vector<T>& origin, const Vector<T>& direction, const Vector<T>& inverse,
                                    const BoundingBox<T>& box, bool trace) const;

  // The snapshot, for inspection. Rows and entries follow the slots. The
  // normal matrix and the edge products are laid out from the packed tables
  // on the first call after binding, safely from several threads at once,
  // and stay valid until the next binding.
  const BoundingBox<T>& getMeshBox() const { return meshBox; }
  const Vector<T>& getMinX() const { return minX; }
  const Vector<T>& getMinY() const { return minY; }
  const Vector<T>& getMinZ() const { return minZ; }
  const Matrix<T>& getTriangleNormals() const;
  Vector<T> getEdge0(int i) const;
  Vector<T> getEdge1(int i) const;
  const Vector<T>& getEdge00() const;
  const Vector<T>& getEdge01() const;
  const Vector<T>& getEdge11() const;
  const Vector<T>& getEdgeDeterminant() const;
  BoundingBox<T> getTriangleBox(int i) const;
  int getNumTriangles() const { return numSlots; }
  const std::vector<std::vector<SphereNode<T>*>>& getBoundingSpheres() const { return boundingSpheres; }
  bool isBoundingSpheresInitialized() const { return boundingSpheresInitialized.load(std::memory_order_acquire); }

private:
  // A view of the three coordinates of slot i in a packed table.
  static Vector<T> view(const std::vector<T>& table, int i);
  // The edge products of slot i, from its snapshot edges.
  void edgeProducts(int i, T& e00, T& e01, T& e11, T& det) const;
  // The slots to walk: those of the snapshot that the mesh still has.
  int liveSlots() const;
  // Deletes every node and clears the built flag.
  void releaseSpheres() const;
  void collectCandidates(const SphereNode<T>& node, const Vector<T>& point, T& bound,
                         std::vector<const SphereNode<T>*>& out) const;

  const TriMesh<T>* triMesh;
  int numSlots;
  BoundingBox<T> meshBox;
  // Per slot, the lower corner of the triangle's box.
  Vector<T> minX;
  Vector<T> minY;
  Vector<T> minZ;
  // Three coordinates per slot, packed: the normal (V1 - V0) x (V2 - V1),
  // not unit; V1 - V0; V2 - V0; and the upper corner of the triangle's box,
  // whose lower corner is (minX[i], minY[i], minZ[i]), the same values. A
  // million triangles take no row object or heap block each. The edge
  // products are not kept: they are the same sums of the same snapshot edges
  // whenever they are needed.
  std::vector<T> normals;
  std::vector<T> edge0;
  std::vector<T> edge1;
  std::vector<T> boxUpper;
  // The inspection forms, laid out on demand.
  mutable Matrix<T> triangleNormals;
  mutable Vector<T> edge00;
  mutable Vector<T> edge01;
  mutable Vector<T> edge11;
  mutable Vector<T> edgeDeterminant;
  mutable bool normalsLaidOut;
  mutable bool productsLaidOut;
  // Readers may run on several threads at once: the first one lays the
  // tables out, the others wait for it.
  mutable std::mutex layingOut;
  mutable std::vector<std::vector<SphereNode<T>*>> boundingSpheres;
  // Set once the tree is whole; the first closest-point call builds it
  // under planting while the others wait.
  mutable std::atomic<bool> boundingSpheresInitialized;
  mutable std::mutex planting;
};

#endif
