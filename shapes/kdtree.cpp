#include "shapes/kdtree.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>
#include <utility>

#include "linalg/sortorder.h"
#include "shapes/vertexiterator.h"
#include "shapes/vertexstack.h"
#include "support/arithmetic.h"
#include "support/raise.h"
#include "support/sizeerror.h"
#include "support/usageerror.h"

namespace {

// The tree reads every coordinate through the shape's own server, so a stack
// qualifies only when each level indexes that server.
template <typename T>
void requireOneServer(Shape<T>& shape, const char* where) {
  if (!shape.isComposite()) return;
  VertexStack<T>& stack = dynamic_cast<VertexStack<T>&>(shape);
  const VertexServer<T>* own = stack.getServer();
  for (int k = 0; k < stack.getHeight(); ++k)
    if (stack[k].getServer() != own) raise<UsageError>(where, "The shape is indexed on several servers");
}

}  // namespace

template <typename T>
KDTree<T>::KDTree() : shape(nullptr), vertexList(), nodeVertices(), nodeAxes(), dim(0), built(false) {}

template <typename T>
KDTree<T>::~KDTree() = default;

template <typename T>
void KDTree<T>::setShape(Shape<T>& s) {
  const char* where = "void KDTree<T>::setShape(Shape<T>&)";
  if (s.getNumVertices() == 0) raise<UsageError>(where, "The shape is empty");
  requireOneServer(s, where);
  shape = &s;
}

template <typename T>
void KDTree<T>::build() {
  const char* where = "void KDTree<T>::build()";
  if (shape == nullptr) raise<UsageError>(where, "No shape was set");
  if (shape->getNumVertices() == 0 || shape->getServer() == nullptr) raise<UsageError>(where, "The shape is empty");
  requireOneServer(*shape, where);

  Rows rows;
  initRows(rows);
  const int n = static_cast<int>(rows.order.size());

  // 2^(floor(log2(n + 1)) + 1) - 1 nodes, the power found by shifting.
  int levels = 0;
  for (std::uint64_t v = static_cast<std::uint64_t>(n) + 1; v > 1; v >>= 1) ++levels;
  const std::int64_t count = (std::int64_t(1) << (levels + 1)) - 1;
  if (count > INT_MAX) raise<SizeError>(where, "Too many vertices for one tree");

  built = false;
  nodeVertices.setSize(static_cast<int>(count));
  nodeAxes.setSize(static_cast<int>(count));
  nodeVertices.fill(-1);
  nodeAxes.fill(dim);
  rbuild(0, 0, n - 1, rows);
  built = true;
}

template <typename T>
void KDTree<T>::initRows(Rows& rows) {
  VertexServer<T>& server = *shape->getServer();
  dim = server.getSpace();
  const int n = shape->getNumVertices();
  const std::size_t d = static_cast<std::size_t>(dim);
  rows.dim = dim;
  rows.coordinates.assign(static_cast<std::size_t>(n) * d, T(0));
  rows.serverIndexes.assign(static_cast<std::size_t>(n), 0);

  int i = 0;
  for (VertexIterator<T> it(*shape); i < n && it.current() != nullptr; it++, ++i) {
    const Vector<T>& v = *it.current();
    rows.serverIndexes[static_cast<std::size_t>(i)] = it.currentServerIndex();
    const int m = std::min(dim, v.getSize());
    for (int a = 0; a < m; ++a) rows.coordinates[static_cast<std::size_t>(i) * d + static_cast<std::size_t>(a)] = v[a];
  }
  rows.serverIndexes.resize(static_cast<std::size_t>(i));
  rows.order.resize(static_cast<std::size_t>(i));
  for (int r = 0; r < i; ++r) rows.order[static_cast<std::size_t>(r)] = r;

  vertexList.setServer(server);
  vertexList.setSize(i, true);
  for (int r = 0; r < i; ++r) vertexList.setIndex(r, rows.serverIndexes[static_cast<std::size_t>(r)]);
}

template <typename T>
int KDTree<T>::maxExtensionAxis(int first, int last, Rows& rows) const {
  std::vector<T>& low = rows.low;
  std::vector<T>& high = rows.high;
  low.resize(static_cast<std::size_t>(dim));
  high.resize(static_cast<std::size_t>(dim));
  for (int a = 0; a < dim; ++a) low[static_cast<std::size_t>(a)] = high[static_cast<std::size_t>(a)] = rows.at(first, a);
  for (int r = first + 1; r <= last; ++r)
    for (int a = 0; a < dim; ++a) {
      const T x = rows.at(r, a);
      if (x < low[static_cast<std::size_t>(a)]) low[static_cast<std::size_t>(a)] = x;
      if (x > high[static_cast<std::size_t>(a)]) high[static_cast<std::size_t>(a)] = x;
    }
  // The first largest extent, as the vector's maxPos picks it.
  int best = 0;
  T bestExtent = wrapSub(high[0], low[0]);
  for (int a = 1; a < dim; ++a) {
    const T extent = wrapSub(high[static_cast<std::size_t>(a)], low[static_cast<std::size_t>(a)]);
    if (bestExtent < extent) {
      best = a;
      bestExtent = extent;
    }
  }
  return best;
}

