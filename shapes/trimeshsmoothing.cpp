#include "shapes/trimeshsmoothing.h"

#include <cmath>
#include <type_traits>

#include "support/raise.h"
#include "support/sizeerror.h"

namespace {

// What the vector sum of two vertices of different sizes raises.
[[noreturn]] void refuseSizes() {
  raise<SizeError>("void Vector<T>::operator+=(const Vector&)", "The two vectors have different sizes");
}

}  // namespace

template <typename T>
TriMeshSmoothing<T>::TriMeshSmoothing() : numIterations(1) {}

template <typename T>
void TriMeshSmoothing<T>::average(TriMesh<T>& mesh, const Neighbours& neighbours) const {
  const int n = mesh.getNumVertices();
  // Every new position is formed from the old ones and kept aside; the mesh
  // changes only once all are known.
  std::vector<T> moved;
  for (int v = 0; v < n; ++v) {
    const int begin = neighbours.first[static_cast<std::size_t>(v)];
    const int end = neighbours.first[static_cast<std::size_t>(v) + 1];
    if (begin == end) continue;
    const Vector<T>& x = mesh[v];
    const std::size_t base = moved.size();
    const int s = x.getSize();
    moved.insert(moved.end(), x.data(), x.data() + s);
    for (int j = begin; j < end; ++j) {
      const Vector<T>& y = mesh[neighbours.around[static_cast<std::size_t>(j)]];
      if (y.getSize() != s) refuseSizes();
      for (int k = 0; k < s; ++k) moved[base + static_cast<std::size_t>(k)] += y[k];
    }
    const T count = static_cast<T>(end - begin + 1);
    for (int k = 0; k < s; ++k) moved[base + static_cast<std::size_t>(k)] /= count;
  }
  std::size_t next = 0;
  for (int v = 0; v < n; ++v) {
    if (neighbours.first[static_cast<std::size_t>(v)] == neighbours.first[static_cast<std::size_t>(v) + 1]) continue;
    Vector<T>& x = mesh[v];
    for (int k = 0; k < x.getSize(); ++k) x[k] = moved[next++];
  }
}

template <typename T>
void TriMeshSmoothing<T>::averageVertices(TriMesh<T>& mesh) const {
  Neighbours neighbours;
  mesh.neighbourLists(neighbours.first, neighbours.around);
  average(mesh, neighbours);
}

template <typename T>
void TriMeshSmoothing<T>::averageVertices(TriMesh<T>& mesh, T lambda) const {
  Neighbours neighbours;
  mesh.neighbourLists(neighbours.first, neighbours.around);
  const int n = mesh.getNumVertices();
  std::vector<T> moved;
  std::vector<std::size_t> start(static_cast<std::size_t>(n));
  for (int v = 0; v < n; ++v) {
    const Vector<T>& x = mesh[v];
    const int s = x.getSize();
    const std::size_t base = moved.size();
    start[static_cast<std::size_t>(v)] = base;
    moved.insert(moved.end(), x.data(), x.data() + s);
    const int end = neighbours.first[static_cast<std::size_t>(v) + 1];
    for (int j = neighbours.first[static_cast<std::size_t>(v)]; j < end; ++j) {
      const Vector<T>& y = mesh[neighbours.around[static_cast<std::size_t>(j)]];
      if (y.getSize() != s) refuseSizes();
      for (int k = 0; k < s; ++k) moved[base + static_cast<std::size_t>(k)] += (x[k] - y[k]) * lambda;
    }
  }
  for (int v = 0; v < n; ++v) {
    Vector<T>& x = mesh[v];
    const std::size_t base = start[static_cast<std::size_t>(v)];
    for (int k = 0; k < x.getSize(); ++k) x[k] = moved[base + static_cast<std::size_t>(k)];
  }
}

template <typename T>
void TriMeshSmoothing<T>::smooth(TriMesh<T>& mesh) const {
  const Vector<T> c = mesh.centerOfGravity();
  // The triangles do not change while smoothing: their neighbours are taken once.
  Neighbours neighbours;
  mesh.neighbourLists(neighbours.first, neighbours.around);
  bool finite = true;
  for (int k = 0; k < c.getSize(); ++k) finite = finite && std::isfinite(c[k]);
  if (!finite) {
    // Without a volume there is nothing to restore: only the passes.
    for (int pass = 0; pass < numIterations; ++pass) average(mesh, neighbours);
    return;
  }
  mesh.translate(-c);
  const T before = mesh.volume();
  for (int pass = 0; pass < numIterations; ++pass) average(mesh, neighbours);
  const T after = mesh.volume();
  const T ratio = before / after;
  // A mesh the passes flattened or collapsed has no scale to give back.
  if (std::isfinite(ratio) && ratio > T(0)) {
    constexpr double kThird = 0.3333333333333333;
    T k;
    if constexpr (std::is_same_v<T, long double>)
      k = powl(ratio, static_cast<long double>(kThird));
    else
      k = static_cast<T>(std::pow(static_cast<double>(ratio), kThird));
    mesh.scale(k);
  }
  mesh.translate(c);
}

template class TriMeshSmoothing<float>;
template class TriMeshSmoothing<double>;
template class TriMeshSmoothing<long double>;
