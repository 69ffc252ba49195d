#include "shapes/trimeshsmoothing.h"

#include <algorithm>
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
void TriMeshSmoothing<T>::average(TriMesh<T>& mesh, Workspace& work) const {
  const int n = mesh.getNumVertices();
  const std::vector<int>& first = work.first;
  const std::vector<int>& around = work.around;
  // A lost point (a coordinate that is not finite) keeps its place and is
  // left out of its neighbours' means, so that it spreads nowhere.
  mesh.findLostVertices(work.lost);
  const std::vector<unsigned char>& lost = work.lost;
  const auto moves = [&](int v) {
    return !lost[static_cast<std::size_t>(v)] && first[static_cast<std::size_t>(v)] != first[static_cast<std::size_t>(v) + 1];
  };
  // Every new position is formed from the old ones and kept aside; the mesh
  // changes only once all are known.
  std::vector<T>& moved = work.moved;
  moved.clear();
  moved.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(std::max(mesh.getSpace(), 0)));
  for (int v = 0; v < n; ++v) {
    if (!moves(v)) continue;
    const Vector<T>& x = mesh[v];
    const std::size_t base = moved.size();
    const int s = x.getSize();
    moved.insert(moved.end(), x.data(), x.data() + s);
    int count = 1;
    const int end = first[static_cast<std::size_t>(v) + 1];
    for (int j = first[static_cast<std::size_t>(v)]; j < end; ++j) {
      const int k = around[static_cast<std::size_t>(j)];
      const Vector<T>& y = mesh[k];
      if (y.getSize() != s) refuseSizes();
      if (lost[static_cast<std::size_t>(k)]) continue;
      for (int i = 0; i < s; ++i) moved[base + static_cast<std::size_t>(i)] += y[i];
      ++count;
    }
    for (int i = 0; i < s; ++i) moved[base + static_cast<std::size_t>(i)] /= static_cast<T>(count);
  }
  std::size_t next = 0;
  for (int v = 0; v < n; ++v) {
    if (!moves(v)) continue;
    Vector<T>& x = mesh[v];
    for (int i = 0; i < x.getSize(); ++i) x[i] = moved[next++];
  }
}

template <typename T>
void TriMeshSmoothing<T>::averageVertices(TriMesh<T>& mesh) const {
  Workspace work;
  mesh.neighbourLists(work.first, work.around);
  average(mesh, work);
}

template <typename T>
void TriMeshSmoothing<T>::averageVertices(TriMesh<T>& mesh, T lambda) const {
  Workspace work;
  mesh.neighbourLists(work.first, work.around);
  const int n = mesh.getNumVertices();
  // Lost points stay and pull nobody, as in the plain pass.
  mesh.findLostVertices(work.lost);
  const std::vector<unsigned char>& lost = work.lost;
  std::vector<T>& moved = work.moved;
  moved.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(std::max(mesh.getSpace(), 0)));
  std::vector<std::size_t> start(static_cast<std::size_t>(n));
  for (int v = 0; v < n; ++v) {
    const Vector<T>& x = mesh[v];
    const int s = x.getSize();
    const std::size_t base = moved.size();
    start[static_cast<std::size_t>(v)] = base;
    moved.insert(moved.end(), x.data(), x.data() + s);
    if (lost[static_cast<std::size_t>(v)]) continue;
    const int end = work.first[static_cast<std::size_t>(v) + 1];
    for (int j = work.first[static_cast<std::size_t>(v)]; j < end; ++j) {
      const int k = work.around[static_cast<std::size_t>(j)];
      const Vector<T>& y = mesh[k];
      if (y.getSize() != s) refuseSizes();
      if (lost[static_cast<std::size_t>(k)]) continue;
      for (int i = 0; i < s; ++i) moved[base + static_cast<std::size_t>(i)] += (x[i] - y[i]) * lambda;
    }
  }
  for (int v = 0; v < n; ++v) {
    Vector<T>& x = mesh[v];
    const std::size_t base = start[static_cast<std::size_t>(v)];
    for (int i = 0; i < x.getSize(); ++i) x[i] = moved[base + static_cast<std::size_t>(i)];
  }
}

template <typename T>
void TriMeshSmoothing<T>::smooth(TriMesh<T>& mesh) const {
  // Centre and volumes leave the lost points and their triangles out, so
  // that one lost point neither blocks the rescale nor shrinks the rest.
  const Vector<T> c = mesh.finiteCenterOfGravity();
  // The triangles do not change while smoothing: their neighbours are taken once.
  Workspace work;
  mesh.neighbourLists(work.first, work.around);
  if (!allFinite(c)) {
    // Without a volume there is nothing to restore: only the passes.
    for (int pass = 0; pass < numIterations; ++pass) average(mesh, work);
    return;
  }
  // The translations and the scale would move the finite coordinates of a
  // lost point: it is put back as it was.
  mesh.findLostVertices(work.lost);
  std::vector<int> lostNumbers;
  std::vector<T> lostCoordinates;
  for (int v = 0; v < mesh.getNumVertices(); ++v) {
    if (!work.lost[static_cast<std::size_t>(v)]) continue;
    lostNumbers.push_back(v);
    lostCoordinates.insert(lostCoordinates.end(), mesh[v].data(), mesh[v].data() + mesh[v].getSize());
  }
  mesh.translate(-c);
  const T before = mesh.finiteVolume();
  for (int pass = 0; pass < numIterations; ++pass) average(mesh, work);
  const T after = mesh.finiteVolume();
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
  std::size_t next = 0;
  for (int v : lostNumbers) {
    Vector<T>& x = mesh[v];
    for (int i = 0; i < x.getSize(); ++i) x[i] = lostCoordinates[next++];
  }
}

template class TriMeshSmoothing<float>;
template class TriMeshSmoothing<double>;
template class TriMeshSmoothing<long double>;
