#include "shapes/trimeshquery.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "shapes/coordinates3.h"
#include "support/programerror.h"
#include "support/raise.h"
#include "support/sizeerror.h"
#include "support/usageerror.h"

namespace {

using coordinates3::cross;
using coordinates3::difference;
using coordinates3::dot;
using coordinates3::highest;
using coordinates3::lowest;

const char* const kNotThreeDimensional = "Mesh is not three-dimensional";
const char* const kNoSuchVertex = "A triangle names a vertex the mesh does not have";

[[noreturn]] void refuse(const char* where, const char* what);

// The vertex numbers of slot i of mesh, null for a removed slot. A number
// past the mesh's vertex list (a list cut short under its triangles) raises
// rather than reads beyond it.
template <typename T>
inline const int* cornersOf(const TriMesh<T>& mesh, int i, int vertices, const char* where) {
  const int* c = mesh.getTriangleIndexes(i).data();
  if (c[0] < 0) return nullptr;
  // One unsigned test each catches the negative numbers too.
  const unsigned limit = static_cast<unsigned>(vertices);
  if (static_cast<unsigned>(c[0]) >= limit || static_cast<unsigned>(c[1]) >= limit ||
      static_cast<unsigned>(c[2]) >= limit)
    refuse(where, kNoSuchVertex);
  return c;
}

// The coordinates of vertex v of mesh, which must have three.
template <typename T>
inline const T* coordinatesOf(const TriMesh<T>& mesh, int v, const char* where) {
  const Vector<T>& p = mesh[v];
  if (p.getSize() != 3) refuse(where, kNotThreeDimensional);
  return p.data();
}

// Out of line: the loops over a million slots keep only the tests inline.
void refuse(const char* where, const char* what) {
  raise<SizeError>(where, what);
}

// One triangle on the mesh's server, pointed in turn at the slots that the
// Triangle<T> forms of the closest-point and containment tests are asked of:
// the same operations as the mesh's own triangles give, on the same
// coordinates, without making those (or anything else) per slot.
template <typename T>
class Face {
public:
  explicit Face(const TriMesh<T>& m) : mesh(m) {}
  const Triangle<T>& at(const int* c) {
    if (!triangle) {
      triangle.emplace(mesh, c[0], c[1], c[2]);
    } else {
      for (int k = 0; k < 3; ++k) triangle->setIndex(k, mesh.getIndex(c[k]));
    }
    return *triangle;
  }

private:
  const TriMesh<T>& mesh;
  std::optional<Triangle<T>> triangle;
};

// Whether the face (v0, v1, v2) has no area in any of the three coordinate
// projections, the faces the picking never hits.
template <typename T>
bool withoutArea(const T* v0, const T* v1, const T* v2) {
  return Triangle<T>::areaSign(v0, v1, v2, 0, 1) == 0 && Triangle<T>::areaSign(v0, v1, v2, 1, 2) == 0 &&
         Triangle<T>::areaSign(v0, v1, v2, 2, 0) == 0;
}

// The sum of Vector<T>'s dot product, x[0] y[0] first and from zero, written
// out so that the picking loop keeps it in registers.
template <typename T>
inline T dot3(const T* x, const T* y) {
  return ((T(0) + x[0] * y[0]) + x[1] * y[1]) + x[2] * y[2];
}

// The picking's test of one face against one segment from a to b, with what
// does not change from face to face worked out once.
template <typename T>
class Cast {
public:
  Cast(const T* from, const T* to) : a(from), b(to) {}