template <typename T>
void KDTree<T>::rbuild(int node, int first, int last, Rows& rows) {
  const int axis = dim > 0 ? maxExtensionAxis(first, last, rows) : 0;
  const std::size_t d = static_cast<std::size_t>(dim);
  const std::size_t a = static_cast<std::size_t>(axis);
  if (dim > 0) {
    // Keys copied beside their rows: the sort then reads one block instead of
    // jumping through the coordinates. Same comparisons on the same sequence,
    // so the same order as sorting the rows themselves.
    std::vector<std::pair<T, int>>& keyed = rows.keyed;
    keyed.clear();
    for (int r = first; r <= last; ++r) {
      const int row = rows.order[static_cast<std::size_t>(r)];
      keyed.emplace_back(rows.coordinates[static_cast<std::size_t>(row) * d + a], row);
    }
    std::sort(keyed.begin(), keyed.end(),
              [](const std::pair<T, int>& x, const std::pair<T, int>& y) { return sortsBefore(x.first, y.first); });
    for (int r = first; r <= last; ++r) rows.order[static_cast<std::size_t>(r)] = keyed[static_cast<std::size_t>(r - first)].second;
  }
  const int mid = first + (last - first + 1) / 2;
  nodeVertices[node] = rows.serverIndex(mid);
  nodeAxes[node] = axis;

  const int lower = 2 * node + 1;
  if (mid - first >= 2)
    rbuild(lower, first, mid - 1, rows);
  else if (mid - first == 1)
    nodeVertices[lower] = rows.serverIndex(first);

  const int upper = 2 * node + 2;
  if (last - mid >= 2)
    rbuild(upper, mid + 1, last, rows);
  else if (last - mid == 1)
    nodeVertices[upper] = rows.serverIndex(last);
}

template <typename T>
const Vector<T>& KDTree<T>::nodeVertex(int node) const {
  return (*vertexList.getServer())[nodeVertices[node]];
}

template <typename T>
void KDTree<T>::requireBuilt(const char* where) const {
  if (!built) raise<UsageError>(where, "The tree is not built");
}

template <typename T>
template <typename Admits, typename Measure>
void KDTree<T>::search(int node, const Vector<T>& p, const Admits& admits, const Measure& measure) const {
  const Vector<T>& v = nodeVertex(node);
  const int axis = nodeAxes[node];
  const int lower = 2 * node + 1;
  const int upper = 2 * node + 2;
  // A leaf's axis is dim: its children lie beyond the node arrays.
  if (axis < dim && !isEmpty(lower)) {
    const T diff = wrapSub(p[axis], v[axis]);
    const T squaredDiff = wrapMul(diff, diff);
    if (diff < T(0)) {
      search(lower, p, admits, measure);
      if (admits(squaredDiff) && !isEmpty(upper)) search(upper, p, admits, measure);
    } else {
      if (!isEmpty(upper)) search(upper, p, admits, measure);
      if (admits(squaredDiff)) search(lower, p, admits, measure);
    }
  }
  measure(node, v.sdistance(p));
}

template <typename T>
const Vector<T>& KDTree<T>::nearestVertex(const Vector<T>& p) const {
  requireBuilt("const Vector<T>& KDTree<T>::nearestVertex(const Vector<T>&) const");
  int best = 0;
  // The root first: a point of the wrong size fails here, before any descent.
  T bestSquaredDistance = nodeVertex(0).sdistance(p);
  // Only a strictly nearer vertex replaces the best: the root wins ties.
  search(
      0, p, [&](T x) { return x < bestSquaredDistance; },
      [&](int node, T s) {
        if (s < bestSquaredDistance) {
          best = node;
          bestSquaredDistance = s;
        }
      });
  return nodeVertex(best);
}

template <typename T>
void KDTree<T>::nearestVertices(Vertices<T>& out, const Vector<T>& p, int k) {
  requireBuilt("void KDTree<T>::nearestVertices(Vertices<T>&,const Vector<T>&,int)");
  // A point of the wrong size fails here, before out changes.
  (void)nodeVertex(0).sdistance(p);
  // More slots than vertices would stay empty: the search finds the same.
  const int slots = std::max(0, std::min(k, vertexList.getNumVertices()));
  std::vector<int> indexes(static_cast<std::size_t>(slots), -1);
  std::vector<T> squaredDistances(static_cast<std::size_t>(slots), std::numeric_limits<T>::max());
  if (slots > 0) {
    const std::size_t lastSlot = static_cast<std::size_t>(slots - 1);
    // An empty last slot admits everything, whatever the distance.
    const auto admits = [&](T x) { return indexes[lastSlot] < 0 || x < squaredDistances[lastSlot]; };
    // Into the first slot that is empty or farther; the last entry drops out,
    // and entries of equal distance keep the order they were found in.
    const auto measure = [&](int node, T s) {
      if (!admits(s)) return;
      std::size_t slot = 0;
      while (indexes[slot] >= 0 && !(squaredDistances[slot] > s)) ++slot;
      for (std::size_t m = lastSlot; m > slot; --m) {
        indexes[m] = indexes[m - 1];
        squaredDistances[m] = squaredDistances[m - 1];
      }
      indexes[slot] = nodeVertices[node];
      squaredDistances[slot] = s;
    };
    search(0, p, admits, measure);
  }
  int found = 0;
  while (found < slots && indexes[static_cast<std::size_t>(found)] >= 0) ++found;

  out.setServer(*vertexList.getServer());
  out.setSize(found, true);
  for (int m = 0; m < found; ++m) out.setIndex(m, indexes[static_cast<std::size_t>(m)]);
}

template class KDTree<int>;
template class KDTree<float>;
template class KDTree<double>;
template class KDTree<long double>;
