#include "shapes/trimeshquery.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iostream>
#include <memory>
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

// The face (v0, v1, v2) against the segment from a to b, as the picking loop
// asks it of every triangle: first the degenerate test (no area in any of
// the three coordinate projections: never a hit), then Triangle<T>::intersects
// with its own unnormalised normal, that is the plane crossing of
// Edge<T>::intersects and the projection test, on raw coordinates and
// without allocating. 0 no hit, 1 or 2 a hit written to out, -1 the segment
// lies in the face's plane, the rare case left to the triangle itself.
template <typename T>
int crossFace(const T* v0, const T* v1, const T* v2, const T* a, const T* b, T* out) {
  if (Triangle<T>::areaSign(v0, v1, v2, 0, 1) == 0 && Triangle<T>::areaSign(v0, v1, v2, 1, 2) == 0 &&
      Triangle<T>::areaSign(v0, v1, v2, 2, 0) == 0)
    return 0;
  T e[3], f[3], n[3];
  difference(v1, v0, e);
  difference(v2, v1, f);
  cross(e, f, n);
  const T d = dot(v0, n);
  const T alpha = dot(a, n);
  const T beta = dot(b, n);
  if (alpha == beta) return alpha == d ? -1 : 0;
  const T t = (d - alpha) / (beta - alpha);
  if (t > T(0) && t < T(1)) {
    for (int k = 0; k < 3; ++k) out[k] = a[k] + (b[k] - a[k]) * t;
  } else if (t == T(0)) {
    std::copy(a, a + 3, out);
  } else if (t == T(1)) {
    std::copy(b, b + 3, out);
  } else {
    return 0;
  }
  // The projection plane drops the normal's dominant axis.
  const int axis = Vector<T>(3, n).closestAxis();
  return Triangle<T>::projectionContains(out, v0, v1, v2, axis <= 0 ? 1 : 0, axis < 2 ? 2 : 1);
}

// A new node owned by level from its birth, so an error leaves none unowned.
template <typename T>
SphereNode<T>* adopt(std::vector<SphereNode<T>*>& level) {
  std::unique_ptr<SphereNode<T>> node(new SphereNode<T>());
  level.push_back(node.get());
  return node.release();
}

}  // namespace

template <typename T>
TriMeshQuery<T>::TriMeshQuery() : triMesh(nullptr), boundingSpheresInitialized(false) {}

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
  std::vector<const Triangle<T>*> list(static_cast<std::size_t>(n), nullptr);
  BoundingBox<T> box = mesh.boundingBox();
  Vector<T> lowX(n), lowY(n), lowZ(n), e00(n), e01(n), e11(n), det(n);
  Matrix<T> normals(n, 3, true);
  const std::size_t packed = 3 * static_cast<std::size_t>(n);
  std::vector<T> first(packed), second(packed), upper(packed);
  for (int i = 0; i < n; ++i) {
    T* normal = normals[i].data();
    T* e = &first[3 * static_cast<std::size_t>(i)];
    T* f = &second[3 * static_cast<std::size_t>(i)];
    T* high = &upper[3 * static_cast<std::size_t>(i)];
    const Triangle<T>* t = mesh.triangle(i);
    if (t == nullptr) {
      for (T* row : {normal, e, f, high}) std::fill(row, row + 3, T(0));
      lowX[i] = lowY[i] = lowZ[i] = e00[i] = e01[i] = e11[i] = det[i] = T(0);
      continue;
    }
    list[static_cast<std::size_t>(i)] = t;
    const Vector<T>& p0 = t->vertex(0);
    const Vector<T>& p1 = t->vertex(1);
    const Vector<T>& p2 = t->vertex(2);
    if (p0.getSize() != 3 || p1.getSize() != 3 || p2.getSize() != 3) raise<SizeError>(where, kNotThreeDimensional);
    const T* v0 = p0.data();
    const T* v1 = p1.data();
    const T* v2 = p2.data();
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
    e00[i] = dot(e, e);
    e01[i] = dot(e, f);
    e11[i] = dot(f, f);
    det[i] = e00[i] * e11[i] - e01[i] * e01[i];
  }
  destroyBoundingSpheres();
  triangles.swap(list);
  meshBox = box;
  minX.swap(lowX);
  minY.swap(lowY);
  minZ.swap(lowZ);
  triangleNormals.swap(normals);
  edge00.swap(e00);
  edge01.swap(e01);
  edge11.swap(e11);
  edgeDeterminant.swap(det);
  edge0.swap(first);
  edge1.swap(second);
  boxUpper.swap(upper);
}

template <typename T>
const TriMesh<T>& TriMeshQuery<T>::getTriMesh() const {
  if (triMesh == nullptr)
    raise<ProgramError>("const TriMesh<T>& TriMeshQuery<T>::getTriMesh() const", "No triangular mesh was set");
  return *triMesh;
}