  // The face (v0, v1, v2) as Triangle<T>::intersects answers it with its own
  // unnormalised normal (the plane crossing of Edge<T>::intersects, then the
  // projection test), except that a face without area never hits; on raw
  // coordinates and without allocating. The area test only matters for faces
  // whose plane the segment reaches, so it runs after the cheap plane test:
  // the answer is the same as with the three area signs first. 0 no hit, 1
  // or 2 a hit written to out, -1 the segment lies in the face's plane, the
  // rare case left to a triangle object.
  int cross(const T* v0, const T* v1, const T* v2, T* out) const {
    const T e[3] = {v1[0] - v0[0], v1[1] - v0[1], v1[2] - v0[2]};
    const T f[3] = {v2[0] - v1[0], v2[1] - v1[1], v2[2] - v1[2]};
    // As coordinates3::cross forms it.
    T n[3] = {e[1] * f[2] - e[2] * f[1], e[2] * f[0] - e[0] * f[2], e[0] * f[1] - e[1] * f[0]};
    const T d = dot3(v0, n);
    const T alpha = dot3(a, n);
    const T beta = dot3(b, n);
    if (alpha == beta) return alpha == d && !withoutArea(v0, v1, v2) ? -1 : 0;
    const T t = (d - alpha) / (beta - alpha);
    if (!(t >= T(0) && t <= T(1))) return 0;
    if (withoutArea(v0, v1, v2)) return 0;
    if (t == T(0)) {
      std::copy(a, a + 3, out);
    } else if (t == T(1)) {
      std::copy(b, b + 3, out);
    } else {
      for (int k = 0; k < 3; ++k) out[k] = a[k] + (b[k] - a[k]) * t;
    }
    // The projection plane drops the normal's dominant axis.
    const int axis = Vector<T>(3, n).closestAxis();
    return Triangle<T>::projectionContains(out, v0, v1, v2, axis <= 0 ? 1 : 0, axis < 2 ? 2 : 1);
  }

private:
  const T* a;
  const T* b;
};

// A new node owned by level from its birth, so an error leaves none unowned.
template <typename T>
SphereNode<T>* adopt(std::vector<SphereNode<T>*>& level) {
  std::unique_ptr<SphereNode<T>> node(new SphereNode<T>());
  level.push_back(node.get());
  return node.release();
}

}  // namespace

template <typename T>
TriMeshQuery<T>::TriMeshQuery()
    : triMesh(nullptr),
      numSlots(0),
      // Unbound, the empty forms are the laid-out ones.
      normalsLaidOut(true),
      productsLaidOut(true),
      boundingSpheresInitialized(false) {}

template <typename T>
TriMeshQuery<T>::~TriMeshQuery() {
  destroyBoundingSpheres();
}

template <typename T>
void TriMeshQuery<T>::setTriMesh(const TriMesh<T>& mesh) {
  initialize(mesh);
  triMesh = &mesh;
}

template <typename T>
void TriMeshQuery<T>::initialize(const TriMesh<T>& mesh) {
  const char* where = "void TriMeshQuery<T>::setTriMesh(const TriMesh<T>&)";
  if (mesh.getNumVertices() > 0 && mesh.getSpace() != 3) raise<SizeError>(where, kNotThreeDimensional);
  // Built aside and taken over at the end: an error changes nothing.
  const int n = mesh.getNumTriangles();
  const int vertices = mesh.getNumVertices();
  BoundingBox<T> box = mesh.boundingBox();
  Vector<T> lowX(n), lowY(n), lowZ(n);
  const std::size_t packed = 3 * static_cast<std::size_t>(n);
  std::vector<T> perpendicular(packed), first(packed), second(packed), upper(packed);
  for (int i = 0; i < n; ++i) {
    const std::size_t at = 3 * static_cast<std::size_t>(i);
    T* normal = &perpendicular[at];
    T* e = &first[at];
    T* f = &second[at];
    T* high = &upper[at];
    const int* c = cornersOf(mesh, i, vertices, where);
    if (c == nullptr) {
      // The packed tables are zero already.
      lowX[i] = lowY[i] = lowZ[i] = T(0);
      continue;
    }
    const T* v0 = coordinatesOf(mesh, c[0], where);
    const T* v1 = coordinatesOf(mesh, c[1], where);
    const T* v2 = coordinatesOf(mesh, c[2], where);
    T d1[3], d2[3];
    difference(v1, v0, d1);
    difference(v2, v1, d2);
    cross(d1, d2, normal);
    lowX[i] = lowest(v0[0], v1[0], v2[0]);
    lowY[i] = lowest(v0[1], v1[1], v2[1]);
    lowZ[i] = lowest(v0[2], v1[2], v2[2]);
    for (int k = 0; k < 3; ++k) high[k] = highest(v0[k], v1[k], v2[k]);
    difference(v1, v0, e);
    difference(v2, v0, f);
  }
  destroyBoundingSpheres();
  numSlots = n;
  meshBox = box;
  minX.swap(lowX);
  minY.swap(lowY);
  minZ.swap(lowZ);
  normals.swap(perpendicular);
  edge0.swap(first);
  edge1.swap(second);
  boxUpper.swap(upper);
  // The inspection forms of the previous binding go with it.
  Matrix<T>().swap(triangleNormals);
  for (Vector<T>* table : {&edge00, &edge01, &edge11, &edgeDeterminant}) Vector<T>().swap(*table);
  normalsLaidOut = false;
  productsLaidOut = false;
}

template <typename T>
const TriMesh<T>& TriMeshQuery<T>::getTriMesh() const {
  if (triMesh == nullptr)
    raise<ProgramError>("const TriMesh<T>& TriMeshQuery<T>::getTriMesh() const", "No triangular mesh was set");
  return *triMesh;
}

template <typename T>
int TriMeshQuery<T>::liveSlots() const {
  if (triMesh == nullptr) return 0;
  return std::min(numSlots, triMesh->getNumTriangles());
}

template <typename T>
Vector<T> TriMeshQuery<T>::view(const std::vector<T>& table, int i) {
  // Read only: every user takes it as a const vector.
  return Vector<T>(3, const_cast<T*>(&table[3 * static_cast<std::size_t>(i)]));
}

template <typename T>
void TriMeshQuery<T>::edgeProducts(int i, T& e00, T& e01, T& e11, T& det) const {
  // The sums binding used to store, in the same order and type.
  const T* e = &edge0[3 * static_cast<std::size_t>(i)];
  const T* f = &edge1[3 * static_cast<std::size_t>(i)];
  e00 = dot(e, e);
  e01 = dot(e, f);
  e11 = dot(f, f);
  det = e00 * e11 - e01 * e01;
}

template <typename T>
const Matrix<T>& TriMeshQuery<T>::getTriangleNormals() const {
  const std::lock_guard<std::mutex> lock(layingOut);
  if (!normalsLaidOut) {
    Matrix<T> rows(numSlots, 3, true);
    for (int i = 0; i < numSlots; ++i)
      std::copy_n(&normals[3 * static_cast<std::size_t>(i)], 3, rows[i].data());
    triangleNormals.swap(rows);
    normalsLaidOut = true;
  }
  return triangleNormals;
}

template <typename T>
const Vector<T>& TriMeshQuery<T>::getEdge00() const {
  getEdgeDeterminant();
  return edge00;
}

template <typename T>
const Vector<T>& TriMeshQuery<T>::getEdge01() const {
  getEdgeDeterminant();
  return edge01;
}

template <typename T>
const Vector<T>& TriMeshQuery<T>::getEdge11() const {
  getEdgeDeterminant();
  return edge11;
}

template <typename T>
const Vector<T>& TriMeshQuery<T>::getEdgeDeterminant() const {
  const std::lock_guard<std::mutex> lock(layingOut);
  if (!productsLaidOut) {
    Vector<T> e00(numSlots), e01(numSlots), e11(numSlots), det(numSlots);
    for (int i = 0; i < numSlots; ++i) edgeProducts(i, e00[i], e01[i], e11[i], det[i]);
    edge00.swap(e00);
    edge01.swap(e01);
    edge11.swap(e11);
    edgeDeterminant.swap(det);
    productsLaidOut = true;
  }
  return edgeDeterminant;
}