template <typename T>
Vector<T> TriMeshQuery<T>::view(const std::vector<T>& table, int i) {
  // Read only: every user takes it as a const vector.
  return Vector<T>(3, const_cast<T*>(&table[3 * static_cast<std::size_t>(i)]));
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
  const int n = static_cast<int>(triangles.size());
  const T* a = from.data();
  const T* b = to.data();
  // No exception may leave a worker: the first one is kept, the loop runs
  // to its end, and the error is raised once the team has finished.
  std::exception_ptr failure;
#pragma omp parallel for schedule(static)
  for (int i = 0; i < n; ++i) {
    const Triangle<T>* t = triangles[static_cast<std::size_t>(i)];
    if (t == nullptr) continue;
    try {
      const Vector<T>& p0 = t->vertex(0);
      const Vector<T>& p1 = t->vertex(1);
      const Vector<T>& p2 = t->vertex(2);
      if (p0.getSize() != 3 || p1.getSize() != 3 || p2.getSize() != 3) raise<SizeError>(where, kNotThreeDimensional);
      T out[3];
      const int r = crossFace(p0.data(), p1.data(), p2.data(), a, b, out);
      if (r > 0) {
        // Only hits allocate.
        Vector<T> hit(3);
        std::copy(out, out + 3, hit.data());
        result.append(hit);
      } else if (r < 0) {
        Vector<T> hit;
        if (t->intersects(segment, hit) != 0) result.append(hit);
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
  getTriMesh();
  if (!boundingSpheresInitialized) {
    if (std::none_of(triangles.begin(), triangles.end(), [](const Triangle<T>* t) { return t != nullptr; }))
      raise<SizeError>("T TriMeshQuery<T>::closestPoint(const Vector<T>&, Vector<T>&, int&) const",
                       "The mesh has no triangle");
    // What a failed build left goes first.
    releaseSpheres();
    initializeBoundingSpheres();
    boundingSpheresInitialized = true;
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
  if (boundingSpheres.empty() || boundingSpheres.back().empty())
    raise<SizeError>("T TriMeshQuery<T>::closestPoint(const Vector<T>&, Vector<T>&, int&) const",
                     "The mesh has no triangle");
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
  return triangles[static_cast<std::size_t>(triangle)]->closestPoint(point, closest);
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
  if (i < 0 || i >= getNumTriangles() || triangles[static_cast<std::size_t>(i)] == nullptr)
    raise<UsageError>("T TriMeshQuery<T>::triangleClosestPoint(int, const Vector<T>&, Vector<T>&) const",
                      "No triangle in this slot");
  return triangles[static_cast<std::size_t>(i)]->closestPoint(point, view(edge0, i), view(edge1, i), edge00[i], edge01[i],
                                                              edge11[i], edgeDeterminant[i], closest);
}

template <typename T>
void TriMeshQuery<T>::initializeBoundingSpheres() const {
  boundingSpheres.emplace_back();
  const int n = getNumTriangles();
  for (int i = 0; i < n; ++i) {
    const Triangle<T>* t = triangles[static_cast<std::size_t>(i)];
    if (t == nullptr) continue;
    SphereNode<T>* leaf = adopt(boundingSpheres.back());
    leaf->center = t->cog();
    T reach = t->vertex(0).sdistance(leaf->center);
    for (int k = 1; k < 3; ++k) {
      const T s = t->vertex(k).sdistance(leaf->center);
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
  boundingSpheresInitialized = false;
}

// Containment.

template <typename T>
bool TriMeshQuery<T>::contains(const TriMesh<T>& mesh, const Vector<T>& point) const {
  const char* where = "bool TriMeshQuery<T>::contains(const TriMesh<T>&, const Vector<T>&) const";
  getTriMesh();
  if (&mesh != triMesh) raise<UsageError>(where, "Mesh is not the bound mesh");
  if (point.getSize() != 3) raise<SizeError>(where, "Point is not three-dimensional");
  if (!meshBox.contains(point)) return false;
  const int count = getNumTriangles();
  if (count < 1) return false;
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
      const Triangle<T>* t = triangles[static_cast<std::size_t>(i)];
      if (t == nullptr) continue;
      // Wholly beyond the segment on some axis.
      if (upper[0] < minX[i] || upper[1] < minY[i] || upper[2] < minZ[i]) continue;
      lower[0] = minX[i];
      lower[1] = minY[i];
      lower[2] = minZ[i];
      box.setVertex1(lower);
      box.setVertex2(view(boxUpper, i));
      if (!box.intersectsLeftRay(start, direction, inverse)) continue;
      const Vector<T>& normal = triangleNormals[i];
      if (t->contains(point, normal)) return true;
      const int r = t->intersects(segment, scratch, normal);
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