template <typename T>
Vector<T> TriMeshQuery<T>::getEdge0(int i) const {
  const Vector<T> shallow = view(edge0, i);
  return Vector<T>(shallow);
}

template <typename T>
Vector<T> TriMeshQuery<T>::getEdge1(int i) const {
  const Vector<T> shallow = view(edge1, i);
  return Vector<T>(shallow);
}

template <typename T>
BoundingBox<T> TriMeshQuery<T>::getTriangleBox(int i) const {
  Vector<T> low(3);
  low[0] = minX[i];
  low[1] = minY[i];
  low[2] = minZ[i];
  return BoundingBox<T>(low, view(boxUpper, i));
}

// Ray picking.

template <typename T>
Vertices<T> TriMeshQuery<T>::computeIntersections(const Edge<T>& segment) const {
  const char* where = "Vertices<T> TriMeshQuery<T>::computeIntersections(const Edge<T>&) const";
  Vertices<T> result(3, 0, 0, 0);
  if (segment.getNumVertices() < 2) return result;
  const Vector<T>& from = segment.vertex(0);
  const Vector<T>& to = segment.vertex(1);
  if (from.getSize() != 3 || to.getSize() != 3) raise<SizeError>(where, "Segment is not three-dimensional");
  const int n = liveSlots();
  if (n == 0) return result;
  const TriMesh<T>& mesh = *triMesh;
  const int vertices = mesh.getNumVertices();
  const Cast<T> cast(from.data(), to.data());
  // No exception may leave a worker: the first one is kept, the loop runs
  // to its end, and the error is raised once the team has finished.
  std::exception_ptr failure;
#pragma omp parallel for schedule(static)
  for (int i = 0; i < n; ++i) {
    try {
      const int* c = cornersOf(mesh, i, vertices, where);
      if (c == nullptr) continue;
      T out[3];
      const int r = cast.cross(coordinatesOf(mesh, c[0], where), coordinatesOf(mesh, c[1], where),
                               coordinatesOf(mesh, c[2], where), out);
      if (r > 0) {
        // Only hits allocate.
        Vector<T> hit(3);
        std::copy(out, out + 3, hit.data());
        result.append(hit);
      } else if (r < 0) {
        // In the face's plane: the triangle's own edge walk, on a triangle
        // made for this slot alone.
        const Triangle<T> face(mesh, c[0], c[1], c[2]);
        Vector<T> hit;
        if (face.intersects(segment, hit) != 0) result.append(hit);
      }
    } catch (...) {
#pragma omp critical(corvane_trimeshquery_failure)
      {
        if (!failure) failure = std::current_exception();
      }
    }
  }
  if (failure) std::rethrow_exception(failure);
  return result;
}

// Closest points.

template <typename T>
T TriMeshQuery<T>::closestPoint(const Vector<T>& point, Vector<T>& closest, int& triangle) const {
  const TriMesh<T>& mesh = getTriMesh();
  if (!boundingSpheresInitialized.load(std::memory_order_acquire)) {
    const std::lock_guard<std::mutex> lock(planting);
    if (!boundingSpheresInitialized.load(std::memory_order_relaxed)) {
      const int n = liveSlots();
      int live = 0;
      while (live < n && mesh.getTriangleIndexes(live)[0] < 0) ++live;
      if (live == n)
        raise<SizeError>("T TriMeshQuery<T>::closestPoint(const Vector<T>&, Vector<T>&, int&) const",
                         "The mesh has no triangle");
      // What a failed build left goes first.
      releaseSpheres();
      initializeBoundingSpheres();
      boundingSpheresInitialized.store(true, std::memory_order_release);
    }
  }
  return boundingSphereBasedClosestPoint(point, closest, triangle);
}

template <typename T>
T TriMeshQuery<T>::closestPoint(const Vector<T>& point, Vector<T>& closest) const {
  int triangle = -1;
  return closestPoint(point, closest, triangle);
}

template <typename T>
T TriMeshQuery<T>::boundingSphereBasedClosestPoint(const Vector<T>& point, Vector<T>& closest, int& triangle) const {
  const char* where = "T TriMeshQuery<T>::closestPoint(const Vector<T>&, Vector<T>&, int&) const";
  if (boundingSpheres.empty() || boundingSpheres.back().empty()) raise<SizeError>(where, "The mesh has no triangle");
  const TriMesh<T>& mesh = getTriMesh();
  const SphereNode<T>& root = *boundingSpheres.back().front();
  T bound = point.distance(root.center) + root.radius;
  const std::vector<const SphereNode<T>*> candidates = candidateNodes(root, point, bound);
  // The first smallest distance, NaN after every number. The leftmost leaf
  // always survives the pruning, so there is a candidate.
  std::size_t best = 0;
  T bestDistance = T(0);
  Vector<T> scratch;
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    const T d = triangleClosestPoint(candidates[k]->triangleIndex, point, scratch);
    if (k == 0 || (!std::isnan(d) && (std::isnan(bestDistance) || d < bestDistance))) {
      best = k;
      bestDistance = d;
    }
  }
  triangle = candidates[best]->triangleIndex;
  const int* c = cornersOf(mesh, triangle, mesh.getNumVertices(), where);
  if (c == nullptr) raise<UsageError>(where, "No triangle in this slot");
  Face<T> face(mesh);
  return face.at(c).closestPoint(point, closest);
}

template <typename T>
std::vector<const SphereNode<T>*> TriMeshQuery<T>::candidateNodes(const SphereNode<T>& node, const Vector<T>& point,
                                                                  T& bound) const {
  std::vector<const SphereNode<T>*> out;
  collectCandidates(node, point, bound, out);
  return out;
}

template <typename T>
void TriMeshQuery<T>::collectCandidates(const SphereNode<T>& node, const Vector<T>& point, T& bound,
                                        std::vector<const SphereNode<T>*>& out) const {
  const T d = point.distance(node.center);
  // No point of the sphere is nearer than the bound.
  if (d - node.radius > bound) return;
  // Every point of the sphere, so the triangles below it, lies within d + r.
  if (d + node.radius < bound) bound = d + node.radius;
  if (node.left == nullptr) {
    out.push_back(&node);
    return;
  }
  collectCandidates(*node.left, point, bound, out);
  if (node.right != nullptr) collectCandidates(*node.right, point, bound, out);
}

template <typename T>
T TriMeshQuery<T>::triangleClosestPoint(int i, const Vector<T>& point, Vector<T>& closest) const {
  const char* where = "T TriMeshQuery<T>::triangleClosestPoint(int, const Vector<T>&, Vector<T>&) const";
  const int* c = i < 0 || i >= liveSlots() ? nullptr : cornersOf(*triMesh, i, triMesh->getNumVertices(), where);
  if (c == nullptr) raise<UsageError>(where, "No triangle in this slot");
  T e00, e01, e11, det;
  edgeProducts(i, e00, e01, e11, det);
  Face<T> face(*triMesh);
  return face.at(c).closestPoint(point, view(edge0, i), view(edge1, i), e00, e01, e11, det, closest);
}

template <typename T>
void TriMeshQuery<T>::initializeBoundingSpheres() const {
  const char* where = "void TriMeshQuery<T>::initializeBoundingSpheres() const";
  boundingSpheres.emplace_back();
  const int n = liveSlots();
  if (n == 0) return;
  const TriMesh<T>& mesh = *triMesh;
  const int vertices = mesh.getNumVertices();
  Face<T> face(mesh);
  for (int i = 0; i < n; ++i) {
    const int* c = cornersOf(mesh, i, vertices, where);
    if (c == nullptr) continue;
    const Triangle<T>& t = face.at(c);
    SphereNode<T>* leaf = adopt(boundingSpheres.back());
    leaf->center = t.cog();
    T reach = t.vertex(0).sdistance(leaf->center);
    for (int k = 1; k < 3; ++k) {
      const T s = t.vertex(k).sdistance(leaf->center);
      if (s > reach) reach = s;
    }
    leaf->radius = std::sqrt(reach);
    leaf->triangleIndex = i;
  }
  while (boundingSpheres.back().size() >= 2) {
    // A copy: the next level's arrival may move the one below.
    const std::vector<SphereNode<T>*> current = boundingSpheres.back();
    boundingSpheres.emplace_back();
    std::vector<SphereNode<T>*>& next = boundingSpheres.back();
    const std::size_t m = current.size();
    for (std::size_t i = 0; i < m; ++i) {
      SphereNode<T>* node = current[i];
      if (node->paired) continue;
      std::size_t j = i + 1;
      while (j < m && current[j]->paired) ++j;
      if (j == m) {
        // Every later node is paired already: this one goes up alone.
        SphereNode<T>* alone = adopt(next);
        alone->center = node->center;
        alone->radius = node->radius;
        alone->left = node;
        break;
      }
      // The nearest unpaired successor, the first on ties.
      SphereNode<T>* best = current[j];
      T best2 = node->center.sdistance(best->center);
      for (std::size_t k = j + 1; k < m; ++k) {
        if (current[k]->paired) continue;
        const T s = node->center.sdistance(current[k]->center);
        if (s < best2) {
          best = current[k];
          best2 = s;
        }
      }
      SphereNode<T>* parent = adopt(next);
      parent->center = (node->center + best->center) * T(0.5);
      parent->radius = T(0.5) * std::sqrt(best2) + std::max(node->radius, best->radius);
      parent->left = node;
      parent->right = best;
      node->paired = true;
      best->paired = true;
    }
  }
}

template <typename T>
void TriMeshQuery<T>::destroyBoundingSpheres() {
  releaseSpheres();
}

template <typename T>
void TriMeshQuery<T>::releaseSpheres() const {
  for (std::vector<SphereNode<T>*>& level : boundingSpheres)
    for (SphereNode<T>* node : level) delete node;
  boundingSpheres.clear();
  boundingSpheresInitialized.store(false, std::memory_order_relaxed);
}

// Containment.

template <typename T>
bool TriMeshQuery<T>::contains(const TriMesh<T>& mesh, const Vector<T>& point) const {
  const char* where = "bool TriMeshQuery<T>::contains(const TriMesh<T>&, const Vector<T>&) const";
  getTriMesh();
  if (&mesh != triMesh) raise<UsageError>(where, "Mesh is not the bound mesh");
  if (point.getSize() != 3) raise<SizeError>(where, "Point is not three-dimensional");
  if (!meshBox.contains(point)) return false;
  const int count = liveSlots();
  if (count < 1) return false;
  const int vertices = mesh.getNumVertices();
  Face<T> face(mesh);
  Edge<T> segment(3);
  segment[1] = point;
  const Vector<T>& low = meshBox.getVertex1();
  Vector<T> start(3), direction, inverse(3), upper(3), lower(3), scratch;
  BoundingBox<T> box;
  int crossings = 0;
  // Every attempt starts further below the box in another direction; one
  // that meets an outline or runs in a face's plane proves nothing.
  constexpr int kAttempts = 10000;
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    const int offsets[3] = {attempt, 2 * attempt - 1, 3 * attempt - 2};
    for (int k = 0; k < 3; ++k) start[k] = low[k] - static_cast<T>(offsets[k]);
    segment[0] = start;
    direction = point - start;
    direction.normalize();
    for (int k = 0; k < 3; ++k) {
      inverse[k] = T(1) / direction[k];
      upper[k] = point[k] > start[k] ? point[k] : start[k];
    }
    crossings = 0;
    bool abandoned = false;
    for (int i = 0; i < count && !abandoned; ++i) {
      const int* c = cornersOf(mesh, i, vertices, where);
      if (c == nullptr) continue;
      // Wholly beyond the segment on some axis.
      if (upper[0] < minX[i] || upper[1] < minY[i] || upper[2] < minZ[i]) continue;
      lower[0] = minX[i];
      lower[1] = minY[i];
      lower[2] = minZ[i];
      box.setVertex1(lower);
      box.setVertex2(view(boxUpper, i));
      if (!box.intersectsLeftRay(start, direction, inverse)) continue;
      const Vector<T> normal = view(normals, i);
      const Triangle<T>& t = face.at(c);
      if (t.contains(point, normal)) return true;
      const int r = t.intersects(segment, scratch, normal);
      if (r == 1)
        ++crossings;
      else if (r == 2)
        abandoned = true;
    }
    if (!abandoned) break;
  }
  return crossings % 2 != 0;
}

template <typename T>
bool TriMeshQuery<T>::contains(const Vector<T>& point) const {
  return contains(getTriMesh(), point);
}

template <typename T>
bool TriMeshQuery<T>::segmentIntersectsBoundingBox(const Vector<T>& origin, const Vector<T>& direction,
                                                   const Vector<T>& inverse, const BoundingBox<T>& box,
                                                   bool trace) const {
  const Vector<T>& lo = box.getVertex1();
  const Vector<T>& hi = box.getVertex2();
  if (lo.getSize() < 3 || hi.getSize() < 3 || origin.getSize() < 3 || direction.getSize() < 3 ||
      inverse.getSize() < 3)
    raise<SizeError>("bool TriMeshQuery<T>::segmentIntersectsBoundingBox(...) const",
                     "Ray tests need three coordinates");
  const T eps = Vector<T>::epsilon();
  if (trace) {
    std::cerr << "/// min B " << lo << std::endl;
    std::cerr << "/// max B " << hi << std::endl;
    std::cerr << "///origin " << origin << std::endl;
  }
  bool inside = true;
  char quadrant[3];
  T plane[3] = {T(0), T(0), T(0)};
  for (int k = 0; k < 3; ++k) {
    if (origin[k] < lo[k]) {
      quadrant[k] = '0';
      plane[k] = lo[k];
      inside = false;
    } else if (origin[k] > hi[k]) {
      quadrant[k] = '2';
      plane[k] = hi[k];
      inside = false;
    } else {
      quadrant[k] = '1';
    }
  }
  if (trace) {
    for (int k = 0; k < 3; ++k) std::cerr << "/// quadrant" << k << " " << quadrant[k] << std::endl;
    std::cerr << "/// inside " << (inside ? 1 : 0) << std::endl;
  }
  if (inside) return true;
  T maxT[3];
  for (int k = 0; k < 3; ++k)
    maxT[k] = quadrant[k] != '1' && direction[k] != T(0) ? (plane[k] - origin[k]) * inverse[k] : T(-1);
  // A tie keeps the lower coordinate.
  int which = maxT[1] > maxT[0] ? 1 : 0;
  if (maxT[2] > maxT[which]) which = 2;
  if (trace) {
    std::cerr << "/// whichPlane " << which << std::endl;
    std::cerr << "/// maxT[whichPlane] " << maxT[which] << std::endl;
  }
  // The box lies behind the origin. There is no upper limit: a ray.
  if (maxT[which] < T(0)) return false;
  for (int k = 0; k < 3; ++k) {
    if (k == which) continue;
    const T x = origin[k] + maxT[which] * direction[k];
    if (trace) {
      std::cerr << "processing i " << k << std::endl;
      std::cerr << "/// diff to min " << x - lo[k] << std::endl;
      std::cerr << "/// diff to max " << x - hi[k] << std::endl;
    }
    if (x - lo[k] < -eps || x - hi[k] > eps) {
      if (trace) std::cerr << "/// returning false at i = " << k << std::endl;
      return false;
    }
  }
  return true;
}

template class TriMeshQuery<float>;
template class TriMeshQuery<double>;
template class TriMeshQuery<long double>;
